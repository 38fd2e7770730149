#include "files/module.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/errors.h"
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
  // Deleted while we waited: the file is gone, as if we had come later.
  if (fstat(fd, &st) != 0 || st.st_nlink == 0) {
    error_ = ERROR_FILE_NOT_FOUND;
    close(fd);
    return;
  }
  fd_ = fd;
}

LoadedModule::~LoadedModule() {
  Unload();
}

LoadedModule::LoadedModule(LoadedModule&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), path_(std::move(other.path_)) {}

LoadedModule& LoadedModule::operator=(LoadedModule&& other) noexcept {
  if (this != &other) {
    Unload();
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    path_ = std::move(other.path_);
  }
  return *this;
}

void LoadedModule::Unload() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace nuvrel::files
