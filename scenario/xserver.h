// A private X server (Xvfb) for one scenario: it picks a free display number
// itself and says which when it is ready, so nothing waits on a guess.
#pragma once

#include <memory>
#include <string>

#include "testsupport/process.h"

namespace nuvrel::scenario {

using testsupport::CurrentEnvironment;
using testsupport::Environment;
using testsupport::milliseconds;
using testsupport::Output;
using testsupport::Process;
using testsupport::RunProgram;
using testsupport::WaitUntil;

class XServer {
 public:
  // Starts Xvfb with one screen of `width` x `height` (24-bit colour) and
  // waits until it accepts clients. Throws std::runtime_error when it does not.
  explicit XServer(int width = 1280, int height = 1024);
  // Ends the server (SIGTERM, then SIGKILL if it does not end in time).
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", for DISPLAY.
  const std::string& Display() const { return display_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::unique_ptr<Process> server_;
  std::string display_;
  int width_, height_;
};

}  // namespace nuvrel::scenario
