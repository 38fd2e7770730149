/*
 * Starts programs with posix_spawn, collects their exit status and finds running ones through
 * /proc. Process and Run share Spawn and differ in where the output goes: a file or /dev/null for
 * the first, two pipes read by the parent for the second. Process records the status in status_
 * once the child is reaped, and its methods check that before they use the pid.
 * ProcessesWithEnvironment needs no Process object, so it also finds programs that a child started
 * in turn.
 */
#include "scenario/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace nuvrel::scenario {
namespace {

using Clock = std::chrono::steady_clock;

// Gives -1 where the kernel has no pidfds; Process::Wait then falls back to polling.
int OpenPidFd(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Spawns `program`; `actions` says where its standard streams go.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const Environment& env,
            posix_spawn_file_actions_t* actions) {
  // The pointer arrays refer into these strings, so each string vector is filled completely before
  // an address is taken: growth could move the strings. Both must live until posix_spawn returns.
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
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
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
  return pid;
}

// Maps a raw wait status to one number, as a shell does: exit(3) gives 3, an end by SIGKILL (9)
// gives 137.
int StatusOf(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

}  // namespace

Environment CurrentEnvironment() {
  Environment env;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    // Splits at the first '=', so "A=b=c" gives the name "A" and the value "b=c".
    if (eq != nullptr) env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
  }
  return env;
}

bool WaitUntil(const std::function<bool()>& done, milliseconds limit, milliseconds interval) {
  auto deadline = Clock::now() + limit;
  for (;;) {
    // Tested before the deadline, so even a limit of 0 gets one look.
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
}

Process::Process(const std::string& program, const std::vector<std::string>& args, const Environment& env,
                 const std::string& outputFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const char* target = outputFile.empty() ? "/dev/null" : outputFile.c_str();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, target, O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Must follow the open of standard output: the actions run in order, and this one copies the
  // descriptor just opened.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  try {
    pid_ = Spawn(program, args, env, &actions);
  } catch (...) {
    posix_spawn_file_actions_destroy(&actions);
    throw;
  }
  posix_spawn_file_actions_destroy(&actions);
  pidfd_ = OpenPidFd(pid_);
}

Process::~Process() {
  // An empty status_ means the child was not reaped yet, so the pid still belongs to it.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    int raw;
    waitpid(pid_, &raw, 0);
  }
  if (pidfd_ >= 0) close(pidfd_);
}

bool Process::Running() {
  return !Wait(milliseconds(0));
}

void Process::Signal(int signo) {
  // Once reaped, the pid may be given to an unrelated process, so no signal is sent.
  if (!status_) kill(pid_, signo);
}

std::optional<int> Process::Wait(milliseconds limit) {
  if (status_) return status_;
  if (pidfd_ >= 0) {
    // A pidfd becomes readable when its process ends, so the waitpid below finds the child already
    // finished.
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

Output Run(const std::string& program, const std::vector<std::string>& args, const Environment& env,
           milliseconds limit) {
  int out[2], err[2];
  // Close-on-exec keeps the pipe ends out of the child, except the copies dup2 makes on its
  // standard streams.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  try {
    pid = Spawn(program, args, env, &actions);
  } catch (...) {
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    throw;
  }
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, the reads below would never see end of file.
  close(out[1]);
  close(err[1]);

  Output result;
  auto deadline = Clock::now() + limit;
  bool outOpen = true, errOpen = true, late = false;
  while (outOpen || errOpen) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      late = true;
      break;
    }
    // poll ignores a negative descriptor and sets its revents to 0, so a stream that has ended is
    // skipped.
    pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
    char chunk[4096];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(chunk, static_cast<std::size_t>(n));
      } else {
        (i == 0 ? outOpen : errOpen) = false;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  // Killed first, or the waitpid below could block on a program that is still running.
  if (late) kill(pid, SIGKILL);
  int raw = 0;
  waitpid(pid, &raw, 0);
  result.status = late ? -1 : StatusOf(raw);
  return result;
}

std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Keeps only entries that are entirely a number, which are the processes, and leaves out this
    // one.
    if (pid <= 0 || *end != '\0' || pid == getpid()) continue;
    std::ifstream file(std::string("/proc/") + e->d_name + "/environ", std::ios::binary);
    std::string env((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    while (at < env.size()) {
      std::size_t nul = env.find('\0', at);
      if (nul == std::string::npos) nul = env.size();
      // Compares the whole NUL-terminated entry: "A=1" does not match "A=10".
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

}  // namespace nuvrel::scenario
