#include "winbase/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace nuvrel {

std::optional<ProcessInfo> ReadProcessInfo(int pid) {
  if (pid <= 0) return std::nullopt;
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[4096];
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return std::nullopt;
  text[n] = '\0';
  // The command name may hold blanks and parentheses: the fields resume after the last ')'.
  const char* close_paren = std::strrchr(text, ')');
  if (close_paren == nullptr || close_paren[1] != ' ' || close_paren[2] == '\0') return std::nullopt;
  ProcessInfo info;
  info.state = close_paren[2];  // field 3
  const char* p = close_paren + 2;
  // Field 22 (starttime) is the 19th after the state.
  for (int field = 0; field < 19 && *p; ++p)
    if (*p == ' ') ++field;
  if (*p == '\0') return std::nullopt;
  info.startTime = std::strtoull(p, nullptr, 10);
  return info;
}

}  // namespace nuvrel
