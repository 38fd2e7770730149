// The demo form: it loads from its embedded design, lays itself out and every
// control reacts when used.
#include <gtest/gtest.h>

#include <chrono>

#include "user/clock.h"
#include "user/icons.h"
#include "user/menus.h"
#include "vcl/demo/demo_form.h"
#include "vcl/tests/vcl_fixture.h"

namespace nuvrel::vcl {
namespace {

using demo::TfrmDemo;
using testing::RecordingPresentation;
using testing::VclTest;

class DemoTest : public VclTest {
 protected:
  // The log is cleared after Show, so whatever loading and showing write to it cannot reach the
  // exact log comparisons in the tests.
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TfrmDemo(nullptr);
    form_->Show();
    form_->log.clear();
  }
  // The form goes first, while the base fixture it was built under is still set up.
  void TearDown() override {
    form_->Free();
    VclTest::TearDown();
  }
  TfrmDemo* form_ = nullptr;
};

TEST_F(DemoTest, LoadsEveryKindOfControlAndLaysThemOut) {
  TfrmDemo& f = *form_;
  for (TComponent* c : std::vector<TComponent*>{f.pnTop, f.lbTitle, f.shLed, f.imgLogo, f.pnBottom, f.lbStatus,
                                                f.btnOk, f.btnCancel, f.pages, f.tabControls, f.sbOne, f.sbTwo,
                                                f.sbThree, f.bvLine, f.chkLed, f.grpColour, f.rbGreen, f.rbRed,
                                                f.edRate, f.boxRate, f.tckLevel, f.barLevel, f.tabStrips,
                                                f.sbxStrips, f.tmrBlink, f.pmDemo, f.miReset, f.miBlink})
    ASSERT_NE(c, nullptr);
  EXPECT_EQ(f.Width(), 400 + kFormFrameWidth);
  // The three aligned areas share the client area without gaps. The top panel takes rows 0 to 41,
  // the bottom panel starts at 293, and the pages get what is left: 293 - 41 = 252 rows. Changing
  // the height of either panel moves the numbers of the other checks too.
  EXPECT_EQ(f.pnTop->BoundsRect(), Bounds(0, 0, 400, 41));
  EXPECT_EQ(f.pnBottom->BoundsRect(), Bounds(0, 293, 400, 37));
  EXPECT_EQ(f.pages->BoundsRect(), Bounds(0, 41, 400, 252));
  EXPECT_EQ(f.tabControls->BoundsRect(), f.pages->AlignRect());
  EXPECT_TRUE(f.tabControls->Visible());
  EXPECT_FALSE(f.tabStrips->Visible());
  EXPECT_EQ(f.sbxStrips->BoundsRect(), Bounds(0, 0, f.tabStrips->Width(), f.tabStrips->Height()));
  EXPECT_EQ(f.lbTitle->Width(), TextWidth(*f.lbTitle->Font(), "Zentam"));
  EXPECT_EQ(f.lbTitle->Font()->Name(), "Arial");
  EXPECT_EQ(f.rbGreen->Caption(), "&Grün");
  EXPECT_EQ(f.boxRate->SelectedText(), "44100");
  EXPECT_FALSE(f.imgLogo->Picture()->Empty());
  // A PNG stream starts with one non-text byte followed by the letters PNG, so the comparison
  // skips index 0.
  EXPECT_EQ(f.imgLogo->Picture()->Data().substr(1, 3), "PNG");
  EXPECT_EQ(f.pmDemo->Items()->Count(), 3);
  EXPECT_EQ(f.PopupMenu(), f.pmDemo);
  EXPECT_EQ(f.ActiveControl(), f.pages) << "the first tab stop has the focus";
  EXPECT_EQ(f.lbStatus->Caption(), "Bereit");
}

TEST_F(DemoTest, ControlsReactToTheUser) {
  TfrmDemo& f = *form_;
  ui::Click(f.sbThree);
  EXPECT_TRUE(f.sbThree->Down());
  EXPECT_FALSE(f.sbOne->Down());
  EXPECT_EQ(f.lbStatus->Caption(), "Taste 3");

  // The order matters here: the lamp is switched on while green is the chosen colour, and picking
  // red afterwards recolours it without another click on the box.
  ui::Click(f.chkLed);
  EXPECT_EQ(f.shLed->Brush()->Color(), clLime);
  ui::Click(f.rbRed);
  EXPECT_EQ(f.shLed->Brush()->Color(), clRed);
  EXPECT_FALSE(f.rbGreen->Checked());

  ui::MoveTrackBar(f.tckLevel, 8);
  EXPECT_EQ(f.barLevel->Position(), 8);

  ui::PickItem(f.boxRate, 2);
  EXPECT_EQ(f.lbStatus->Caption(), "Rate: 96000");

  // Typing three characters gives a single edRateChange in the log compared at the end, so the
  // helper enters the text as one change.
  ui::TypeText(f.edRate, "abc");
  EXPECT_EQ(f.lbStatus->Caption(), "Eingabe: abc");
  ui::Focus(f.boxRate);  // leaving the field checks it
  EXPECT_EQ(f.edRate->Color(), clRed);

  EXPECT_TRUE(ui::ChooseTab(f.pages, 1));
  EXPECT_TRUE(f.tabStrips->Visible());
  EXPECT_FALSE(f.tabControls->Visible());
  EXPECT_EQ(f.lbStatus->Caption(), "Seite: Karten");
  EXPECT_FALSE(ui::Click(f.chkLed)) << "controls of a hidden page take no clicks";
  // The strips are 3 * 135 = 405 wide, so the furthest position is 405 - 388 = 17, and the request
  // for 135 stops there. The last strip then starts at 270 - 17 = 253 and ends at 253 + 135 = 388,
  // the right edge of the box.
  EXPECT_TRUE(ui::ScrollHorizontally(f.sbxStrips, 135));
  // Three strips of 135 in a box 388 wide: scrolling stops where the last strip ends.
  EXPECT_EQ(f.sbxStrips->ClientWidth(), 388);
  EXPECT_EQ(f.sbxStrips->HorzScrollBar()->Position(), 405 - 388);
  auto* last = f.sbxStrips->FindChildControl("pnStrip3");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Left() + last->Width(), 388);

  // The comparison is exact, so it also proves what stayed quiet: unchecking rbGreen, the refused
  // click on the hidden page and the scrolling add no entries.
  EXPECT_EQ(f.log, (std::vector<std::string>{"sbClick sbThree", "chkLedClick", "rbColourClick rbRed", "tckLevelChange",
                                             "boxRateChange", "edRateChange", "edRateExit", "pagesChange"}));
}

TEST_F(DemoTest, PopupMenuAndTimerWork) {
  TfrmDemo& f = *form_;
  nuvrel::user::testing::ManualClock clock;
  nuvrel::user::testing::ScriptedMenus menus;
  menus.Choose(f.miBlink->Command());
  EXPECT_EQ(f.pmDemo->Popup(50, 60, f.Handle()), f.miBlink);
  ASSERT_EQ(menus.TrackedMenus().size(), 1u);
  const auto& entries = menus.TrackedMenus()[0].entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text, "&Zurücksetzen");
  EXPECT_TRUE(entries[1].separator());
  EXPECT_TRUE(f.tmrBlink->Running());
  EXPECT_TRUE(f.miBlink->Checked());

  // Each 500 ms step brings one tick, and each tick flips the box: on after the first, off after
  // the second. The tick's effect is checked only after the messages have been processed.
  clock.Advance(std::chrono::milliseconds(500));
  Application->ProcessMessages();
  EXPECT_TRUE(f.chkLed->Checked());
  clock.Advance(std::chrono::milliseconds(500));
  Application->ProcessMessages();
  EXPECT_FALSE(f.chkLed->Checked());

  // Resetting undoes both effects of the blink entry, the running timer and the check mark.
  menus.Choose(f.miReset->Command());
  f.pmDemo->Popup(0, 0);
  EXPECT_FALSE(f.tmrBlink->Running());
  EXPECT_FALSE(f.miBlink->Checked());
  menus.Choose(0);  // dismissed
  EXPECT_EQ(f.pmDemo->Popup(0, 0), nullptr);
}

TEST_F(DemoTest, EnterClosesItModallyWithOk) {
  // ShowModal refuses a form that is already visible, so the form from SetUp is hidden first. The
  // log is cleared after that, leaving only what the modal run records.
  form_->Hide();
  form_->log.clear();
  // ShowModal does not return until the dialog ends, so the key press is queued beforehand and
  // runs inside its loop.
  ui::Later([this] { ui::KeyPress(form_, VK_RETURN); });
  EXPECT_EQ(form_->ShowModal(), mrOk);
  EXPECT_EQ(form_->log, (std::vector<std::string>{"btnOkClick", "FormClose"}));
}

TEST_F(DemoTest, EveryControlGetsAViewFromAPresentation) {
  RecordingPresentation presentation;
  // The form from SetUp was shown before this presentation existed, so a second one is built and
  // shown under it.
  auto* second = new TfrmDemo(nullptr);
  second->Show();
  int controls = 0;
  for (int i = 0; i < second->ComponentCount(); ++i) {
    // The cast skips components that are not controls, such as the timer and the popup menu. The
    // 27 are the 24 controls named in the first test plus the three strips. The form is not one of
    // its own components, so its view is checked separately.
    auto* control = dynamic_cast<TControl*>(second->Components(i));
    if (!control) continue;
    ++controls;
    EXPECT_NE(control->View(), nullptr) << control->Name();
  }
  EXPECT_EQ(controls, 27);
  EXPECT_NE(second->View(), nullptr);
  second->Free();
}

}  // namespace
}  // namespace nuvrel::vcl
