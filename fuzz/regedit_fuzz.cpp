// REGEDIT4 files (SYSTEM.REG, USER.REG): any text either parses or is refused
// with a line inside the text and a reason; what parses writes out as a file
// that parses to the same registry, and writes out the same again.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "registry/regfile.h"

using namespace nuvrel::registry;

namespace {

int LineCount(std::string_view text) {
  int lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    auto nl = text.find('\n', at);
    at = nl == std::string_view::npos ? text.size() : nl + 1;
  }
  return lines;
}

void Check(std::string_view text, const RootName& root) {
  ParseResult parsed = ParseRegFile(text, root);
  if (!parsed.root) {
    FUZZ_CHECK(parsed.line >= 1 && parsed.line <= LineCount(text));
    FUZZ_CHECK(!parsed.reason.empty());
    return;
  }
  std::string written = FormatRegFile(*parsed.root, root);
  ParseResult again = ParseRegFile(written, root);
  FUZZ_CHECK(again.root != nullptr);
  FUZZ_CHECK(FormatRegFile(*again.root, root) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const RootName machine{"HKEY_LOCAL_MACHINE", {{"HKEY_CLASSES_ROOT", {"SOFTWARE", "Classes"}}}};
  static const RootName user{"HKEY_CURRENT_USER", {}};
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(text, machine);
  Check(text, user);
  return 0;
}
