// Reading a text file line by line. Lines end with CR LF or LF; the line end
// is not part of the line, and a last line without one still counts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "winbase/wintypes.h"

namespace nuvrel::files {

enum class Links {
  follow,
  // Refuse a file that is itself a symbolic link (ERROR_ACCESS_DENIED), so
  // that a link in a folder is never followed out of it.
  refuse,
};

// Calls `onLine` for each line until it returns false. ERROR_SUCCESS, or why
// the file could not be opened or read (a folder or other non-file entry:
// ERROR_ACCESS_DENIED; such an entry is not even opened, so that a link to
// a device or a pipe does nothing).
DWORD ForEachLine(std::string_view windowsPath, const std::function<bool(std::string_view line)>& onLine,
                  Links links = Links::follow);

// The same for the native `name` relative to the open folder `folder`.
DWORD ForEachLineAt(int folder, const std::string& name, const std::function<bool(std::string_view line)>& onLine,
                    Links links);

// All lines of the file.
DWORD ReadLines(std::string_view windowsPath, std::vector<std::string>& lines, Links links = Links::follow);

}  // namespace nuvrel::files
