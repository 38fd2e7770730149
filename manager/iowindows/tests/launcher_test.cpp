// The mixer control window as a launcher, driven headlessly on the fake wave
// driver: which windows its boxes open and close and in which order, what it
// does with windows that fail, the settings box's read, stay on top, and what
// it remembers in the state file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/iowindows/Adatinp.h"
#include "manager/iowindows/Adatout.h"
#include "manager/iowindows/iowindows.h"
#include "manager/iowindows/tests/windows_on_fake_driver.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/tbmainf.h"
#include "manager/shell/tests/program_windows.h"
#include "user/msgbox.h"
#include "user/window.h"
#include "vcl/application.h"
#include "vcl/exceptions.h"
#include "vcl/interaction.h"
#include "winbase/windir.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using nuvrel::vcl::Application;

namespace {

// Indexed by the WindowKind value, so the order must follow the enum: RegisterLogged passes
// kNames[k] to each window, and the expected logs spell out these strings. A kind added before
// wkSettings needs its name here, or the index runs past the end.
const char* const kNames[] = {"analog in", "digital in", "adat in", "analog out", "digital out", "adat out"};

// A window kind for the launcher's rules: it logs its life and reports its
// closing as every window of the launcher does.
class LoggedWindow : public vcl::TForm, public ReadyReporter {
 public:
  // The opening is logged in the constructor, before anyone can ask Ready(), so a window turned
  // down as not ready still leaves an "open" entry followed by its "close".
  LoggedWindow(vcl::TComponent* owner, ProgramContext& program, std::string name, std::vector<std::string>& log,
               bool ready)
      : TForm(owner), name_(std::move(name)), log_(log), ready_(ready) {
    log_.push_back("open " + name_);
    // Closing goes through the launcher that the program has at that moment. Without a launcher
    // the notice is dropped.
    OnClose = [this, &program](vcl::TObject*, vcl::TCloseAction&) {
      if (WindowLauncher* launcher = program.Launcher()) launcher->WindowClosed(this);
    };
  }
  ~LoggedWindow() override { log_.push_back("close " + name_); }
  bool Ready() const override { return ready_; }

 private:
  std::string name_;
  // Refers to the fixture's log, because the destructor still writes its "close" entry. The
  // windows must therefore be gone before the log is.
  std::vector<std::string>& log_;
  bool ready_;
};

// Fixture with one card and no window factories. A test registers the factories it needs, then
// calls CreateWindows, then ShowLauncher. Box reads program.mixControl, so it can be used only
// once the windows exist.
class Launcher : public manager::testing::WindowsOnFakeDriver {
 protected:
  void SetUp() override {
    // Registrations are not tied to a fixture object, and the factories from RegisterLogged
    // capture `this`. One left over from an earlier test would write to a fixture that no longer
    // exists.
    ClearWindowFactories();
    manager::testing::AddCard(0);
  }
  void DestroyWindows() { program.Destroy(); }
  void CreateWindows() { program.Create(); }
  void RegisterLogged(bool ready = true) {
    // Stops before wkSettings, whose dialog has a factory of another signature and is registered
    // through RegisterSettingsDialog.
    for (int k = wkAnalogInputs; k < wkSettings; ++k)
      RegisterIoWindow(static_cast<WindowKind>(k), [this, k, ready](vcl::TComponent* owner, ProgramContext& program) {
        return new LoggedWindow(owner, program, kNames[k], log, ready);
      });
  }
  void ShowLauncher() {
    program.ShowLauncher();
    // A failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_TRUE(program.mixControl->Visible());
  }
  vcl::TCheckBox* Box(WindowKind kind) { return program.mixControl->Box(kind); }
  // Returns the whole state file as text, or an empty string when the file cannot be opened, so a
  // missing file shows up as a failed search in the caller.
  std::string StateFile() {
    std::ifstream in(WindowsDirectory() + "/Nuvrelmix.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::vector<std::string> log;
};

}  // namespace

TEST_F(Launcher, DigitalAndAdatWindowsExcludeEachOtherInTheirOrder) {
  // `open` is ticked in order, then `tick` is clicked, and `expected` is the exact log of that
  // click. With both ADAT windows open, ticking digital in must close adat in, then adat out, and
  // only then open the new window. The digital pair closes the other way round, outputs first. In
  // the last case digital out has already pushed out adat in, and an analog window closes nothing.
  struct Case {
    std::vector<WindowKind> open;
    WindowKind tick;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{wkAdatInputs, wkAdatOutputs}, wkDigitalInputs, {"close adat in", "close adat out", "open digital in"}},
      {{wkAdatInputs, wkAdatOutputs}, wkDigitalOutputs, {"close adat in", "close adat out", "open digital out"}},
      {{wkDigitalInputs, wkDigitalOutputs}, wkAdatOutputs, {"close digital out", "close digital in", "open adat out"}},
      {{wkDigitalInputs, wkDigitalOutputs}, wkAdatInputs, {"close digital out", "close digital in", "open adat in"}},
      {{wkAdatInputs, wkDigitalOutputs}, wkAnalogInputs, {"open analog in"}},
  };
  for (const Case& c : cases) {
    RegisterLogged();
    CreateWindows();
    ShowLauncher();
    for (WindowKind k : c.open) Box(k)->SetChecked(true);
    // Drops the entries from opening the first windows and from the previous case's teardown, so
    // the comparison sees the click alone.
    log.clear();
    ASSERT_TRUE(vcl::ui::Click(Box(c.tick)));
    EXPECT_EQ(log, c.expected) << kNames[c.tick];
    EXPECT_TRUE(Box(c.tick)->Checked());
    ASSERT_NE(program.mixControl->windows[c.tick], nullptr);
    EXPECT_TRUE(program.mixControl->windows[c.tick]->Visible());
    EXPECT_EQ(program.mixControl->windows[c.tick]->Owner(), program.mixControl);
    // Each case starts from newly created windows, otherwise windows left open by one case would
    // add closings to the next.
    DestroyWindows();
  }
}

TEST_F(Launcher, ClosingAWindowUnticksItsBoxAndAStaleClosingNoticeChangesNothing) {
  RegisterLogged();
  CreateWindows();
  ShowLauncher();
  Box(wkAnalogInputs)->SetChecked(true);
  Box(wkAnalogOutputs)->SetChecked(true);
  vcl::TForm* input = program.mixControl->windows[wkAnalogInputs];
  ASSERT_TRUE(vcl::ui::CloseWindow(input));
  // Lets queued messages run, so that the checks see the closing completed, with the window
  // destroyed and its slot empty.
  Application->ProcessMessages();
  EXPECT_FALSE(Box(wkAnalogInputs)->Checked());
  EXPECT_EQ(program.mixControl->windows[wkAnalogInputs], nullptr);
  EXPECT_EQ(log.back(), "close analog in");

  // The same notice again, for the window already destroyed: no box matches.
  log.clear();
  // `input` now points to a destroyed window and serves purely as a value to compare with the
  // slots. A handler that dereferenced it would touch freed memory.
  program.mixControl->Perform(WM_FORMCLOSED, 0, reinterpret_cast<LPARAM>(input));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(Box(wkAnalogOutputs)->Checked());
}

TEST_F(Launcher, AWindowThatIsNotReadyOrFailsIsUntickedAndOnlyRealErrorsAreShown) {
  // Every kind starts with a factory whose windows report not ready. Two kinds get throwing
  // factories further down, which replace these.
  RegisterLogged(false);
  CreateWindows();
  ShowLauncher();
  ASSERT_TRUE(vcl::ui::Click(Box(wkAnalogInputs)));
  // Both entries are there without any message processing, so the rejected window is created and
  // destroyed within the click itself.
  EXPECT_EQ(log, (std::vector<std::string>{"open analog in", "close analog in"}));
  EXPECT_FALSE(Box(wkAnalogInputs)->Checked());
  EXPECT_EQ(program.mixControl->windows[wkAnalogInputs], nullptr);

  // EAbort is the VCL's silent exception: the opening is given up like any other failure, but no
  // message box may appear.
  RegisterIoWindow(wkAnalogOutputs,
                   [](vcl::TComponent*, ProgramContext&) -> vcl::TForm* { throw vcl::EAbort("abandoned"); });
  RegisterIoWindow(wkDigitalOutputs, [](vcl::TComponent*, ProgramContext&) -> vcl::TForm* {
    throw vcl::EConvertError("'x' ist kein gültiger Wert");
  });
  ASSERT_TRUE(vcl::ui::Click(Box(wkAnalogOutputs)));
  EXPECT_FALSE(Box(wkAnalogOutputs)->Checked());
  EXPECT_TRUE(boxes.Boxes().empty()) << "the silent abort shows nothing";
  ASSERT_TRUE(vcl::ui::Click(Box(wkDigitalOutputs)));
  EXPECT_FALSE(Box(wkDigitalOutputs)->Checked());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "'x' ist kein gültiger Wert");

  // A window kind nobody provides stays unticked, silently.
  ClearWindowFactories();
  ASSERT_TRUE(vcl::ui::Click(Box(wkAnalogInputs)));
  EXPECT_FALSE(Box(wkAnalogInputs)->Checked());
  // Still the one box from the conversion error, so the missing factory added none.
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(Launcher, TheSettingsBoxStaysTickedWithoutDialogWhenTheConfigurationCannotBeRead) {
  // The fake machine has no configuration entry: "getconfig" fails.
  int created = 0;
  // Counts its calls. The count staying at 0 shows that the configuration is read before a dialog
  // is asked for, and that a failed read ends the attempt there.
  RegisterSettingsDialog([&](vcl::TComponent*, ProgramContext&, ConfigBytes&, int, int) -> vcl::TForm* {
    ++created;
    return nullptr;
  });
  CreateWindows();
  ShowLauncher();
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->chkSettings));
  EXPECT_TRUE(program.mixControl->chkSettings->Checked());
  EXPECT_EQ(created, 0);
  EXPECT_EQ(program.mixControl->windows[wkSettings], nullptr);
  EXPECT_TRUE(boxes.Boxes().empty());
  // The box is ticked with no window behind it, and a second click must still be able to untick
  // it.
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->chkSettings));
  EXPECT_FALSE(program.mixControl->chkSettings->Checked());
}

TEST_F(Launcher, StayOnTopCoversTheLauncherAndEveryWindowItOwnsAcrossActivations) {
  RegisterLogged();
  CreateWindows();
  ShowLauncher();
  Box(wkAdatInputs)->SetChecked(true);
  vcl::TForm* adat = program.mixControl->windows[wkAdatInputs];
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->chkStayOnTop));
  EXPECT_TRUE(program.mixControl->TopMost());
  EXPECT_TRUE(adat->TopMost());
  // A window opened later joins the band at the next activation change.
  Box(wkAnalogInputs)->SetChecked(true);
  vcl::TForm* analog = program.mixControl->windows[wkAnalogInputs];
  EXPECT_FALSE(analog->TopMost());
  // Switching on and then off guarantees at least one activation change, whatever the state was
  // before.
  Application->SetActive(true);
  Application->SetActive(false);
  EXPECT_TRUE(analog->TopMost());
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->chkStayOnTop));
  // Unticking takes effect at once on the launcher and both windows, with no activation change
  // needed.
  EXPECT_FALSE(program.mixControl->TopMost());
  EXPECT_FALSE(adat->TopMost());
  EXPECT_FALSE(analog->TopMost());
}

// A first run (no state file) opening both input and both output windows.
TEST_F(Launcher, WindowsWithNoSavedPlaceOpenBesideTheLauncherOrWhereTheWindowManagerPuts) {
  // The analog input comes first, so kinds[0] and shown[1] mean the same window in the reopening
  // part below.
  const WindowKind kinds[] = {wkAnalogInputs, wkDigitalInputs, wkAnalogOutputs, wkDigitalOutputs};
  auto rect = [](vcl::TForm* f) {
    return std::to_string(f->Left()) + "," + std::to_string(f->Top()) + " " + std::to_string(f->Width()) + "x" +
           std::to_string(f->Height());
  };
  RegisterIoWindows();
  for (bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "with a window manager" : "without a window manager");
    // The first pass leaves a saved place for the analog input window. Without removing the file,
    // the second pass would not be a first run.
    std::remove((WindowsDirectory() + "/Nuvrelmix.ini").c_str());
    vcl::Screen->SetWindowManagerQuery([windowManager] { return windowManager; });
    CreateWindows();
    ShowLauncher();
    // The launcher takes index 0, so the overlap check also covers it, while the loop over opened
    // windows starts at 1.
    std::vector<vcl::TForm*> shown{program.mixControl};
    for (WindowKind k : kinds) {
      ASSERT_TRUE(vcl::ui::Click(Box(k)));
      ASSERT_NE(program.mixControl->windows[k], nullptr);
      shown.push_back(program.mixControl->windows[k]);
    }
    for (std::size_t i = 1; i < shown.size(); ++i) {
      if (windowManager) {
        // The model keeps its design place; the presentation gives the window none.
        EXPECT_EQ(shown[i]->Position(), vcl::poDefaultPosOnly) << shown[i]->Caption();
        continue;
      }
      const vcl::TRect a = shown[i]->BoundsRect();
      EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Right <= vcl::Screen->Width() && a.Bottom <= vcl::Screen->Height())
          << rect(shown[i]);
      for (std::size_t j = 0; j < i; ++j) {
        const vcl::TRect b = shown[j]->BoundsRect();
        // Two rectangles overlap when they cross on both axes. The comparisons are strict, so
        // windows that merely touch pass: a left edge at 100 against a right edge at 100 is no
        // overlap.
        EXPECT_FALSE(a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
            << rect(shown[i]) << " covers " << rect(shown[j]);
      }
    }
    // Once closed with a place in the file, the window opens there again.
    ASSERT_TRUE(vcl::ui::MoveWindow(shown[1], 30, 40));
    // The first click unticks the box and closes the window, which saves its place; the second
    // opens a new one.
    ASSERT_TRUE(vcl::ui::Click(Box(kinds[0])));
    Application->ProcessMessages();
    ASSERT_TRUE(vcl::ui::Click(Box(kinds[0])));
    vcl::TForm* again = program.mixControl->windows[kinds[0]];
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::make_pair(again->Left(), again->Top()), std::make_pair(30, 40));
    // A saved place wins in both passes, even where a window manager would otherwise choose.
    EXPECT_EQ(again->Position(), vcl::poDesigned);
    DestroyWindows();
  }
  // The query is set on the shared Screen object and would otherwise stay in force for later
  // tests.
  vcl::Screen->SetWindowManagerQuery(nullptr);
}

TEST_F(Launcher, ClosingAndReopeningFromTheTrayBringsBackTheSameWindowsAtTheirPlaces) {
  RegisterIoWindows();
  manager::testing::AddCard(1);
  CreateWindows();
  ShowLauncher();
  ASSERT_TRUE(vcl::ui::Click(Box(wkAdatInputs)));
  ASSERT_TRUE(vcl::ui::Click(Box(wkAdatOutputs)));
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->chkStayOnTop));
  auto* in = program.mixControl->Window<TfrmAdatInp>(wkAdatInputs);
  auto* out = program.mixControl->Window<TfrmAdatOut>(wkAdatOutputs);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  ASSERT_TRUE(vcl::ui::MoveWindow(in, 40, 50));
  ASSERT_TRUE(vcl::ui::ResizeWindow(in, 500, 400));
  ASSERT_TRUE(vcl::ui::MoveWindow(out, 300, 320));
  ASSERT_TRUE(vcl::ui::MoveWindow(program.mixControl, 700, 20));
  ASSERT_TRUE(vcl::ui::CloseWindow(program.mixControl));
  Application->ProcessMessages();
  // Closing hides the launcher but keeps the object, which is why program.mixControl can still be
  // used here, while the windows it opened are destroyed.
  EXPECT_FALSE(program.mixControl->Visible());
  EXPECT_EQ(program.mixControl->windows[wkAdatInputs], nullptr);
  EXPECT_EQ(program.mixControl->windows[wkAdatOutputs], nullptr);
  EXPECT_FALSE(program.mixControl->chkStayOnTop->Checked());
  EXPECT_NE(StateFile().find("[Zentam]"), std::string::npos);

  ShowLauncher();
  in = program.mixControl->Window<TfrmAdatInp>(wkAdatInputs);
  // The earlier pointers belong to destroyed windows, so both are fetched again.
  out = program.mixControl->Window<TfrmAdatOut>(wkAdatOutputs);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(in->Visible());
  EXPECT_EQ(std::make_tuple(in->Left(), in->Top(), in->Width(), in->Height()), std::make_tuple(40, 50, 500, 289))
      << "the width is kept, the height is the window's own";
  EXPECT_EQ(std::make_pair(out->Left(), out->Top()), std::make_pair(300, 320));
  EXPECT_EQ(std::make_pair(program.mixControl->Left(), program.mixControl->Top()), std::make_pair(700, 20));
  // Closing had cleared this box, so the tick must come from the saved state.
  EXPECT_TRUE(program.mixControl->chkStayOnTop->Checked());
  EXPECT_TRUE(in->TopMost());
  EXPECT_FALSE(program.mixControl->chkSettings->Checked()) << "the settings never reopen by themselves";
}

TEST_F(Launcher, TheProgramEndingAfterTheLauncherWasClosedKeepsTheWindowsItHadOpen) {
  RegisterIoWindows();
  CreateWindows();
  ShowLauncher();
  ASSERT_TRUE(vcl::ui::Click(Box(wkAdatInputs)));
  ASSERT_TRUE(vcl::ui::CloseWindow(program.mixControl));
  Application->ProcessMessages();
  std::string saved = StateFile();
  // The window was open when the launcher closed, so it is recorded as open although it closed
  // along with it.
  ASSERT_NE(saved.find("chkAdatInputs=1"), std::string::npos) << saved;
  // The session ends with the launcher hidden: its close changes nothing.
  EXPECT_EQ(program.mainWindow->Perform(WM_ENDSESSION, 1, 0), 0);
  EXPECT_TRUE(program.exitRequested);
  // Compares the whole text. A second save at this point, with no window open, would overwrite
  // chkAdatInputs=1 and lose the window for the next start.
  EXPECT_EQ(StateFile(), saved);

  // The next start reopens the window.
  DestroyWindows();
  // The factories outlive DestroyWindows, so they need no new registration, and no box is clicked:
  // showing the launcher reopens the window from the file.
  CreateWindows();
  ShowLauncher();
  EXPECT_NE(program.mixControl->windows[wkAdatInputs], nullptr);
}

TEST_F(Launcher, KeepsItsFixedSize) {
  CreateWindows();
  ShowLauncher();
  // The result is left unchecked on purpose, since what counts is the size afterwards.
  vcl::ui::ResizeWindow(program.mixControl, 400, 500);
  EXPECT_EQ(std::make_pair(program.mixControl->Width(), program.mixControl->Height()), std::make_pair(167, 195));
}

TEST_F(Launcher, AStateFileThatCannotBeWrittenIsReportedAndTheWindowsStillClose) {
  RegisterLogged();
  CreateWindows();
  ShowLauncher();
  Box(wkAnalogInputs)->SetChecked(true);
  // A folder where the file should be: nothing can be written there.
  ASSERT_EQ(mkdir((WindowsDirectory() + "/Nuvrelmix.ini").c_str(), 0700), 0);
  ASSERT_TRUE(vcl::ui::CloseWindow(program.mixControl));
  EXPECT_FALSE(program.mixControl->Visible());
  // The failed save must not stop the closing halfway: the launcher hides, the slot empties and
  // the window is destroyed, with a single box naming the file.
  EXPECT_EQ(program.mixControl->windows[wkAnalogInputs], nullptr);
  EXPECT_EQ(log.back(), "close analog in");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("Nuvrelmix.ini"), std::string::npos) << boxes.Boxes()[0].text;
}
