#include "winbase/windir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "winbase/text.h"
#include "winbase/windir_check.h"

namespace nuvrel {
namespace {

bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

std::string HomeDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

// Finds `name` in `dir` without regard to case; the name as given when missing.
std::string FindEntry(const std::string& dir, const std::string& name) {
  if (name.empty() || name == "." || name == "..") return name;
  if (Exists(dir + "/" + name)) return name;
  std::string found = name;
  if (DIR* d = opendir(dir.empty() ? "/" : dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (EqualNoCase(e->d_name, name)) {
        found = e->d_name;
        break;
      }
    }
    closedir(d);
  }
  return found;
}

std::string StripTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

UINT CopyOut(const std::string& value, LPSTR buffer, UINT size) {
  UINT len = static_cast<UINT>(value.size());
  if (buffer == nullptr || size <= len) return len + 1;
  std::memcpy(buffer, value.c_str(), len + 1);
  return len;
}

// A path as one line of a message: control characters show as '?'.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

// A Windows path reads a backslash as a separator: a folder holding one in its
// name would be reached as another folder ("p\\q" as "p/q", "p\\..\\x" as "x").
void RefuseBackslash(const std::string& given, const std::string& native) {
  if (native.find('\\') == std::string::npos) return;
  throw WindowsDirectoryError(
      "WINDIR " + OneLine(given) + " cannot be used: " +
      (native == given ? std::string("its path") : "the folder it leads to, " + OneLine(native) + ",") +
      " holds a backslash, which Windows paths read as a separator (name a folder without one)");
}

std::string Resolved(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

}  // namespace

bool MakeDirectories(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  if (IsDir(path)) return true;
  auto slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeDirectories(path.substr(0, slash), mode);
  mkdir(path.c_str(), mode);
  return IsDir(path);
}

std::string WindowsDirectory() {
  std::string dir;
  if (const char* w = std::getenv("WINDIR"); w && *w) {
    dir = w;
    if (dir.front() != '/') {
      char cwd[4096];
      if (getcwd(cwd, sizeof cwd)) dir = std::string(cwd) + "/" + dir;
    }
  } else {
    dir = HomeDataDir() + "/nuvrel/windows";
  }
  dir = StripTrailingSlashes(dir);
  // Resolved once per spelling; asking again is one look that the folder is still there.
  static std::mutex mutex;
  static std::string lastGiven, lastCanonical;
  {
    std::lock_guard lock(mutex);
    if (dir == lastGiven && IsDir(lastCanonical)) return lastCanonical;
  }
  // Judged before anything is made: the path as given, and where the part of
  // it that exists already leads.
  RefuseBackslash(dir, dir);
  std::string existing = dir;
  while (!Exists(existing) && existing.rfind('/') != std::string::npos && existing.rfind('/') > 0)
    existing.erase(existing.rfind('/'));
  RefuseBackslash(dir, Resolved(existing));
  MakeDirectories(dir);
  std::string canonical = Resolved(dir);
  RefuseBackslash(dir, canonical);
  std::lock_guard lock(mutex);
  lastGiven = dir;
  lastCanonical = canonical;
  return canonical;
}

bool CheckWindowsDirectory(std::string_view program) {
  try {
    WindowsDirectory();
    return true;
  } catch (const WindowsDirectoryError& error) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), error.what());
    return false;
  }
}

std::string SystemDirectory() {
  std::string win = WindowsDirectory();
  std::string dir = win + "/" + FindEntry(win, "system");
  MakeDirectories(dir);
  return dir;
}

std::string NativePath(std::string_view windowsPath) {
  std::string p(windowsPath);
  for (char& c : p)
    if (c == '\\') c = '/';
  std::string base;
  if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    std::string win = WindowsDirectory();
    base = win.substr(0, win.rfind('/'));
    p = p.substr(2);
  } else if (!windowsPath.empty() && windowsPath.front() == '\\') {
    // "\..." is relative to the emulated drive root.
    std::string win = WindowsDirectory();
    base = win.substr(0, win.rfind('/'));
  } else if (!p.empty() && p.front() == '/') {
    base = "";  // a native absolute path
  } else {
    char cwd[4096];
    base = getcwd(cwd, sizeof cwd) ? cwd : ".";
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= p.size()) {
    auto slash = p.find('/', start);
    std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string result = base;
  for (const auto& part : parts) {
    std::string name = FindEntry(result.empty() ? "/" : result, part);
    result += "/" + name;
  }
  if (result.empty()) result = "/";
  return result;
}

std::string RuntimeDirectory() {
  std::string root;
  if (const char* r = std::getenv("NUVREL_RUNTIME_DIR"); r && *r == '/') {
    root = r;
  } else if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x == '/') {
    root = std::string(x) + "/nuvrel";
  } else {
    root = "/tmp/nuvrel-" + std::to_string(getuid());
  }
  // One folder per emulated machine, named after a hash of its Windows directory.
  std::string win = WindowsDirectory();
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : win) h = (h ^ c) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
  std::string dir = StripTrailingSlashes(root) + "/" + name;
  // A folder checked once stays this user's: only its owner can remove or
  // re-create it. Asking again is then one look that it still exists.
  static std::mutex mutex;
  static std::string checked;
  {
    std::lock_guard lock(mutex);
    struct stat st;
    if (dir == checked && lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
  }
  // A folder that is already there is used only when it is private to this
  // user, as one made here is; any other (a home folder named by mistake) is
  // refused and left as it is, never made private behind its owner's back.
  for (const std::string& d : {StripTrailingSlashes(root), dir}) {
    bool made = mkdir(d.c_str(), 0700) == 0;
    struct stat st;
    if (lstat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
      throw std::runtime_error("runtime directory " + d + " is not a folder of this user");
    if ((st.st_mode & 0077) != 0) {
      if (!made) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw std::runtime_error("runtime directory " + d + " is open to other users (mode " + mode +
                                 ") and is not this program's own; it is left as it is (name a folder of its own "
                                 "in NUVREL_RUNTIME_DIR)");
      }
      chmod(d.c_str(), 0700);  // made just now: a umask cannot open it, but be sure
    }
  }
  std::lock_guard lock(mutex);
  checked = dir;
  return dir;
}

}  // namespace nuvrel

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  return nuvrel::CopyOut(nuvrel::WindowsDirectory(), buffer, size);
}
UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  return nuvrel::CopyOut(nuvrel::SystemDirectory(), buffer, size);
}
