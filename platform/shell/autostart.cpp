#include "shell/autostart.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "winbase/windir.h"

namespace nuvrel::autostart {
namespace {

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return "/";
}

// FNV-1a: the same name for the same directory on every build and machine.
std::string NameOf(const std::string& windowsDirectory) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char c : windowsDirectory) {
    hash ^= c;
    hash *= 0x100000001b3u;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("nuvrel-manager-") + hex + ".desktop";
}

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates
// or code points beyond U+10FFFF.
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c < 0x80) {
      extra = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (s.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += extra + 1;
  }
  return true;
}

// What a desktop entry can hold: an absolute path of UTF-8 text without
// control characters (a value ends at the line's end).
void CheckPath(std::string_view what, const std::string& path) {
  if (path.empty() || path.front() != '/') throw EntryError(std::string(what) + " is not an absolute path: " + path);
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7F)
      throw EntryError(std::string(what) + " holds a control character, which an autostart entry cannot carry");
  if (!IsUtf8(path)) throw EntryError(std::string(what) + " is not UTF-8 text, which an autostart entry needs");
}

// One argument of an Exec line: in double quotes, with the characters that
// stay special there escaped, and '%' doubled so that it is no field code.
std::string QuotedArgument(std::string_view arg) {
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

// A string value of a desktop entry: a backslash is written as "\\".
std::string StringValue(std::string_view s) {
  std::string value;
  for (char c : s) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

}  // namespace

std::string Directory() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
    return std::string(config) + "/autostart";
  return HomeDirectory() + "/.config/autostart";
}

std::string EntryPath(const std::string& windowsDirectory) {
  return Directory() + "/" + NameOf(windowsDirectory);
}

std::string EntryText(const std::string& manager, const std::string& windowsDirectory) {
  CheckPath("The manager's path", manager);
  CheckPath("The Windows directory", windowsDirectory);
  if (manager.find('=') != std::string::npos)
    throw EntryError("The manager's path holds '=', which env would take for a variable: " + manager);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Zentam Manager\n"
         "Comment=Mixer and driver settings of the Zentam sound card\n"
         "Comment[de]=Mixer und Treibereinstellungen der Zentam-Soundkarte\n"
         "Icon=nuvrel-manager\n"
         "TryExec=" +
         StringValue(manager) +
         "\n"
         "Exec=" +
         StringValue("env " + QuotedArgument("WINDIR=" + windowsDirectory) + " " + QuotedArgument(manager)) +
         "\n"
         "Terminal=false\n";
}

void WriteEntry(const std::string& manager, const std::string& windowsDirectory) {
  const std::string text = EntryText(manager, windowsDirectory);
  const std::string directory = Directory();
  // The XDG rules: folders made for the user's configuration are private.
  if (!MakeDirectories(directory, 0700))
    throw std::runtime_error("cannot create the autostart folder " + directory + ": " + std::strerror(errno));
  const std::string path = EntryPath(windowsDirectory);
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  bool written = fchmod(fd, 0644) == 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
  }
}

bool HasEntry(const std::string& windowsDirectory) {
  struct stat st;
  return lstat(EntryPath(windowsDirectory).c_str(), &st) == 0;
}

bool RemoveEntry(const std::string& windowsDirectory) {
  const std::string path = EntryPath(windowsDirectory);
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace nuvrel::autostart
