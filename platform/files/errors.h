// Windows error codes for failed POSIX calls, so that every file stand-in
// reports the same code for the same cause.
#pragma once

#include "winbase/wintypes.h"

namespace nuvrel::files {

constexpr LONG ERROR_DISK_FULL = 112;

// The Windows code for an errno value (ENOENT -> ERROR_FILE_NOT_FOUND, ...).
DWORD ErrorFromErrno(int error);

}  // namespace nuvrel::files
