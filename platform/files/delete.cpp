#include "files/delete.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/errors.h"
#include "files/inuse.h"
#include "winbase/text.h"
#include "winbase/trace.h"
#include "winbase/windir.h"

namespace nuvrel::files {
namespace {

DWORD MissingError(int folder, const std::string& name) {
  auto slash = name.rfind('/');
  struct stat st;
  if (slash != std::string::npos && slash > 0 && fstatat(folder, name.substr(0, slash).c_str(), &st, 0) != 0)
    return ERROR_PATH_NOT_FOUND;
  return ERROR_FILE_NOT_FOUND;
}

// An exclusive lock on the file `name` resolves to, without waiting: a
// module that a process holds (a shared lock) makes it fail. -1 with `error`
// set when the file is held; -1 with ERROR_SUCCESS when no file is there to
// lock (a dangling link, a link to a folder).
int LockForDeletion(int folder, const char* name, int extraFlags, DWORD& error) {
  error = ERROR_SUCCESS;
  // Only a file is opened: opening a device or a pipe may do something.
  struct stat st;
  if (fstatat(folder, name, &st, (extraFlags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0) != 0 || !S_ISREG(st.st_mode))
    return -1;
  int fd = openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | extraFlags);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? static_cast<DWORD>(ERROR_SHARING_VIOLATION) : ErrorFromErrno(errno);
    close(fd);
    return -1;
  }
  return fd;
}

// The exclusive lock of the in-use mark of the module that `name` resolves
// to, without waiting: a process that loaded the module under this name
// holds it, whatever file has been put there since. -1 with `error` set when
// it is held; -1 with ERROR_SUCCESS when the module was never marked.
int LockMarkForDeletion(int folder, const std::string& name, DWORD& error) {
  error = ERROR_SUCCESS;
  std::string path = name;
  if (folder != AT_FDCWD && (name.empty() || name.front() != '/'))
    path = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
  std::string canonical = CanonicalFile(path);
  if (canonical.empty()) return -1;
  int fd = OpenInUseMark(canonical, false);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? static_cast<DWORD>(ERROR_SHARING_VIOLATION) : ErrorFromErrno(errno);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

DWORD DeleteAt(int folder, const std::string& name) {
  struct stat st;
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? MissingError(folder, name) : ErrorFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
  // Holding the exclusive lock across the unlink keeps a module from being
  // loaded between the test and the deletion. A link is judged by the file it
  // resolves to, as the module was loaded through it; only the link goes.
  DWORD error;
  int fd = LockForDeletion(folder, name.c_str(), S_ISLNK(st.st_mode) ? 0 : O_NOFOLLOW, error);
  if (error != ERROR_SUCCESS) return error;
  int mark = -1;
  if (fd >= 0) {
    mark = LockMarkForDeletion(folder, name, error);
    if (error != ERROR_SUCCESS) {
      close(fd);
      return error;
    }
  }
  error = unlinkat(folder, name.c_str(), 0) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno);
  if (mark >= 0) close(mark);
  if (fd >= 0) close(fd);
  return error;
}

void TraceDeletion(const std::string& path, DWORD error) {
  if (!trace::On(trace::Channel::file)) return;
  trace::Line(trace::Channel::file, "delete path=" + Quoted(path) +
                                        (error == ERROR_SUCCESS ? std::string(" result=ok")
                                                                : " error=" + std::to_string(error)));
}

}  // namespace nuvrel::files

BOOL DeleteFileA(LPCSTR fileName) {
  DWORD error;
  std::string path;
  try {
    if (fileName == nullptr) {
      error = ERROR_INVALID_PARAMETER;
    } else {
      path = nuvrel::NativePath(fileName);
      error = nuvrel::files::DeleteAt(AT_FDCWD, path);
    }
  } catch (...) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  nuvrel::files::TraceDeletion(path, error);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
