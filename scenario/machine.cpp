/*
 * Builds one environment map in the constructor and passes that same map to each program, whether
 * Start leaves it in the background or Run waits for its end. A change to the map therefore
 * reaches only programs started after it. Ini and Leftovers then look at the outcome from outside,
 * one through the profile files, the other through the process list.
 */
#include "scenario/machine.h"

#include <sys/stat.h>

#include "profile/profile.h"

namespace nuvrel::scenario {

Machine::Machine(const std::string& display, const std::string& traceChannels)
    : trace_(machine_.Root() + "/trace") {
  env_ = CurrentEnvironment();
  env_["DISPLAY"] = display;
  env_["QT_QPA_PLATFORM"] = "xcb";
  env_["XDG_DATA_HOME"] = Root() + "/data";
  env_["XDG_RUNTIME_DIR"] = Root() + "/xdg";
  env_["NUVREL_MSGBOX"] = "auto";
  trace_.Into(env_, traceChannels);
  // Removed because the map began as a copy of this process's environment, desktop session
  // included.
  env_.erase("WAYLAND_DISPLAY");
  env_.erase("SESSION_MANAGER");
  // No session bus: neither the developer's desktop's nor one that Qt would
  // autolaunch through dbus-launch (it outlives the test as a leftover).
  env_["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + Root() + "/no-bus";
  // Mode 0700 because a runtime directory must be private to its user.
  mkdir((Root() + "/xdg").c_str(), 0700);
  mkdir(machine_.Home().c_str(), 0700);
}

std::unique_ptr<Process> Machine::Start(const std::string& name, const std::vector<std::string>& args) {
  return std::make_unique<Process>(Program(name), args, env_, Root() + "/" + name + ".out");
}

Output Machine::Run(const std::string& name, const std::vector<std::string>& args, milliseconds limit) {
  return testsupport::RunProgram(Program(name), args, env_, limit);
}

std::string Machine::Ini(const std::string& file, const std::string& section, const std::string& key) const {
  char value[512] = {};
  std::string path = WinDir() + "/" + file;
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, path.c_str());
  return value;
}

std::vector<pid_t> Machine::Leftovers() const {
  return testsupport::ProcessesWithEnvironment("NUVREL_RUNTIME_DIR=" + RuntimeDir());
}

}  // namespace nuvrel::scenario
