#include "scenario/machine.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "profile/profile.h"

namespace nuvrel::scenario {

namespace {
constexpr milliseconds kLookEvery{10};
}

Machine::Machine(const std::string& display, const std::string& traceChannels) {
  char tmpl[] = "/tmp/nuvrel-scn-XXXXXX";  // short: the runtime folder holds sockets
  if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  root_ = tmpl;
  trace_ = root_ + "/trace";
  std::ofstream(trace_).flush();
  env_ = CurrentEnvironment();
  env_["DISPLAY"] = display;
  env_["QT_QPA_PLATFORM"] = "xcb";
  env_["WINDIR"] = WinDir();
  env_["NUVREL_RUNTIME_DIR"] = RuntimeDir();
  env_["XDG_CONFIG_HOME"] = ConfigHome();
  env_["XDG_DATA_HOME"] = root_ + "/data";
  env_["XDG_RUNTIME_DIR"] = root_ + "/xdg";
  env_["HOME"] = root_;
  env_["NUVREL_MSGBOX"] = "auto";
  env_["NUVREL_DEBUG"] = traceChannels;
  env_["NUVREL_DEBUG_FILE"] = trace_;
  env_.erase("WAYLAND_DISPLAY");
  env_.erase("SESSION_MANAGER");
  // No session bus: neither the developer's desktop's nor one that Qt would
  // autolaunch through dbus-launch (it outlives the test as a leftover).
  env_["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + root_ + "/no-bus";
  mkdir((root_ + "/xdg").c_str(), 0700);
}

Machine::~Machine() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string Machine::Program(const std::string& name) {
  const char* bin = std::getenv("NUVREL_BIN");
  return std::string(bin != nullptr ? bin : NUVREL_BUILD_BIN) + "/" + name;
}

std::unique_ptr<Process> Machine::Start(const std::string& name, const std::vector<std::string>& args) {
  return std::make_unique<Process>(Program(name), args, env_, root_ + "/" + name + ".out");
}

Output Machine::Run(const std::string& name, const std::vector<std::string>& args, milliseconds limit) {
  return scenario::Run(Program(name), args, env_, limit);
}

std::vector<std::string> Machine::Trace() const {
  std::ifstream in(trace_);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // A line still being written has no end yet.
  if (!lines.empty()) {
    in.clear();
    in.seekg(-1, std::ios::end);
    char last = 0;
    if (in.get(last) && last != '\n') lines.pop_back();
  }
  return lines;
}

std::optional<std::string> Machine::WaitForTrace(const std::vector<std::string>& pieces, milliseconds limit,
                                                 std::size_t from) const {
  std::optional<std::string> found;
  WaitUntil(
      [&] {
        auto lines = Trace();
        for (std::size_t i = from; i < lines.size(); ++i) {
          std::size_t at = 0;
          bool all = true;
          for (const auto& p : pieces) {
            at = lines[i].find(p, at);
            if (at == std::string::npos) {
              all = false;
              break;
            }
            at += p.size();
          }
          if (all) {
            found = lines[i];
            return true;
          }
        }
        return false;
      },
      limit, kLookEvery);
  return found;
}

std::string Machine::Ini(const std::string& file, const std::string& section, const std::string& key) const {
  char value[512] = {};
  std::string path = WinDir() + "/" + file;
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, path.c_str());
  return value;
}

std::vector<pid_t> Machine::Leftovers() const {
  return ProcessesWithEnvironment("NUVREL_RUNTIME_DIR=" + RuntimeDir());
}

}  // namespace nuvrel::scenario
