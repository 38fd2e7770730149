// The event rules of the standard controls: which changes, from code or by the
// user, run which handlers.
#include <gtest/gtest.h>

#include <functional>

#include "vcl/tests/vcl_fixture.h"

namespace nuvrel::vcl {
namespace {

using testing::VclTest;

// A shown form with a panel holding the controls of one test, and a log of
// the handlers that ran.
class EventsTest : public VclTest {
 protected:
  // The form is shown before any control is added, so what a test adds joins a visible form and
  // can be clicked at once.
  void SetUp() override {
    VclTest::SetUp();
    form_ = new TForm(nullptr);
    form_->SetName("frmEvents");
    panel_ = new TPanel(form_);
    panel_->SetParent(form_);
    form_->Show();
  }
  // The controls belong to the form, so freeing it frees them as well. Their handlers refer to
  // this fixture, which is still alive at that point.
  void TearDown() override {
    form_->Free();
    VclTest::TearDown();
  }
  // Ownership and placement are separate: the form owns the control and will free it, while the
  // panel is its parent and decides its radio group and whether it is enabled. The click handler
  // reads the name from the sender when it runs. A test that needs other events adds its own
  // handlers on top.
  template <typename T>
  T* Add(const std::string& name) {
    auto* c = new T(form_);
    c->SetName(name);
    c->SetParent(panel_);
    c->OnClick = [this](TObject* s) { log_.push_back(static_cast<TComponent*>(s)->Name() + ".click"); };
    return c;
  }
  // Entries are joined by single spaces in the order they ran, and an empty log gives an empty
  // string, which is how the quiet cases are written.
  std::string Log() const {
    std::string out;
    for (const auto& entry : log_) out += (out.empty() ? "" : " ") + entry;
    return out;
  }

  TForm* form_ = nullptr;
  TPanel* panel_ = nullptr;
  std::vector<std::string> log_;
};

// One rule as data: the action drives the prepared controls, and the log must match in full, so an
// extra handler run fails as surely as a missing one. The name becomes part of the test name and
// must therefore be unique and consist of letters and digits.
struct RuleCase {
  const char* name;
  std::function<void(TCheckBox*, std::vector<TRadioButton*>&, std::vector<TSpeedButton*>&)> action;
  const char* log;  // handlers that ran, in order
};

class EventRulesTest : public EventsTest, public ::testing::WithParamInterface<RuleCase> {};

// Every case gets the same set of fresh controls, whichever of them it uses, so one signature fits
// all actions.
TEST_P(EventRulesTest, RunsTheHandlersThePlatformRuns) {
  auto* box = Add<TCheckBox>("chk");
  std::vector<TRadioButton*> radios{Add<TRadioButton>("rb1"), Add<TRadioButton>("rb2"), Add<TRadioButton>("rb3")};
  std::vector<TSpeedButton*> speed{Add<TSpeedButton>("sb1"), Add<TSpeedButton>("sb2")};
  // A shared group index other than zero makes the two buttons exclude each other. The width of 20
  // matters to the case that releases the mouse at x = 50, which has to lie outside the button.
  for (auto* b : speed) {
    b->SetGroupIndex(1);
    b->SetWidth(20);
  }
  // A radio button of another parent is another group.
  auto* other_panel = new TPanel(form_);
  other_panel->SetParent(form_);
  auto* other = new TRadioButton(form_);
  other->SetParent(other_panel);
  // This button is made without Add and has no click handler, so checking it here leaves the log
  // empty for the action.
  other->SetChecked(true);
  GetParam().action(box, radios, speed);
  EXPECT_EQ(Log(), GetParam().log);
  EXPECT_TRUE(other->Checked()) << "groups end at their parent";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, EventRulesTest,
    ::testing::Values(
        RuleCase{"CheckBoxFromCodeRunsOnClickWhenTheStateChanges",
                 [](TCheckBox* box, auto&, auto&) {
                   // Three assignments give two entries: the second one finds the box already
                   // checked and runs nothing.
                   box->SetChecked(true);
                   box->SetChecked(true);
                   box->SetChecked(false);
                 },
                 "chk.click chk.click"},
        RuleCase{"CheckBoxClickTogglesThenRunsOnClick",
                 [](TCheckBox* box, auto&, auto&) {
                   ui::Click(box);
                   EXPECT_TRUE(box->Checked());
                   ui::Click(box);
                   EXPECT_FALSE(box->Checked());
                 },
                 "chk.click chk.click"},
        RuleCase{"RadioFromCodeUnchecksSiblingsQuietly",
                 [](TCheckBox*, std::vector<TRadioButton*>& r, auto&) {
                   // Five things happen and two are logged. Checking r[0] and then r[1] each run
                   // the handler of the button being checked. The release of r[0], the repeated
                   // assignment and the final unchecking of r[1] are quiet.
                   r[0]->SetChecked(true);
                   r[1]->SetChecked(true);
                   EXPECT_FALSE(r[0]->Checked());
                   r[1]->SetChecked(true);
                   r[1]->SetChecked(false);
                 },
                 "rb1.click rb2.click"},
        RuleCase{"RadioClickChecksOnlyWhenUnchecked",
                 [](TCheckBox*, std::vector<TRadioButton*>& r, auto&) {
                   // The second click finds the button already checked, so it neither releases it
                   // nor runs the handler again.
                   ui::Click(r[2]);
                   ui::Click(r[2]);
                   EXPECT_TRUE(r[2]->Checked());
                 },
                 "rb3.click"},
        RuleCase{"SpeedButtonDownFromCodeReleasesTheGroupSilently",
                 [](TCheckBox*, auto&, std::vector<TSpeedButton*>& s) {
                   // Unlike a check box, a speed button runs no handler when its state is set from
                   // code, although the group rule still applies.
                   s[0]->SetDown(true);
                   s[1]->SetDown(true);
                   EXPECT_FALSE(s[0]->Down());
                   EXPECT_TRUE(s[1]->Down());
                 },
                 ""},
        RuleCase{"SpeedButtonClickDownsItThenRunsOnClick",
                 [](TCheckBox*, auto&, std::vector<TSpeedButton*>& s) {
                   // All three clicks are logged, including the last one, which changes no state.
                   // A handler must therefore not take a click as proof that Down has changed.
                   ui::Click(s[0]);
                   EXPECT_TRUE(s[0]->Down());
                   ui::Click(s[1]);
                   EXPECT_TRUE(s[1]->Down());
                   EXPECT_FALSE(s[0]->Down());
                   ui::Click(s[1]);
                   EXPECT_TRUE(s[1]->Down()) << "without AllowAllUp the down button stays down";
                 },
                 "sb1.click sb2.click sb2.click"},
        RuleCase{"SpeedButtonWithAllowAllUpReleasesOnClick",
                 [](TCheckBox*, auto&, std::vector<TSpeedButton*>& s) {
                   // The first click puts the button down and the second lets it up again, which
                   // leaves the group with no button down. Both clicks run the handler.
                   s[0]->SetAllowAllUp(true);
                   ui::Click(s[0]);
                   ui::Click(s[0]);
                   EXPECT_FALSE(s[0]->Down());
                   EXPECT_FALSE(s[1]->Down());
                 },
                 "sb1.click sb1.click"},
        RuleCase{"SpeedButtonReleasedOutsideDoesNothing",
                 [](TCheckBox*, auto&, std::vector<TSpeedButton*>& s) {
                   // The press lands inside the button and the release at x = 50 lies beyond its
                   // width of 20, so the press is dropped without a change of state or a click.
                   ui::MouseDown(s[0], 5, 5);
                   ui::MouseUp(s[0], 50, 5);
                   EXPECT_FALSE(s[0]->Down());
                 },
                 ""},
        RuleCase{"DisabledControlsTakeNoClicks",
                 [](TCheckBox* box, std::vector<TRadioButton*>& r, auto&) {
                   // The box is tried first, while only its own flag is off. Then the shared panel
                   // is disabled: the radio button's own flag is never touched, yet it takes no
                   // clicks either.
                   box->SetEnabled(false);
                   EXPECT_FALSE(ui::Click(box));
                   r[0]->Parent()->SetEnabled(false);
                   EXPECT_FALSE(ui::Click(r[0]));
                   EXPECT_FALSE(box->Checked());
                 },
                 ""}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A descendant hooking assignments of Down, as the bilingual speed button does.
class HookedSpeedButton : public TSpeedButton {
 public:
  using TSpeedButton::TSpeedButton;
  // The count goes up before the base runs, so assignments that change nothing are counted too.
  void SetDown(bool value) override {
    ++assignments;
    TSpeedButton::SetDown(value);
  }
  int assignments = 0;
};

TEST_F(EventsTest, ASpeedButtonsOwnClickDoesNotGoThroughTheDownWriterOfDescendants) {
  auto* a = Add<HookedSpeedButton>("a");
  auto* b = Add<HookedSpeedButton>("b");
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  // These two clicks put a down, then put b down and release a, three changes of state in all.
  // None of them goes through the virtual setter, so the sum of both counters stays at zero.
  ui::Click(a);
  ui::Click(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(a->assignments + b->assignments, 0);
  // An assignment from code does reach the override, and it releases b without a click, so the log
  // below still holds just the two clicks.
  a->SetDown(true);
  EXPECT_EQ(a->assignments, 1);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(Log(), "a.click b.click");
}

TEST_F(EventsTest, TrackBarRunsOnChangeForEachRealMoveAndKeepsWithinItsRange) {
  auto* bar = Add<TTrackBar>("tck");
  // The range is set before the handler is attached, so any move it causes is not counted.
  bar->SetMin(1);
  bar->SetMax(100);
  int changes = 0;
  bar->OnChange = [&](TObject*) { ++changes; };
  struct Step {
    int set;
    int position;
    int changes;
  };
  // Each step gives the value set, the position expected and the running total of changes. 60
  // moves the thumb, the second 60 does not, 500 is cut to 100, -3 is raised to 1, and the last 1
  // is where the thumb already stands.
  for (const Step& s : {Step{60, 60, 1}, Step{60, 60, 1}, Step{500, 100, 2}, Step{-3, 1, 3}, Step{1, 1, 3}}) {
    bar->SetPosition(s.set);
    EXPECT_EQ(bar->Position(), s.position);
    EXPECT_EQ(changes, s.changes);
  }
  EXPECT_TRUE(ui::MoveTrackBar(bar, 42));
  EXPECT_EQ(bar->Position(), 42);
  EXPECT_EQ(changes, 4);
  bar->SetMax(30);  // the thumb follows a shrinking range
  EXPECT_EQ(bar->Position(), 30);
  // Being pulled from 42 to 30 is a real move, so it counts as the fifth change although nobody
  // set the position.
  EXPECT_EQ(changes, 5);
}

TEST_F(EventsTest, ComboBoxChangesFromCodeAreQuietAndPicksRunOnChange) {
  auto* combo = Add<TComboBox>("box");
  combo->SetStyle(csDropDownList);
  combo->Items()->SetItems({"44100", "48000", "96000"});
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  // Selecting from code updates the text at once but leaves OnChange alone, so code that relies on
  // the handler must call it itself.
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->SelectedText(), "48000");
  EXPECT_EQ(changes, 0);
  // With three entries the valid indexes end at 2, so 3 is the first one out of range. The
  // exception comes before the selection is touched.
  EXPECT_THROW(combo->SetItemIndex(3), ERangeError);
  EXPECT_EQ(combo->ItemIndex(), 1) << "a bad index changes nothing";
  EXPECT_TRUE(ui::PickItem(combo, 2));
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
  ui::PickItem(combo, 2);
  EXPECT_EQ(changes, 1) << "picking the selected entry again changes nothing";
  // The selection does not slide to a neighbour when its entry is deleted. It becomes -1, which
  // means nothing is selected.
  combo->Items()->Delete(2);
  EXPECT_EQ(combo->ItemIndex(), -1) << "the selected entry went away";
}

TEST_F(EventsTest, EditRunsOnChangeForEveryChangeOfItsText) {
  auto* edit = Add<TEdit>("ed");
  std::vector<std::string> seen;
  // The handler stores what the control reports at that moment, which shows that the new text is
  // already in place when OnChange runs.
  edit->OnChange = [&](TObject*) { seen.push_back(edit->Text()); };
  edit->SetText("44100");
  edit->SetText("44100");
  EXPECT_TRUE(ui::TypeText(edit, "48000"));
  // Setting the limit leaves the longer text in the field and reports no change. The limit acts on
  // the next input: 12345 replaces the old text, is cut to 123 and arrives as one change.
  edit->SetMaxLength(3);
  ui::TypeText(edit, "12345");
  EXPECT_EQ(seen, (std::vector<std::string>{"44100", "48000", "123"}));
}

TEST_F(EventsTest, FocusMovesRunExitThenEnter) {
  auto* a = Add<TEdit>("a");
  auto* b = Add<TButton>("b");
  // The handlers capture the control by value, because the loop variable is gone by the time they
  // run.
  for (TWinControl* c : std::vector<TWinControl*>{a, b}) {
    c->OnEnter = [this, c](TObject*) { log_.push_back(c->Name() + ".enter"); };
    c->OnExit = [this, c](TObject*) { log_.push_back(c->Name() + ".exit"); };
  }
  // Giving a the focus logs its own enter event, which is cleared so that only the move to b is
  // compared.
  ui::Focus(a);
  log_.clear();
  ui::Click(b);  // a press on a button takes the focus first
  EXPECT_EQ(Log(), "a.exit b.enter b.click");
  EXPECT_TRUE(b->Focused());
}

TEST_F(EventsTest, MouseCaptureKeepsMovesAtTheControlThatGotTheButton) {
  auto* knob = Add<TPanel>("knob");
  auto* other = Add<TPanel>("other");
  knob->SetBounds(10, 100, 24, 14);
  other->SetBounds(100, 0, 50, 50);
  std::vector<std::string> moves;
  knob->OnMouseMove = [&](TObject*, TShiftState shift, int x, int y) {
    moves.push_back(std::to_string(x) + "," + std::to_string(y) + (shift.Contains(ssLeft) ? " left" : ""));
  };
  other->OnMouseMove = [&](TObject*, TShiftState, int, int) { moves.push_back("other"); };
  // Pressing the button starts the capture, and from here on moves go to the knob whichever
  // control they are aimed at.
  ui::MouseDown(knob, 5, 7);
  EXPECT_EQ(ui::CaptureControl(), knob);
  ui::MouseMove(knob, 5, -23);   // above the knob: still the knob's
  // The point (0, 0) of the other panel is (100, 0) in the shared parent. Taking off the knob's
  // corner at (10, 100) gives (90, -100), the pair expected below.
  ui::MouseMove(other, 0, 0);    // over another control: translated into the knob's coordinates
  // Releasing ends the capture even over another control, so the next move reaches the other panel
  // itself.
  ui::MouseUp(other, 0, 0);
  EXPECT_EQ(ui::CaptureControl(), nullptr);
  ui::MouseMove(other, 1, 1);
  EXPECT_EQ(moves, (std::vector<std::string>{"5,-23 left", "90,-100 left", "other"}));
  EXPECT_EQ(Log(), "") << "released outside: no click";
}

TEST_F(EventsTest, NoEventsFireWhileLoading) {
  auto* box = Add<TCheckBox>("chk");
  auto* bar = Add<TTrackBar>("tck");
  bar->OnChange = [this](TObject*) { log_.push_back("tck.change"); };
  // Between BeginLoading and Loaded, assignments take effect but run no handlers, so values read
  // from a design do not look like user actions.
  box->BeginLoading();
  bar->BeginLoading();
  box->SetChecked(true);
  bar->SetPosition(5);
  EXPECT_EQ(Log(), "");
  static_cast<TComponent*>(box)->Loaded();
  static_cast<TComponent*>(bar)->Loaded();
  // This is a change only because the true set during loading was kept. It shows both that the
  // state survived and that events run again after Loaded.
  box->SetChecked(false);
  EXPECT_EQ(Log(), "chk.click");
}

}  // namespace
}  // namespace nuvrel::vcl
