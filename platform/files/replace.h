// Whole-file reads and atomic replacement, and the cross-process lock that
// guards a read-modify-write of one file. The INI files and the registry files
// are rewritten this way, so that a reader never sees a half-written file and
// two writers never lose each other's changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "winbase/wintypes.h"

namespace nuvrel::files {

// An advisory lock (flock) on a lock file in the runtime directory named after
// the file's canonical path; held until destroyed. Threads of one process
// exclude each other as well, since every lock opens its own descriptor.
class FileLock {
 public:
  enum class Mode { shared, exclusive };
  FileLock(const std::string& nativePath, Mode mode);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // ERROR_SUCCESS when the lock is held, else why it could not be had:
  // ERROR_TIMEOUT when another holder kept it beyond FileLockWaitBound().
  DWORD error() const { return error_; }
  bool HeldExclusively() const { return fd_ >= 0 && mode_ == Mode::exclusive; }

 private:
  Mode mode_;
  int fd_ = -1;
  DWORD error_ = ERROR_SUCCESS;
};

// Reads an open file from its current position to the end.
DWORD ReadOpenFile(int fd, std::string& contents);

// Reads the whole file. ERROR_FILE_NOT_FOUND when it is missing (the folder
// too: ERROR_PATH_NOT_FOUND), ERROR_ACCESS_DENIED for a folder.
DWORD ReadWholeFile(const std::string& nativePath, std::string& contents);
// Tells one version of a file from another: replacing the file makes a new
// inode, writing it in place new times (and mostly a new size).
struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileVersion&) const = default;
};
// The version of the file there now; ERROR_FILE_NOT_FOUND (and the like) when
// there is none.
DWORD VersionOfFile(const std::string& nativePath, FileVersion& version);

// ERROR_FILE_TOO_LARGE of Windows, which only the bounded reading gives here.
constexpr DWORD kErrorFileTooLarge = 223;

// The same for a file that may hold at most `limit` bytes: a larger one gives
// kErrorFileTooLarge and no contents, and no more than one byte past the
// limit is read.
DWORD ReadWholeFile(const std::string& nativePath, std::string& contents, std::size_t limit);

// Whether the file could be replaced: its folder exists and is writable, and
// the file, when present, is not read-only. Read-only is decided from the
// owner's write bit, as Windows decides from the attribute, whoever we run as.
DWORD CheckReplaceable(const std::string& nativePath);

// Replaces the file's contents: writes a temporary file in the same folder,
// flushes it and renames it over the old one, keeping the old file's mode.
// On failure the old file is untouched and the temporary file removed. Only
// with the file's exclusive lock held (else ERROR_INVALID_PARAMETER); since
// every writer holds it, temporary files found beside the file then are what
// a killed writer left behind, and are removed.
DWORD ReplaceFileContents(const FileLock& lock, const std::string& nativePath, std::string_view contents);

// Removes what writers of the file left behind when they were killed: the
// temporary files of ReplaceFileContents, and the "<name>.tmp<pid>" of earlier
// writers whose process has ended. An entry is removed itself (a link there
// is never followed). Only with the file's exclusive lock held; returns how
// many were removed, each traced as a deletion.
int RemoveTemporaryFiles(const FileLock& lock, const std::string& nativePath);

}  // namespace nuvrel::files
