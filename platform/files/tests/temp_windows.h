// A fresh emulated machine per test whose Windows directory exists from the
// start, so that tests can run in parallel without seeing each other's files,
// registry or locks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "testsupport/machine.h"

namespace nuvrel::testing {

class TempWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.emplace("h1");
    root_ = machine_->Root();
    windir_ = machine_->MakeWinDir();
  }

  void TearDown() override { machine_.reset(); }

  std::string WinPath(const std::string& name) const { return windir_ + "/" + name; }

  static void WriteFile(const std::string& path, const std::string& contents) {
    testsupport::WriteFile(path, contents);
  }
  static std::string ReadFile(const std::string& path) { return testsupport::ReadFile(path); }

  std::optional<testsupport::Machine> machine_;
  std::string root_;
  std::string windir_;
};

}  // namespace nuvrel::testing
