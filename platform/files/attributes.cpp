/*
 * GetFileAttributesA converts the Windows path, takes its lstat and passes the result with the
 * last path component to AttributesFromStat, which derives the bits from file type, mode and name
 * alone. FileExists makes the same lstat but looks only at the file type and gives no reason for a
 * failure.
 */
#include "files/attributes.h"

#include <cerrno>
#include <string>

#include "files/errors.h"
#include "winbase/windir.h"

namespace nuvrel::files {

DWORD AttributesFromStat(const struct stat& st, std::string_view name) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (S_ISLNK(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
  } else if (S_ISREG(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_ARCHIVE;
  }
  // A link's own mode bits are always rwx and say nothing.
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name.front() == '.' && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  // NORMAL is returned only when no other bit was set: a writable socket named "s" gives 0x80, one
  // named ".s" gives HIDDEN alone.
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

bool FileExists(std::string_view windowsPath) {
  struct stat st;
  return lstat(NativePath(windowsPath).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace nuvrel::files

DWORD GetFileAttributesA(LPCSTR fileName) {
  if (fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  try {
    std::string path = nuvrel::NativePath(fileName);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      SetLastError(nuvrel::files::ErrorFromErrno(errno));
      return INVALID_FILE_ATTRIBUTES;
    }
    // Only the last component can make the entry hidden: "/a/.b/c" is judged as "c", whatever its
    // parent folder is called.
    auto slash = path.rfind('/');
    return nuvrel::files::AttributesFromStat(st, slash == std::string::npos ? path : path.substr(slash + 1));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_FILE_ATTRIBUTES;
  }
}
