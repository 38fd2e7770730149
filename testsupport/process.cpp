/*
 * Runs child processes for tests, either a program through posix_spawn or a function in a forked
 * copy, and collects their output and exit status. OpenPipes prepares both ends of the streams,
 * the constructor hands the child its ends, and Pump moves what arrives into two buffers that
 * ReadLine and Finish take from. The exit status is stored in status_ the first time the child is
 * reaped, and the other methods check it before they touch the process id. A descriptor of -1
 * means closed throughout.
 */
#include "testsupport/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace nuvrel::testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Follows the shell's convention: a child ended by SIGTERM (15) gives 143, one ended by SIGKILL
// (9) gives 137.
int StatusOf(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Never negative, because poll takes a negative timeout as waiting forever.
milliseconds Left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? left : milliseconds(0);
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

void Process::OpenPipes(Streams streams) {
  if (streams == Streams::kTerminal) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    out_ = master;
    // Three separate descriptors for the one terminal, since CloseChildEnds closes each slot by
    // itself. dup does not copy the close-on-exec flag, hence the loop below.
    child_[0] = slave, child_[1] = dup(slave), child_[2] = dup(slave);
    for (int fd : child_) fcntl(fd, F_SETFD, FD_CLOEXEC);
    return;
  }
  if (streams != Streams::kPipes && streams != Streams::kPipesWithInput) return;
  // Starting at -1 lets the failure path close whatever was opened and skip the rest.
  int out[2] = {-1, -1}, err[2] = {-1, -1}, in[2] = {-1, -1};
  bool ok = pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0 &&
            (streams != Streams::kPipesWithInput || pipe2(in, O_CLOEXEC) == 0);
  // Input runs the other way from output: the child reads in[0] and the test writes to in[1].
  out_ = out[0], err_ = err[0], in_ = in[1];
  child_[0] = in[0], child_[1] = out[1], child_[2] = err[1];
  if (!ok) {
    CloseChildEnds();
    CloseFd(out_), CloseFd(err_), CloseFd(in_);
    throw std::runtime_error("pipe");
  }
  // A child that ends early must not kill the test with SIGPIPE.
  if (in_ >= 0) signal(SIGPIPE, SIG_IGN);
}

void Process::CloseChildEnds() {
  for (int& fd : child_) CloseFd(fd);
}

Process::Process(const std::string& program, const std::vector<std::string>& args, const Environment& env,
                 Streams streams, const std::string& outputFile) {
  OpenPipes(streams);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (child_[1] >= 0) {
    // The copies made by dup2 lack close-on-exec, so the child keeps just these while the pipe's
    // original descriptors close at exec.
    posix_spawn_file_actions_adddup2(&actions, child_[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, child_[2], STDERR_FILENO);
  } else {
    const char* target = streams == Streams::kFile ? outputFile.c_str() : "/dev/null";
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, target, O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Sharing one open file keeps both streams in a single append sequence.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  if (child_[0] >= 0)
    posix_spawn_file_actions_adddup2(&actions, child_[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once argStrings is complete, as growing it could move the strings. The
  // same holds for envStrings below.
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Its own process group, so that a test's signal reaches only what it meant.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  // posix_spawn returns the error number itself, which is why rc and not errno goes to strerror.
  // The program must be a path; PATH is not searched.
  int rc = posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, reading the child's output would never reach end of file.
  CloseChildEnds();
  if (rc != 0) {
    // The destructor does not run when a constructor throws, so the descriptors are closed here.
    CloseFd(out_), CloseFd(err_), CloseFd(in_);
    pid_ = -1;
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
  }
  // The descriptor becomes readable when the child ends, which lets Wait sleep in poll. If the
  // call fails it is -1 and Wait looks at intervals instead.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

Process::Process(const std::function<int()>& body, Streams streams) {
  OpenPipes(streams);
  std::fflush(nullptr);  // what this process buffered is written once, not by both
  pid_ = fork();
  if (pid_ < 0) {
    CloseChildEnds();
    CloseFd(out_), CloseFd(err_), CloseFd(in_);
    throw std::runtime_error("fork");
  }
  if (pid_ == 0) {
    for (int stream = 0; stream < 3; ++stream)
      if (child_[stream] >= 0) dup2(child_[stream], stream);
    // The copy keeps no end of the test's side: its input must end when the test closes it.
    CloseChildEnds();
    CloseFd(out_), CloseFd(err_), CloseFd(in_);
    // Stays 1 if the body throws, so an exception shows as a failed child.
    int result = 1;
    try {
      result = body();
    } catch (...) {
    }
    std::fflush(nullptr);
    _exit(result);  // no exit handlers, no test framework tear-down in the copy
  }
  CloseChildEnds();
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

Process::~Process() {
  if (!status_ && pid_ > 0) Kill();
  CloseFd(pidfd_);
  CloseFd(out_);
  CloseFd(err_);
  CloseFd(in_);
}

// Loops because a pipe may take only part of the text, and blocks while the pipe is full. Returns
// false if the input is closed with text left, or if the write fails, as when the child has closed
// its end.
bool Process::Write(std::string_view text) {
  while (!text.empty() && in_ >= 0) {
    ssize_t n = write(in_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return text.empty();
}

void Process::CloseInput() {
  CloseFd(in_);
}

// Also reaps a child that has ended, storing its status for later calls.
bool Process::Running() {
  return !Wait(milliseconds(0));
}

void Process::Signal(int signo) {
  // Once the child is reaped its id may belong to another process, so nothing is sent then.
  if (!status_) kill(pid_, signo);
}

// Returns the child's own status if it had already ended, otherwise normally 137; -1 if it could
// not be reaped.
int Process::Kill() {
  if (!status_) {
    kill(pid_, SIGKILL);
    int raw = 0;
    if (waitpid(pid_, &raw, 0) == pid_) status_ = StatusOf(raw);
  }
  return status_.value_or(-1);
}

bool Process::Stop() {
  if (status_) return false;
  kill(pid_, SIGSTOP);
  int raw = 0;
  // WUNTRACED makes waitpid report a stop as well as an end, so true means the child really is
  // stopped. If it ended instead, its status is kept here, as it can be reaped only once.
  if (waitpid(pid_, &raw, WUNTRACED) != pid_) return false;
  if (WIFSTOPPED(raw)) return true;
  status_ = StatusOf(raw);
  return false;
}

// Returns nullopt if the child is still running at the limit; a limit of 0 just looks.
std::optional<int> Process::Wait(milliseconds limit) {
  if (status_) return status_;
  if (pidfd_ >= 0) {
    pollfd p{pidfd_, POLLIN, 0};
    int rc;
    do rc = poll(&p, 1, static_cast<int>(limit.count()));
    while (rc < 0 && errno == EINTR);
    if (rc == 0) return std::nullopt;
    int raw;
    if (waitpid(pid_, &raw, 0) == pid_) status_ = StatusOf(raw);
    return status_;
  }
  // Without pidfds: look every few milliseconds.
  WaitUntil(
      [this] {
        int raw;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) status_ = StatusOf(raw);
        return status_.has_value();
      },
      limit, milliseconds(5));
  return status_;
}

// Waits once for either stream and reads at most one chunk from each ready one. True means data
// arrived or a stream closed; false means a timeout, an interrupted poll or nothing left open.
bool Process::Pump(milliseconds limit) {
  if (out_ < 0 && err_ < 0) return false;
  // poll ignores negative descriptors, so a closed stream simply reports no events.
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  int rc = poll(fds, 2, static_cast<int>(limit.count()));
  if (rc <= 0) return false;
  char chunk[4096];
  for (int i = 0; i < 2; ++i) {
    if (fds[i].revents == 0) continue;
    // A reference, so that CloseFd below resets the member itself.
    int& fd = i == 0 ? out_ : err_;
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0)
      (i == 0 ? outBuffer_ : errBuffer_).append(chunk, static_cast<std::size_t>(n));
    else
      CloseFd(fd);
  }
  return true;
}

// Takes one line without its newline. With "a\nbc" and then end of file, successive calls give
// "a", "bc" and nullopt. A partial line at the time limit stays buffered for the next call.
std::optional<std::string> Process::ReadLine(milliseconds limit, Stream stream) {
  auto deadline = Clock::now() + limit;
  std::string& buffer = stream == Stream::kOut ? outBuffer_ : errBuffer_;
  const int& fd = stream == Stream::kOut ? out_ : err_;
  for (;;) {
    auto nl = buffer.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      return line;
    }
    if (fd < 0) {
      if (buffer.empty()) return std::nullopt;
      std::string last;
      std::swap(last, buffer);
      return last;
    }
    // Pump can return false early when a signal interrupts it, so only the deadline ends the wait.
    // It fills both buffers, which keeps the child from blocking on the stream not asked for.
    if (!Pump(Left(deadline)) && Clock::now() >= deadline) return std::nullopt;
  }
}

// Lines read before the match are consumed and cannot be read again.
bool Process::WaitForLine(std::string_view piece, milliseconds limit, Stream stream) {
  auto deadline = Clock::now() + limit;
  while (auto line = ReadLine(Left(deadline), stream))
    if (line->find(piece) != std::string::npos) return true;
  return false;
}

Output Process::Finish(milliseconds limit) {
  // A child that reads its input to the end could not finish otherwise.
  CloseInput();
  auto deadline = Clock::now() + limit;
  bool late = false;
  // Both streams are drained before waiting, because a child blocked on a full pipe would never
  // exit.
  while (out_ >= 0 || err_ >= 0) {
    if (Clock::now() >= deadline) {
      late = true;
      break;
    }
    Pump(Left(deadline));
  }
  Output result;
  std::optional<int> status = late ? std::nullopt : Wait(Left(deadline));
  if (!status) Kill();
  // A child that ran out of time reports -1, not the 137 from Kill; the output gathered so far is
  // still returned.
  result.status = status.value_or(-1);
  result.out = std::move(outBuffer_);
  result.err = std::move(errBuffer_);
  outBuffer_.clear();
  errBuffer_.clear();
  return result;
}

Output RunProgram(const std::string& program, const std::vector<std::string>& args, const Environment& env,
           milliseconds limit) {
  return Process(program, args, env, Process::Streams::kPipes).Finish(limit);
}

Output RunProgram(const std::string& program, const std::vector<std::string>& args, milliseconds limit) {
  return RunProgram(program, args, CurrentEnvironment(), limit);
}

std::string ProgramPath(const std::string& name) {
  // An empty NUVREL_BIN counts as unset.
  const char* bin = std::getenv("NUVREL_BIN");
  return std::string(bin != nullptr && *bin != '\0' ? bin : NUVREL_BUILD_BIN) + "/" + name;
}

std::string ProgramBesideThis(const std::string& name) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  // "/a/b/test" keeps "/a/b/". If the link cannot be read, self is empty, npos + 1 wraps to 0 and
  // the bare name is returned.
  return self.substr(0, self.rfind('/') + 1) + name;
}

// Starts all the children before waiting for the first, so they run at the same time. Returns the
// first failure by index, or an empty string if each ended with 0.
std::string RunInChildren(const std::vector<std::function<int()>>& bodies) {
  std::vector<std::unique_ptr<Process>> children;
  for (const auto& body : bodies) children.push_back(std::make_unique<Process>(body));
  std::string failure;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A hang guard only a broken child reaches; it is killed then.
    auto status = children[i]->Wait(milliseconds(120000));
    // An empty optional also differs from 0, so a timeout counts as a failure and is reported as
    // -1.
    if (status != 0 && failure.empty())
      failure = "child " + std::to_string(i) + " ended with status " + std::to_string(status.value_or(-1));
  }
  return failure;
}

pid_t EndedProcessId() {
  Process ended([] { return 0; });
  // Waiting reaps the child, so its id no longer names even a zombie.
  ended.Wait(milliseconds(60000));
  return ended.Pid();
}

std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Skips names that are not plain numbers, such as "self", and this process itself.
    if (pid <= 0 || *end != '\0' || pid == getpid()) continue;
    // An environment that cannot be read comes out empty and matches nothing.
    std::ifstream file(std::string("/proc/") + e->d_name + "/environ", std::ios::binary);
    std::string env((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    while (at < env.size()) {
      std::size_t nul = env.find('\0', at);
      if (nul == std::string::npos) nul = env.size();
      // Compares the whole "NAME=value" entry, so "A=1" does not match "A=12".
      if (env.compare(at, nul - at, entry) == 0) {
        found.push_back(static_cast<pid_t>(pid));
        break;
      }
      at = nul + 1;
    }
  }
  closedir(proc);
  return found;
}

}  // namespace nuvrel::testsupport
