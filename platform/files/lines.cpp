/*
 * Reads a regular file in blocks and hands its lines to a callback without their line ends.
 * ForEachLineAt does the work, ForEachLine calls it with a converted path, and ReadLines collects
 * the lines through ForEachLine. A callback that returns false ends the reading, which still
 * counts as success. Each view points into the read buffer and is valid only during the call, so
 * ReadLines copies it.
 */
#include "files/lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/errors.h"
#include "winbase/windir.h"

namespace nuvrel::files {
namespace {

// Closes the descriptor on every way out, also when the callback throws.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

DWORD ForEachLineAt(int folder, const std::string& name, const std::function<bool(std::string_view line)>& onLine,
                    Links links) {
  // Non-blocking, so that opening a pipe never waits for a writer.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::refuse ? O_NOFOLLOW : 0);
  struct stat st;
  if (fstatat(folder, name.c_str(), &st, links == Links::refuse ? AT_SYMLINK_NOFOLLOW : 0) == 0 && !S_ISREG(st.st_mode))
    return ERROR_ACCESS_DENIED;
  Fd fd(openat(folder, name.c_str(), flags));
  if (fd.get() < 0) {
    // O_NOFOLLOW makes openat fail with ELOOP on a link, which ErrorFromErrno would turn into
    // ERROR_PATH_NOT_FOUND.
    if (errno == ELOOP && links == Links::refuse) return ERROR_ACCESS_DENIED;
    return ErrorFromErrno(errno);
  }
  // The name may have changed hands since the first test, so the opened file itself is tested
  // again.
  if (fstat(fd.get(), &st) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;

  std::string pending;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    if (n == 0) break;
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n', start)) {
      std::string_view line(pending.data() + start, nl - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      start = nl + 1;
      if (!onLine(line)) return ERROR_SUCCESS;
    }
    // The unfinished line waits for the next block: "ab\ncd" delivers "ab" and keeps "cd".
    pending.erase(0, start);
  }
  // A last line without a newline is still delivered; a file that ends in one gives no extra empty
  // line.
  if (!pending.empty()) {
    std::string_view line(pending);
    if (line.back() == '\r') line.remove_suffix(1);
    onLine(line);
  }
  return ERROR_SUCCESS;
}

DWORD ForEachLine(std::string_view windowsPath, const std::function<bool(std::string_view line)>& onLine, Links links) {
  return ForEachLineAt(AT_FDCWD, NativePath(windowsPath), onLine, links);
}

DWORD ReadLines(std::string_view windowsPath, std::vector<std::string>& lines, Links links) {
  lines.clear();
  return ForEachLine(
      windowsPath,
      [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
      },
      links);
}

}  // namespace nuvrel::files
