/*
 * Finds out whether a window could be shown, by reading the environment and making short trial
 * connections, and puts the reason in words when none could. MissingDisplay chooses what to try:
 * with QT_QPA_PLATFORM empty either an X or a Wayland display will do, otherwise the listed
 * platforms are walked until one can start. XAnswers and WaylandAnswers turn a display name into a
 * socket path, and Answers connects to it and hangs up at once. Nothing is cached, so each call
 * sees the environment as it is then.
 */
#include "qt/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace nuvrel::qt {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether something listens on the local socket (`abstract`: in Linux's
// abstract namespace, where X servers listen first).
bool Answers(const std::string& path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  // sun_path holds 108 bytes on Linux, so a file path may have 107 and keeps its closing zero. An
  // abstract name starts after a leading zero byte and may have 106.
  if (path.empty() || path.size() + offset >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  // Non-blocking, so a server with a full backlog cannot hold up the caller: connect returns at
  // once.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // An abstract name is as long as this length says. Counting the unused zeros behind it would ask
  // for a different name.
  const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  // A full backlog (EAGAIN) still is a server.
  const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno == EAGAIN;
  close(fd);
  return answers;
}

// DISPLAY is [host]:number[.screen]; only local displays are knocked at.
bool XAnswers(const std::string& display) {
  if (display.empty()) return false;
  // The path ends at the last colon: "/tmp/x/server:0" knocks at "/tmp/x/server".
  if (display[0] == '/') return Answers(display.substr(0, display.rfind(':')), false);
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  // "localhost:10.0" names a host and is accepted unasked, while ":0" and "unix:0" go on to the
  // socket.
  if (!host.empty() && host != "unix") return true;
  std::string number = display.substr(colon + 1);
  // ":1.0" leaves "1" here, which gives /tmp/.X11-unix/X1.
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string socket = "/tmp/.X11-unix/X" + number;
  return Answers(socket, true) || Answers(socket, false);
}

bool WaylandAnswers(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '/') return Answers(name, false);
  const std::string runtime = Env("XDG_RUNTIME_DIR");
  return !runtime.empty() && Answers(runtime + "/" + name, false);
}

constexpr std::string_view kWithout = " (QT_QPA_PLATFORM=offscreen runs without one)";

}  // namespace

std::string MissingDisplay() {
  const std::string x = Env("DISPLAY");
  const std::string wayland = Env("WAYLAND_DISPLAY");
  const std::string platforms = Env("QT_QPA_PLATFORM");
  std::string reason;
  auto refuse = [&](const std::string& what) {
    if (!reason.empty()) reason += "; ";
    reason += what;
  };
  if (platforms.empty()) {
    if (x.empty() && wayland.empty()) return "no display to show windows on: DISPLAY and WAYLAND_DISPLAY are not set" + std::string(kWithout);
    if (XAnswers(x) || WaylandAnswers(wayland)) return "";
    if (!x.empty()) refuse("DISPLAY=" + x + " does not answer");
    if (!wayland.empty()) refuse("WAYLAND_DISPLAY=" + wayland + " does not answer");
    return "no display to show windows on: " + reason + std::string(kWithout);
  }
  // Qt tries the platforms of the list in order ("name:options;name...").
  std::size_t start = 0;
  // The last entry sets start to size + 1, which ends the loop. "xcb;offscreen" has 13 characters:
  // entries start at 0 and 4, then start is 14. A trailing ';' only adds an empty entry, which is
  // skipped.
  while (start <= platforms.size()) {
    std::size_t end = platforms.find(';', start);
    if (end == std::string::npos) end = platforms.size();
    const std::string entry = platforms.substr(start, end - start);
    const std::string name = entry.substr(0, entry.find(':'));
    start = end + 1;
    if (name.empty()) continue;
    if (name == "xcb") {
      if (XAnswers(x)) return "";
      refuse(x.empty() ? "QT_QPA_PLATFORM=xcb and DISPLAY is not set" : "DISPLAY=" + x + " does not answer");
    } else if (name.rfind("wayland", 0) == 0) {
      if (WaylandAnswers(wayland)) return "";
      refuse(wayland.empty() ? "QT_QPA_PLATFORM=" + name + " and WAYLAND_DISPLAY is not set"
                             : "WAYLAND_DISPLAY=" + wayland + " does not answer");
    } else {
      return "";  // offscreen, minimal, vnc, linuxfb, ...: no display needed
    }
  }
  // No reason was collected, so the list held nothing but empty names, as in ";".
  if (reason.empty()) return "";
  return "no display to show windows on: " + reason + std::string(kWithout);
}

}  // namespace nuvrel::qt
