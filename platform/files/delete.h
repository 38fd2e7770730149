// Deleting a file as Windows does.
#pragma once

#include "winbase/wintypes.h"

// FALSE with GetLastError: ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when the
// folder is missing too), ERROR_ACCESS_DENIED for a read-only file or a folder,
// ERROR_SHARING_VIOLATION for a module that a running process holds (see
// files/module.h). A symbolic link is deleted itself, never what it points to.
BOOL DeleteFileA(LPCSTR fileName);
