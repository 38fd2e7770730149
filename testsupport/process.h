// A child process of a test: started with its arguments and environment,
// its output read with a bound, its end awaited with a bound, and killed
// and reaped on destruction if it still runs, so a failed test leaves
// nothing behind. Nothing here sleeps on hope.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/environment.h"
#include "testsupport/wait.h"

namespace nuvrel::testsupport {

struct Output {
  int status = -1;  // as Process::Wait; -1 when the program did not end in time (it was killed)
  std::string out;
  std::string err;
};

class Process {
 public:
  // Where the child's standard output and error go.
  enum class Streams {
    kNull,   // /dev/null
    kFile,   // appended to a file, both into the same one
    kPipes,  // read by the test: ReadLine, Finish
    kPipesWithInput,  // the same, and standard input from the test: Write, CloseInput
    kTerminal,        // all three on a new pseudo-terminal, read by the test as standard output
  };

  // Starts `program` (a path) with `args` (without the program name) and
  // exactly `env`, in a process group of its own, standard input from
  // /dev/null. Throws std::runtime_error when it cannot be started.
  Process(const std::string& program, const std::vector<std::string>& args, const Environment& env,
          Streams streams, const std::string& outputFile = "");
  // Output into `outputFile` ("" for /dev/null).
  Process(const std::string& program, const std::vector<std::string>& args, const Environment& env,
          const std::string& outputFile = "")
      : Process(program, args, env, outputFile.empty() ? Streams::kNull : Streams::kFile, outputFile) {}
  // A copy of this process (fork) that runs `body` and ends with its result:
  // test code in another process of the machine.
  explicit Process(const std::function<int()>& body, Streams streams = Streams::kNull);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  void Signal(int signo);
  // The exit status (128 + signal number when a signal ended it) once the
  // program has ended, waiting at most `limit`; none while it still runs.
  std::optional<int> Wait(milliseconds limit);
  // Kills it (if it still runs) and returns its status.
  int Kill();
  // Stops it as kill -STOP does and returns once it is stopped; false when it ended instead.
  bool Stop();

  // With kPipesWithInput: writes to its standard input; whether all went.
  bool Write(std::string_view text);
  void CloseInput();

  enum class Stream { kOut, kErr };
  // With pipes: the next line of standard output (or error; without its
  // newline), waiting at most `limit`; none at the stream's end or when late.
  std::optional<std::string> ReadLine(milliseconds limit, Stream stream = Stream::kOut);
  // With pipes: whether a line holding `piece` came within `limit`.
  bool WaitForLine(std::string_view piece, milliseconds limit, Stream stream = Stream::kOut);
  // With pipes: the rest of both streams and the exit status, at most
  // `limit`; a program still running then is killed (status -1).
  Output Finish(milliseconds limit);

 private:
  // Reads what is there on either pipe within `limit`; false when nothing came.
  bool Pump(milliseconds limit);
  // Makes the pipes for `streams` before the child starts; CloseChildEnds after.
  void OpenPipes(Streams streams);
  void CloseChildEnds();

  int child_[3] = {-1, -1, -1};  // the child's ends of its standard streams' pipes

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int out_ = -1;
  int err_ = -1;
  int in_ = -1;
  std::string outBuffer_;
  std::string errBuffer_;
  std::optional<int> status_;
};

// Runs a program to its end, at most `limit`, and returns what it wrote.
Output RunProgram(const std::string& program, const std::vector<std::string>& args, const Environment& env,
           milliseconds limit = milliseconds(30000));
// The same with this process's environment.
Output RunProgram(const std::string& program, const std::vector<std::string>& args,
           milliseconds limit = milliseconds(30000));

// The path of one of the project's programs: $NUVREL_BIN/<name>, else this
// build's bin folder.
std::string ProgramPath(const std::string& name);
// The path of a program built next to the running test program.
std::string ProgramBesideThis(const std::string& name);

// Runs each body in a copy of this process, all at the same time, and waits
// for all of them (a copy exits with its body's result). Returns a
// description of the first that failed, or "" when all exited with 0.
std::string RunInChildren(const std::vector<std::function<int()>>& bodies);

// The id of a process (a copy of this one) that has ended and been reaped.
pid_t EndedProcessId();

// Processes (other than this one) whose environment holds `entry` ("NAME=value").
std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry);

}  // namespace nuvrel::testsupport
