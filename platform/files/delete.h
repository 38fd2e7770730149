// Deleting a file as Windows does.
#pragma once

#include <string>

#include "winbase/wintypes.h"

// FALSE with GetLastError: ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when the
// folder is missing too), ERROR_ACCESS_DENIED for a read-only file or a folder,
// ERROR_SHARING_VIOLATION for a module that a running process holds (see
// files/module.h). A symbolic link is deleted itself, never what it points to;
// it counts as held when the file it resolves to is.
BOOL DeleteFileA(LPCSTR fileName);

namespace nuvrel::files {

// DeleteFileA's rules for the native `name` relative to the open folder
// `folder` (AT_FDCWD: the current directory); ERROR_SUCCESS or why not.
DWORD DeleteAt(int folder, const std::string& name);
// The trace line of one deletion on +file.
void TraceDeletion(const std::string& nativePath, DWORD error);

}  // namespace nuvrel::files
