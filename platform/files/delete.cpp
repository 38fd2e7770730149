#include "files/delete.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/errors.h"
#include "winbase/text.h"
#include "winbase/trace.h"
#include "winbase/windir.h"

namespace nuvrel::files {
namespace {

DWORD MissingError(const std::string& path) {
  auto slash = path.rfind('/');
  struct stat st;
  if (slash != std::string::npos && slash > 0 && stat(path.substr(0, slash).c_str(), &st) != 0)
    return ERROR_PATH_NOT_FOUND;
  return ERROR_FILE_NOT_FOUND;
}

DWORD Delete(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? MissingError(path) : ErrorFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (S_ISLNK(st.st_mode)) return unlink(path.c_str()) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno);
  if ((st.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
  // Holding the exclusive lock across the unlink keeps a module from being
  // loaded between the test and the deletion.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    DWORD error = errno == EWOULDBLOCK ? static_cast<DWORD>(ERROR_SHARING_VIOLATION) : ErrorFromErrno(errno);
    close(fd);
    return error;
  }
  DWORD error = unlink(path.c_str()) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno);
  if (fd >= 0) close(fd);
  return error;
}

}  // namespace
}  // namespace nuvrel::files

BOOL DeleteFileA(LPCSTR fileName) {
  DWORD error;
  std::string path;
  try {
    if (fileName == nullptr) {
      error = ERROR_INVALID_PARAMETER;
    } else {
      path = nuvrel::NativePath(fileName);
      error = nuvrel::files::Delete(path);
    }
  } catch (...) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  if (nuvrel::trace::On(nuvrel::trace::Channel::file)) {
    nuvrel::trace::Line(nuvrel::trace::Channel::file,
                        "delete path=" + nuvrel::Quoted(path) +
                            (error == ERROR_SUCCESS ? std::string(" result=ok") : " error=" + std::to_string(error)));
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
