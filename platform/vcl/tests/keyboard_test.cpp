// The keyboard on a form: tab order over windowed controls and speed buttons,
// one focus at a time, Space on a speed button, a scroll box following the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vcl/tests/vcl_fixture.h"

namespace nuvrel::vcl {
namespace {

using testing::VclTest;

// Two cards' strips side by side in a scroll box too narrow for both: each
// strip holds a speed button above a check box above another speed button,
// and a third speed button beside the first.
class KeyboardTest : public VclTest {
 protected:
  // The strips start at 0 and 200 and are 100 wide, while the box is 150 wide, so the second one
  // begins outside the view. Tab orders are set explicitly for the windowed parts: button, then
  // box, and inside the box card 0 before card 1.
  void SetUp() override {
    VclTest::SetUp();
    form = new TForm(nullptr);
    form->SetName("frmKeys");
    form->SetBounds(0, 0, 300, 200);
    first = new TButton(form);
    first->SetName("btnFirst");
    first->SetParent(form);
    first->SetBounds(0, 0, 60, 20);
    first->SetTabOrder(0);
    box = new TScrollBox(form);
    box->SetName("ScrollBox");
    box->SetParent(form);
    box->SetBounds(0, 30, 150, 120);
    box->SetTabOrder(1);
    for (int card = 0; card < 2; ++card) {
      Strip& s = strips[card];
      s.panel = new TPanel(form);
      s.panel->SetName("pnStrip" + std::to_string(card));
      s.panel->SetParent(box);
      s.panel->SetBounds(card * 200, 0, 100, 100);
      s.panel->SetTabOrder(card);
      // Inserted out of reading order: the tab order follows the places.
      s.lower = NewButton(s.panel, "btnLower" + std::to_string(card), 10, 70);
      s.upper = NewButton(s.panel, "btnUpper" + std::to_string(card), 10, 5);
      s.beside = NewButton(s.panel, "btnBeside" + std::to_string(card), 50, 5);
      s.check = new TCheckBox(form);
      s.check->SetName("chk" + std::to_string(card));
      s.check->SetParent(s.panel);
      s.check->SetBounds(10, 40, 80, 17);
      s.check->SetTabStop(true);
    }
    form->Show();
    // Keys are sent to the form, so a form that is not active would make every later check
    // meaningless.
    ASSERT_TRUE(form->Active());
  }
  void TearDown() override {
    // Frees all controls along with the form, which owns them, and must come before the base
    // fixture is taken down.
    form->Free();
    VclTest::TearDown();
  }
  TSpeedButton* NewButton(TWinControl* parent, const std::string& name, int left, int top) {
    auto* b = new TSpeedButton(form);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(left, top, 23, 22);
    // Each button gets a group of its own, the first 1, the next 2, so pressing one never releases
    // another. Together with AllowAllUp a button then works as a switch: one press down, the next
    // up. The name is added only afterwards, which moves the number on.
    b->SetGroupIndex(1 + static_cast<int>(names.size()));
    b->SetAllowAllUp(true);
    b->SetTabStop(true);
    names.push_back(name);
    return b;
  }
  // The expected tab order: within a strip from top to bottom and then from left to right, so both
  // buttons at height 5 come first, then the check box at 40 and the lower button at 70.
  std::vector<TControl*> Focusable() const {
    std::vector<TControl*> all{first};
    for (const Strip& s : strips) all.insert(all.end(), {s.upper, s.beside, s.check, s.lower});
    return all;
  }
  // Collects every control that shows the focus, separated by commas. Comparing with a single name
  // therefore also proves that no second control shows it at the same time.
  std::string Focus() const {
    std::string shown;
    for (TControl* c : Focusable())
      if (c->ShowsFocus()) shown += (shown.empty() ? "" : ",") + c->Name();
    return shown;
  }

  struct Strip {
    TPanel* panel;
    TSpeedButton* upper;
    TSpeedButton* beside;
    TSpeedButton* lower;
    TCheckBox* check;
  };
  TForm* form = nullptr;
  TButton* first = nullptr;
  TScrollBox* box = nullptr;
  Strip strips[2];
  std::vector<std::string> names;
};

TEST_F(KeyboardTest, TabRunsCardByCardInReadingOrderWithOneFocusAtATime) {
  std::vector<TControl*> expected = Focusable();
  EXPECT_EQ(ui::TabOrder(form), expected);
  ASSERT_EQ(Focus(), "btnFirst");
  std::vector<std::string> forward;
  // Nine stops and nine presses, so the last one wraps round to the starting button. Shift+Tab
  // then wraps the other way, to the last stop.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(ui::KeyPress(form, VK_TAB));
    forward.push_back(Focus());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"btnUpper0", "btnBeside0", "chk0", "btnLower0", "btnUpper1",
                                                "btnBeside1", "chk1", "btnLower1", "btnFirst"}));
  ASSERT_TRUE(ui::KeyPress(form, VK_TAB, {ssShift}));
  EXPECT_EQ(Focus(), "btnLower1");
  // The form keeps the focus of a speed button apart from that of windowed controls. Only one of
  // the two may be set, so moving on to the check box clears this one again.
  EXPECT_EQ(form->FocusedGraphic(), strips[1].lower);
  EXPECT_EQ(form->ActiveControl(), nullptr) << "a speed button's focus is no windowed control's";
  ASSERT_TRUE(ui::KeyPress(form, VK_TAB, {ssShift}));
  EXPECT_EQ(Focus(), "chk1");
  EXPECT_EQ(form->FocusedGraphic(), nullptr);
}

// A window whose cards' controls share its sections numbers each card's
// controls: Tab then runs card by card over all sections.
TEST_F(KeyboardTest, TabGroupsRunOneAfterTheOther) {
  auto* section = new TPanel(form);
  section->SetParent(form);
  section->SetBounds(0, 160, 300, 30);
  section->SetTabOrder(2);
  TCheckBox* boxes[2];
  for (int card = 0; card < 2; ++card) {
    boxes[card] = new TCheckBox(form);
    boxes[card]->SetName("chkSection" + std::to_string(card));
    boxes[card]->SetParent(section);
    boxes[card]->SetBounds(card * 100, 5, 80, 17);
    boxes[card]->SetTabStop(true);
  }
  // The group set on a panel holds for the controls inside it. Everything else stays in the first
  // group, so boxes[0] comes before the whole second strip although its section lies after the
  // scroll box.
  strips[1].panel->SetTabGroup(1);
  boxes[1]->SetTabGroup(1);
  std::vector<TControl*> expected{first,           strips[0].upper, strips[0].beside, strips[0].check,
                                  strips[0].lower, boxes[0],        strips[1].upper,  strips[1].beside,
                                  strips[1].check, strips[1].lower, boxes[1]};
  EXPECT_EQ(ui::TabOrder(form), expected);
}

TEST_F(KeyboardTest, LeavingForASpeedButtonRunsTheExitHandlerAndOneThatKeepsTheFocusWins) {
  std::vector<std::string> events;
  strips[0].check->OnExit = [&](TObject*) { events.push_back("exit chk0"); };
  ASSERT_TRUE(ui::Focus(strips[0].check));
  ASSERT_TRUE(ui::KeyPress(form, VK_TAB));
  EXPECT_EQ(events, std::vector<std::string>{"exit chk0"});
  EXPECT_EQ(Focus(), "btnLower0");

  ASSERT_TRUE(ui::Focus(strips[0].check));
  // The handler takes the focus back while it is on its way to the speed button. The key still
  // counts as handled, but the focus must stay where the handler put it.
  strips[0].check->OnExit = [&](TObject*) { strips[0].check->SetFocus(); };
  ASSERT_TRUE(ui::KeyPress(form, VK_TAB));
  EXPECT_EQ(Focus(), "chk0");
}

// Space on a focused speed button does what a click of the mouse does: the
// same events in the same order, the same state afterwards.
TEST_F(KeyboardTest, SpaceOnASpeedButtonIsAClick) {
  // The button is captured by value because the parameter is gone once this returns; the log is
  // captured by reference and has to outlive the events.
  auto record = [](TSpeedButton* b, std::vector<std::string>& log) {
    b->OnMouseDown = [&log, b](TObject*, TMouseButton, TShiftState, int, int) {
      log.push_back("down pressed=" + std::to_string(b->Pressed()));
    };
    b->OnClick = [&log, b](TObject*) { log.push_back("click down=" + std::to_string(b->Down())); };
    b->OnMouseUp = [&log, b](TObject*, TMouseButton, TShiftState, int, int) {
      log.push_back("up down=" + std::to_string(b->Down()));
    };
  };
  std::vector<std::string> by_mouse, by_key;
  // Two buttons in the same starting state, one for the mouse and one for the key, so that both
  // logs begin from a button that is up.
  record(strips[0].upper, by_mouse);
  record(strips[1].upper, by_key);
  ASSERT_TRUE(ui::Click(strips[0].upper));
  form->FocusGraphic(strips[1].upper);
  ASSERT_TRUE(ui::KeyPress(form, VK_SPACE));
  EXPECT_FALSE(by_key.empty());
  EXPECT_EQ(by_key, by_mouse);
  EXPECT_TRUE(strips[1].upper->Down());
  EXPECT_EQ(Focus(), "btnUpper1") << "the mouse part of the press leaves the focus where it is";
  // The second press releases the button, which AllowAllUp permits.
  ASSERT_TRUE(ui::KeyPress(form, VK_SPACE));
  EXPECT_FALSE(strips[1].upper->Down());

  strips[1].upper->SetEnabled(false);
  EXPECT_FALSE(ui::KeyPress(form, VK_SPACE)) << "a disabled button takes no press";
}

// Focus reaching card 2's strip, scrolled out of view, scrolls it in first;
// going back to card 1 scrolls back.
TEST_F(KeyboardTest, FocusScrollsTheControlIntoView) {
  // Takes the control's left edge by way of screen coordinates into those of the box, so scrolling
  // is taken into account. Only the horizontal direction is tested.
  auto in_view = [&](TControl* c) {
    TPoint p = box->ScreenToClient(c->ClientToScreen({0, 0}));
    return p.X >= 0 && p.X + c->Width() <= box->ClientWidth();
  };
  ASSERT_FALSE(in_view(strips[1].upper));
  // From btnFirst, four stops of the first strip and then the first of the second make five
  // presses.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(ui::KeyPress(form, VK_TAB));
  ASSERT_EQ(Focus(), "btnUpper1");
  EXPECT_TRUE(in_view(strips[1].upper));
  EXPECT_GT(box->HorzScrollBar()->Position(), 0);
  ASSERT_TRUE(ui::KeyPress(form, VK_TAB));
  ASSERT_TRUE(ui::KeyPress(form, VK_TAB));
  EXPECT_EQ(Focus(), "chk1");
  EXPECT_TRUE(in_view(strips[1].check));
  // The check boxes reach from 10 to 90 and from 210 to 290, too far apart for a view 150 wide, so
  // showing one puts the other out of sight.
  ASSERT_TRUE(ui::Focus(strips[0].check));
  EXPECT_TRUE(in_view(strips[0].check));
  EXPECT_FALSE(in_view(strips[1].check));
}

TEST_F(KeyboardTest, ASpeedButtonIsATabStopOnlyWhenItsWindowMakesItOne) {
  auto* plain = new TSpeedButton(form);
  plain->SetParent(form);
  plain->SetBounds(200, 0, 23, 22);
  // Without SetTabStop a speed button is left out of the order; the buttons of the strips take
  // part because the fixture switches it on.
  EXPECT_FALSE(plain->TabStop());
  std::vector<TControl*> order = ui::TabOrder(form);
  EXPECT_EQ(std::find(order.begin(), order.end(), plain), order.end());
  plain->SetTabStop(true);
  order = ui::TabOrder(form);
  EXPECT_NE(std::find(order.begin(), order.end(), plain), order.end());
  // Both buttons keep their tab stop, yet being hidden or disabled takes them out of the order.
  strips[0].upper->SetVisible(false);
  strips[0].beside->SetEnabled(false);
  order = ui::TabOrder(form);
  EXPECT_EQ(std::find(order.begin(), order.end(), strips[0].upper), order.end()) << "hidden";
  EXPECT_EQ(std::find(order.begin(), order.end(), strips[0].beside), order.end()) << "disabled";
}

TEST_F(KeyboardTest, AFocusedSpeedButtonThatLeavesTheFormTakesTheFocusAlong) {
  form->FocusGraphic(strips[0].beside);
  strips[0].beside->Free();
  EXPECT_EQ(form->FocusedGraphic(), nullptr);
  form->FocusGraphic(strips[1].lower);
  // Freeing the panel takes its buttons along, so the focus must also be dropped when only the
  // parent is freed directly. The pointers in strips now dangle, so Focus() may not be called from
  // here on; the form is asked instead.
  strips[1].panel->Free();
  EXPECT_EQ(form->FocusedGraphic(), nullptr);
  // With no focus left, Tab starts again at the first stop.
  EXPECT_TRUE(ui::KeyPress(form, VK_TAB));
  EXPECT_EQ(form->ActiveControl(), first);
}

// The track bar's keys as on the platform: arrows a line, Page Up/Down a
// page, Home/End the ends; each change raises OnChange once, as a drag does.
TEST_F(KeyboardTest, TrackBarKeysMoveByLinePageAndToTheEnds) {
  auto* bar = new TTrackBar(form);
  bar->SetParent(form);
  bar->SetBounds(160, 0, 100, 30);
  bar->SetMax(20);
  bar->SetPageSize(5);
  // Set before the handler is attached, so this change is not counted.
  bar->SetPosition(10);
  int changes = 0;
  bar->OnChange = [&](TObject*) { ++changes; };
  ASSERT_TRUE(ui::Focus(bar));
  struct Case {
    WORD key;
    int position;
  };
  // The cases build on one another: each starts where the one before ended, for example 10, a page
  // to 15, a page back to 10, then the end at 20.
  for (Case c : {Case{VK_DOWN, 11}, {VK_UP, 10}, {VK_RIGHT, 11}, {VK_LEFT, 10}, {VK_NEXT, 15}, {VK_PRIOR, 10},
                 {VK_END, 20}, {VK_NEXT, 20}, {VK_HOME, 0}, {VK_PRIOR, 0}}) {
    int before = bar->Position();
    changes = 0;
    ASSERT_TRUE(ui::KeyPress(form, c.key));
    EXPECT_EQ(bar->Position(), c.position) << c.key;
    // At either end the key is still accepted, but the position stays at 20 or 0 and no change may
    // be reported.
    EXPECT_EQ(changes, c.position != before ? 1 : 0) << c.key;
  }
}

}  // namespace
}  // namespace nuvrel::vcl
