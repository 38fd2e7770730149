// The program's windows on the fake wave driver (manager/driver/tests/
// fake_driver.h), for tests that open I/O windows through the launcher's
// boxes; the virtual card's counterpart is windows_on_card.h. The windows'
// timers stand still until a test moves `clock`; message boxes are scripted.
#pragma once

#include <gtest/gtest.h>

#include "manager/driver/tests/fake_driver.h"
#include "manager/iowindows/iowindows.h"
#include "manager/shell/tests/program_windows.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winmm/timer.h"
#include "wow32/wow32.h"

namespace nuvrel::manager::testing {

class WindowsOnFakeDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearWindowFactories();
    RegisterIoWindows();
  }
  void TearDown() override {
    wow32::testing::ClearFailures();
    wow32::testing::FailNthAllocation(0);
    program.Destroy();
    ClearWindowFactories();
  }
  // `cards` cards on the fake driver (card c with device node 0x100 + c), the
  // program's windows, and the launcher shown as the tray icon shows it.
  void Start(int cards) {
    for (int c = 0; c < cards; ++c) AddCard(c, 0x100 + static_cast<DWORD>(c));
    program.Create();
    program.ShowLauncher();
  }
  // Opens a window through its box in the launcher.
  template <typename T>
  T* Open(WindowKind kind) {
    vcl::ui::Click(program.mixControl->Box(kind));
    return program.mixControl->Window<T>(kind);
  }
  // Closes a window as its user does, with its own close button: the
  // launcher then clears its box and frees it.
  void Close(WindowKind kind) {
    vcl::ui::CloseWindow(program.mixControl->windows[kind]);
    vcl::Application->ProcessMessages();
  }

  FakeMachine machine;
  ProgramWindows program;
  user::testing::ScriptedMessageBoxes boxes;
  winmm::testing::TestClock clock;
};

}  // namespace nuvrel::manager::testing
