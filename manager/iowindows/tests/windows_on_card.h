// The program's windows on an emulated machine with the virtual card, for
// tests that open I/O windows through the launcher's boxes and change the
// card with zentam-card. The card's clock stands at 1000 ms and the windows'
// timers stand still until the test moves them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "manager/iowindows/iowindows.h"
#include "manager/shell/tests/card_machine.h"
#include "manager/shell/tests/program_windows.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winmm/timer.h"

namespace nuvrel::manager::testing {

class WindowsOnCard : public ::testing::Test {
 protected:
  // `name` marks the machine's folder; `cards` is how many cards it has.
  WindowsOnCard(std::string name, int cards) : name_(std::move(name)), cards_(cards) {}

  void SetUp() override {
    machine_.emplace(name_);
    for (int c = 1; c < cards_; ++c) Tool({"add-card"});
    Tool({"clock", "1000"});
    ClearWindowFactories();
    RegisterIoWindows();
    program.Create();
    program.ShowLauncher();
  }
  void TearDown() override {
    program.Destroy();
    ClearWindowFactories();
    machine_.reset();
  }
  static std::string Tool(std::vector<std::string> args, int exitCode = 0) {
    return CardMachine::Tool(std::move(args), exitCode);
  }
  // Opens a window through its box in the launcher.
  template <typename T>
  T* Open(WindowKind kind) {
    EXPECT_TRUE(vcl::ui::Click(program.mixControl->Box(kind)));
    return program.mixControl->Window<T>(kind);
  }
  // Closes a window as its user does, with its own close button (as
  // WindowsOnFakeDriver does): the launcher then clears its box and frees it.
  void Close(WindowKind kind) {
    vcl::ui::CloseWindow(program.mixControl->windows[kind]);
    vcl::Application->ProcessMessages();
  }

  ProgramWindows program;
  winmm::testing::TestClock clock;
  user::testing::ScriptedMessageBoxes boxes;

 private:
  std::string name_;
  int cards_;
  std::optional<CardMachine> machine_;
};

}  // namespace nuvrel::manager::testing
