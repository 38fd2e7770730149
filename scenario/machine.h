// An emulated machine of its own for one scenario: a temporary folder holding
// the Windows directory, the runtime folder and the configuration folder; the
// environment that points every program at it and at the X display; the trace
// that all programs append to; the project's programs started on it; what is
// left of them at the end.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "testsupport/trace.h"

namespace nuvrel::scenario {

using testsupport::CurrentEnvironment;
using testsupport::Environment;
using testsupport::milliseconds;
using testsupport::Output;
using testsupport::Process;
using testsupport::WaitUntil;

class Machine {
 public:
  // `display` (":N") is where the programs show their windows. The trace
  // channels given are switched on for every program (NUVREL_DEBUG).
  explicit Machine(const std::string& display, const std::string& traceChannels = "+shell,+msgbox,+transport");
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const std::string& Root() const { return machine_.Root(); }
  std::string WinDir() const { return machine_.WinDir(); }
  std::string RuntimeDir() const { return machine_.RuntimeDir(); }
  std::string ConfigHome() const { return machine_.ConfigHome(); }
  // The environment of the programs; change it before starting one.
  Environment& Env() { return env_; }

  // The path of one of the project's programs (from NUVREL_BIN, else this build's bin folder).
  static std::string Program(const std::string& name) { return testsupport::ProgramPath(name); }
  // Starts a program of the project; its output goes to <root>/<name>.out.
  std::unique_ptr<Process> Start(const std::string& name, const std::vector<std::string>& args = {});
  // Runs a program of the project to its end.
  Output Run(const std::string& name, const std::vector<std::string>& args,
             milliseconds limit = milliseconds(30000));
  // zentam-card, as another application or the hardware would act.
  Output Card(const std::vector<std::string>& args) { return Run("zentam-card", args); }

  // Every trace line written so far, by every program.
  std::vector<std::string> Trace() const { return trace_.Lines(); }
  // The first line from line number `from` on that contains every piece
  // (all of them in order of the pieces), waiting at most `limit`.
  std::optional<std::string> WaitForTrace(const std::vector<std::string>& pieces, milliseconds limit,
                                          std::size_t from = 0) const {
    return trace_.WaitFor(pieces, limit, from);
  }
  // The number of trace lines so far: a mark to wait from.
  std::size_t TraceMark() const { return trace_.Mark(); }

  // A value of an INI file in the Windows directory ("" when there is none).
  std::string Ini(const std::string& file, const std::string& section, const std::string& key) const;

  // Processes still running on this machine (any program started with its
  // environment, and whatever they started).
  std::vector<pid_t> Leftovers() const;

 private:
  testsupport::Machine machine_{"scn"};  // short: the runtime folder holds sockets
  testsupport::TraceFile trace_;
  Environment env_;
};

}  // namespace nuvrel::scenario
