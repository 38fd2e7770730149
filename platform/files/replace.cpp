/*
 * Reads whole files and swaps in new contents under a lock of their own. A writer takes an
 * exclusive FileLock on the path, reads, then hands the same lock to ReplaceFileContents, which
 * sweeps old temporaries, fills a new one beside the target and renames it into place. The lock
 * sits on a separate file, since a rename gives the target a new inode and a flock on the old one
 * would no longer meet later writers. System failures come back as Windows error codes.
 */
#include "files/replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "files/delete.h"
#include "files/errors.h"
#include "winbase/waits.h"
#include "winbase/windir.h"

namespace nuvrel::files {
namespace {

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x"; without the case for the root, "/a" would
// yield an empty folder name.
std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The same file under any spelling of its folder gets the same lock.
std::string CanonicalPath(const std::string& path) {
  // Only the folder is resolved, so the file itself may be missing, and a link as the last part
  // keeps a lock of its own name. A folder that cannot be resolved leaves the path as given.
  char buf[PATH_MAX];
  if (realpath(FolderOf(path).c_str(), buf) == nullptr) return path;
  return std::string(buf) + "/" + NameOf(path);
}

std::string LockFileFor(const std::string& path) {
  std::string canonical = CanonicalPath(path);
  // Hashing turns a path of any length into 16 hex digits plus ".lock", 21 characters without a
  // slash. All processes must compute the same name for a path, so a change to these constants or
  // steps would give old and new programs different locks. Two paths with equal hashes merely
  // share one.
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : canonical) h = (h ^ c) * 1099511628211ull;
  char name[40];
  std::snprintf(name, sizeof name, "%016llx.lock", static_cast<unsigned long long>(h));
  std::string dir = RuntimeDirectory() + "/locks";
  MakeDirectories(dir, 0700);
  return dir + "/" + name;
}

// Temporary files are hidden and end in six random characters.
std::string TemporaryPrefix(const std::string& path) {
  return "." + NameOf(path) + ".~";
}

// "<name>.tmp<pid>", as writers before ReplaceFileContents named their
// temporary files; left behind when that process is gone.
bool IsEarlierLeftover(const std::string& path, std::string_view entry) {
  std::string prefix = NameOf(path) + ".tmp";
  // At most ten digits are let through, as many as INT_MAX has, so `pid` cannot overflow before
  // its range is checked.
  if (entry.size() <= prefix.size() || entry.size() > prefix.size() + 10 || entry.substr(0, prefix.size()) != prefix)
    return false;
  long long pid = 0;
  for (char c : entry.substr(prefix.size())) {
    if (c < '0' || c > '9') return false;
    pid = pid * 10 + (c - '0');
  }
  // Signal 0 only probes. Just ESRCH proves the writer gone; EPERM means it runs under another
  // user, and its file stays. Zero is ruled out because kill would then address the caller's own
  // process group.
  return pid > 0 && pid <= INT_MAX && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

int RemoveLeftovers(const std::string& path) {
  std::string prefix = TemporaryPrefix(path);
  DIR* dir = opendir(FolderOf(path).c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    // mkostemp fills in six characters: for "a.ini" the prefix ".a.ini.~" has 8, so only names of
    // 14 match.
    if ((name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix) ||
        IsEarlierLeftover(path, name)) {
      DWORD error = unlinkat(dirfd(dir), e->d_name, 0) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno);
      TraceDeletion(FolderOf(path) + "/" + e->d_name, error);
      if (error == ERROR_SUCCESS) ++removed;
    }
  }
  closedir(dir);
  return removed;
}

bool WriteAll(int fd, std::string_view data) {
  // write may take fewer bytes than offered, so the rest is offered again; on failure errno is
  // left for the caller to translate.
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// Failure is kept in error_ instead of thrown for the cases handled here, so a caller has to check
// error() before relying on the lock.
FileLock::FileLock(const std::string& nativePath, Mode mode) : mode_(mode) {
  std::string lockFile;
  try {
    lockFile = LockFileFor(nativePath);
  } catch (const std::exception&) {
    error_ = ERROR_ACCESS_DENIED;  // the runtime directory is unusable
    return;
  }
  fd_ = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    error_ = ErrorFromErrno(errno);
    return;
  }
  // A writer stopped with the lock held must not stop this program for good.
  int result = FlockWithin(fd_, mode == Mode::exclusive ? LOCK_EX : LOCK_SH, FileLockWaitBound());
  if (result != 0) {
    error_ = result == ETIMEDOUT ? static_cast<DWORD>(ERROR_TIMEOUT) : ErrorFromErrno(result);
    close(fd_);
    // With fd_ back at -1, HeldExclusively() says no and the destructor does not close the
    // descriptor a second time.
    fd_ = -1;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

namespace {
// Reads straight into `contents`, which grows as needed from `expected`
// bytes (the size the file had), so that a large file is copied once.
DWORD ReadOpenFileUpTo(int fd, std::string& contents, std::size_t limit, std::size_t expected = 0) {
  contents.clear();
  std::size_t used = 0;
  // The spare byte lets the end be seen without growing: a 5000-byte file gets 5001 bytes, the
  // first read can fill 5000 and the next returns 0.
  contents.resize(std::max<std::size_t>(expected + 1, 4096));
  for (;;) {
    // A full buffer must grow first, since a read of zero bytes returns 0 and would pass for the
    // end of the file.
    if (used == contents.size()) contents.resize(contents.size() * 2);
    ssize_t n = read(fd, contents.data() + used, contents.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      contents.clear();
      return ErrorFromErrno(errno);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
    // Checked again while reading, because the file may have grown since its size was taken.
    if (used > limit) {
      contents.clear();
      return kErrorFileTooLarge;
    }
  }
  contents.resize(used);
  return ERROR_SUCCESS;
}
}  // namespace

DWORD ReadOpenFile(int fd, std::string& contents) {
  return ReadOpenFileUpTo(fd, contents, std::string::npos);
}

DWORD ReadWholeFile(const std::string& nativePath, std::string& contents) {
  return ReadWholeFile(nativePath, contents, std::string::npos);
}

DWORD ReadWholeFile(const std::string& nativePath, std::string& contents, std::size_t limit) {
  contents.clear();
  // O_NONBLOCK keeps the open from hanging on a pipe without a writer; the check for a regular
  // file then turns it away.
  int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ErrorFromErrno(errno);
  struct stat st;
  DWORD error = ERROR_SUCCESS;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    error = ERROR_ACCESS_DENIED;
  else if (static_cast<std::uintmax_t>(st.st_size) > limit)
    error = kErrorFileTooLarge;  // known from its size, nothing read
  else
    error = ReadOpenFileUpTo(fd, contents, limit, static_cast<std::size_t>(st.st_size));
  close(fd);
  return error;
}

DWORD VersionOfFile(const std::string& nativePath, FileVersion& version) {
  struct stat st;
  if (stat(nativePath.c_str(), &st) != 0) return ErrorFromErrno(errno);
  auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  // The change time also moves when a program sets the modification time back, which the other
  // fields could miss.
  version = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
             static_cast<std::uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
  return ERROR_SUCCESS;
}

DWORD CheckReplaceable(const std::string& nativePath) {
  struct stat st;
  std::string folder = FolderOf(nativePath);
  if (stat(folder.c_str(), &st) != 0) return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  if ((st.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
  // lstat judges the entry itself, so a link passes whatever it points to; a missing file passes
  // too, as it can be created.
  if (lstat(nativePath.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
  } else if (errno != ENOENT) {
    return ErrorFromErrno(errno);
  }
  return ERROR_SUCCESS;
}

DWORD ReplaceFileContents(const FileLock& lock, const std::string& nativePath, std::string_view contents) {
  if (!lock.HeldExclusively()) return ERROR_INVALID_PARAMETER;
  if (DWORD error = CheckReplaceable(nativePath); error != ERROR_SUCCESS) return error;
  // Must come before mkostemp, or the sweep would take the new temporary file as well.
  RemoveLeftovers(nativePath);
  mode_t mode = 0644;
  struct stat st;
  if (stat(nativePath.c_str(), &st) == 0) mode = st.st_mode & 07777;

  std::string tmpl = FolderOf(nativePath) + "/" + TemporaryPrefix(nativePath) + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  // mkostemp writes the chosen name into the buffer, hence the writable copy ending in a zero.
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  DWORD error = ERROR_SUCCESS;
  // The data and mode are in place before the rename, so the name never shows a file with the
  // temporary's private mode, and a crash is less likely to leave it with missing contents. The
  // error is taken before close can change errno.
  if (!WriteAll(fd, contents) || fchmod(fd, mode) != 0 || fsync(fd) != 0) error = ErrorFromErrno(errno);
  if (close(fd) != 0 && error == ERROR_SUCCESS) error = ErrorFromErrno(errno);
  if (error == ERROR_SUCCESS && rename(name.data(), nativePath.c_str()) != 0) error = ErrorFromErrno(errno);
  if (error != ERROR_SUCCESS) unlink(name.data());
  return error;
}

int RemoveTemporaryFiles(const FileLock& lock, const std::string& nativePath) {
  if (!lock.HeldExclusively()) return 0;
  return RemoveLeftovers(nativePath);
}

}  // namespace nuvrel::files
