// A fresh emulated machine per test: its own Windows directory and runtime
// directory, so tests can run side by side without seeing each other.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace nuvrel::cardtest {

class TempMachine {
 public:
  TempMachine() {
    char tmpl[] = "/tmp/nuvrel-card-XXXXXX";
    root_ = mkdtemp(tmpl);
    setenv("WINDIR", (root_ + "/WINDOWS").c_str(), 1);
    setenv("NUVREL_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
  }
  ~TempMachine() {
    unsetenv("WINDIR");
    unsetenv("NUVREL_RUNTIME_DIR");
    std::string cmd = "rm -rf '" + root_ + "'";
    if (system(cmd.c_str()) != 0) {
    }
  }
  TempMachine(const TempMachine&) = delete;
  TempMachine& operator=(const TempMachine&) = delete;

  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace nuvrel::cardtest
