// The remover's window: its design, the removal it runs once when it is
// activated, and what it reports, driven headlessly with scripted boxes.
#include <gtest/gtest.h>

#include <functional>

#include "remover/glob.h"
#include "remover/mainf.h"
#include "remover/removal.h"
#include "remover/tests/boxes.h"
#include "remover/tests/machine.h"
#include "remover/tests/snapshot.h"
#include "user/msgbox.h"
#include "vcl/application.h"

namespace nuvrel::remover {
namespace {

using testing::Machine;
using vcl::Application;

// Scripted boxes that also note what the window showed when each box came up.
class WatchedBoxes : public user::testing::ScriptedMessageBoxes {
 public:
  // A copy of what the user would have seen, taken while the box is up, because the label and the
  // bar may move on before the test can look at them.
  struct Seen {
    std::string action;
    int progress;
  };
  // While this is null nothing is noted, so entries in seen line up with the boxes only if the
  // form is set before the removal runs.
  TfrmMain* form = nullptr;
  std::vector<Seen> seen;
  std::function<void()> onBox;

  // The window's state is noted before the hook runs, so whatever the hook does to the window
  // cannot change the record. The base class then stores the request and gives the scripted
  // answer.
  int Present(const user::MessageBoxRequest& request) override {
    if (form) seen.push_back({form->lbAction->Caption(), form->ProgressBar->Position()});
    if (onBox) onBox();
    return ScriptedMessageBoxes::Present(request);
  }
};

class RemoverWindowTest : public ::testing::Test {
 protected:
  // The title is set because the general error display uses it as the caption of its box.
  void SetUp() override { Application->SetTitle("Zentam Deinstallation"); }
  // Frees the window while the boxes and the machine still exist, since members are destroyed only
  // after TearDown. A test that frees the form itself has to reset the pointer, or it would be
  // freed twice.
  void TearDown() override {
    if (form) form->Free();
  }

  // Shows the window and lets the loop run what it posted.
  void ShowAndRun() {
    form = new TfrmMain(Application);
    boxes.form = form;
    // The directory has to be set before Show, because showing activates the window and activation
    // is what sets off the removal.
    form->SetSystemDirectory(ReadSystemDirectory());
    form->Show();
    Application->ProcessMessages();
  }

  Machine machine;
  WatchedBoxes boxes;
  TfrmMain* form = nullptr;
};

TEST_F(RemoverWindowTest, WindowIsTheSmallFixedProgressDialogCentredOnTheScreen) {
  form = new TfrmMain(Application);
  EXPECT_EQ(form->Caption(), "ZentamRemover");
  EXPECT_EQ(form->Width(), 275);
  EXPECT_EQ(form->Height(), 87);
  EXPECT_EQ(form->BorderIcons(), (vcl::TBorderIcons{vcl::biSystemMenu, vcl::biMinimize}));
  EXPECT_EQ(form->BorderStyle(), vcl::bsSingle);
  EXPECT_EQ(form->pnProgress->BevelOuter(), vcl::bvLowered);
  EXPECT_EQ(form->lbProgress->Caption(), "Progress of deinstallation process:");
  EXPECT_EQ(form->ProgressBar->Min(), 0);
  EXPECT_EQ(form->ProgressBar->Max(), 100);
  EXPECT_EQ(form->ProgressBar->Position(), 0);
  EXPECT_EQ(form->lbAction->Caption(), "");
  // Every control lies inside the window's client area.
  for (vcl::TControl* control : {static_cast<vcl::TControl*>(form->pnProgress)}) {
    EXPECT_LE(control->Left() + control->Width(), form->ClientWidth());
    EXPECT_LE(control->Top() + control->Height(), form->ClientHeight());
  }
  // These controls sit on the panel, so their positions are measured from its top edge and
  // compared with its height, not with the client area of the window.
  for (vcl::TControl* control :
       {static_cast<vcl::TControl*>(form->lbProgress), static_cast<vcl::TControl*>(form->ProgressBar),
        static_cast<vcl::TControl*>(form->lbAction)})
    EXPECT_LE(control->Top() + control->Height(), form->pnProgress->Height()) << control->Name();

  form->SetSystemDirectory(ReadSystemDirectory());
  form->Show();
  // Centring is checked after Show, in whole pixels: on a screen 1024 wide, (1024 - 275) / 2 gives
  // 374.
  EXPECT_EQ(form->Left(), (vcl::Screen->Width() - 275) / 2);
  EXPECT_EQ(form->Top(), (vcl::Screen->Height() - 87) / 2);
  // Lets the removal that Show set off run to its end before TearDown frees the window.
  Application->ProcessMessages();
}

TEST_F(RemoverWindowTest, ARemovalRunsThroughToReadyAndTheAnswerDecidesTheRestart) {
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer);
    machine.LayDownInstallation();
    boxes.Answer(answer);
    // The list of boxes grows over both rounds, so the new box is found from the old size: index 0
    // in the first round, 1 in the second. The seen list is emptied after each round and is read
    // at 0 both times.
    const std::size_t first = boxes.Boxes().size();
    ShowAndRun();

    ASSERT_EQ(boxes.Boxes().size(), first + 1);
    EXPECT_TRUE(testing::IsBox(boxes.Boxes()[first], testing::RestartBox()));
    EXPECT_EQ(boxes.seen[0].action, "Ready.");
    EXPECT_EQ(boxes.seen[0].progress, 100);
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->Completed());
    EXPECT_EQ(form->RestartRequested(), answer == IDYES);

    for (const auto& key : Machine::InstalledKeys()) EXPECT_FALSE(Machine::KeyExists(key.root, key.path)) << key.path;
    for (const auto& key : Machine::NeighbourKeys()) EXPECT_TRUE(Machine::KeyExists(key.root, key.path)) << key.path;
    for (const std::string& file : machine.InstalledFiles()) EXPECT_FALSE(Machine::Exists(file)) << file;
    for (const std::string& file : machine.NeighbourFiles()) EXPECT_TRUE(Machine::Exists(file)) << file;
    EXPECT_EQ(Machine::Read(machine.InWindows("system.ini")),
              "[boot]\r\ndrivers=mmsystem.dll\r\n[drivers]\r\nwave=Nuvrel.DRV\r\n[Nuvrel.DRV]\r\nKeep=1\r\n"
              "[NuvrelX]\r\nKeep=1\r\n");
    EXPECT_EQ(Machine::Read(machine.InWindows("control.ini")), "[MMCPL]\r\nOther=other.cpl\r\n");

    form->Free();
    // Tells TearDown that there is nothing left to free if the next round stops before it makes a
    // new window.
    form = nullptr;
    boxes.seen.clear();
  }
}

TEST_F(RemoverWindowTest, AMachineWithoutTheInstallationRunsToReadyWithoutAnyOtherBox) {
  // No answer is scripted, so the question gets its default button, which is why a restart counts
  // as requested at the end.
  ShowAndRun();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(testing::IsBox(boxes.Boxes()[0], testing::RestartBox()));
  EXPECT_EQ(form->lbAction->Caption(), "Ready.");
  EXPECT_TRUE(form->Completed());
  EXPECT_EQ(boxes.Boxes()[0].defaultButton, IDYES);  // unanswered, the question restarts
  EXPECT_TRUE(form->RestartRequested());
}

TEST_F(RemoverWindowTest, ARegistryKeyThatStaysStopsTheRemovalBeforeAnyFileOrIniIsTouched) {
  machine.LayDownInstallation();
  registry::testing::FailDeletionOf(HKEY_CURRENT_USER, "SOFTWARE\\Orvalen\\ASIO\\Orvalen Zentam");
  auto before = testing::Snapshot(machine.Windows());
  // SYSTEM.REG is left out of the comparison because the local machine's keys are deleted before
  // the failing key is reached. USER.REG stays in, so the current user's registry must be
  // unchanged.
  before.erase(machine.InWindows("SYSTEM.REG"));
  ShowAndRun();

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(testing::IsBox(boxes.Boxes()[0], testing::RemoveErrorBox("Could not remove registry entry "
                                                                       "SOFTWARE\\Orvalen\\ASIO\\Orvalen Zentam.")));
  EXPECT_EQ(boxes.seen[0].action, "Error.");
  EXPECT_EQ(boxes.seen[0].progress, 0);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Completed());
  EXPECT_FALSE(form->RestartRequested());

  // The machine's registry of the local machine lost its part; nothing else moved.
  auto after = testing::Snapshot(machine.Windows());
  after.erase(machine.InWindows("SYSTEM.REG"));
  EXPECT_EQ(after, before);
}

TEST_F(RemoverWindowTest, PrivateDriverFilesThatStayGiveOneInformationBoxAndTheRemovalGoesOn) {
  machine.LayDownInstallation();
  for (const std::string& file :
       {machine.InSystem("nuvreld.rbt"), machine.InSystem("nuvrela.rbt"), machine.InWindows("Nuvrelmix.ini")})
    Machine::MakeReadOnly(file);
  // Answers are used in order: the first closes the information box, the second declines the
  // restart.
  boxes.Answer(IDOK);
  boxes.Answer(IDNO);
  ShowAndRun();

  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_TRUE(testing::IsBox(boxes.Boxes()[0], testing::DriverFilesBox()));
  EXPECT_TRUE(testing::IsBox(boxes.Boxes()[1], testing::RestartBox()));
  // The box comes up while the step is still current, before the label and the bar move on. Three
  // files stayed, but they share one box and are counted in FailedFiles.
  EXPECT_EQ(boxes.seen[0].action, "Deleting private driver files ... ");
  EXPECT_EQ(boxes.seen[0].progress, 60);
  EXPECT_EQ(form->FailedFiles(), 3);
  EXPECT_EQ(boxes.seen[1].action, "Ready.");
  // This file belongs to a later step, so its absence proves that the removal carried on after the
  // box.
  EXPECT_FALSE(Machine::Exists(machine.InWindows("inf/oem3.inf")));
}

TEST_F(RemoverWindowTest, ASetupInformationFileThatStaysStopsTheRemovalWithError5) {
  machine.LayDownInstallation();
  Machine::MakeReadOnly(machine.InWindows("inf/oem3.inf"));
  ShowAndRun();

  // A single box also means that the restart question was not asked after the error.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(testing::IsBox(boxes.Boxes()[0], testing::RemoveErrorBox("Could not delete .inf file(s).")));
  EXPECT_EQ(boxes.seen[0].action, "Error.");
  EXPECT_EQ(boxes.seen[0].progress, 80);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Completed());
  // Steps already done stay done, and the file that stays keeps no other
  // setup information file from going.
  EXPECT_FALSE(Machine::Exists(machine.InSystem("Nuvrel.VXD")));
  EXPECT_TRUE(Machine::Exists(machine.InWindows("inf/oem3.inf")));
  EXPECT_FALSE(Machine::Exists(machine.InWindows("inf/other/Zentam.inf")));
}

// The ini exception is not a removal error, so it bypasses the window's own error text. The box
// therefore lacks the usual prefix, and the label still names the step instead of showing
// "Error.".
TEST_F(RemoverWindowTest, ASystemIniThatCannotBeWrittenGoesToTheGeneralErrorDisplayAndClosesTheWindow) {
  machine.LayDownInstallation();
  Machine::MakeReadOnly(machine.InWindows("system.ini"));
  const std::string control = Machine::Read(machine.InWindows("control.ini"));
  ShowAndRun();

  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const auto& box = boxes.Boxes()[0];
  EXPECT_EQ(box.caption, "Zentam Deinstallation");
  EXPECT_EQ(box.icon, MB_ICONERROR);
  EXPECT_NE(box.text.find("system.ini"), std::string::npos) << box.text;
  EXPECT_EQ(box.text.find("Error while removing"), std::string::npos) << box.text;
  EXPECT_EQ(boxes.seen[0].action, "Updating system.ini ... ");
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Completed());
  // control.ini comes after system.ini in the removal, so it must be untouched when the earlier
  // step fails.
  EXPECT_EQ(Machine::Read(machine.InWindows("control.ini")), control);
}

TEST_F(RemoverWindowTest, TheRemovalRunsOnceHoweverOftenTheWindowIsActivated) {
  machine.LayDownInstallation();
  // One file that stays is enough to bring up the information box, which gives the test a moment
  // in the middle of the removal to activate the window again.
  Machine::MakeReadOnly(machine.InSystem("nuvrela.rbt"));
  int activations = 0;
  form = new TfrmMain(Application);
  // The form's own handler is kept and called from the counting one, so the window behaves as
  // usual while activations are counted.
  auto activate = form->OnActivate;
  form->OnActivate = [&](vcl::TObject* sender) {
    ++activations;
    activate(sender);
  };
  // While the information box is up (the steps let messages through), the
  // window is activated once more.
  boxes.onBox = [&] {
    // Show makes the count 1 and the second Activate makes it 2, so the information box adds the
    // third. At the final question the count is 3 and the hook returns, which gives exactly the
    // three activations expected below.
    if (activations > 2) return;
    form->Deactivate();
    form->Activate();
  };
  boxes.form = form;
  form->SetSystemDirectory(ReadSystemDirectory());
  form->Show();
  form->Deactivate();
  form->Activate();
  Application->ProcessMessages();
  // A second pass, so that anything the later activations might have posted gets its chance to run
  // and would show up as extra boxes.
  Application->ProcessMessages();

  EXPECT_EQ(activations, 3);
  ASSERT_EQ(boxes.Boxes().size(), 2u);  // the information box and the final question, once each
  EXPECT_TRUE(testing::IsBox(boxes.Boxes()[0], testing::DriverFilesBox()));
  EXPECT_TRUE(testing::IsBox(boxes.Boxes()[1], testing::RestartBox()));
}

}  // namespace
}  // namespace nuvrel::remover
