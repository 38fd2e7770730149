// Test helper: runs user_peer (built next to the test program) in the test's
// emulated machine and reads what its window received, line by line.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "testsupport/process.h"

namespace nuvrel::user::testing {

class Peer {
 public:
  explicit Peer(const std::vector<std::string>& args = {})
      : process_(testsupport::ProgramBesideThis("user_peer"), args, testsupport::CurrentEnvironment(),
                 testsupport::Process::Streams::kPipes) {}

  pid_t pid() const { return process_.Pid(); }

  // The next line the peer printed; "" at its end. A hang guard of 30 s keeps
  // a broken peer from blocking the test run for ever.
  std::string ReadLine() {
    if (auto line = process_.ReadLine(kHangGuard)) return *line;
    return process_.Running() ? "<no output from peer>" : "";
  }

  // Waits for the peer to end; its exit status (-1: killed by a signal, or still running after the guard).
  int Wait() {
    auto status = process_.Wait(kHangGuard);
    return status && *status < 128 ? *status : -1;
  }

 private:
  static constexpr std::chrono::milliseconds kHangGuard{30000};
  testsupport::Process process_;
};

}  // namespace nuvrel::user::testing
