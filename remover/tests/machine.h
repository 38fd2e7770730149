// A fresh emulated machine for one test: its own Windows directory, runtime
// directory and configuration folder (XDG_CONFIG_HOME), and helpers to lay
// down and look at what the remover takes away.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "registry/registry.h"
#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "testsupport/trace.h"

namespace nuvrel::remover::testing {

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Native paths.
  const std::string& Root() const { return machine_.Root(); }
  const std::string& Windows() const { return windows_; }
  const std::string& System() const { return system_; }
  std::string Config() const { return machine_.ConfigHome(); }
  std::string InWindows(std::string_view relative) const { return windows_ + "/" + std::string(relative); }
  std::string InSystem(std::string_view name) const { return system_ + "/" + std::string(name); }

  // Files (native paths); Write creates the folders it needs.
  static void Write(const std::string& path, std::string_view content);
  static std::string Read(const std::string& path);
  static bool Exists(const std::string& path);  // the entry itself (links not followed)
  static void MakeReadOnly(const std::string& path);
  static void Link(const std::string& target, const std::string& link);

  // Registry: keys with an optional string value.
  static void CreateKey(HKEY root, const std::string& key);
  static void SetString(HKEY root, const std::string& key, const std::string& name, const std::string& value);
  static bool KeyExists(HKEY root, const std::string& key);
  static bool ValueExists(HKEY root, const std::string& key, const std::string& name);

  // Runs a program of build/bin ($NUVREL_BIN) on this machine: the
  // environment is inherited and `environment` ("NAME=value ...") adds to it.
  // Returns the exit status (-1 when it did not exit) and stdout with stderr.
  struct Program {
    int status;
    std::string out;
  };
  static Program RunProgram(const std::string& commandLine, const std::string& environment = "");

  // A program of build/bin started on this machine without waiting for it,
  // with real (offscreen) message boxes: NUVREL_MSGBOX is not passed on. Its
  // trace (NUVREL_DEBUG=`channels`) goes into a file below the machine's root.
  // Killed when still running at the end.
  class Started {
   public:
    Started(const Machine& machine, const std::string& program, const std::string& channels);
    ~Started();
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    pid_t pid() const { return process_->Pid(); }
    // Whether a trace line holding `piece` came within `bound` (a bounded poll).
    bool WaitForTrace(std::string_view piece, std::chrono::milliseconds bound) {
      return trace_.WaitFor({std::string(piece)}, bound).has_value();
    }
    // The exit status; -1 when the program did not end within `bound` (it is killed then).
    int WaitForExit(std::chrono::milliseconds bound);
    std::string Trace() const { return trace_.Text(); }

   private:
    testsupport::TraceFile trace_;
    std::optional<testsupport::Process> process_;
  };

  // Everything an installation has, plus neighbours that must stay.
  void LayDownInstallation() const;
  // Paths (native) of every file of that installation the remover deletes.
  std::vector<std::string> InstalledFiles() const;
  // Keys (root, path) of that installation the remover deletes.
  struct Key {
    HKEY root;
    std::string path;
  };
  static std::vector<Key> InstalledKeys();
  // Neighbours laid down beside the installation, which stay.
  std::vector<std::string> NeighbourFiles() const;
  static std::vector<Key> NeighbourKeys();

 private:
  testsupport::Machine machine_{"remover"};
  std::string windows_;
  std::string system_;
};

}  // namespace nuvrel::remover::testing
