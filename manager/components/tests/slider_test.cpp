// The fader: knob placement, Position and its range, the bounds, dragging
// with the mouse, and rounding halves to even.
#include "manager/components/slider.h"

#include <string>
#include <vector>

#include "manager/components/rounding.h"
#include "manager/components/tests/testsupport.h"
#include "vcl/exceptions.h"

namespace nuvrel::components {
namespace {

using namespace vcl;
using testing::FreshWindows;

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double x;
    int expected;
  };
  // Rounding halves up would turn 2.5 into 3 and 70.5 into 71, and rounding them away from zero
  // would turn -2.5 into -3. The values just beside a tie, 2.4999 and 2.5001, must still go to the
  // nearest integer.
  for (Case c : {Case{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {70.5, 70},
                 {71.5, 72},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-2.6, -3},
                 {7.0, 7}}) {
    EXPECT_EQ(RoundHalfEven(c.x), c.expected) << c.x;
  }
}

// A shown form with a panel `pnl` holding the fader `sld` at (50, 20).
class SliderTest : public FreshWindows {
 protected:
  void SetUp() override {
    // The base goes first: it sets up the emulated machine and Windows directory before a form
    // exists. MakeForm also enters the form in the base's list, so TearDown frees it.
    FreshWindows::SetUp();
    form_ = MakeForm(
        "object frm: TForm\n"
        "  Width = 300\n"
        "  Height = 300\n"
        "  object pnl: TPanel\n"
        "    Left = 0\n"
        "    Top = 0\n"
        "    Width = 280\n"
        "    Height = 260\n"
        "  end\n"
        "end\n");
    panel_ = form_->Get<TPanel>("pnl");
    form_->Show();
  }

  // A fader made at run time, placed by its first paint.
  TSlider* NewSlider(int height = 149, int move_restriction = 4) {
    auto* s = new TSlider(form_);
    // Attached before the parent is set, so the OnChange raised by placing the knob is counted
    // too. Tests that count their own events therefore set changes_ back to 0 after calling
    // NewSlider.
    s->OnChange = [this](TObject*) { ++changes_; };
    s->SetLeft(50);
    s->SetTop(20);
    s->SetHeight(height);
    s->SetMoveRestriction(move_restriction);
    s->SetParent(panel_);
    // The form is already shown, so handling the waiting messages here brings the first paint.
    // Until then the knob has no parent and the tests could not click on it.
    Application->ProcessMessages();
    return s;
  }

  // Knob and groove are children of the same panel, so both helpers give panel coordinates and can
  // be subtracted. Y grows downwards: a larger offset means a smaller KnobCentre.
  static int KnobCentre(const TSlider* s) { return s->Knob()->Top() + s->BtnHeight() / 2; }
  static int GrooveBottom(const TSlider* s) { return s->Top() + s->Height(); }

  // The mouse as a person moves it: pressed on the knob's anchor point, then
  // moved to places given in the panel's coordinates.
  void Press(TSlider* s, int y_in_knob) { ASSERT_TRUE(ui::MouseDown(s->Knob(), s->BtnWidth() / 2, y_in_knob)); }
  // Sent through the panel, not the knob, so that panel_y keeps its meaning while the knob itself
  // moves. A failed ASSERT in these helpers leaves the helper, not the calling test.
  void MoveTo(TSlider* s, int panel_y) { ASSERT_TRUE(ui::MouseMove(panel_, s->Knob()->Left() + 3, panel_y)); }
  void Release(TSlider* s, int panel_y) { ASSERT_TRUE(ui::MouseUp(panel_, s->Knob()->Left() + 3, panel_y)); }

  testing::TestForm* form_ = nullptr;
  TPanel* panel_ = nullptr;
  int changes_ = 0;
};

TEST_F(SliderTest, NewFaderIsPlacedByItsFirstPaint) {
  // This fader gets no parent and so no paint, which shows the state before placement. It is freed
  // before the second fader is made.
  auto* s = new TSlider(form_);
  EXPECT_EQ(s->Width(), 4);
  EXPECT_EQ(s->Height(), 149);
  EXPECT_EQ(s->Color(), clBlack);
  EXPECT_EQ(s->BevelOuter(), bvNone);
  EXPECT_EQ(s->BevelInner(), bvLowered);
  EXPECT_FALSE(s->Placed());
  EXPECT_EQ(s->Knob()->Parent(), nullptr);
  s->Free();

  TSlider* placed = NewSlider();
  EXPECT_TRUE(placed->Placed());
  EXPECT_EQ(changes_, 1) << "placing the knob raises OnChange";
  EXPECT_EQ(placed->Knob()->Parent(), panel_) << "the knob lives beside the groove";
  EXPECT_EQ(placed->Position(), 0);
  EXPECT_EQ(KnobCentre(placed), GrooveBottom(placed) - 4);
  // The knob is centred on the groove: 50 + 2 - 12 = 40.
  EXPECT_EQ(placed->Knob()->Left(), 50 + 4 / 2 - 24 / 2);
  EXPECT_EQ(placed->Knob()->Width(), 24);
  EXPECT_EQ(placed->Knob()->Height(), 14);
  EXPECT_EQ(placed->Knob()->Color(), clSilver);
  EXPECT_EQ(placed->Knob()->Caption(), "");
  EXPECT_EQ(placed->KnobMark()->Parent(), placed->Knob());
  EXPECT_EQ(placed->KnobMark()->Top(), (14 - 4) / 2);
  EXPECT_EQ(placed->KnobMark()->Width(), 24 - 5);
  EXPECT_EQ(placed->KnobMark()->Height(), 2);
  EXPECT_EQ(placed->KnobMark()->Shape(), bsTopLine);
}

TEST_F(SliderTest, PositionPlacesTheKnobAlongItsTravel) {
  struct Case {
    int min, max, position;
    int offset;
    double fraction;
  };
  // Travel is 149 - 2 * 4 = 141; 141 * 0.5 = 70.5 rounds to the even 70.
  for (Case c : {Case{0, 100, 0, 0, 0.0},
                 {0, 100, 100, 141, 1.0},
                 {0, 100, 50, 70, 0.5},
                 {-50, 50, 0, 70, 0.5},
                 {0, 255, 70, 39, 70.0 / 255}}) {
    SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " at " << c.position);
    TSlider* s = NewSlider();
    // The range is widened before it is narrowed, so that Min and the new fader's Position 0 stay
    // inside it at each step. For -50..50, Max stays at 100, Min goes to -50 and only then does
    // Max drop to 50.
    s->SetMax(std::max(c.max, s->Max()));
    s->SetMin(c.min);
    s->SetMax(c.max);
    // Placing the knob and setting Max raise OnChange as well, so the count starts again just
    // before the call under test.
    changes_ = 0;
    s->SetPosition(c.position);
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(s->Position(), c.position);
    EXPECT_EQ(s->Offset(), c.offset);
    EXPECT_DOUBLE_EQ(s->Fraction(), c.fraction);
    // For offset 70 the centre is at 20 + 149 - 4 - 70 = 95.
    EXPECT_EQ(KnobCentre(s), GrooveBottom(s) - 4 - c.offset);
    s->Free();
  }
}

TEST_F(SliderTest, TopPositionLeavesMoveRestrictionBelowTheGrooveTop) {
  TSlider* s = NewSlider(121, 6);
  s->SetMax(255);
  s->SetPosition(255);
  // Travel is 121 - 2 * 6 = 109, so the centre ends at 20 + 121 - 6 - 109 = 26, six pixels below
  // the groove's top at 20.
  EXPECT_EQ(KnobCentre(s), s->Top() + 6);
}

TEST_F(SliderTest, PositionOutsideTheRangeIsRefusedAndChangesNothing) {
  TSlider* s = NewSlider();
  s->SetPosition(30);
  int top = s->Knob()->Top();
  changes_ = 0;
  // A new fader runs from 0 to 100, so 101 and -1 are the nearest values outside each end. The
  // earlier move to 30 makes sure that a refused value is not mistaken for a reset to 0.
  for (int bad : {101, -1, 1000000}) {
    try {
      s->SetPosition(bad);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), "Wert für Position liegt außerhalb von Min und Max");
    }
  }
  EXPECT_EQ(s->Position(), 30);
  EXPECT_EQ(s->Knob()->Top(), top);
  EXPECT_EQ(changes_, 0);
}

TEST_F(SliderTest, ChangingABoundKeepsPositionAndKnobUntilTheNextPlacement) {
  TSlider* s = NewSlider();
  s->SetPosition(50);
  int top = s->Knob()->Top();
  changes_ = 0;
  s->SetMax(255);
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(s->Position(), 50);
  EXPECT_EQ(s->Offset(), 70) << "still half way";
  EXPECT_EQ(s->Knob()->Top(), top);
  // Offset is kept in pixels and does not follow a new Max by itself. Setting the same Position
  // again works it out from the new range, which moves the knob from 70 down to 28.
  s->SetPosition(s->Position());
  EXPECT_EQ(s->Offset(), 28) << "141 * 50 / 255 = 27.6";

  // A bound that leaves Position outside: the next placement from it fails.
  s->SetMin(60);
  // SetMin(60) itself goes through although 50 now lies below Min; it is the next setter that
  // throws. Code that changes both bounds must therefore keep Position inside them between the two
  // calls.
  EXPECT_EQ(s->Position(), 50);
  EXPECT_THROW(s->SetMax(200), ERangeError);
}

TEST_F(SliderTest, EqualBoundsLeaveTheKnobAtTheBottom) {
  TSlider* s = NewSlider();
  // Min and Max are now both 0, so there is no span to divide by when Position is turned into a
  // place on the travel. The result must be offset 0.
  s->SetMax(0);
  s->SetPosition(0);
  EXPECT_EQ(s->Offset(), 0);
  EXPECT_EQ(KnobCentre(s), GrooveBottom(s) - 4);
}

TEST_F(SliderTest, GrooveStaysFourPixelsWide) {
  TSlider* s = NewSlider();
  s->SetWidth(20);
  EXPECT_EQ(s->Width(), 4);
  // The third argument asks for width 30. Both ways of setting the width have to end at 4, because
  // the knob is centred on a groove of that width.
  s->SetBounds(10, 30, 30, 149);
  EXPECT_EQ(s->Width(), 4);
}

TEST_F(SliderTest, KnobFollowsTheGrooveWhenRepainted) {
  TSlider* s = NewSlider();
  s->SetLeft(120);
  s->SetTop(40);
  // The knob is the groove's sibling, so moving the groove does not carry it along as it would a
  // child. The repaint puts it back in place, at Left 120 + 2 - 12 = 110.
  s->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(s->Knob()->Left(), 120 + 2 - 12);
  EXPECT_EQ(KnobCentre(s), GrooveBottom(s) - 4);
}

TEST_F(SliderTest, KnobSizeAndRestrictionMoveTheKnob) {
  TSlider* s = NewSlider();
  s->SetPosition(100);
  s->SetBtnHeight(26);
  s->SetBtnWidth(18);
  EXPECT_EQ(s->Knob()->Height(), 26);
  EXPECT_EQ(s->Knob()->Width(), 18);
  // The mark follows the knob's new size: (26 - 4) / 2 = 11 and 18 - 5 = 13. The knob's centre
  // stays where Position 100 puts it, so a taller knob gets a smaller Top.
  EXPECT_EQ(s->KnobMark()->Top(), 11);
  EXPECT_EQ(s->KnobMark()->Width(), 13);
  EXPECT_EQ(s->Knob()->Left(), 50 + 2 - 9);
  EXPECT_EQ(KnobCentre(s), s->Top() + 4);
  s->SetMoveRestriction(10);
  // 149 - 2 * 10 = 129. Position 100 stays at the top end, which is now 10 pixels below the
  // groove's top.
  EXPECT_EQ(s->Travel(), 129);
  EXPECT_EQ(KnobCentre(s), s->Top() + 10);
}

// The analog output window's faders: Height 121, Max 255, BtnHeight 26,
// BtnWidth 18, MoveRestriction 6, so the travel is 109 pixels.
class OutputFaderTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    s_ = NewSlider(121, 6);
    s_->SetMax(255);
    s_->SetBtnHeight(26);
    s_->SetBtnWidth(18);
    changes_ = 0;
    // Read after the knob has its final height, since that height changes Top. At offset 0 the
    // anchor is 20 + 121 - 6 = 135 in the panel.
    anchor_ = s_->Knob()->Top() + 13;  // the grip point, in the panel
  }
  TSlider* s_ = nullptr;
  int anchor_ = 0;
};

TEST_F(OutputFaderTest, DraggingUpThirtyPixelsGivesPosition70) {
  ASSERT_EQ(s_->Travel(), 109);
  Press(s_, 13);
  EXPECT_TRUE(s_->Dragging());
  MoveTo(s_, anchor_ - 30);
  EXPECT_EQ(s_->Offset(), 30);
  EXPECT_DOUBLE_EQ(s_->Fraction(), 30.0 / 109);
  // 30 / 109 * 255 = 70.2, rounded to 70.
  EXPECT_EQ(s_->Position(), 70);
  EXPECT_EQ(s_->Knob()->Top() + 13, anchor_ - 30) << "the knob moves under the mouse";
  MoveTo(s_, anchor_ - 30);
  EXPECT_EQ(s_->Position(), 70);
  EXPECT_EQ(changes_, 2) << "every move raises OnChange, also without a change";
  Release(s_, anchor_ - 30);
  EXPECT_FALSE(s_->Dragging());
  MoveTo(s_, anchor_ - 60);
  EXPECT_EQ(s_->Position(), 70) << "moves after the release do nothing";
}

TEST_F(OutputFaderTest, DraggingBeyondAnEndKeepsTheKnobThereAndReturnsAtOnce) {
  Press(s_, 13);
  // 200 pixels is more than the travel of 109, so the offset stops there.
  MoveTo(s_, anchor_ - 200);
  EXPECT_EQ(s_->Offset(), 109);
  EXPECT_EQ(s_->Position(), 255);
  int top_grip = s_->Knob()->Top() + 13;
  MoveTo(s_, anchor_ - 250);
  EXPECT_EQ(s_->Offset(), 109);
  // The offset comes from the mouse's distance to the anchor, not from adding up moves, so the
  // overshoot does not have to be undone first. The top grip is at 135 - 109 = 26; at 31 the
  // offset is 135 - 31 = 104.
  MoveTo(s_, top_grip + 5);  // back below the grip point: the knob follows at once
  EXPECT_EQ(s_->Offset(), 104);
  MoveTo(s_, anchor_ + 300);
  EXPECT_EQ(s_->Offset(), 0);
  EXPECT_EQ(s_->Position(), 0);
  Release(s_, anchor_ + 300);
}

TEST_F(OutputFaderTest, TheGrooveItselfIgnoresTheMouse) {
  // On the knob, the same move from 10 to 0 would be a drag of 10 pixels upwards.
  ASSERT_TRUE(ui::MouseDown(s_, 2, 10));
  ASSERT_TRUE(ui::MouseMove(s_, 2, 0));
  ASSERT_TRUE(ui::MouseUp(s_, 2, 0));
  EXPECT_FALSE(s_->Dragging());
  EXPECT_EQ(s_->Position(), 0);
  EXPECT_EQ(changes_, 0);
}

// The keyboard, as on a vertical trackbar: each key moves the knob as a drag
// to the same place does, with the same OnChange and the same Position.
TEST_F(SliderTest, KeysMoveTheKnobAsADragToTheSamePlace) {
  struct Case {
    WORD key;
    int start;   // offset before the key
    int offset;  // after it (travel 141, a page 14)
  };
  // The last two rows meet an end: 141 + 1 stays at 141, and 5 - 14 stops at 0. Up at the top
  // moves nothing but must still raise OnChange once, as a drag there does.
  for (Case c : {Case{VK_UP, 70, 71},
                 {VK_LEFT, 70, 71},
                 {VK_DOWN, 70, 69},
                 {VK_RIGHT, 70, 69},
                 {VK_PRIOR, 70, 84},
                 {VK_NEXT, 70, 56},
                 {VK_HOME, 70, 141},
                 {VK_END, 70, 0},
                 {VK_UP, 141, 141},
                 {VK_NEXT, 5, 0}}) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " from " << c.start);
    std::vector<std::string> by_key, by_drag;
    // Replaces the counting handler from NewSlider. Each entry holds Position and Offset as they
    // are during the event, so the logs also show that both are up to date before OnChange runs.
    // It is installed after SetFraction, which keeps the starting move out of the log.
    auto record = [](TSlider* s, std::vector<std::string>& log) {
      s->OnChange = [s, &log](TObject*) { log.push_back(std::to_string(s->Position()) + "@" + std::to_string(s->Offset())); };
    };
    TSlider* keyed = NewSlider();
    keyed->SetMax(255);
    keyed->SetFraction(c.start / 141.0);
    record(keyed, by_key);
    ASSERT_TRUE(ui::Focus(keyed));
    EXPECT_TRUE(keyed->Knob()->ShowsFocus()) << "the knob shows the fader's focus";
    EXPECT_FALSE(keyed->ShowsFocus()) << "the groove does not";
    ASSERT_TRUE(ui::KeyPress(form_, c.key));

    TSlider* dragged = NewSlider();
    dragged->SetMax(255);
    dragged->SetFraction(c.start / 141.0);
    record(dragged, by_drag);
    // The grip is the middle of the 14 pixel high knob. Page up from 70 to 84 gives 70 - 84 = -14,
    // so the mouse goes 14 pixels up.
    int y = dragged->Knob()->Top() + 7 + c.start - c.offset;
    Press(dragged, 7);
    MoveTo(dragged, y);
    Release(dragged, y);

    EXPECT_EQ(keyed->Offset(), c.offset);
    EXPECT_EQ(by_key.size(), 1u);
    EXPECT_EQ(by_key, by_drag);
    keyed->Free();
    dragged->Free();
  }
}

// A screen reader setting the value is a person moving the knob to that
// value's place: the same OnChange as a drag there, Position on a pixel.
TEST_F(SliderTest, SettingTheValueMovesTheKnobAsADragThere) {
  TSlider* s = NewSlider();
  s->SetMax(255);
  changes_ = 0;
  ASSERT_TRUE(ui::SetValue(s, 128));
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(s->Offset(), 71);  // 141 * 128 / 255 = 70.8
  // Position is worked out again from the pixel: 71 / 141 * 255 = 128.4, so 128 comes back. One
  // pixel covers about 1.8 steps, so other values can come back slightly changed, unlike with
  // SetPosition.
  EXPECT_EQ(s->Position(), 128);
  // Input beyond Max is clamped here, where SetPosition would throw ERangeError.
  ASSERT_TRUE(ui::SetValue(s, 1000));
  EXPECT_EQ(s->Position(), 255) << "clamped to Max";
  s->SetEnabled(false);
  EXPECT_FALSE(ui::SetValue(s, 0)) << "a disabled fader takes no input";
  EXPECT_EQ(s->Position(), 255);
  s->Free();
}

TEST_F(SliderTest, AFaderIsATabStopAndOtherKeysPassThrough) {
  TSlider* s = NewSlider();
  EXPECT_TRUE(s->TabStop());
  ASSERT_TRUE(ui::Focus(s));
  changes_ = 0;
  WORD seen = 0;
  s->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { seen = key; };
  ASSERT_TRUE(ui::KeyPress(form_, 'A'));
  EXPECT_EQ(seen, 'A');
  EXPECT_EQ(changes_, 0);
  // A handler that takes the key (sets it to 0) keeps it from the knob.
  s->OnKeyDown = [](TObject*, WORD& key, TShiftState) { key = 0; };
  // From offset 0 an unhandled Up would move the knob to 1 and raise OnChange, so both checks
  // below would notice it.
  ASSERT_TRUE(ui::KeyPress(form_, VK_UP));
  EXPECT_EQ(changes_, 0);
  EXPECT_EQ(s->Offset(), 0);
  s->Free();
}

TEST_F(SliderTest, DraggedPositionRoundsHalvesToEven) {
  // Travel 4 over 0..2: one pixel is half a step.
  TSlider* s = NewSlider(12, 4);
  s->SetMax(2);
  ASSERT_EQ(s->Travel(), 4);
  int grip = s->Knob()->Top() + 7;
  Press(s, 7);
  struct Case {
    int up;
    int position;
  };
  // The exact values are 0.5, 1, 1.5 and 2. Rounding halves up would already give 1 after the
  // first pixel.
  for (Case c : {Case{1, 0}, {2, 1}, {3, 2}, {4, 2}}) {
    MoveTo(s, grip - c.up);
    EXPECT_EQ(s->Position(), c.position) << c.up << " pixels up";
  }
  Release(s, grip);
}

TEST_F(SliderTest, RestrictionWithoutTravelKeepsTheKnobInTheGroove) {
  // 2 * 15 > 20: no travel. The knob rests in the middle and a drag only
  // reports Min.
  TSlider* s = NewSlider(20, 15);
  // 20 - 2 * 15 would be -10; Travel stops at 0.
  EXPECT_EQ(s->Travel(), 0);
  // Position is stored although the knob has nowhere to go. The drag below takes its value from
  // the knob's place instead, which without travel gives Min.
  s->SetPosition(100);
  EXPECT_EQ(s->Position(), 100);
  EXPECT_EQ(KnobCentre(s), s->Top() + 10);
  int grip = s->Knob()->Top() + 7;
  Press(s, 7);
  MoveTo(s, grip - 40);
  EXPECT_EQ(s->Position(), 0);
  EXPECT_EQ(s->Offset(), 0);
  EXPECT_GE(KnobCentre(s), s->Top());
  EXPECT_LE(KnobCentre(s), GrooveBottom(s));
  Release(s, grip);
}

TEST_F(SliderTest, FaderFromFormDataIsPlacedWhenLoaded) {
  int changes = 0;
  TSlider* seen = nullptr;
  auto* form = MakeForm(
      "object frm2: TForm\n"
      "  object pnl: TPanel\n"
      "    Width = 200\n"
      "    Height = 200\n"
      "    object chkLink12: TCheckBox\n"
      "    end\n"
      "    object Slider0: TSlider\n"
      "      Left = 40\n"
      "      Top = 10\n"
      "      Width = 20\n"
      "      Height = 121\n"
      "      Max = 255\n"
      "      Position = 128\n"
      "      BtnHeight = 26\n"
      "      BtnWidth = 18\n"
      "      MoveRestriction = 6\n"
      "      Number = 1\n"
      "      LinkCheck = chkLink12\n"
      "      OnChange = SliderChange\n"
      "    end\n"
      "  end\n"
      "end\n",
      [&](testing::TestForm& f) {
        // The binder runs before the text is read, so the name SliderChange is known when the
        // OnChange line refers to it.
        f.Bind<TNotifyEvent>("SliderChange", [&](TObject* sender) {
          ++changes;
          seen = static_cast<TSlider*>(sender);
        });
      });
  auto* s = form->Get<TSlider>("Slider0");
  // The form is neither shown nor painted here: loading alone places the knob. Reading Max,
  // Position and the sizes must add up to one OnChange, not one for each property.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(seen, s);
  EXPECT_TRUE(s->Placed());
  EXPECT_EQ(s->Width(), 4);
  EXPECT_EQ(s->Number(), 1);
  EXPECT_EQ(s->LinkCheck(), form->Get<TCheckBox>("chkLink12"));
  EXPECT_EQ(s->Position(), 128);
  EXPECT_EQ(s->Offset(), 55) << "109 * 128 / 255 = 54.7";
  EXPECT_EQ(s->Knob()->Parent(), form->Get<TPanel>("pnl"));
  // 10 + 121 - 6 - 55 = 70.
  EXPECT_EQ(KnobCentre(s), GrooveBottom(s) - 6 - 55);

  form->Get<TCheckBox>("chkLink12")->Free();
  EXPECT_EQ(s->LinkCheck(), nullptr) << "a destroyed link box is forgotten";
}

}  // namespace
}  // namespace nuvrel::components
