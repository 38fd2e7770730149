// Wildcard patterns of file searches ("oem*.inf", "*.*"): any pattern against
// any name gives the answer of a plain reference matcher, in time linear in
// pattern times name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "files/find.h"
#include "winbase/text.h"

namespace {

// '*' any run, '?' one character, letters without regard to case; by table.
bool Reference(std::string_view pattern, std::string_view name) {
  const std::size_t n = name.size();
  std::vector<char> row(n + 1, 0), next(n + 1);
  row[0] = 1;
  for (char p : pattern) {
    next.assign(n + 1, 0);
    if (p == '*') {
      char any = 0;
      for (std::size_t j = 0; j <= n; ++j) next[j] = any = static_cast<char>(any | row[j]);
    } else {
      for (std::size_t j = 0; j < n; ++j)
        next[j + 1] = row[j] && (p == '?' || nuvrel::EqualNoCase(std::string_view(&p, 1), name.substr(j, 1)));
    }
    row.swap(next);
  }
  return row[n] != 0;
}

}  // namespace

// The input is the pattern, a zero byte, and the name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto zero = input.find('\0');
  std::string_view pattern = input.substr(0, zero);
  std::string_view name = zero == std::string_view::npos ? std::string_view{} : input.substr(zero + 1);
  FUZZ_CHECK(nuvrel::WildcardMatch(pattern, name) == Reference(pattern, name));
  bool windows = Reference(pattern, name) ||
                 (name.find('.') == std::string_view::npos && pattern.size() >= 2 &&
                  pattern.substr(pattern.size() - 2) == ".*" && Reference(pattern.substr(0, pattern.size() - 2), name));
  FUZZ_CHECK(nuvrel::files::MatchesPattern(pattern, name) == windows);
  return 0;
}
