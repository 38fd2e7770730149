#include "registry/hive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>

#include "files/errors.h"
#include "files/replace.h"
#include "registry/regfile.h"
#include "winbase/text.h"
#include "winbase/trace.h"
#include "winbase/windir.h"

namespace nuvrel::registry {
namespace {

// What identifies one version of the file. Every write replaces the file, so
// a new version is a new inode; the cached version is kept open, so that its
// inode number cannot be given to a later version while we compare with it
// (file times are too coarse to tell two quick writes apart).
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

FileStamp StampOf(const struct stat& st) {
  return FileStamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

struct Hive {
  std::mutex mutex;
  std::string path;  // of the cached copy; the Windows directory may change (tests)
  FileStamp stamp;
  int pinned = -1;               // the cached version, kept open
  std::unique_ptr<RegKey> root;  // nullptr: nothing cached
  LONG error = ERROR_SUCCESS;    // the cached copy is damaged
};

void Forget(Hive& hive) {
  if (hive.pinned >= 0) close(hive.pinned);
  hive.pinned = -1;
  hive.path.clear();
  hive.stamp = FileStamp{};
  hive.root.reset();
  hive.error = ERROR_SUCCESS;
}

// Opens the file's current version and keeps it as the cached one's pin.
LONG Pin(Hive& hive, const std::string& path, std::string* text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return static_cast<LONG>(files::ErrorFromErrno(errno));
  struct stat st;
  DWORD error = fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ? static_cast<DWORD>(ERROR_ACCESS_DENIED)
                : text                                      ? files::ReadOpenFile(fd, *text)
                                                            : static_cast<DWORD>(ERROR_SUCCESS);
  if (error != ERROR_SUCCESS) {
    close(fd);
    return static_cast<LONG>(error);
  }
  hive.pinned = fd;
  hive.path = path;
  hive.stamp = StampOf(st);
  return ERROR_SUCCESS;
}

Hive& HiveOf(HiveId id) {
  static Hive* hives = new Hive[2];
  return hives[id == HiveId::localMachine ? 0 : 1];
}

const RootName& RootNameOf(HiveId id) {
  static const RootName machine{"HKEY_LOCAL_MACHINE", {{"HKEY_CLASSES_ROOT", {"SOFTWARE", "Classes"}}}};
  static const RootName user{"HKEY_CURRENT_USER", {}};
  return id == HiveId::localMachine ? machine : user;
}

std::string HivePath(HiveId id) {
  return NativePath(WindowsDirectory() + (id == HiveId::localMachine ? "/SYSTEM.REG" : "/USER.REG"));
}

void ReportDamage(const std::string& path, int line, const std::string& reason) {
  std::string message = "registry: " + path + ":" + std::to_string(line) + ": damaged registry file (" + reason +
                        "); it is left as it is\n";
  ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  (void)ignored;
  trace::Line(trace::Channel::registry,
              "damaged file=" + Quoted(path) + " line=" + std::to_string(line) + " reason=" + Quoted(reason));
}

// Brings the cached copy up to date with the file; call with the hive's mutex
// and the file lock held.
LONG Refresh(HiveId id, Hive& hive, const std::string& path) {
  struct stat st;
  FileStamp now;
  if (stat(path.c_str(), &st) == 0) {
    now = StampOf(st);
  } else if (errno != ENOENT) {
    return static_cast<LONG>(files::ErrorFromErrno(errno));
  }
  if (hive.path == path && now == hive.stamp && (hive.root || hive.error != ERROR_SUCCESS)) return hive.error;
  Forget(hive);
  std::string text;
  if (now.exists) {
    if (LONG error = Pin(hive, path, &text); error != ERROR_SUCCESS) return error;
  } else {
    hive.path = path;  // no file yet: an empty registry
  }
  ParseResult parsed = ParseRegFile(text, RootNameOf(id));
  if (!parsed.root) {
    ReportDamage(path, parsed.line, parsed.reason);
    hive.error = ERROR_BADDB;  // kept, so that the damage is reported once per version
    return hive.error;
  }
  hive.root = std::move(parsed.root);
  return ERROR_SUCCESS;
}

}  // namespace

const char* HiveRootName(HiveId hive) {
  return RootNameOf(hive).name.c_str();
}

namespace {

// Runs `use` on the up-to-date copy with the file locked as `mode` asks.
template <typename F>
LONG WithHive(HiveId id, files::FileLock::Mode mode, F&& use) {
  Hive& hive = HiveOf(id);
  std::lock_guard guard(hive.mutex);
  std::string path = HivePath(id);
  files::FileLock lock(path, mode);
  if (lock.error() != ERROR_SUCCESS) return static_cast<LONG>(lock.error());
  if (LONG error = Refresh(id, hive, path); error != ERROR_SUCCESS) return error;
  return use(hive, lock, path);
}

}  // namespace

LONG ReadHive(HiveId id, const std::function<LONG(const RegKey& root)>& read) {
  return WithHive(id, files::FileLock::Mode::shared,
                  [&](Hive& hive, const files::FileLock&, const std::string&) { return read(*hive.root); });
}

LONG ChangeHive(HiveId id, const std::function<LONG(RegKey& root, bool& changed)>& change) {
  return WithHive(id, files::FileLock::Mode::exclusive,
                  [&](Hive& hive, const files::FileLock& lock, const std::string& path) {
                    try {
                      bool changed = false;
                      LONG result = change(*hive.root, changed);
                      if (!changed) return result;
                      DWORD error = files::ReplaceFileContents(lock, path, FormatRegFile(*hive.root, RootNameOf(id)));
                      // The copy now matches the new version, or no longer matches the file.
                      std::unique_ptr<RegKey> root = std::move(hive.root);
                      Forget(hive);
                      if (error != ERROR_SUCCESS) return static_cast<LONG>(error);
                      if (Pin(hive, path, nullptr) == ERROR_SUCCESS)
                        hive.root = std::move(root);
                      else
                        Forget(hive);
                      return result;
                    } catch (...) {
                      Forget(hive);
                      throw;
                    }
                  });
}

}  // namespace nuvrel::registry
