/*
 * Keeps one folder open and reaches its entries through that descriptor, so later calls stay with
 * the same folder even if its path is renamed or replaced. The constructor stores either the
 * descriptor or an error; ForEachLine and Delete return that error, while Find just gives no
 * matches. Both also check the name before the *At functions see it.
 */
#include "files/folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/delete.h"
#include "files/errors.h"
#include "files/lines.h"
#include "winbase/windir.h"

namespace nuvrel::files {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The cast keeps bytes from 0x80 up, as in UTF-8 names, from comparing as negative and being
  // refused as control characters.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/<>:\"|?*").find(c) != std::string_view::npos)
      return false;
  return true;
}

Folder::Folder(std::string_view windowsPath) : path_(NativePath(windowsPath)) {
  fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) error_ = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
}

Folder::~Folder() {
  if (fd_ >= 0) close(fd_);
}

std::vector<FoundFile> Folder::Find(std::string_view pattern, DWORD attributes) const {
  if (fd_ < 0) return {};
  return FindFilesAt(fd_, pattern, attributes);
}

DWORD Folder::ForEachLine(std::string_view name, const std::function<bool(std::string_view line)>& onLine,
                          Links links) const {
  if (fd_ < 0) return error_;
  if (!IsPlainFileName(name)) return ERROR_INVALID_NAME;
  return ForEachLineAt(fd_, std::string(name), onLine, links);
}

DWORD Folder::Delete(std::string_view name) const {
  DWORD error = fd_ < 0                 ? error_
                : !IsPlainFileName(name) ? static_cast<DWORD>(ERROR_INVALID_NAME)
                                         : DeleteAt(fd_, std::string(name));
  // Failures are traced too, a refused name included.
  TraceDeletion(path_ + "/" + std::string(name), error);
  return error;
}

}  // namespace nuvrel::files
