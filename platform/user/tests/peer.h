// Test helper: runs user_peer (built next to the test program) in the test's
// emulated machine and reads what its window received, line by line.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace nuvrel::user::testing {

// A fresh Windows directory and runtime directory for the test, so that its
// broadcasts meet only its own programs.
class TemporaryMachine {
 public:
  TemporaryMachine() {
    char tmpl[] = "/tmp/nuvrel-user-XXXXXX";
    root_ = mkdtemp(tmpl);
    setenv("WINDIR", (root_ + "/WINDOWS").c_str(), 1);
    setenv("NUVREL_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
  }
  ~TemporaryMachine() {
    unsetenv("WINDIR");
    unsetenv("NUVREL_RUNTIME_DIR");
    std::string cmd = "rm -rf '" + root_ + "'";
    if (std::system(cmd.c_str()) != 0) std::perror("rm");
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

class Peer {
 public:
  explicit Peer(const std::vector<std::string>& args = {}) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string path = ProgramDirectory() + "/user_peer";
    std::vector<char*> argv{path.data()};
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start " + path);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~Peer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
  }

  pid_t pid() const { return pid_; }

  // The next line the peer printed; "" at its end. A hang guard of 30 s keeps
  // a broken peer from blocking the test run for ever.
  std::string ReadLine() {
    for (;;) {
      auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0) return "<no output from peer>";
      char chunk[256];
      ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Waits for the peer to end; its exit status (-1: killed by a signal).
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static std::string ProgramDirectory() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string self(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    return self.substr(0, self.rfind('/'));
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

}  // namespace nuvrel::user::testing
