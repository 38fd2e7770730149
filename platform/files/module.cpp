#include "files/module.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/errors.h"
#include "files/inuse.h"
#include "winbase/waits.h"
#include "winbase/windir.h"

namespace nuvrel::files {

LoadedModule::LoadedModule(std::string_view windowsPath) : path_(NativePath(windowsPath)) {
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error_ = ErrorFromErrno(errno);
    return;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = ERROR_ACCESS_DENIED;
    close(fd);
    return;
  }
  // A deletion holds its exclusive lock only around the unlink, so waiting is
  // short; a deleting process stopped there makes the file count as in use.
  if (int result = FlockWithin(fd, LOCK_SH, FileLockWaitBound()); result != 0) {
    error_ = result == ETIMEDOUT ? static_cast<DWORD>(ERROR_SHARING_VIOLATION) : ErrorFromErrno(result);
    close(fd);
    return;
  }
  // The mark follows the module's name, whatever file is put there later.
  int mark = OpenInUseMark(CanonicalFile(path_), true);
  int result = mark < 0 ? errno : FlockWithin(mark, LOCK_SH, FileLockWaitBound());
  if (result != 0) {
    error_ = result == ETIMEDOUT ? static_cast<DWORD>(ERROR_SHARING_VIOLATION) : ErrorFromErrno(result);
    if (mark >= 0) close(mark);
    close(fd);
    return;
  }
  // Deleted while we waited: the file is gone, as if we had come later.
  if (stat(path_.c_str(), &st) != 0) {
    error_ = ERROR_FILE_NOT_FOUND;
    close(mark);
    close(fd);
    return;
  }
  fd_ = fd;
  markFd_ = mark;
}

LoadedModule::~LoadedModule() {
  Unload();
}

LoadedModule::LoadedModule(LoadedModule&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      markFd_(std::exchange(other.markFd_, -1)),
      error_(other.error_),
      path_(std::move(other.path_)) {}

LoadedModule& LoadedModule::operator=(LoadedModule&& other) noexcept {
  if (this != &other) {
    Unload();
    fd_ = std::exchange(other.fd_, -1);
    markFd_ = std::exchange(other.markFd_, -1);
    error_ = other.error_;
    path_ = std::move(other.path_);
  }
  return *this;
}

void LoadedModule::Unload() {
  if (fd_ >= 0) close(fd_);
  if (markFd_ >= 0) close(markFd_);
  fd_ = markFd_ = -1;
}

}  // namespace nuvrel::files
