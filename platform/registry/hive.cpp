#include "registry/hive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>

#include "files/replace.h"
#include "registry/regfile.h"
#include "winbase/text.h"
#include "winbase/trace.h"
#include "winbase/windir.h"

namespace nuvrel::registry {
namespace {

// What identifies one version of the file: every replacement is a new inode.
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

FileStamp StampOf(const std::string& path) {
  FileStamp s;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

struct Hive {
  std::mutex mutex;
  std::string path;  // of the cached copy; the Windows directory may change (tests)
  FileStamp stamp;
  std::unique_ptr<RegKey> root;  // nullptr: nothing cached
  LONG error = ERROR_SUCCESS;    // the cached copy is damaged
};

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
  FileStamp stamp = StampOf(path);
  if (hive.path == path && stamp == hive.stamp && (hive.root || hive.error != ERROR_SUCCESS)) return hive.error;
  hive.path = path;
  hive.stamp = stamp;
  hive.root.reset();
  hive.error = ERROR_SUCCESS;
  std::string text;
  if (stamp.exists) {
    if (DWORD error = files::ReadWholeFile(path, text); error != ERROR_SUCCESS) {
      hive.path.clear();  // try again next time
      return static_cast<LONG>(error);
    }
  }
  ParseResult parsed = ParseRegFile(text, RootNameOf(id));
  if (!parsed.root) {
    ReportDamage(path, parsed.line, parsed.reason);
    hive.error = ERROR_BADDB;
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
                    bool changed = false;
                    LONG result = change(*hive.root, changed);
                    if (!changed) return result;
                    DWORD error = files::ReplaceFileContents(lock, path, FormatRegFile(*hive.root, RootNameOf(id)));
                    if (error != ERROR_SUCCESS) {
                      hive.root.reset();  // the copy no longer matches the file; read it again next time
                      hive.path.clear();
                      return static_cast<LONG>(error);
                    }
                    hive.stamp = StampOf(path);
                    return result;
                  });
}

}  // namespace nuvrel::registry
