/*
 * Maps errno values to Windows codes in one switch without state; callers pass errno before
 * another call can overwrite it.
 */
#include "files/errors.h"

#include <cerrno>

namespace nuvrel::files {

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EBUSY:
    case ETXTBSY:
    // On Linux this has the same value as EAGAIN, so a separate case for EAGAIN would not compile.
    case EWOULDBLOCK:
      return ERROR_SHARING_VIOLATION;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    // Any errno not listed ends up here, EIO for example.
    default:
      return ERROR_WRITE_FAULT;
  }
}

}  // namespace nuvrel::files
