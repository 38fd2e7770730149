/*
 * Decides from the environment which channels print, and sends each finished line to one place:
 * the test sink if set, else the named file, else standard error. All calls share one state behind
 * one mutex. The first On or Line reads the environment; later changes to it count only after
 * Reconfigure.
 */
#include "winbase/trace.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "winbase/text.h"

namespace nuvrel::trace {
namespace {

// Indexed by Channel, so the names must stand in the order of the enum.
constexpr std::array<const char*, static_cast<int>(Channel::count)> kNames = {
    "msgbox", "wavemsg", "transport", "profile", "registry", "file", "shell", "session", "card"};

// Every field is read and written with `mutex` held.
struct State {
  std::mutex mutex;
  bool configured = false;
  std::array<bool, static_cast<int>(Channel::count)> on{};
  std::string file;
  std::function<void(const std::string&)> sink;
};

State& St() {
  static State* s = new State;  // lives until the process ends; traced from atexit too
  return *s;
}

// The caller holds the mutex. Items apply in order and the last one wins: "+all,-shell" turns on
// everything but shell, while "-shell,+all" leaves shell on.
void ConfigureLocked(State& s) {
  // Starts from all off, so a second reading keeps nothing of the first.
  s.on.fill(false);
  const char* spec = std::getenv("NUVREL_DEBUG");
  std::string_view rest = spec ? spec : "";
  while (!rest.empty()) {
    auto comma = rest.find(',');
    std::string_view item = TrimBlanks(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (item.empty()) continue;
    // A name without a sign counts as '+'.
    bool value = true;
    if (item.front() == '+' || item.front() == '-') {
      value = item.front() == '+';
      item.remove_prefix(1);
    }
    if (item == "all") {
      s.on.fill(value);
      continue;
    }
    // Names compare exactly, case included; an unknown one changes nothing.
    for (std::size_t i = 0; i < kNames.size(); ++i)
      if (item == kNames[i]) s.on[i] = value;
  }
  const char* file = std::getenv("NUVREL_DEBUG_FILE");
  s.file = file ? file : "";
  s.configured = true;
}

std::string ProgramName() {
  char buf[256];
  // readlink adds no closing zero, so one byte is kept back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "?";
  buf[n] = '\0';
  std::string path(buf);
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool On(Channel channel) {
  State& s = St();
  std::lock_guard lock(s.mutex);
  if (!s.configured) ConfigureLocked(s);
  return s.on[static_cast<int>(channel)];
}

const char* ChannelName(Channel channel) { return kNames[static_cast<int>(channel)]; }

void Line(Channel channel, std::string_view text) {
  State& s = St();
  std::lock_guard lock(s.mutex);
  if (!s.configured) ConfigureLocked(s);
  if (!s.on[static_cast<int>(channel)]) return;
  // Looked up once, at the first line printed; the process id is asked for on each line, so a
  // forked child shows its own.
  static const std::string program = ProgramName();
  std::string line = "trace:";
  line += kNames[static_cast<int>(channel)];
  line += ':';
  line += program;
  line += ':';
  line += std::to_string(getpid());
  line += ": ";
  line += text;
  if (s.sink) {
    // Runs with the mutex held, so a sink must not call back into these functions.
    s.sink(line);
    return;
  }
  line += '\n';
  if (!s.file.empty()) {
    // One write per line in append mode keeps lines of several processes whole.
    if (FILE* f = std::fopen(s.file.c_str(), "a")) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fclose(f);
      return;
    }
  }
  // Also reached when the file cannot be opened, so the line still goes somewhere.
  ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

void Reconfigure() {
  State& s = St();
  std::lock_guard lock(s.mutex);
  ConfigureLocked(s);
}

void SetSinkForTesting(std::function<void(const std::string&)> sink) {
  State& s = St();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

}  // namespace nuvrel::trace
