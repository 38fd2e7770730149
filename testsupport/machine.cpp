/*
 * Builds a temporary folder, points the environment at it, and removes it at the end. The
 * destructor body deletes the tree first; the variables are restored after that, when env_ is
 * destroyed.
 */
#include "testsupport/machine.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nuvrel::testsupport {
namespace fs = std::filesystem;

Machine::Machine(std::string_view name) {
  std::string pattern = "/tmp/nuvrel-" + std::string(name) + "-XXXXXX";
  // mkdtemp replaces the X's in place, so the pattern then holds the real path. root_ must be set
  // before the calls below, which derive their paths from it.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + pattern);
  root_ = pattern;
  env_.Set("WINDIR", WinDir());
  env_.Set("NUVREL_RUNTIME_DIR", RuntimeDir());
  env_.Set("HOME", Home());
  // Autostart entries and the like land here, never in the user's own folder.
  env_.Set("XDG_CONFIG_HOME", ConfigHome());
}

Machine::~Machine() {
  RemoveTree(root_);
}

std::string Machine::MakeWinDir() const {
  fs::create_directories(WinDir());
  return WinDir();
}

// Errors go to ec and are dropped, so this can run in a destructor, and a missing path does
// nothing.
void RemoveTree(const std::string& path) {
  std::error_code ec;
  // Read-only folders made by a test would stop the removal otherwise.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Links are skipped because changing permissions would follow them out of the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path, ec);
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace nuvrel::testsupport
