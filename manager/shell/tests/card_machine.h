// A fresh emulated machine in a temporary folder with the virtual card's
// driver installed (one card), for tests that run the manager's windows on
// the card in-process and change the card with zentam-card's commands.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "card/installation.h"
#include "card/module.h"
#include "card/tool/commands.h"
#include "testsupport/machine.h"
#include "winmm/driver.h"

namespace nuvrel::manager::testing {

class CardMachine {
 public:
  // `name` marks the folder: /tmp/nuvrel-<name>-XXXXXX.
  explicit CardMachine(const std::string& name) : machine_(name) {
    card::RegisterDriverModule();
    card::Install();
    winmm::UnloadDriversForTesting();
  }
  ~CardMachine() { winmm::UnloadDriversForTesting(); }
  CardMachine(const CardMachine&) = delete;
  CardMachine& operator=(const CardMachine&) = delete;

  const std::string& Root() const { return machine_.Root(); }

  // zentam-card with these arguments; another exit code fails the test.
  static std::string Tool(std::vector<std::string> args, int exitCode = 0) {
    auto r = card::tool::RunCommand(args);
    EXPECT_EQ(r.exitCode, exitCode) << r.err;
    return r.out;
  }

 private:
  testsupport::Machine machine_;
};

}  // namespace nuvrel::manager::testing
