/*
 * Checks how controls are ordered and aligned inside a parent, inherit its font and colour, report
 * changes to their views, paint and scroll. Parents on the stack own the children made with new,
 * so these go when the test ends; forms are made with new and released with Free. Expected
 * rectangles and widths are written out as numbers, so a changed layout rule or text metric fails
 * here. RecordingPresentation collects the notices sent to views, and the paint tests call
 * ProcessMessages to run the paint pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/tests/vcl_fixture.h"

namespace nuvrel::vcl {
namespace {

using testing::Notice;
using testing::RecordingPresentation;
using testing::VclTest;

using ControlTest = VclTest;

TEST_F(ControlTest, ChildrenListNonWindowedControlsFirstEachInInsertionOrder) {
  TPanel panel(nullptr);
  auto* button = new TButton(&panel);
  auto* label = new TLabel(&panel);
  auto* edit = new TEdit(&panel);
  auto* shape = new TShape(&panel);
  // The button gets its parent first but lands at index 2: label and shape, which have no window,
  // fill 0 and 1, and the windowed button and edit follow.
  for (TControl* c : std::vector<TControl*>{button, label, edit, shape}) c->SetParent(&panel);
  ASSERT_EQ(panel.ControlCount(), 4);
  EXPECT_EQ(panel.Controls(0), label);
  EXPECT_EQ(panel.Controls(1), shape);
  EXPECT_EQ(panel.Controls(2), button);
  EXPECT_EQ(panel.Controls(3), edit);
  label->BringToFront();  // to the end of its own group only
  EXPECT_EQ(panel.Controls(1), label);
  EXPECT_EQ(panel.Controls(2), button);
  // Leaving the parent takes the button out of the control list but not away from its owner. The
  // edit moves from index 3 to 2, which makes 3 out of range.
  button->SetParent(nullptr);
  EXPECT_EQ(panel.ControlCount(), 3);
  EXPECT_EQ(panel.Controls(2), edit);
  EXPECT_THROW(panel.Controls(3), EListError);
  button->SetParent(&panel);  // owned by the panel; goes with it either way
}

TEST_F(ControlTest, AControlCannotBecomeItsOwnAncestor) {
  TPanel outer(nullptr);
  auto* inner = new TPanel(&outer);
  inner->SetParent(&outer);
  // outer already holds inner, so this would close a loop in the parent chain. The refusal must
  // come before any change, hence the check that outer still has no parent.
  EXPECT_THROW(outer.SetParent(inner), EInvalidOperation);
  EXPECT_EQ(outer.Parent(), nullptr);
}

// One child of an alignment case: what it is given and the rectangle it must end up with, both
// relative to the parent's 200 x 100 area.
struct ChildLayout {
  TAlign align;
  TRect bounds;  // as placed before alignment
  bool visible;
  TRect expected;
};

struct AlignCase {
  const char* name;
  std::vector<ChildLayout> children;
};

class AlignmentTest : public VclTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignmentTest, PlacesChildren) {
  TPanel parent(nullptr);
  // Without a bevel the children can use the full 200 x 100, so the expected rectangles need no
  // inset.
  parent.SetBevelOuter(bvNone);
  parent.SetBounds(0, 0, 200, 100);
  // All children in place first, as form data delivers them; then one alignment.
  parent.DisableAlign();
  std::vector<TPanel*> children;
  for (const ChildLayout& child : GetParam().children) {
    auto* c = new TPanel(&parent);
    // Bounds are set while alignment is off, so they survive until EnableAlign. The stacking cases
    // need this, because the order among top or bottom children comes from these positions.
    c->SetBoundsRect(child.bounds);
    c->SetVisible(child.visible);
    c->SetAlign(child.align);
    c->SetParent(&parent);
    children.push_back(c);
  }
  parent.EnableAlign();
  for (std::size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(i);
    TRect r = children[i]->BoundsRect();
    TRect e = GetParam().children[i].expected;
    EXPECT_EQ(r, e) << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height();
  }
}

// In the first case top and bottom take 20 and 10 of the height before left and right are placed,
// though they are listed last: 100 - 20 - 10 leaves 70, and 200 - 30 - 40 leaves 130 for the
// client. Among top children the one placed at 10 goes before the one at 50; among bottom children
// the one at 80 gets the edge. In the last case 60 + 60 exceeds 100, so top and bottom overlap and
// the client's height is 0 rather than negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignmentTest,
    ::testing::Values(
        AlignCase{"AllKindsInTheirOrder",
                  {{alClient, Bounds(0, 0, 10, 10), true, Bounds(30, 20, 130, 70)},
                   {alRight, Bounds(0, 0, 40, 10), true, Bounds(160, 20, 40, 70)},
                   {alLeft, Bounds(0, 0, 30, 10), true, Bounds(0, 20, 30, 70)},
                   {alBottom, Bounds(0, 0, 10, 10), true, Bounds(0, 90, 200, 10)},
                   {alTop, Bounds(0, 0, 10, 20), true, Bounds(0, 0, 200, 20)}}},
        AlignCase{"TopControlsStackByTheirTop",
                  {{alTop, Bounds(0, 50, 10, 15), true, Bounds(0, 25, 200, 15)},
                   {alTop, Bounds(0, 10, 10, 25), true, Bounds(0, 0, 200, 25)}}},
        AlignCase{"BottomControlsStackFromTheBottomEdge",
                  {{alBottom, Bounds(0, 60, 10, 10), true, Bounds(0, 80, 200, 10)},
                   {alBottom, Bounds(0, 80, 10, 10), true, Bounds(0, 90, 200, 10)}}},
        AlignCase{"HiddenControlsTakeNoRoom",
                  {{alTop, Bounds(0, 0, 10, 30), false, Bounds(0, 0, 10, 30)},
                   {alClient, Bounds(0, 0, 10, 10), true, Bounds(0, 0, 200, 100)}}},
        AlignCase{"UnalignedControlsStayWhereTheyAre",
                  {{alNone, Bounds(5, 6, 7, 8), true, Bounds(5, 6, 7, 8)},
                   {alTop, Bounds(0, 0, 10, 30), true, Bounds(0, 0, 200, 30)}}},
        AlignCase{"ClientTakesNothingWhenTheRestIsFull",
                  {{alTop, Bounds(0, 0, 10, 60), true, Bounds(0, 0, 200, 60)},
                   {alBottom, Bounds(0, 0, 10, 60), true, Bounds(0, 40, 200, 60)},
                   {alClient, Bounds(0, 0, 10, 10), true, Bounds(0, 60, 200, 0)}}}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

TEST_F(ControlTest, RealignsWhenAChildIsShownHiddenOrResizedAndWhenTheParentResizes) {
  TPanel parent(nullptr);
  parent.SetBevelOuter(bvRaised);
  parent.SetBevelInner(bvLowered);  // children sit inside both bevels
  parent.SetBounds(0, 0, 167, 168);
  auto* top = new TPanel(&parent);
  top->SetHeight(113);
  top->SetAlign(alTop);
  top->SetParent(&parent);
  auto* bottom = new TPanel(&parent);
  bottom->SetHeight(27);
  bottom->SetAlign(alBottom);
  bottom->SetParent(&parent);
  auto* middle = new TPanel(&parent);
  middle->SetAlign(alClient);
  middle->SetParent(&parent);
  // The two bevels take 2 pixels on each side, leaving 163 x 164. The top panel ends at 2 + 113 =
  // 115, the bottom one starts at 166 - 27 = 139, and the middle gets the 24 between.
  EXPECT_EQ(top->BoundsRect(), Bounds(2, 2, 163, 113));
  EXPECT_EQ(bottom->BoundsRect(), Bounds(2, 139, 163, 27));
  EXPECT_EQ(middle->BoundsRect(), Bounds(2, 115, 163, 24));
  // A hidden panel gives its room back: the middle now runs from 2 to 139, which is 137.
  top->Hide();
  EXPECT_EQ(middle->BoundsRect(), Bounds(2, 2, 163, 137));
  top->Show();
  // The top panel now ends at 102, so the middle has 139 - 102 = 37.
  top->SetHeight(100);
  EXPECT_EQ(middle->BoundsRect(), Bounds(2, 102, 163, 37));
  // The inner bottom edge moves to 198: the bottom panel starts at 198 - 27 = 171 and the middle
  // gets 171 - 102 = 69.
  parent.SetHeight(200);
  EXPECT_EQ(bottom->Top(), 171);
  EXPECT_EQ(middle->Height(), 69);
}

TEST_F(ControlTest, AlignmentWaitsForEnableAlign) {
  TPanel parent(nullptr);
  parent.SetBevelOuter(bvNone);
  parent.SetBounds(0, 0, 100, 100);
  parent.DisableAlign();
  auto* child = new TPanel(&parent);
  child->SetAlign(alClient);
  child->SetParent(&parent);
  // Both SetAlign and SetParent have run by now, so an unchanged width shows that the request is
  // held back until EnableAlign.
  EXPECT_NE(child->Width(), 100);
  parent.EnableAlign();
  EXPECT_EQ(child->BoundsRect(), Bounds(0, 0, 100, 100));
}

TEST_F(ControlTest, EditsKeepTheWindowColourInsideAColouredParent) {
  TPanel parent(nullptr);
  parent.SetColor(clNavy);
  auto* edit = new TEdit(&parent);
  auto* combo = new TComboBox(&parent);
  edit->SetParent(&parent);
  combo->SetParent(&parent);
  // Neither control had its colour set here, so clWindow and a false ParentColor are their own
  // defaults, which joining a navy parent must not override.
  for (TControl* c : {static_cast<TControl*>(edit), static_cast<TControl*>(combo)}) {
    EXPECT_EQ(c->Color(), clWindow);
    EXPECT_FALSE(c->ParentColor());
  }
}

TEST_F(ControlTest, FontAndColourComeFromTheParentUntilSetOnTheChild) {
  TPanel parent(nullptr);
  parent.Font()->SetName("Arial");
  parent.SetParentColor(false);
  parent.SetColor(clNavy);
  auto* label = new TLabel(&parent);
  auto* own = new TLabel(&parent);
  label->SetParent(&parent);
  own->SetParent(&parent);
  // Changing one attribute detaches the whole font from the parent: ParentFont turns false, and
  // the name stays at the Arial inherited before.
  own->Font()->SetHeight(-24);
  EXPECT_FALSE(own->ParentFont());
  // Changed after the children have joined, so the new values must travel down at the moment of
  // the change and not just in SetParent.
  parent.Font()->SetHeight(-13);
  parent.SetColor(clRed);
  EXPECT_EQ(label->Font()->Name(), "Arial");
  EXPECT_EQ(label->Font()->Height(), -13);
  EXPECT_TRUE(label->ParentFont());
  EXPECT_EQ(label->Color(), clRed);
  EXPECT_EQ(own->Font()->Height(), -24) << "a font set on the child stays";
  EXPECT_EQ(own->Font()->Name(), "Arial") << "copied when it was taken over";
}

TEST_F(ControlTest, TextMetricMatchesArial) {
  struct Case {
    const char* text;
    int height;
    bool bold;
    int width;
  };
  // Arial advance widths in thousandths of the em: Z 611, e n a 556, t 278, m 833 (3390 for
  // "Zentam"); bold n 611, t 333, m 889 (3556); f 278, u 556, r 333.
  for (const Case& c : {Case{"Zentam", -11, false, 37}, Case{"Zentam", -24, false, 81}, Case{"Zentam", -24, true, 85},
                        Case{"", -11, false, 0}, Case{"für", -13, false, 15}}) {
    SCOPED_TRACE(c.text);
    TFont font;
    font.SetName("Arial");
    // The negative height is the em size in pixels. 3390 * 11 / 1000 = 37.29 gives 37, 3390 * 24 /
    // 1000 = 81.36 gives 81, and bold 3556 * 24 / 1000 = 85.34 gives 85. "für" is 1167 * 13 / 1000
    // = 15.17, so the two UTF-8 bytes of the umlaut must count as one character.
    font.SetHeight(c.height);
    if (c.bold) font.SetStyle({fsBold});
    EXPECT_EQ(TextWidth(font, c.text), c.width);
  }
  TFont small, large;
  small.SetHeight(-11);
  large.SetHeight(-13);
  EXPECT_EQ(TextHeight(small), 14);
  EXPECT_EQ(TextHeight(large), 16);
}

TEST_F(ControlTest, AutoSizeLabelFollowsItsTextAndShowsOneAmpersandForTwo) {
  TPanel parent(nullptr);
  auto* label = new TLabel(&parent);
  label->SetParent(&parent);
  label->Font()->SetName("Arial");
  label->Font()->SetHeight(-11);
  label->SetCaption("designed && developed by");
  EXPECT_EQ(label->DisplayText(), "designed & developed by");
  // Measured on the displayed text: counting both ampersands of the caption would make the label
  // too wide.
  EXPECT_EQ(label->Width(), TextWidth(*label->Font(), "designed & developed by"));
  EXPECT_EQ(label->Height(), 14);
  // Must come before the short caption, or the label would shrink to fit "x".
  label->SetAutoSize(false);
  label->SetCaption("x");
  EXPECT_EQ(label->Width(), TextWidth(*label->Font(), "designed & developed by")) << "fixed size keeps its width";
  // A right-aligned auto-size label keeps its right edge.
  auto* right = new TLabel(&parent);
  right->SetParent(&parent);
  right->SetAlignment(taRightJustify);
  right->SetCaption("ab");
  // Taken before the text grows. Left has to move back by as much as Width increases for the sum
  // to stay the same.
  int edge = right->Left() + right->Width();
  right->SetCaption("abcdef");
  EXPECT_EQ(right->Left() + right->Width(), edge);
}

TEST_F(ControlTest, ViewsHearOfEachRealChangeOnce) {
  // Declared ahead of the controls, so it is in place when they get their views and is destroyed
  // after them.
  RecordingPresentation presentation;
  TPanel parent(nullptr);
  auto* led = new TShape(&parent);
  auto* box = new TCheckBox(&parent);
  led->SetParent(&parent);
  box->SetParent(&parent);
  ASSERT_NE(led->View(), nullptr) << "a view comes with the parent";
  // Drops the notices from the set-up, so the counts below start at zero.
  presentation.Clear();

  led->Brush()->SetColor(clLime);
  led->Brush()->SetColor(clLime);
  EXPECT_EQ(presentation.Count(led, Property::Brush), 1);
  // Count is a running total: the first clLime and this clGray make 2, the repeated clLime adds
  // nothing.
  led->Brush()->SetColor(clGray);
  EXPECT_EQ(presentation.Count(led, Property::Brush), 2);

  box->SetChecked(true);
  box->SetChecked(true);
  EXPECT_EQ(presentation.Count(box, Property::Checked), 1);

  led->SetBounds(led->Left(), led->Top(), led->Width(), led->Height());
  EXPECT_EQ(presentation.Count(led, Property::Bounds), 0);
  led->SetBounds(1, 2, 16, 6);
  EXPECT_EQ(presentation.Count(led, Property::Bounds), 1);

  // Both calls repeat the present value, an empty caption and a visible control, so neither may be
  // reported.
  led->SetCaption("");
  led->SetVisible(true);
  EXPECT_EQ(presentation.Count(led, Property::Caption), 0);
  EXPECT_EQ(presentation.Count(led, Property::Visible), 0);
  // Nothing else was reported for the segment beyond its brush, bounds and repaint requests.
  for (const Notice& n : presentation.notices) {
    if (n.control != led) continue;
    EXPECT_TRUE(n.what == Property::Brush || n.what == Property::Bounds || n.what == Property::Invalidated);
  }
}

// Counts its paints.
class PaintCounter : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  int paints = 0;

 protected:
  void Paint() override { ++paints; }
};

TEST_F(ControlTest, PaintPassPaintsShowingControlsThatAskedOnce) {
  auto* form = new TForm(nullptr);
  auto* control = new PaintCounter(form);
  control->SetParent(form);
  Application->ProcessMessages();
  EXPECT_EQ(control->paints, 0) << "not painted while the form is hidden";
  // The paint held back while the form was hidden is made up for by the next pass, without a call
  // to Invalidate here.
  form->Show();
  Application->ProcessMessages();
  EXPECT_EQ(control->paints, 1);
  Application->ProcessMessages();
  EXPECT_EQ(control->paints, 1) << "nothing asked for a new paint";
  // Two requests before one pass merge into a single paint, so the count goes from 1 to 2, not 3.
  control->Invalidate();
  control->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(control->paints, 2);
  control->Hide();
  control->Invalidate();
  Application->ProcessMessages();
  EXPECT_EQ(control->paints, 2);
  // The request made while hidden and the showing itself together lead to one paint, which takes
  // the count from 2 to 3.
  control->Show();
  Application->ProcessMessages();
  EXPECT_EQ(control->paints, 3);
  form->Free();
}

// Controls that ask to be painted are painted in the order they asked, each
// once; one painted or freed in between is not painted again by the pass, and a
// control that asks again after its paint takes its place at the end.
TEST_F(ControlTest, PaintPassKeepsTheOrderOfAskingAndSkipsFreedControls) {
  std::vector<std::string> log;
  // Writes its name to the test's log when painted. It keeps a reference, so the log has to
  // outlive the form that owns these controls.
  class Logged : public TCustomControl {
   public:
    Logged(TComponent* owner, std::vector<std::string>& log) : TCustomControl(owner), log_(log) {}

   protected:
    void Paint() override { log_.push_back(Name()); }

   private:
    std::vector<std::string>& log_;
  };
  auto* form = new TForm(nullptr);
  auto make = [&](const std::string& name) {
    auto* c = new Logged(form, log);
    c->SetName(name);
    c->SetParent(form);
    return c;
  };
  auto *a = make("a"), *b = make("b"), *c = make("c");
  // Many controls asking and then freed, as a window's meters are when it closes.
  std::vector<Logged*> crowd;
  for (int i = 0; i < 2000; ++i) crowd.push_back(make("crowd" + std::to_string(i)));
  form->Show();
  Application->ProcessMessages();
  // Showing the form has painted the controls once; clearing leaves just what the requests below
  // cause.
  log.clear();

  // The waiting order becomes c, the crowd, a, b. Painting a directly removes its request, freeing
  // the crowd removes theirs, and the last Invalidate puts a at the end: c, b, a.
  c->Invalidate();
  for (Logged* m : crowd) m->Invalidate();
  a->Invalidate();
  b->Invalidate();
  c->Invalidate();  // already waiting: keeps its place
  a->PaintControl();  // painted outside the pass
  // These are freed while their requests still wait, so the pass must not reach them. The pointers
  // in crowd dangle from here on and must not be used.
  for (Logged* m : crowd) m->Free();
  a->Invalidate();  // asks again: now after b
  Application->ProcessMessages();
  // The first a comes from PaintControl, before the pass; the other three are the pass itself.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "b", "a"}));
  log.clear();
  // The pass has used up the requests, so a second one finds nothing to paint.
  Application->ProcessMessages();
  EXPECT_TRUE(log.empty());
  form->Free();
}

TEST_F(ControlTest, ScrollBoxScrollsItsChildrenByIncrementsWithinTheContent) {
  TScrollBox box(nullptr);
  box.SetBorderStyle(bsNone);
  box.SetBounds(0, 0, 150, 100);
  // One step equals the width of a strip, so a step moves the view by a whole strip.
  box.HorzScrollBar()->SetIncrement(135);
  std::vector<TPanel*> strips;
  for (int i = 0; i < 3; ++i) {
    auto* strip = new TPanel(&box);
    strip->SetBounds(i * 135, 0, 135, 100);
    strip->SetParent(&box);
    strips.push_back(strip);
  }
  // Three strips of 135 make 405, wider than the 150 of the box, so the scroll bar shows.
  EXPECT_EQ(box.HorzScrollBar()->Range(), 405);
  EXPECT_TRUE(box.HorzScrollBar()->IsScrollBarVisible());
  box.HorzScrollBar()->Step(+1);
  EXPECT_EQ(box.HorzScrollBar()->Position(), 135);
  // Scrolling moves the children themselves: strip 1 goes from 135 to 0. The extent therefore has
  // to count the scroll position in, or it would shrink to 270.
  EXPECT_EQ(strips[1]->Left(), 0);
  EXPECT_EQ(box.HorzScrollBar()->Range(), 405) << "the content extent does not change by scrolling";
  // The furthest position is 405 - 150 = 255. The second step would reach 270 and is cut to 255,
  // and the third changes nothing. The last strip then starts at 270 - 255 = 15 and ends at 150.
  box.HorzScrollBar()->Step(+1);
  box.HorzScrollBar()->Step(+1);
  EXPECT_EQ(box.HorzScrollBar()->Position(), 255) << "stops where the last strip is fully shown";
  EXPECT_EQ(strips[2]->Left() + strips[2]->Width(), 150);
  // A negative position is cut to 0, which brings the first strip back to the left edge.
  box.HorzScrollBar()->SetPosition(-10);
  EXPECT_EQ(strips[0]->Left(), 0);
}

}  // namespace
}  // namespace nuvrel::vcl
