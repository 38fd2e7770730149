/*
 * Reads folders entry by entry and reports the entries whose names match a wildcard. DirectoryScan
 * does the reading for both interfaces: FindFiles and FindFilesAt drain one scan into a vector and
 * filter it by attributes, while FindFirstFileA stores its scan in a handle table, where
 * FindNextFileA resumes it until FindClose removes it. The handle functions apply no attribute
 * filter. A scan that could not open its folder keeps the reason in error() and yields no entries.
 */
#include "files/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "files/attributes.h"
#include "files/errors.h"
#include "files/handletable.h"
#include "winbase/text.h"
#include "winbase/windir.h"

namespace nuvrel::files {
namespace {

// One folder being read entry by entry, handing out the matches of a pattern.
class DirectoryScan {
 public:
  // Splits at the last separator of either kind, which stays with the folder: "C:\INF\oem*.inf"
  // becomes "C:\INF\" and "oem*.inf". A pattern that ends in a separator leaves pattern_ empty,
  // and Next then finds nothing.
  DirectoryScan(std::string_view windowsPattern) {
    std::string p(windowsPattern);
    auto sep = p.find_last_of("\\/");
    std::string folder = sep == std::string::npos ? "." : p.substr(0, sep + 1);
    pattern_ = sep == std::string::npos ? p : p.substr(sep + 1);
    dir_ = opendir(NativePath(folder).c_str());
    if (dir_ == nullptr) error_ = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
  }
  // The entries of a folder that is already open, from its start.
  DirectoryScan(int folder, std::string_view pattern) : pattern_(pattern) {
    // closedir closes the descriptor under the stream, so the scan works on a duplicate and the
    // caller's folder stays open.
    int fd = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    dir_ = fd < 0 ? nullptr : fdopendir(fd);
    if (dir_ == nullptr) {
      // errno is read before close, which may change it.
      error_ = ErrorFromErrno(errno);
      if (fd >= 0) close(fd);
      return;
    }
    // A duplicate shares its read position with the original, so without the rewind a second
    // search of the same folder would start where the first one stopped.
    rewinddir(dir_);
  }
  ~DirectoryScan() {
    if (dir_) closedir(dir_);
  }
  DirectoryScan(const DirectoryScan&) = delete;
  DirectoryScan& operator=(const DirectoryScan&) = delete;

  DWORD error() const { return error_; }

  bool Next(FoundFile& found) {
    if (dir_ == nullptr || pattern_.empty()) return false;
    while (dirent* e = readdir(dir_)) {
      if (!MatchesPattern(pattern_, e->d_name)) continue;
      struct stat st;
      if (fstatat(dirfd(dir_), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
      found.name = e->d_name;
      found.attributes = AttributesFromStat(st, found.name);
      found.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
      found.lastWrite = FileTimeFromUnix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
      return true;
    }
    return false;
  }

 private:
  DIR* dir_ = nullptr;
  std::string pattern_;
  DWORD error_ = ERROR_SUCCESS;
};

void Fill(const FoundFile& found, WIN32_FIND_DATAA* data) {
  *data = WIN32_FIND_DATAA{};
  data->dwFileAttributes = found.attributes;
  // The scan records only the modification time, so all three fields carry it.
  data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = found.lastWrite;
  data->nFileSizeHigh = static_cast<DWORD>(found.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(found.size);
  // Names are cut to 259 bytes; the cleared record supplies the terminating zero.
  std::size_t n = found.name.size() < sizeof data->cFileName - 1 ? found.name.size() : sizeof data->cFileName - 1;
  found.name.copy(data->cFileName, n);
}

// Open searches by handle value.
HandleTable<std::unique_ptr<DirectoryScan>>& Searches() {
  // The table is never destroyed, so it stays usable while other static objects are torn down at
  // exit.
  static auto* searches = new HandleTable<std::unique_ptr<DirectoryScan>>(0x4000);
  return *searches;
}

}  // namespace

// For "oem*.*" the name "oem1" fails the first test, but it has no dot and matches once ".*" is
// dropped from the pattern.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (WildcardMatch(pattern, name)) return true;
  // "*.*" and "name.*" also take names without an extension, as on Windows.
  return name.find('.') == std::string_view::npos && pattern.size() >= 2 &&
         pattern.substr(pattern.size() - 2) == ".*" && WildcardMatch(pattern.substr(0, pattern.size() - 2), name);
}

namespace {

std::vector<FoundFile> Matches(DirectoryScan& scan, DWORD attributes, DWORD* error) {
  // An entry with one of these bits passes only if the caller asked for that bit: a hidden folder
  // (0x12) with `attributes` 0x10 leaves 0x02 and is dropped.
  constexpr DWORD kOnlyWhenAsked = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  std::vector<FoundFile> result;
  if (error) *error = scan.error();
  FoundFile found;
  while (scan.Next(found))
    if ((found.attributes & kOnlyWhenAsked & ~attributes) == 0) result.push_back(found);
  return result;
}

}  // namespace

std::vector<FoundFile> FindFiles(std::string_view windowsPattern, DWORD attributes, DWORD* error) {
  DirectoryScan scan(windowsPattern);
  return Matches(scan, attributes, error);
}

std::vector<FoundFile> FindFilesAt(int folder, std::string_view pattern, DWORD attributes, DWORD* error) {
  DirectoryScan scan(folder, pattern);
  return Matches(scan, attributes, error);
}

}  // namespace nuvrel::files

using nuvrel::files::DirectoryScan;
using nuvrel::files::FoundFile;
using nuvrel::files::Searches;

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  if (pattern == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  try {
    auto scan = std::make_unique<DirectoryScan>(pattern);
    FoundFile found;
    if (!scan->Next(found)) {
      // A scan that opened its folder but matched nothing has no error of its own, hence the
      // second code.
      SetLastError(scan->error() != ERROR_SUCCESS ? scan->error() : static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
      return INVALID_HANDLE_VALUE;
    }
    nuvrel::files::Fill(found, data);
    return DwordToHandle<HANDLE>(Searches().Add(std::move(scan)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool more = false;
  // The read runs under the table's lock, so a FindClose on another thread cannot destroy the scan
  // in the middle of it.
  if (!Searches().With(HandleToDword(search), [&](auto& scan) {
        FoundFile found;
        more = scan->Next(found);
        if (more) nuvrel::files::Fill(found, data);
      })) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!more) SetLastError(ERROR_NO_MORE_FILES);
  return more ? TRUE : FALSE;
}

// Removing the entry destroys the scan, whose destructor closes the folder.
BOOL FindClose(HANDLE search) {
  if (!Searches().Remove(HandleToDword(search))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
