// A module file held by a running process. Loading opens the file and takes a
// shared flock on it and on its in-use mark (files/inuse.h) for the life of
// the object, so that DeleteFileA, which asks for exclusive locks on both,
// fails with ERROR_SHARING_VIOLATION while any process, this one included,
// holds it, even after the file was rewritten by rename. The locks end with
// the object or with the process.
#pragma once

#include <string>
#include <string_view>

#include "winbase/wintypes.h"

namespace nuvrel::files {

class LoadedModule {
 public:
  LoadedModule() = default;
  // Loads the module at a Windows path; see loaded() and error().
  explicit LoadedModule(std::string_view windowsPath);
  ~LoadedModule();
  LoadedModule(LoadedModule&& other) noexcept;
  LoadedModule& operator=(LoadedModule&& other) noexcept;
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool loaded() const { return fd_ >= 0; }
  // Why loading failed: ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED for a folder, ...
  DWORD error() const { return error_; }
  // The native path of the module file.
  const std::string& path() const { return path_; }

  void Unload();

 private:
  int fd_ = -1;
  int markFd_ = -1;
  DWORD error_ = ERROR_SUCCESS;
  std::string path_;
};

}  // namespace nuvrel::files
