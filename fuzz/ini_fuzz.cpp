// INI files (system.ini, control.ini, Nuvrelmix.ini) as the private-profile
// functions read and edit them: any text reads, reads back as it was, and an
// edit changes what it concerns and nothing else.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "profile/inidocument.h"
#include "winbase/text.h"

using nuvrel::profile::IniDocument;

namespace {

// Every value the document shows, by section and key (first spellings).
using Values = std::vector<std::pair<std::pair<std::string, std::string>, std::string>>;

Values AllValues(const IniDocument& doc) {
  Values all;
  for (const auto& section : doc.SectionNames()) {
    auto keys = doc.KeyNames(section);
    FUZZ_CHECK(keys.has_value());
    for (const auto& key : *keys) {
      auto value = doc.Value(section, key);
      FUZZ_CHECK(value.has_value());
      all.push_back({{section, key}, *value});
    }
  }
  return all;
}

bool Same(const std::string& a, const std::string& b) { return nuvrel::EqualNoCase(a, b); }

// What Value gives for a stored value: blanks trimmed, one pair of quotes removed.
std::string AsRead(std::string_view value) {
  value = nuvrel::TrimBlanks(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// The values of `before` that an edit of (section, key) must leave alone, as
// `after` shows them; a key of `section` itself is left alone unless it is `key`
// (an empty key: the whole section).
void Untouched(const Values& before, const IniDocument& after, const std::string& section, const std::string* key) {
  for (const auto& [where, value] : before) {
    if (Same(where.first, section) && (key == nullptr || Same(where.second, *key))) continue;
    auto now = after.Value(where.first, where.second);
    FUZZ_CHECK(now.has_value() && *now == value);
  }
}

// The document as its text reads again: the same values.
void ReadsBackAlike(const IniDocument& doc) {
  FUZZ_CHECK(AllValues(IniDocument(doc.Text())) == AllValues(doc));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const IniDocument doc(text);
  FUZZ_CHECK(doc.Text() == text);
  const Values before = AllValues(doc);

  // A value that a line can hold, with blanks, quotes and '=' to trip a reader.
  const std::string value = " 'v=1' ;x ";
  const std::string fresh = "Fuzz Section";
  {
    IniDocument edited = doc;
    edited.SetValue(fresh, "Key", value);
    FUZZ_CHECK(edited.Value(fresh, "Key") == AsRead(value));
    Untouched(before, edited, fresh, nullptr);
    ReadsBackAlike(edited);
  }
  if (before.empty()) return 0;
  const auto& [section, key] = before.front().first;
  {
    IniDocument edited = doc;
    edited.SetValue(section, key, value);
    FUZZ_CHECK(edited.Value(section, key) == AsRead(value));
    Untouched(before, edited, section, &key);
    ReadsBackAlike(edited);
  }
  {
    IniDocument edited = doc;
    FUZZ_CHECK(edited.DeleteKey(section, key));
    FUZZ_CHECK(!edited.Value(section, key).has_value());
    Untouched(before, edited, section, &key);
    ReadsBackAlike(edited);
  }
  {
    IniDocument edited = doc;
    FUZZ_CHECK(edited.EraseSection(section));
    FUZZ_CHECK(!edited.KeyNames(section).has_value());
    Untouched(before, edited, section, nullptr);
    ReadsBackAlike(edited);
  }
  return 0;
}
