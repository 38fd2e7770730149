/*
 * Starts Xvfb as a child process, learns its display number through a pipe, and ends it again on
 * destruction. The constructor returns only once the number has arrived, so clients can connect
 * straight away. The destructor signals first and then waits, which also reaps the child.
 */
#include "scenario/xserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace nuvrel::scenario {

namespace {
constexpr int kReadyLimitMs = 30000;
}

XServer::XServer(int width, int height) : width_(width), height_(height) {
  // Xvfb writes the display number it chose to the -displayfd descriptor once
  // it listens. The descriptor is inherited as number 3 through a dup.
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  int inherited = fcntl(ready[1], F_DUPFD, 3);  // without FD_CLOEXEC: Xvfb gets it
  close(ready[1]);
  Environment env = CurrentEnvironment();
  env.erase("DISPLAY");
  try {
    server_ = std::make_unique<Process>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", std::to_string(inherited), "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                                 "-noreset"},
        env);
  } catch (...) {
    close(inherited);
    close(ready[0]);
    throw;
  }
  // Xvfb must now hold the only write end, so that its early death reads as end of file instead of
  // using up the whole time limit.
  close(inherited);
  std::string number;
  for (;;) {
    pollfd p{ready[0], POLLIN, 0};
    int rc = poll(&p, 1, kReadyLimitMs);
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) break;
    char c;
    ssize_t n = read(ready[0], &c, 1);
    // The newline ends the number: "99\n" gives ":99".
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start (no display number within 30 s)");
  display_ = ":" + number;
}

XServer::~XServer() {
  server_->Signal(SIGTERM);
  if (!server_->Wait(milliseconds(10000))) server_->Signal(SIGKILL);
  // Reaps the child after a SIGKILL; returns at once if the first wait already did.
  server_->Wait(milliseconds(10000));
}

}  // namespace nuvrel::scenario
