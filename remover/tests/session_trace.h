// Catches the trace lines of the session channel (the restart request).
#pragma once

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "winbase/trace.h"

namespace nuvrel::remover::testing {

// Catches the session channel's lines while it lives.
class SessionTrace {
 public:
  SessionTrace() {
    setenv("NUVREL_DEBUG", "+session", 1);
    trace::Reconfigure();
    trace::SetSinkForTesting([this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~SessionTrace() {
    trace::SetSinkForTesting(nullptr);
    unsetenv("NUVREL_DEBUG");
    trace::Reconfigure();
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

inline bool Traced(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace nuvrel::remover::testing
