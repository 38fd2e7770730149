// A private PulseAudio daemon for tests and benchmarks: its own folder for
// runtime files, state and socket, no configuration of the machine read, no
// system instance touched. This process talks to it through PULSE_SERVER and
// PULSE_COOKIE (set while the server object lives). The daemon is killed
// with this process (PR_SET_PDEATHSIG) and stopped when the object goes, so
// no daemon outlives a test, even one that fails or crashes.
//
// The machine may run as root: without --system, PulseAudio then only warns,
// and a per-user daemon with its own folders is what the tests want.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nuvrel::cardtest {

class PulseServer {
 public:
  // `script`: the daemon's start-up commands (load-module, set-sink-volume ...).
  explicit PulseServer(std::vector<std::string> script) : script_(std::move(script)) {
    char tmpl[] = "/tmp/nuvrel-pulse-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no folder for the test's sound server");
    dir_ = tmpl;
    std::ofstream pa(dir_ + "/server.pa");
    for (const auto& line : script_) pa << line << "\n";
    // The socket comes last: once it answers, every source of the script exists.
    pa << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << Socket() << "\n";
    pa.close();
    Remember("PULSE_SERVER", Address());
    Remember("PULSE_COOKIE", dir_ + "/client-cookie");
    Start();
  }

  ~PulseServer() {
    Stop();
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (system(cmd.c_str()) != 0) {
    }
  }
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  std::string Socket() const { return dir_ + "/native"; }
  std::string Address() const { return "unix:" + Socket(); }
  pid_t Pid() const { return pid_; }
  std::string Log() const {
    std::ifstream in(dir_ + "/server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Starts the daemon and waits (bounded) until its socket answers.
  void Start() {
    unlink(Socket().c_str());  // a killed server's socket is left behind
    std::vector<std::string> env = {"PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
                                    "HOME=" + dir_,
                                    "XDG_RUNTIME_DIR=" + dir_,
                                    "XDG_CONFIG_HOME=" + dir_ + "/config",
                                    "PULSE_RUNTIME_PATH=" + dir_ + "/runtime",
                                    "PULSE_STATE_PATH=" + dir_ + "/state",
                                    // No D-Bus session is looked for, nor one started.
                                    "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir_ + "/no-bus",
                                    "LC_ALL=C"};
    std::vector<std::string> args = {"pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no",
                                     "--exit-idle-time=-1", "--realtime=no", "--high-priority=no",
                                     "--log-target=stderr", "--log-level=warning", "-F", dir_ + "/server.pa"};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int log = open((dir_ + "/server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start the test's sound server");
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);  // the test ended before the kill was armed
      dup2(log, 1);
      dup2(log, 2);
      execvpe("pulseaudio", argv.data(), envp.data());
      _exit(127);
    }
    close(log);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Answers()) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        throw std::runtime_error("the test's sound server ended at start (is pulseaudio installed?):\n" + Log());
      }
      if (std::chrono::steady_clock::now() > deadline) {
        Kill();
        throw std::runtime_error("the test's sound server did not answer within 20 s:\n" + Log());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // The server vanishes at once, as if it crashed.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // Ends the server the polite way, and for certain after five seconds.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return Kill();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  void Remember(const char* name, const std::string& value) {
    const char* old = getenv(name);
    saved_.push_back({name, old ? old : "", old != nullptr});
    setenv(name, value.c_str(), 1);
  }

  bool Answers() const {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, Socket().c_str(), sizeof addr.sun_path - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
  }

  std::vector<std::string> script_;
  std::string dir_;
  pid_t pid_ = -1;
  std::vector<Saved> saved_;
};

}  // namespace nuvrel::cardtest
