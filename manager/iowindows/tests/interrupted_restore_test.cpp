// The end of the session and a card's removal query arriving while the
// windows restore their state (a restore lets pending messages run between
// components, so either can be handled in the middle of it): the restore
// stops, nothing freed is touched again, every window goes, and the state
// file keeps the window set the user had. Driven headlessly on the fake wave
// driver; the messages go through the queue at a chosen point of the restore.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/iowindows/iowindows.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/tbmainf.h"
#include "manager/shell/tests/program_windows.h"
#include "user/broadcast.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winbase/windir.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;

namespace {

constexpr DWORD kCardNode = 0x5150;

enum class Arrival { sessionEnd, removalQuery };
enum class Where { launcherRestore, windowRestore };

class InterruptedRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearWindowFactories();
    manager::testing::AddCard(0, kCardNode);
    RegisterIoWindows();
    program_.Create();
  }
  void TearDown() override {
    program_.Destroy();
    ClearWindowFactories();
  }
  static std::string StateFile() {
    std::ifstream in(WindowsDirectory() + "/Nuvrelmix.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The user's window set: three windows, stay on top, places of their own;
  // saved by closing the launcher, as the user does.
  std::string SaveTheUsersWindows() {
    program_.ShowLauncher();
    for (WindowKind kind : {wkAnalogInputs, wkAdatInputs, wkAnalogOutputs})
      EXPECT_TRUE(vcl::ui::Click(program_.mixControl->Box(kind))) << kind;
    EXPECT_TRUE(vcl::ui::Click(program_.mixControl->chkStayOnTop));
    EXPECT_TRUE(vcl::ui::MoveWindow(program_.mixControl->windows[wkAdatInputs], 40, 50));
    EXPECT_TRUE(vcl::ui::MoveWindow(program_.mixControl, 700, 20));
    EXPECT_TRUE(vcl::ui::CloseWindow(program_.mixControl));
    vcl::Application->ProcessMessages();
    std::string saved = StateFile();
    EXPECT_NE(saved.find("chkAnalogOutputs=1"), std::string::npos) << saved;
    Restart();
    return saved;
  }
  // The program ends and starts again.
  void Restart() {
    program_.Destroy();
    program_.exitRequested = false;
    RegisterIoWindows();
    program_.Create();
  }
  void Post(Arrival arrival) {
    if (arrival == Arrival::sessionEnd) {
      PostMessageA(program_.mainWindow->Handle(), WM_ENDSESSION, 1, 0);
    } else {
      record_ = user::EncodeDevBroadcastDevnode({user::kDevBroadcastDevnodeSize, DBT_DEVTYP_DEVNODE, 0, kCardNode});
      PostMessageA(program_.mainWindow->Handle(), WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE,
                   reinterpret_cast<LPARAM>(record_.data()));
    }
  }
  // The message arrives once the ADAT input window (the second window the
  // launcher's restore opens, after the analog input window) is made: its own
  // restore handles it.
  void PostWhenTheAdatInputWindowIsMade(Arrival arrival) {
    IoWindowFactory make = IoWindowFactoryFor(wkAdatInputs);
    RegisterIoWindow(wkAdatInputs, [this, make, arrival](vcl::TComponent* owner, ProgramContext& program) {
      vcl::TForm* window = make(owner, program);
      Post(arrival);
      return window;
    });
  }

  manager::testing::FakeMachine machine_;
  manager::testing::ProgramWindows program_;
  user::testing::ScriptedMessageBoxes boxes_;
  winmm::testing::TestClock clock_;
  std::array<BYTE, user::kDevBroadcastDevnodeSize> record_{};
};

}  // namespace

TEST_F(InterruptedRestore, TheRestoreStopsEveryWindowGoesAndTheUsersWindowSetIsKept) {
  struct Case {
    const char* what;
    Arrival arrival;
    Where where;
  };
  const Case cases[] = {
      {"session end in the launcher's restore", Arrival::sessionEnd, Where::launcherRestore},
      {"session end in a window's restore", Arrival::sessionEnd, Where::windowRestore},
      {"removal query in the launcher's restore", Arrival::removalQuery, Where::launcherRestore},
      {"removal query in a window's restore", Arrival::removalQuery, Where::windowRestore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((WindowsDirectory() + "/Nuvrelmix.ini").c_str());
    const std::string saved = SaveTheUsersWindows();
    if (c.where == Where::launcherRestore)
      Post(c.arrival);
    else
      PostWhenTheAdatInputWindowIsMade(c.arrival);
    program_.ShowLauncher();
    EXPECT_TRUE(program_.exitRequested);
    if (c.arrival == Arrival::removalQuery) {
      EXPECT_EQ(program_.mixControl, nullptr);
    } else {
      ASSERT_NE(program_.mixControl, nullptr);
      EXPECT_FALSE(program_.mixControl->Visible());
      for (int kind = 0; kind < wkCount; ++kind) EXPECT_EQ(program_.mixControl->windows[kind], nullptr) << kind;
    }
    EXPECT_EQ(manager::testing::FakeDriver().openHandles, 0) << "every control handle closed";
    vcl::Application->ProcessMessages();
    EXPECT_EQ(StateFile(), saved);

    // The start after that brings the same windows back.
    Restart();
    program_.ShowLauncher();
    for (WindowKind kind : {wkAnalogInputs, wkAdatInputs, wkAnalogOutputs})
      EXPECT_NE(program_.mixControl->windows[kind], nullptr) << kind;
    EXPECT_TRUE(program_.mixControl->chkStayOnTop->Checked());
    EXPECT_EQ(std::make_pair(program_.mixControl->Left(), program_.mixControl->Top()), std::make_pair(700, 20));
    Restart();
  }
}
