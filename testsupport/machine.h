// A scoped emulated machine: a fresh temporary folder holding the Windows
// directory, the runtime folder, a home and a configuration folder, with
// WINDIR, NUVREL_RUNTIME_DIR, HOME and XDG_CONFIG_HOME pointing there while
// it lives. Every variable it (or the test through it) sets is restored and
// the folder removed on destruction, so tests can run side by side.
#pragma once

#include <string>
#include <string_view>

#include "testsupport/environment.h"

namespace nuvrel::testsupport {

class Machine {
 public:
  // `name` marks the folder: /tmp/nuvrel-<name>-XXXXXX (kept short: the
  // runtime folder holds sockets, whose paths are limited).
  explicit Machine(std::string_view name = "test");
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const std::string& Root() const { return root_; }
  // The folders are made by whoever uses them first (the Windows directory
  // by the programs, or by a test through MakeWinDir); the root is empty.
  std::string WinDir() const { return root_ + "/windows"; }
  std::string SystemDir() const { return WinDir() + "/system"; }
  std::string RuntimeDir() const { return root_ + "/run"; }
  std::string Home() const { return root_ + "/home"; }
  std::string ConfigHome() const { return root_ + "/config"; }
  // A path below the Windows directory.
  std::string InWindows(std::string_view relative) const { return WinDir() + "/" + std::string(relative); }

  // Makes the Windows directory now (and returns it).
  std::string MakeWinDir() const;

  // Sets or unsets a variable for the machine's lifetime.
  void SetEnv(const std::string& name, const std::string& value) { env_.Set(name, value); }
  void UnsetEnv(const std::string& name) { env_.Unset(name); }

 private:
  std::string root_;
  ScopedEnvironment env_;
};

// Removes a folder tree, read-only folders a test made included.
void RemoveTree(const std::string& path);

// Whole files (binary).
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view contents);

}  // namespace nuvrel::testsupport
