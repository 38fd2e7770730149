/*
 * Classifies a line and extracts its value as views into the caller's text, which must outlive
 * them.
 */
#include "profile/iniline.h"

#include "winbase/text.h"

namespace nuvrel::profile {

IniLine ClassifyIniLine(std::string_view text) {
  std::string_view t = TrimBlanks(text);
  if (t.empty() || t.front() == ';') return {};
  if (t.front() == '[') {
    t.remove_prefix(1);
    // The last ']' closes the name, so "[a]b]" gives "a]b"; without one, the whole rest is the
    // name.
    return {IniLineKind::section, TrimBlanks(t.substr(0, t.rfind(']')))};
  }
  auto eq = t.find('=');
  if (eq == std::string_view::npos) return {};  // neither key nor section: kept, never read
  return {IniLineKind::key, TrimBlanks(t.substr(0, eq))};
}

std::string_view IniLineValue(std::string_view text) {
  std::string_view value = TrimBlanks(text.substr(text.find('=') + 1));
  // The size check keeps a lone quote from counting as its own partner.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

}  // namespace nuvrel::profile
