#include "shell/execute.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "winbase/text.h"
#include "winbase/trace.h"
#include "winbase/windir.h"

extern char** environ;

namespace nuvrel::shell {
namespace {

// A started process, shared by its handle and, once nobody holds a handle to
// wait with, its reaper thread. While a handle is open the process is watched
// through a pidfd, so waiting costs no thread.
struct Process {
  pid_t pid = 0;
  int pidfd = -1;  // -1 where the system has none: a reaper watches from the start
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool reaped = false;  // a reaper thread collects it
  DWORD exitCode = STILL_ACTIVE;
  std::optional<DWORD> terminatedWith;
  ~Process() {
    if (pidfd >= 0) close(pidfd);
  }
};

struct Handles {
  std::mutex mutex;
  std::map<std::uintptr_t, std::shared_ptr<Process>> open;
  std::uintptr_t next = 0x9000;  // counts up; a closed handle's value does not come back
};

Handles& Table() {
  static Handles handles;
  return handles;
}

std::shared_ptr<Process> Lookup(HANDLE handle) {
  Handles& h = Table();
  std::lock_guard lock(h.mutex);
  auto it = h.open.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == h.open.end() ? nullptr : it->second;
}

// The exit code Windows would report for a process ended by a signal.
DWORD CodeOfSignal(int sig) {
  switch (sig) {
    case SIGSEGV:
    case SIGBUS:
      return 0xC0000005;  // access violation
    case SIGILL:
      return 0xC000001D;  // illegal instruction
    case SIGFPE:
      return 0xC0000094;  // integer division by zero
    case SIGABRT:
      return 3;  // what abort() leaves on Windows
    case SIGINT:
      return 0xC000013A;  // ended by Ctrl+C
    default:
      return 128 + static_cast<DWORD>(sig);
  }
}

// Collects the ended process: its exit code as Windows reports it. Called with
// the process's mutex held, which is what makes TerminateProcess safe: a pid
// is signalled only under the lock and only while it is still uncollected (so
// still our child, never a reused pid).
void CollectLocked(Process& process) {
  int status = 0;
  pid_t collected;
  do {
    collected = waitpid(process.pid, &status, 0);
  } while (collected < 0 && errno == EINTR);
  if (process.terminatedWith)
    process.exitCode = *process.terminatedWith;
  else if (collected == process.pid && WIFEXITED(status))
    process.exitCode = static_cast<DWORD>(WEXITSTATUS(status));
  else if (collected == process.pid && WIFSIGNALED(status))
    process.exitCode = CodeOfSignal(WTERMSIG(status));
  else
    process.exitCode = 1;  // collected elsewhere; its status is lost
  process.done = true;
  process.ended.notify_all();
}

// Whether the process has ended (it stays uncollected).
bool HasEnded(const Process& process) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(process.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// Collects the process when it ends, so that no zombie stays behind: for a
// process nobody can wait for any more (no handle, or its handle closed). The
// process is first only observed and then collected under the lock.
void StartReaperLocked(const std::shared_ptr<Process>& process) {
  if (process->done || process->reaped) return;
  process->reaped = true;
  std::thread([process] {
    siginfo_t info{};
    int r;
    do {
      r = waitid(P_PID, static_cast<id_t>(process->pid), &info, WEXITED | WNOWAIT);
    } while (r < 0 && errno == EINTR);
    std::lock_guard lock(process->mutex);
    if (!process->done) CollectLocked(*process);
  }).detach();
}

void StartReaper(const std::shared_ptr<Process>& process) {
  std::lock_guard lock(process->mutex);
  StartReaperLocked(process);
}

int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The project's program behind a Windows program name, or "" when unknown.
std::string ProgramOf(const std::string& file) {
  std::string name = file;
  if (auto slash = name.find_last_of("\\/"); slash != std::string::npos) name = name.substr(slash + 1);
  name = AsciiLower(name);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return name == "rundll" ? name : "";
}

std::string FindProgram(const std::string& program) {
  std::vector<std::string> dirs;
  if (const char* bin = std::getenv("NUVREL_BIN"); bin && *bin) dirs.push_back(bin);
  char self[4096];
  if (ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1); n > 0) {
    std::string path(self, static_cast<std::size_t>(n));
    std::string own = path.substr(0, path.rfind('/'));
    dirs.push_back(own);
#ifdef NUVREL_HELPERS_FROM_BIN
    // Installed, the helpers live apart from the programs a person starts.
    dirs.push_back(own + "/" NUVREL_HELPERS_FROM_BIN);
#endif
  }
  dirs.push_back("build/bin");
  for (const auto& dir : dirs) {
    if (!IsExecutable(dir + "/" + program)) continue;
    // Absolute, so that a start directory does not change which file runs.
    char cwd[4096];
    if (dir.front() != '/' && getcwd(cwd, sizeof cwd)) return std::string(cwd) + "/" + dir + "/" + program;
    return dir + "/" + program;
  }
  return "";
}

std::string Text(LPCSTR s) {
  return s ? s : "";
}

struct Started {
  UINT result = 0;  // above 32: started
  std::shared_ptr<Process> process;
};

Started Start(LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory) {
  Started started;
  std::string program = ProgramOf(Text(file));
  std::string path = program.empty() ? "" : FindProgram(program);
  std::string dir = directory && *directory ? NativePath(directory) : "";
  struct stat st;
  if (operation && *operation && !EqualNoCase(operation, "open")) {
    started.result = SE_ERR_NOASSOC;
  } else if (path.empty()) {
    started.result = SE_ERR_FNF;
  } else if (!dir.empty() && !(stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
    started.result = SE_ERR_PNF;
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::string arg = Text(parameters);
    std::vector<char*> argv{path.data()};
    if (!arg.empty()) argv.push_back(arg.data());
    argv.push_back(nullptr);
    auto process = std::make_shared<Process>();
    int err = posix_spawn(&process->pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err == 0) {
      process->pidfd = OpenPidfd(process->pid);
      if (process->pidfd < 0) StartReaper(process);
      started.process = process;
      started.result = 42;
    } else {
      started.result = err == ENOENT ? SE_ERR_FNF : err == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_OOM;
    }
  }
  if (trace::On(trace::Channel::shell))
    trace::Line(trace::Channel::shell, "exec file=" + Quoted(Text(file)) + " parameters=" + Quoted(Text(parameters)) +
                                           " directory=" + Quoted(Text(directory)) +
                                           " result=" + std::to_string(started.result) +
                                           " pid=" + std::to_string(started.process ? started.process->pid : 0));
  return started;
}

}  // namespace
}  // namespace nuvrel::shell

using nuvrel::shell::Lookup;

namespace {
// The process behind a handle; null and ERROR_INVALID_HANDLE when there is none.
std::shared_ptr<nuvrel::shell::Process> ProcessOf(HANDLE handle) {
  auto process = Lookup(handle);
  if (!process) SetLastError(ERROR_INVALID_HANDLE);
  return process;
}
}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int) {
  auto started = nuvrel::shell::Start(operation, file, parameters, directory);
  if (started.process) nuvrel::shell::StartReaper(started.process);
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(started.result));
}

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->hProcess = nullptr;
  auto started = nuvrel::shell::Start(info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory);
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(started.result));
  if (!started.process) {
    SetLastError(started.result);
    return FALSE;
  }
  if (info->fMask & SEE_MASK_NOCLOSEPROCESS) {
    auto& table = nuvrel::shell::Table();
    std::lock_guard lock(table.mutex);
    std::uintptr_t value = table.next++;
    table.open[value] = started.process;
    info->hProcess = reinterpret_cast<HANDLE>(value);
  } else {
    nuvrel::shell::StartReaper(started.process);
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  auto process = ProcessOf(handle);
  if (!process) return WAIT_FAILED;
  std::unique_lock lock(process->mutex);
  if (process->reaped || process->pidfd < 0) {
    if (ms == INFINITE) {
      process->ended.wait(lock, [&] { return process->done; });
      return WAIT_OBJECT_0;
    }
    return process->ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return process->done; }) ? WAIT_OBJECT_0
                                                                                                       : WAIT_TIMEOUT;
  }
  if (process->done) return WAIT_OBJECT_0;
  // The pidfd becomes readable when the process ends; the wait itself needs no lock.
  const int pidfd = process->pidfd;
  lock.unlock();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int timeout = -1;
    if (ms != INFINITE) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }
    pollfd p{pidfd, POLLIN, 0};
    int r = poll(&p, 1, timeout);
    if (r < 0 && errno == EINTR) continue;
    lock.lock();
    if (r > 0 && !process->done) nuvrel::shell::CollectLocked(*process);
    return process->done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
}

BOOL GetExitCodeProcess(HANDLE handle, DWORD* exitCode) {
  auto process = ProcessOf(handle);
  if (!process) return FALSE;
  if (exitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(process->mutex);
  if (!process->done && !process->reaped && nuvrel::shell::HasEnded(*process)) nuvrel::shell::CollectLocked(*process);
  *exitCode = process->exitCode;
  return TRUE;
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode) {
  auto process = ProcessOf(handle);
  if (!process) return FALSE;
  std::lock_guard lock(process->mutex);
  if (process->done) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  process->terminatedWith = exitCode;
  kill(process->pid, SIGKILL);  // not collected yet (see CollectLocked), so still our child
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<nuvrel::shell::Process> process;
  {
    auto& table = nuvrel::shell::Table();
    std::lock_guard lock(table.mutex);
    auto it = table.open.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.open.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    process = std::move(it->second);
    table.open.erase(it);
  }
  // Nobody can wait for it any more: a reaper collects it when it ends.
  nuvrel::shell::StartReaper(process);
  return TRUE;
}

DWORD GetProcessId(HANDLE handle) {
  auto process = Lookup(handle);
  return process ? static_cast<DWORD>(process->pid) : 0;
}
