// The text form of a registry file, the REGEDIT4 export format, so that a
// person can read and edit it:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Example]
//   @="default value"
//   "Name"="text with \\ and \" escaped"
//   "Count"=dword:0000002a
//   "Bytes"=hex:01,02,ff
//   "Other"=hex(7):41,00,00
//
// Strings are UTF-8. Every key has its own section, so empty keys survive. A
// string value that a quoted line cannot hold (line breaks, inner zeros) is
// written as hex(1). Lines starting with ';' are comments.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "registry/regtree.h"

namespace nuvrel::registry {

struct RootName {
  std::string name;  // the root the file holds: "HKEY_LOCAL_MACHINE"
  // Other names accepted in sections, standing for a key below the root
  // ("HKEY_CLASSES_ROOT" for SOFTWARE\Classes).
  std::vector<std::pair<std::string, KeyPath>> aliases;
};

struct ParseResult {
  std::unique_ptr<RegKey> root;  // nullptr when the text is damaged
  int line = 0;                  // the first damaged line (1-based)
  std::string reason;
};

ParseResult ParseRegFile(std::string_view text, const RootName& root);
std::string FormatRegFile(const RegKey& root, const RootName& rootName);

}  // namespace nuvrel::registry
