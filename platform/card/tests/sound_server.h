// A private sound server for tests and benchmarks, of either kind the desktop
// runs: the PulseAudio daemon, or PipeWire with its session manager
// (WirePlumber) and its PulseAudio interface (pipewire-pulse) on a session
// bus of its own. Each has its own folder for runtime files, state, home and
// sockets; no configuration of the machine is read, no hardware is opened
// (WirePlumber's device monitors are off), no server of the machine is
// touched. This process talks to it through PULSE_SERVER and PULSE_COOKIE
// (set while the object lives). Every process started is killed with this
// process (PR_SET_PDEATHSIG) and stopped when the object goes, so none
// outlives a test, even one that fails or crashes.
//
// The script is PulseAudio's command language (load-module, set-sink-volume,
// ...). PipeWire gets the same commands through pactl, except the tone
// generator module-sine, which it lacks: there a pacat plays the same tone
// (a sine of amplitude 0.5, the one module-sine plays) into the sink.
//
// The machine may run as root: without --system, PulseAudio then only warns,
// and a per-user daemon with its own folders is what the tests want.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/process.h"

namespace nuvrel::cardtest {

enum class ServerKind { pulseaudio, pipewire };

inline const char* ServerName(ServerKind kind) { return kind == ServerKind::pulseaudio ? "PulseAudio" : "PipeWire"; }

class SoundServer {
 public:
  // `script`: the start-up commands (load-module, set-sink-volume ...).
  SoundServer(ServerKind kind, std::vector<std::string> script) : kind_(kind), script_(std::move(script)) {
    char tmpl[] = "/tmp/nuvrel-sound-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no folder for the test's sound server");
    dir_ = tmpl;
    for (const char* sub : {"/run", "/home", "/config", "/state", "/data"}) mkdir((dir_ + sub).c_str(), 0700);
    if (kind_ == ServerKind::pulseaudio) {
      std::ofstream pa(dir_ + "/server.pa");
      for (const auto& line : script_) pa << line << "\n";
      // The socket comes last: once it answers, every source of the script exists.
      pa << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << Socket() << "\n";
    } else {
      // No sound card, camera or Bluetooth device of the machine is opened.
      mkdir((dir_ + "/config/wireplumber").c_str(), 0700);
      mkdir((dir_ + "/config/wireplumber/main.lua.d").c_str(), 0700);
      mkdir((dir_ + "/config/wireplumber/bluetooth.lua.d").c_str(), 0700);
      std::ofstream(dir_ + "/config/wireplumber/main.lua.d/51-no-devices.lua")
          << "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n";
      std::ofstream(dir_ + "/config/wireplumber/bluetooth.lua.d/51-no-devices.lua") << "bluez_monitor.enabled = false\n";
    }
    Remember("PULSE_SERVER", Address());
    Remember("PULSE_COOKIE", dir_ + "/client-cookie");
    try {
      Start();
    } catch (...) {
      Cleanup();
      throw;
    }
  }

  ~SoundServer() { Cleanup(); }
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  ServerKind Kind() const { return kind_; }
  std::string Socket() const {
    return kind_ == ServerKind::pulseaudio ? dir_ + "/native" : dir_ + "/run/pulse/native";
  }
  std::string Address() const { return "unix:" + Socket(); }
  // The process that speaks the PulseAudio protocol.
  pid_t Pid() const { return protocol_; }
  // Every process of the server itself (PipeWire's three; not the bus, not the tone players).
  std::vector<pid_t> ServerPids() const {
    std::vector<pid_t> pids;
    for (const auto& p : processes_)
      if (p.pid > 0 && (p.name == "pulseaudio" || p.name == "pipewire" || p.name == "wireplumber" ||
                        p.name == "pipewire-pulse"))
        pids.push_back(p.pid);
    return pids;
  }
  std::string Log() const {
    std::string text;
    for (const char* name : {"dbus", "pipewire", "wireplumber", "pipewire-pulse", "pulseaudio", "commands"}) {
      std::ifstream in(dir_ + "/" + name + ".log");
      if (!in) continue;
      std::stringstream s;
      s << in.rdbuf();
      text += std::string("== ") + name + "\n" + s.str();
    }
    return text;
  }

  // Starts the server, runs the script and waits (bounded) until it answers.
  void Start() {
    unlink(Socket().c_str());  // a killed server's socket is left behind
    if (kind_ == ServerKind::pulseaudio) {
      protocol_ = Spawn("pulseaudio", {"pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                           "--realtime=no", "--high-priority=no", "--log-target=stderr", "--log-level=warning", "-F",
                           dir_ + "/server.pa"});
      WaitFor("the sound server's socket", [&] { return Answers(); });
      return;
    }
    Spawn("dbus", {"dbus-daemon", "--session", "--address=unix:path=" + dir_ + "/bus", "--nofork", "--nopidfile",
                   "--nosyslog"});
    WaitFor("the session bus", [&] { return Connects(dir_ + "/bus"); });
    Spawn("pipewire", {"pipewire"});
    WaitFor("PipeWire's socket", [&] { return Connects(dir_ + "/run/pipewire-0"); });
    Spawn("wireplumber", {"wireplumber"});
    protocol_ = Spawn("pipewire-pulse", {"pipewire-pulse"});
    WaitFor("pipewire-pulse's socket", [&] { return Answers(); });
    bool sinks = false;
    for (const auto& line : script_) {
      Run(line);
      sinks |= line.find("module-null-sink") != std::string::npos;
    }
    // The session manager links streams to sinks and sources; it runs once it has chosen a default sink.
    if (sinks) WaitFor("WirePlumber's default sink", [&] {
        std::string sink = Pactl("get-default-sink");
        return !sink.empty() && sink.find("auto_null") == std::string::npos && sink.find("Failure") == std::string::npos;
      });
  }

  // One command of the script, run now (a sink that appears while a test runs).
  void Run(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    if (kind_ == ServerKind::pipewire && words.size() >= 2 && words[0] == "load-module" && words[1] == "module-sine") {
      std::string sink, frequency = "440";
      for (const auto& w : words) {
        if (w.rfind("sink=", 0) == 0) sink = w.substr(5);
        if (w.rfind("frequency=", 0) == 0) frequency = w.substr(10);
      }
      return Tone(sink, std::stoi(frequency));
    }
    std::string out = Pactl(line);
    if (out.find("Failure") != std::string::npos)
      throw std::runtime_error("the test's sound server refused \"" + line + "\": " + out);
  }

  // pactl with these arguments against this server; its output (stdout and stderr).
  std::string Pactl(const std::string& arguments) const {
    testsupport::Output r =
        testsupport::RunProgram("/bin/sh", {"-c", "PULSE_SERVER=" + Address() + " pactl " + arguments + " 2>&1"});
    std::string out = r.out + r.err;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // A sink's channel volumes as pactl prints them
  // ("Volume: front-left: 65536 / 100% / 0.00 dB,   front-right: ..." gives {65536, ...}).
  std::vector<std::uint32_t> SinkVolume(const std::string& sink) const {
    std::istringstream words(Pactl("get-sink-volume " + sink));
    std::vector<std::uint32_t> volumes;
    std::string word, previous;
    while (words >> word) {
      if (previous.size() > 1 && previous.back() == ':' && previous != "Volume:" && !word.empty() &&
          std::isdigit(static_cast<unsigned char>(word[0])))
        volumes.push_back(static_cast<std::uint32_t>(std::stoul(word)));
      previous = word;
    }
    return volumes;
  }

  // Empty while the server runs and answers a new client; else what is wrong
  // ("pipewire-pulse ended: signal 11 (Segmentation fault)").
  std::string Trouble() {
    for (auto& p : processes_) {
      int status = 0;
      if (p.pid > 0 && waitpid(p.pid, &status, WNOHANG) == p.pid) {
        p.pid = -1;
        p.ended = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) + " (" +
                                            strsignal(WTERMSIG(status)) + ")"
                                      : "exit " + std::to_string(WEXITSTATUS(status));
      }
      if (p.pid <= 0) return p.name + " ended: " + p.ended + "\n" + Log();
    }
    std::string info = Pactl("info");
    if (info.find("Server Name:") == std::string::npos) return "the server does not answer: " + info + "\n" + Log();
    return "";
  }

  // The server vanishes at once, as if it crashed.
  void Kill() {
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it)
      if (it->pid > 0) kill(it->pid, SIGKILL);
    Reap();
  }

  // Ends the server the polite way, and for certain after five seconds.
  void Stop() {
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
      if (it->pid <= 0) continue;
      kill(it->pid, SIGTERM);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (waitpid(it->pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          kill(it->pid, SIGKILL);
          waitpid(it->pid, nullptr, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      it->pid = -1;
    }
    Reap();
  }

 private:
  struct Process {
    std::string name;
    pid_t pid;
    std::string ended;
  };
  struct Saved {
    std::string name, value;
    bool had;
  };

  void Cleanup() {
    Stop();
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
    saved_.clear();
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (system(cmd.c_str()) != 0) {
    }
  }

  void Reap() {
    for (auto& p : processes_)
      if (p.pid > 0) {
        kill(p.pid, SIGKILL);
        waitpid(p.pid, nullptr, 0);
      }
    processes_.clear();
    protocol_ = -1;
  }

  std::vector<std::string> Environment() const {
    return {"PATH=" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
            "HOME=" + dir_ + "/home",
            "XDG_RUNTIME_DIR=" + (kind_ == ServerKind::pulseaudio ? dir_ : dir_ + "/run"),
            "XDG_CONFIG_HOME=" + dir_ + "/config",
            "XDG_STATE_HOME=" + dir_ + "/state",
            "XDG_DATA_HOME=" + dir_ + "/data",
            "PULSE_RUNTIME_PATH=" + dir_ + (kind_ == ServerKind::pulseaudio ? "/runtime" : "/run/pulse"),
            "PULSE_STATE_PATH=" + dir_ + "/state",
            "PULSE_SERVER=" + Address(),
            // PulseAudio gets no bus at all; PipeWire's processes share one of their own.
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir_ + (kind_ == ServerKind::pulseaudio ? "/no-bus" : "/bus"),
            "PIPEWIRE_DEBUG=2",
            "LC_ALL=C"};
  }

  // Starts a program of the server, its output into `log`.log; `input`, when not -1, becomes its stdin.
  pid_t Spawn(const std::string& log, std::vector<std::string> args, int input = -1) {
    std::vector<std::string> env = Environment();
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int out = open((dir_ + "/" + log + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + args[0] + " for the test's sound server");
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);  // the test ended before the kill was armed
      if (input >= 0) dup2(input, 0);
      dup2(out, 1);
      dup2(out, 2);
      execvpe(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(out);
    processes_.push_back({args[0], pid, ""});
    return pid;
  }

  // A sine of amplitude 0.5 played into `sink` for as long as the server runs:
  // a writer process feeds one second of it, again and again, to pacat.
  void Tone(const std::string& sink, int frequency) {
    constexpr int kRate = 48000;
    std::vector<float> second(kRate);
    for (int i = 0; i < kRate; ++i)
      second[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * frequency * i / kRate));
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the test's tone");
    Spawn("commands", {"pacat", "--playback", "--raw", "--format=float32le", "--rate=48000", "--channels=1",
                       "--channel-map=mono", "--device=" + sink, "--client-name=tone " + sink},
          pipeFds[0]);
    const pid_t parent = getpid();
    pid_t writer = fork();
    if (writer == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      // Ends when pacat does (the pipe breaks).
      for (;;) {
        const char* bytes = reinterpret_cast<const char*>(second.data());
        std::size_t left = second.size() * sizeof(float);
        while (left > 0) {
          ssize_t n = write(pipeFds[1], bytes, left);
          if (n <= 0) _exit(0);
          bytes += n;
          left -= static_cast<std::size_t>(n);
        }
      }
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (writer < 0) throw std::runtime_error("cannot start the test's tone");
    processes_.insert(processes_.begin(), {"tone writer", writer, ""});
  }

  template <typename Ready>
  void WaitFor(const std::string& what, Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready()) {
      for (auto& p : processes_) {
        int status;
        if (p.pid > 0 && waitpid(p.pid, &status, WNOHANG) == p.pid) {
          p.pid = -1;
          Kill();
          throw std::runtime_error("the test's sound server ended at start (" + p.name + "; is " +
                                   std::string(ServerName(kind_)) + " installed?):\n" + Log());
        }
      }
      if (std::chrono::steady_clock::now() > deadline) {
        Kill();
        throw std::runtime_error("the test's sound server did not answer within 20 s (" + what + "):\n" + Log());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void Remember(const char* name, const std::string& value) {
    const char* old = getenv(name);
    saved_.push_back({name, old ? old : "", old != nullptr});
    setenv(name, value.c_str(), 1);
  }

  static bool Connects(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
  }
  bool Answers() const { return Connects(Socket()); }

  ServerKind kind_;
  std::vector<std::string> script_;
  std::string dir_;
  std::vector<Process> processes_;  // in the order started; the tone writers first
  pid_t protocol_ = -1;
  std::vector<Saved> saved_;
};

}  // namespace nuvrel::cardtest
