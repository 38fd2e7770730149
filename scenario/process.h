// Programs a scenario starts: their environment, their end and their output.
// Waiting for another process is always bounded; nothing here sleeps on hope.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nuvrel::scenario {

using std::chrono::milliseconds;

// The environment a program gets, by variable name.
using Environment = std::map<std::string, std::string>;
// This process's own environment.
Environment CurrentEnvironment();

// Looks at `done` every `interval` until it holds or `limit` has passed;
// whether it held.
bool WaitUntil(const std::function<bool()>& done, milliseconds limit, milliseconds interval = milliseconds(20));

// A program started in the background. The destructor kills and reaps it if
// it is still running, so a failed test leaves nothing behind.
class Process {
 public:
  // Starts `program` (a path) with `args` (without the program name). Standard
  // output and error go to `outputFile` when one is given, else to /dev/null.
  // Throws std::runtime_error when it cannot be started.
  Process(const std::string& program, const std::vector<std::string>& args, const Environment& env,
          const std::string& outputFile = "");
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  void Signal(int signo);
  // The exit status (128 + signal number when a signal ended it) once the
  // program has ended, waiting at most `limit`; none while it still runs.
  std::optional<int> Wait(milliseconds limit);

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  std::optional<int> status_;
};

struct Output {
  int status = -1;  // as Process::Wait; -1 when the program did not end in time (it was killed)
  std::string out;
  std::string err;
};

// Runs a program to its end, at most `limit`, and returns what it wrote.
Output Run(const std::string& program, const std::vector<std::string>& args, const Environment& env,
           milliseconds limit = milliseconds(30000));

// Processes (other than this one) whose environment holds `entry` ("NAME=value").
std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry);

}  // namespace nuvrel::scenario
