// Turns trace channels on for the life of the object and keeps every line.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

#include "winbase/trace.h"

namespace nuvrel::testing {

class TraceCapture {
 public:
  explicit TraceCapture(const char* channels) {
    setenv("NUVREL_DEBUG", channels, 1);
    trace::Reconfigure();
    trace::SetSinkForTesting([this](const std::string& line) { lines_.push_back(line); });
  }
  ~TraceCapture() {
    trace::SetSinkForTesting(nullptr);
    unsetenv("NUVREL_DEBUG");
    trace::Reconfigure();
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace nuvrel::testing
