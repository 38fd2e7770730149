// The frame every I/O window shares, driven headlessly on the fake wave
// driver: handles and strips per card, the size limits, the meter loop on the
// test clock, the display sections and the tracked height, the system menu,
// what a reopened window brings back, and windows that cannot be set up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/formutil/windowmenu.h"
#include "manager/iowindows/Adatinp.h"
#include "manager/iowindows/Adatout.h"
#include "manager/iowindows/iowindows.h"
#include "manager/iowindows/tests/windows_on_fake_driver.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/tbmainf.h"
#include "manager/shell/tests/program_windows.h"
#include "user/menus.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "vcl/label.h"
#include "winbase/windir.h"
#include "winmm/driver.h"
#include "winmm/timer.h"
#include "wow32/wow32.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using components::TLevelMeter;
using manager::testing::FakeDriver;
using nuvrel::vcl::Application;

namespace {

// Collects what the frame tests share: reading the fake driver's message log, the window's size
// limits, its system menu and the saved state file. A test starts the program with a number of
// cards, clears the log, acts on a window and compares the devices that received a message.
// Clearing comes before the action under test, since the log otherwise still holds earlier
// messages. Nothing is polled until a test moves the clock and lets the application handle its
// messages.
class Frame : public manager::testing::WindowsOnFakeDriver {
 protected:
  // The devices that received `message` since the log was last cleared.
  std::vector<UINT> Devices(UINT message) {
    // Log order and repeats are kept, so comparing the result with a list checks the order and the
    // number of messages as well as the devices.
    std::vector<UINT> devices;
    for (const auto& m : FakeDriver().messages)
      if (m.message == message) devices.push_back(m.device);
    return devices;
  }
  static std::vector<UINT> AdatPairDevices(int cards) {
    // Each card starts at c * 6 and its four pairs follow the first two devices: two cards give 2,
    // 3, 4, 5, 8, 9, 10, 11. The tests use the same numbers for the ADAT output devices.
    std::vector<UINT> d;  // the fake lists six input devices per card, the ADAT pairs last
    for (int c = 0; c < cards; ++c)
      for (int p = 0; p < 4; ++p) d.push_back(static_cast<UINT>(c * 6 + 2 + p));
    return d;
  }
  static MINMAXINFO Limits(vcl::TForm* form) {
    // Zeroed first, so a limit the form does not fill in reads as 0 and fails the comparison
    // instead of holding a random value.
    MINMAXINFO info{};
    form->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  }
  static std::vector<user::MenuEntry> Menu(vcl::TForm* form) {
    return user::MenuEntries(form->SystemMenu()).value_or(std::vector<user::MenuEntry>{});
  }
  static const user::MenuEntry* Entry(vcl::TForm* form, const std::string& text) {
    // The returned pointer points into this static list, which the next call refills. Use an entry
    // before asking for another one; a pointer kept across calls is no longer valid.
    static std::vector<user::MenuEntry> entries;
    entries = Menu(form);
    for (const auto& e : entries)
      if (e.text == text) return &e;
    return nullptr;
  }
  std::string StateFile() {
    // A file that cannot be opened reads as an empty text, so a search for a section in it simply
    // finds nothing.
    std::ifstream in(WindowsDirectory() + "/Nuvrelmix.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST_F(Frame, AdatWindowsBuildOneStripPerCardWithTheirWidthLimits) {
  struct Case {
    int cards;
    WindowKind kind;
    int maxWidth;
  };
  // One card allows a width of 330 and each further card adds 314: 330 + 314 = 644 for two, 330 +
  // 3 * 314 = 1272 for four.
  for (Case c : {Case{1, wkAdatInputs, 330}, Case{4, wkAdatInputs, 1272}, Case{2, wkAdatOutputs, 644}}) {
    SCOPED_TRACE(c.cards);
    Start(c.cards);
    FakeDriver().messages.clear();
    auto* w = Open<TAdatWindow>(c.kind);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Ready());
    const bool in = c.kind == wkAdatInputs;
    // Two handles on every channel pair device, card-major.
    std::vector<UINT> expected;
    // One handle per channel: device 2 is expected as 2, 2 before 3, 3 and so on, which makes 8
    // handles per card, as many as there are meters.
    for (UINT d : AdatPairDevices(c.cards)) expected.insert(expected.end(), {d, d});
    EXPECT_EQ(Devices(in ? WIDM_OPEN : WODM_OPEN), expected);
    EXPECT_EQ(static_cast<int>(w->Meters().size()), 8 * c.cards);
    // Channel numbers run on over the cards, under the right meters.
    std::vector<std::string> numbers;
    // The labels are taken in component order and compared with 1 to 8 * cards, so a missing,
    // doubled or misplaced number fails. Labels without a positive tag are not channel numbers and
    // are passed over.
    for (int i = 0; i < w->ComponentCount(); ++i)
      if (auto* l = dynamic_cast<vcl::TLabel*>(w->Components(i)); l && l->Tag() > 0) {
        numbers.push_back(l->Caption());
        EXPECT_EQ(l->Caption(), std::to_string(l->Tag()));
      }
    std::vector<std::string> want;
    for (int n = 1; n <= 8 * c.cards; ++n) want.push_back(std::to_string(n));
    EXPECT_EQ(numbers, want);
    MINMAXINFO limits = Limits(w);
    EXPECT_EQ(std::make_tuple(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x, limits.ptMaxSize.x),
              std::make_tuple(174, c.maxWidth, c.maxWidth));
    // Equal lower and upper limits pin the height, so only the width can be changed by resizing.
    EXPECT_EQ(std::make_tuple(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y), std::make_tuple(289, 289));
    // Both directions are overshot on purpose: 3000 has to come back as the maximum width, 10 as
    // 174, and the height of 600 as 289 each time.
    vcl::ui::ResizeWindow(w, 3000, 600);
    EXPECT_EQ(std::make_pair(w->Width(), w->Height()), std::make_pair(c.maxWidth, 289));
    vcl::ui::ResizeWindow(w, 10, 600);
    EXPECT_EQ(w->Width(), 174);
    // Widened to its maximum, the card area shows every strip without scrolling.
    vcl::ui::ResizeWindow(w, c.maxWidth, 289);
    EXPECT_FALSE(w->CardArea->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(w->CardArea->HorzScrollBar()->Increment(), 78);
    // The fixture is rebuilt by hand because each case starts the program with another number of
    // cards. The last round ends set up again, which the TearDown that GoogleTest runs after the
    // test relies on.
    TearDown();
    SetUp();
    FakeDriver() = {};
  }
}

TEST_F(Frame, TheMeterLoopRunsWhileTheMetersShowAndPollsEveryPair) {
  Start(2);
  FakeDriver().messages.clear();
  auto* w = Open<TfrmAdatInp>(wkAdatInputs);
  ASSERT_NE(w, nullptr);
  // Metering is started once per pair device, although two handles are open on each.
  EXPECT_EQ(Devices(WIDM_STARTPEAK), AdatPairDevices(2));
  EXPECT_TRUE(w->MeteringRunning());
  EXPECT_NE(w->TickTimer(), 0u);
  EXPECT_NE(w->PollTimer(), 0u);

  FakeDriver().messages.clear();
  // The list must match exactly, so a second poll within these 100 ms, or one read per handle
  // instead of per pair, would fail.
  clock.Advance(std::chrono::milliseconds(100));
  Application->ProcessMessages();
  EXPECT_EQ(Devices(WIDM_GETPEAK), AdatPairDevices(2)) << "one poll reads every pair once";

  FakeDriver().messages.clear();
  ASSERT_TRUE(vcl::ui::Click(w->chkPeakMeter));
  EXPECT_EQ(Devices(WIDM_STOPPEAK), AdatPairDevices(2));
  EXPECT_FALSE(w->MeteringRunning());
  EXPECT_EQ(std::make_pair(w->TickTimer(), w->PollTimer()), std::make_pair(0u, 0u));
  EXPECT_EQ(winmm::testing::LiveTimerCount(), 0);
  EXPECT_FALSE(w->Container->Visible());
  // Hiding the meters takes the 230 of the card area off the window: 289 - 230 = 59. The tracked
  // height must move with it.
  EXPECT_EQ(w->Height(), 289 - 230);
  EXPECT_EQ(w->TrackedHeight(), 289 - 230);
  // Five times the span that brought a poll before, so a timer left running would show up here.
  clock.Advance(std::chrono::milliseconds(500));
  Application->ProcessMessages();
  EXPECT_TRUE(Devices(WIDM_GETPEAK).empty());

  ASSERT_TRUE(vcl::ui::Click(w->chkPeakMeter));
  EXPECT_EQ(Devices(WIDM_STARTPEAK), AdatPairDevices(2));
  EXPECT_TRUE(w->Container->Visible());
  EXPECT_EQ(w->Height(), 289);
  EXPECT_EQ(winmm::testing::LiveTimerCount(), 2);

  // Closing stops the driver's metering and the timers; destroying closes every handle.
  FakeDriver().messages.clear();
  Close(wkAdatInputs);
  EXPECT_EQ(Devices(WIDM_STOPPEAK), AdatPairDevices(2));
  EXPECT_EQ(winmm::testing::LiveTimerCount(), 0);
  EXPECT_EQ(program.mixControl->windows[wkAdatInputs], nullptr);
  // Two cards with four pairs and two handles each make 16 closes. The window is gone by now, so w
  // must not be used after Close.
  EXPECT_EQ(Devices(WIDM_CLOSE).size(), 16u);
  EXPECT_EQ(FakeDriver().openHandles, 0);
}

TEST_F(Frame, TheSystemMenuMirrorsTheOptionsAndItsEntriesActLikeClicks) {
  Start(1);
  auto* w = Open<TfrmAdatOut>(wkAdatOutputs);
  ASSERT_NE(w, nullptr);
  // The window's own entries, after the platform's.
  auto texts = [&] {
    std::vector<std::string> t;
    for (const auto& e : Menu(w)) t.push_back(e.separator() ? "-" : e.text + (e.checked() ? " [x]" : ""));
    // Only the last six entries are compared. The min keeps the start inside the list when the
    // menu is shorter, so that case fails the comparison instead of reading before the beginning.
    return std::vector<std::string>(t.end() - std::min<std::size_t>(t.size(), 6), t.end());
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"-", " &Peak Meter [x]", "-", " Fenstersteuerung anzeigen [x]", "-",
                                               " Info..."}));
  UINT peak = formutil::WindowMenuCommand(w->chkPeakMeter);
  UINT panel = formutil::WindowMenuCommand(w->pnChecks);
  ASSERT_TRUE(vcl::ui::ChooseSystemMenu(w, peak));
  EXPECT_FALSE(w->chkPeakMeter->Checked());
  EXPECT_FALSE(w->Container->Visible());
  EXPECT_FALSE(w->MeteringRunning());
  ASSERT_TRUE(vcl::ui::ChooseSystemMenu(w, panel));
  EXPECT_FALSE(w->pnChecks->Visible());
  // With the panel's 32 gone as well, 289 - 230 - 32 leaves 27.
  EXPECT_EQ(w->Height(), 289 - 230 - 32);
  EXPECT_EQ(texts(), (std::vector<std::string>{"-", " &Peak Meter", "-", " Fenstersteuerung anzeigen", "-",
                                               " Info..."}));
  ASSERT_TRUE(vcl::ui::ChooseSystemMenu(w, peak));
  EXPECT_TRUE(w->Container->Visible());
  EXPECT_EQ(w->Container->Align(), vcl::alClient) << "the card area fills the window while the panel is hidden";
  EXPECT_EQ(w->Height(), 289 - 32);
  EXPECT_TRUE(w->MeteringRunning());
  ASSERT_TRUE(vcl::ui::ChooseSystemMenu(w, panel));
  EXPECT_TRUE(w->pnChecks->Visible());
  EXPECT_EQ(w->Container->Align(), vcl::alTop);
  EXPECT_EQ(w->Height(), 289);
  // The area filled the window while the panel was hidden; it must return to its own 230 and not
  // keep the stretched height.
  EXPECT_EQ(w->Container->Height(), 230);
}

TEST_F(Frame, TheTwoSectionWindowsHaveAMenuEntryPerSection) {
  Start(1);
  struct Case {
    WindowKind kind;
    std::vector<std::string> entries;  // the window's own, after the platform's
  } cases[] = {
      {wkAnalogInputs, {" &Monitoring [x]", " P&eak Meter [x]"}},
      {wkDigitalInputs, {" &Routing / Monitoring [x]", " &Peak Meter [x]"}},
      {wkAnalogOutputs, {" &Wiedergabeauswahl [x]", " Peak &Meter/Fader [x]"}},
      {wkDigitalOutputs, {" &Wiedergabeauswahl [x]", " Peak &Meter [x]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries[0]);
    auto* w = Open<TIOWindow>(c.kind);
    ASSERT_NE(w, nullptr);
    std::vector<std::string> want = {"-"};
    want.insert(want.end(), c.entries.begin(), c.entries.end());
    want.insert(want.end(), {"-", " Fenstersteuerung anzeigen [x]", "-", " Info..."});
    std::vector<std::string> texts;
    for (const auto& e : Menu(w)) texts.push_back(e.separator() ? "-" : e.text + (e.checked() ? " [x]" : ""));
    // Checked before the tail is cut out below, since stepping back further than the list is long
    // would leave it.
    ASSERT_GE(texts.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<std::ptrdiff_t>(want.size()), texts.end()), want);
    // The upper section's entry acts as its box does.
    const int height = w->Height();
    ASSERT_TRUE(vcl::ui::ChooseSystemMenu(w, formutil::WindowMenuCommand(w->chkUpper)));
    EXPECT_FALSE(w->chkUpper->Checked());
    EXPECT_FALSE(w->UpperSection->Visible());
    // The section's height is read while it is hidden, so it has to keep its size for the window
    // to grow back by the same amount.
    EXPECT_EQ(w->Height(), height - w->UpperSection->Height());
    ASSERT_TRUE(vcl::ui::ChooseSystemMenu(w, formutil::WindowMenuCommand(w->chkUpper)));
    EXPECT_EQ(w->Height(), height);
    vcl::ui::CloseWindow(w);
    Application->ProcessMessages();
  }
}

TEST_F(Frame, AWindowReopenedAfterItsOptionsWereHiddenComesBackTheSame) {
  Start(1);
  auto* w = Open<TfrmAdatInp>(wkAdatInputs);
  ASSERT_TRUE(vcl::ui::Click(w->chkPeakMeter));
  ASSERT_TRUE(vcl::ui::ChooseSystemMenu(w, formutil::WindowMenuCommand(w->pnChecks)));
  ASSERT_TRUE(vcl::ui::MoveWindow(w, 123, 45));
  Close(wkAdatInputs);
  EXPECT_NE(StateFile().find("[ADAT Inputs]"), std::string::npos);

  // Cleared after the first window has closed, so a start message found below can only come from
  // the reopening.
  FakeDriver().messages.clear();
  w = Open<TfrmAdatInp>(wkAdatInputs);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->chkPeakMeter->Checked());
  EXPECT_FALSE(w->Container->Visible());
  EXPECT_FALSE(w->pnChecks->Visible());
  EXPECT_EQ(w->Height(), 289 - 230 - 32);
  EXPECT_EQ(w->TrackedHeight(), w->Height());
  EXPECT_EQ(std::make_pair(w->Left(), w->Top()), std::make_pair(123, 45));
  EXPECT_FALSE(w->MeteringRunning());
  EXPECT_TRUE(Devices(WIDM_STARTPEAK).empty());
  const user::MenuEntry* peak = Entry(w, " &Peak Meter");
  ASSERT_NE(peak, nullptr);
  EXPECT_FALSE(peak->checked());
  const user::MenuEntry* panel = Entry(w, " Fenstersteuerung anzeigen");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->checked());
}

TEST_F(Frame, WindowsThatCannotBeSetUpAreNotShownAndLeaveNothingOpen) {
  Start(1);
  // The peak block cannot be had: not ready, destroyed again, silently.
  wow32::testing::FailNthAllocation(1);
  EXPECT_EQ(Open<TfrmAdatInp>(wkAdatInputs), nullptr);
  EXPECT_FALSE(program.mixControl->Box(wkAdatInputs)->Checked());
  EXPECT_EQ(FakeDriver().openHandles, 0);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(StateFile().find("[ADAT Inputs]"), std::string::npos) << "a window never shown saves nothing";

  // A channel pair that cannot be opened: the construction stops silently and
  // the handles opened before it are closed.
  FakeDriver().ins[2 + 2].failOpen = true;
  // Device 4 is the card's third pair, so the first two pairs already hold four handles when the
  // opening fails, and all four must be closed again.
  EXPECT_EQ(Open<TfrmAdatInp>(wkAdatInputs), nullptr);
  EXPECT_FALSE(program.mixControl->Box(wkAdatInputs)->Checked());
  EXPECT_EQ(FakeDriver().openHandles, 0);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(winmm::testing::LiveTimerCount(), 0);
}

TEST_F(Frame, AStateFileThatCannotBeWrittenIsReportedWhileTheWindowStillCloses) {
  Start(1);
  {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the window reads it.
    std::ofstream(WindowsDirectory() + "/Nuvrelmix.ini") << "[ADAT Inputs]\nchkPeakMeter=0\n\x01\x02 garbage \xff\n";
  }
  auto* w = Open<TfrmAdatInp>(wkAdatInputs);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->chkPeakMeter->Checked()) << "a damaged line does not spoil the rest";
  ASSERT_TRUE(vcl::ui::Click(w->chkPeakMeter));
  // Read before the rename, because StateFile looks under the original name only.
  std::string before = StateFile();
  ASSERT_EQ(rename((WindowsDirectory() + "/Nuvrelmix.ini").c_str(), (WindowsDirectory() + "/saved.ini").c_str()), 0);
  // A directory under the file's name makes opening it for writing fail whatever the user's rights
  // are, which a write-protected file would not do for root.
  ASSERT_EQ(mkdir((WindowsDirectory() + "/Nuvrelmix.ini").c_str(), 0700), 0);
  Close(wkAdatInputs);
  EXPECT_EQ(program.mixControl->windows[wkAdatInputs], nullptr);
  EXPECT_FALSE(program.mixControl->Box(wkAdatInputs)->Checked());
  EXPECT_EQ(winmm::testing::LiveTimerCount(), 0);
  EXPECT_EQ(FakeDriver().openHandles, 0);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("Nuvrelmix.ini"), std::string::npos) << boxes.Boxes()[0].text;
  std::ifstream saved(WindowsDirectory() + "/saved.ini");
  std::stringstream s;
  s << saved.rdbuf();
  // The renamed file must be unchanged byte for byte, so the failed save has not touched the
  // earlier state.
  EXPECT_EQ(s.str(), before);
}
