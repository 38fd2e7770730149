// The windows that live as long as the program, driven headlessly on a fake
// wave driver: what the hidden main window answers to the session and device
// messages, the tray notifications, the mixer control window's start-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/tbmainf.h"
#include "manager/shell/tests/program_windows.h"
#include "user/cursor.h"
#include "user/menus.h"
#include "user/msgbox.h"
#include "user/session.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winbase/trace.h"
#include "winbase/windir.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using nuvrel::vcl::Application;

namespace {

// Chooses the entry with a given text and records every menu shown.
class ChooseByText : public user::MenuPresenter {
 public:
  // Installs itself as the menu presenter for its own lifetime and puts the previous one back at
  // the end, so two of these must be destroyed in the reverse order of their construction.
  explicit ChooseByText(std::string text) : text_(std::move(text)) { previous_ = user::SetMenuPresenter(this); }
  ~ChooseByText() override { user::SetMenuPresenter(previous_); }
  // Answers at once with the id of the first entry whose text matches, or 0 if none does. A menu
  // whose entries cannot be read is recorded as an empty list, so shown[i] and at[i] describe the
  // same menu.
  UINT Track(HMENU menu, int x, int y, HWND) override {
    shown.push_back(user::MenuEntries(menu).value_or(std::vector<user::MenuEntry>{}));
    at.push_back({x, y});
    for (const auto& e : shown.back())
      if (e.text == text_) return e.id;
    return 0;
  }
  std::vector<std::vector<user::MenuEntry>> shown;
  std::vector<std::pair<int, int>> at;

 private:
  std::string text_;
  user::MenuPresenter* previous_;
};

// Members are destroyed in reverse order, so the windows in `program` are freed while the fake
// machine still exists. `boxes` is in place before a test body runs and therefore catches the
// boxes raised while the windows are created.
class ShellWindows : public ::testing::Test {
 protected:
  // Called by each test rather than by the fixture, because the launcher discovers the cards
  // during creation: cards and device names must be set up before this call.
  void CreateWindows() { program.Create(); }
  manager::testing::FakeMachine machine;
  manager::testing::ProgramWindows program;
  user::testing::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(ShellWindows, TheHiddenMainWindowAnswersSessionAndDeviceMessages) {
  manager::testing::AddCard(0);
  CreateWindows();
  EXPECT_EQ(program.mainWindow->Perform(WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_EQ(program.mainWindow->Perform(WM_DEVICECHANGE, 0x8000, 0), 1);
  // A zero wParam means that the session is not ending after all, so the program must stay. The
  // same message with 1 further down ends it.
  EXPECT_EQ(program.mainWindow->Perform(WM_ENDSESSION, 0, 0), 0);
  EXPECT_FALSE(program.exitRequested);
  EXPECT_TRUE(IsWindow(program.mainWindow->Handle()));
  EXPECT_FALSE(program.mainWindow->Visible());

  // The launcher starts hidden. It is shown first so that the later check proves that the end of
  // the session hid it.
  program.mixControl->Perform(WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK);
  ASSERT_TRUE(program.mixControl->Visible());
  EXPECT_EQ(program.mainWindow->Perform(WM_ENDSESSION, 1, 0), 0);
  EXPECT_TRUE(program.exitRequested);
  EXPECT_FALSE(program.mixControl->Visible());  // closing the mixer control window only hides it
}

TEST_F(ShellWindows, ClosingTheHiddenMainWindowEndsTheProgram) {
  manager::testing::AddCard(0);
  CreateWindows();
  program.mainWindow->Close();
  EXPECT_TRUE(program.exitRequested);
}

TEST_F(ShellWindows, TrayDoubleClickShowsTheMixerWindowAndOtherClicksShowNothing) {
  manager::testing::AddCard(0);
  CreateWindows();
  // The mouse message travels in lParam. WM_RBUTTONDOWN is left out of this list because it opens
  // the tray menu.
  for (UINT mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDBLCLK, WM_MOUSEMOVE}) {
    program.mixControl->Perform(WM_TRAYNOTIFY, 0, mouse);
    EXPECT_FALSE(program.mixControl->Visible()) << mouse;
  }
  program.mixControl->Perform(WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(program.mixControl->Visible());
  EXPECT_EQ(program.mixControl->Caption(), "Zentam");
  // Closing only hides the form, so the same pointer stays valid and a second double-click can
  // show it again.
  program.mixControl->Close();
  EXPECT_FALSE(program.mixControl->Visible());
  program.mixControl->Perform(WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(program.mixControl->Visible());
  EXPECT_FALSE(program.exitRequested);
}

TEST_F(ShellWindows, TrayRightClickOffersOpenAndExitInGerman) {
  manager::testing::AddCard(0);
  CreateWindows();
  {
    // The inner scope restores the previous presenter before the next chooser is installed.
    // Choosing this entry also leaves the launcher visible, which gives the final check after
    // "Beenden" something to detect.
    ChooseByText menus("Öffnen");
    SetCursorPos(1000, 740);  // over the tray
    program.mixControl->Perform(WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(menus.at[0], std::make_pair(1000, 740)) << "the menu opens at the mouse pointer";
    const auto& entries = menus.shown[0];
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "Öffnen");
    EXPECT_TRUE(entries[1].separator());
    EXPECT_EQ(entries[2].text, "Beenden");
    EXPECT_TRUE(program.mixControl->Visible());
    EXPECT_FALSE(program.exitRequested);
  }
  ChooseByText menus("Beenden");
  program.mixControl->Perform(WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
  EXPECT_TRUE(program.exitRequested);
  EXPECT_FALSE(program.mixControl->Visible());
}

TEST_F(ShellWindows, TheMixerWindowKeepsItsSize) {
  manager::testing::AddCard(0);
  CreateWindows();
  program.mixControl->Show();
  EXPECT_EQ(program.mixControl->Width(), 167);
  EXPECT_EQ(program.mixControl->Height(), 195);
  // The request for 400 by 300 must leave the window at 167 by 195.
  vcl::ui::ResizeWindow(program.mixControl, 400, 300);
  EXPECT_EQ(program.mixControl->Width(), 167);
  EXPECT_EQ(program.mixControl->Height(), 195);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ShellWindows, WithoutACardTheMixerWindowSaysSoAndDisablesItsControls) {
  CreateWindows();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const auto& box = boxes.Boxes()[0];
  EXPECT_EQ(box.text, "Zentam Treiber konnte nicht geöffnet werden.");
  EXPECT_EQ(box.caption, "Fehler");
  // The mask 0xF0 picks the icon bits out of the flags, so the choice of buttons does not affect
  // the comparison.
  EXPECT_EQ(box.flags & 0xF0u, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(box.owner, program.mixControl->Handle());
  for (auto* box :
       {program.mixControl->chkAnalogInputs, program.mixControl->chkSettings, program.mixControl->chkStayOnTop})
    EXPECT_FALSE(box->Enabled()) << box->Name();
  EXPECT_FALSE(program.cards.DriverPresent);
}

TEST_F(ShellWindows, ADiscoveryStoppedByADeviceNameIsShownAndLeavesNoDriverClaimed) {
  manager::testing::AddCard(0);
  // The name has to change before the windows are created, since discovery reads it then. One bad
  // name is enough to leave DriverPresent false, although a card was added.
  manager::testing::FakeDriver().outs[2].name = "Zentam ADAT 12";
  CreateWindows();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "DevNameChannelPairToCardId: Separator not found.");
  EXPECT_FALSE(program.cards.DriverPresent);
}

TEST_F(ShellWindows, TheAboutBoxNamesTheProduct) {
  manager::testing::AddCard(0);
  CreateWindows();
  EXPECT_EQ(program.aboutBox->Caption(), "Info");
  EXPECT_EQ(program.aboutBox->lbName->Caption(), "Zentam");
  EXPECT_EQ(program.aboutBox->lbVersion->Caption(), "Version 4.01");
  EXPECT_EQ(program.aboutBox->lbSys->Caption(), "für Windows 95/98 (TM)");
  EXPECT_EQ(program.aboutBox->ClientWidth(), 294);
  EXPECT_EQ(program.aboutBox->ClientHeight(), 296);
  // ShowModal does not return until the dialog closes, so the click is queued beforehand and runs
  // inside the modal loop.
  vcl::ui::Later([this] { vcl::ui::Click(program.aboutBox->OKButton); });
  EXPECT_EQ(program.aboutBox->ShowModal(), vcl::mrOk);
}

// The session ends while the state file cannot be written: the windows still
// close and the program still ends, and the error goes to standard error and
// the trace instead of into a box that would wait for someone who has gone.
TEST_F(ShellWindows, AStateFileThatCannotBeWrittenAtTheEndOfTheSessionAsksNobody) {
  // Each `spoil` makes the path unwritable in its own way: a directory stands where the file
  // belongs, or a file exists without write permission.
  struct Case {
    const char* name;
    void (*spoil)(const std::string& path);
  } cases[] = {
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
      {"read-only",
       [](const std::string& path) {
         std::ofstream(path) << "[Zentam]\n";
         chmod(path.c_str(), 0444);
       }},
  };
  manager::testing::AddCard(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "read-only" && geteuid() == 0) continue;  // root writes anyway
    const std::string path = WindowsDirectory() + "/Nuvrelmix.ini";
    // Clears what the previous round left, folder or file, so the windows are created and shown
    // with nothing at the path. It is spoiled only afterwards, and the failure then falls at the
    // end of the session.
    std::filesystem::remove_all(path);
    CreateWindows();
    program.ShowLauncher();
    ASSERT_TRUE(program.mixControl->Visible());
    c.spoil(path);
    std::vector<std::string> traced;
    setenv("NUVREL_DEBUG", "+msgbox", 1);
    trace::Reconfigure();
    trace::SetSinkForTesting([&](const std::string& line) { traced.push_back(line); });
    user::InstallEndOfSession(user::AfterEndOfSession::keepRunning);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(ExitWindowsEx(EWX_LOGOFF | EWX_FORCE, 0));
    // ExitWindowsEx only starts the ending; the windows get their messages through this loop.
    // GetMessageA gives 0 for WM_QUIT and -1 for an error, and both stop the loop.
    MSG msg;
    while (!user::SessionEnded() && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    const std::string err = ::testing::internal::GetCapturedStderr();
    user::UninstallEndOfSession();
    // The sink holds a reference to `traced`, which lives for one round only, so it is removed
    // before the checks that can leave the test early.
    trace::SetSinkForTesting(nullptr);
    unsetenv("NUVREL_DEBUG");
    trace::Reconfigure();

    EXPECT_TRUE(program.exitRequested);
    EXPECT_FALSE(program.mixControl->Visible());
    EXPECT_TRUE(boxes.Boxes().empty()) << "no box was put before a person";
    EXPECT_NE(err.find("Nuvrelmix.ini"), std::string::npos) << err;
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find("Nuvrelmix.ini"), std::string::npos) << traced[0];
    EXPECT_NE(traced[0].find("session=ended"), std::string::npos) << traced[0];
    // Destroy does not touch exitRequested. Left set, it would let the next round's check pass
    // without the session having ended anything.
    program.Destroy();
    program.exitRequested = false;
  }
}
