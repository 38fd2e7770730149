// How one line of an INI file reads: a section header, a key or anything else
// (blank, comment, a line without '='), shared by the editable document and
// the read-only view so that both find the same sections, keys and values.
#pragma once

#include <string_view>

namespace nuvrel::profile {

enum class IniLineKind { other, section, key };

struct IniLine {
  IniLineKind kind = IniLineKind::other;
  std::string_view name;  // section or key name, blanks trimmed (points into the line)
};

// `text` is the line without its line end.
IniLine ClassifyIniLine(std::string_view text);

// The value of a key line: what follows the first '=', blanks trimmed and one
// pair of surrounding quotes removed (points into the line).
std::string_view IniLineValue(std::string_view text);

}  // namespace nuvrel::profile
