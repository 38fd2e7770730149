// Repaints follow the model's changes exactly: an LED segment (a shape)
// whose colour changes repaints once and alone; nothing repaints when
// nothing changed.
#include <functional>
#include <vector>

#include "qt/tests/meter_column.h"
#include "qt/tests/qt_fixture.h"

namespace nuvrel::qt::testing {
namespace {

constexpr std::string_view kMeterForm = R"(object frmMeter: TForm
  Caption = 'Analog Input'
  ClientWidth = 120
  ClientHeight = 200
  object pnMeters: TPanel
    Left = 8
    Top = 8
    Width = 53
    Height = 185
    BevelOuter = bvLowered
    object lbLeft: TLabel
      Left = 30
      Top = 2
      Width = 20
      Height = 13
      Caption = 'L'
    end
  end
end
)";

class RepaintTest : public QtTest {
 protected:
  // A column of 40 segments of 5 pixels that overlap by one, as a level
  // meter lays them out (bottom segment first).
  void BuildColumn() {
    form = MakeForm(kMeterForm);
    MeterColumn column = BuildMeterColumn(form, form->Get<vcl::TPanel>("pnMeters"), 6, 6);
    bar = column.bar;
    segments = column.segments;
    ShowAndFlush(form);
    ResetPaintCounts();
  }
  std::vector<int> Counts() const {
    std::vector<int> counts;
    counts.push_back(PaintCount(form));
    counts.push_back(PaintCount(form->Get<vcl::TPanel>("pnMeters")));
    counts.push_back(PaintCount(form->Get<vcl::TLabel>("lbLeft")));
    counts.push_back(PaintCount(bar));
    for (auto* s : segments) counts.push_back(PaintCount(s));
    return counts;
  }

  TextForm* form = nullptr;
  vcl::TPanel* bar = nullptr;
  std::vector<vcl::TShape*> segments;
};

TEST_F(RepaintTest, ASegmentsStateChangeRepaintsThatSegmentOnceAndNothingElse) {
  BuildColumn();
  for (int index : {0, 17, 38, 39}) {
    ResetPaintCounts();
    segments[index]->Brush()->SetColor(vcl::clLime);
    Flush();
    std::vector<int> expected(Counts().size(), 0);
    expected[4 + index] = 1;
    EXPECT_EQ(Counts(), expected) << "segment " << index;
  }
  // The same colour again is no change: nothing repaints.
  ResetPaintCounts();
  segments[17]->Brush()->SetColor(vcl::clLime);
  Flush();
  EXPECT_EQ(Counts(), std::vector<int>(Counts().size(), 0));
}

TEST_F(RepaintTest, TheNewColourIsWhatTheSegmentShows) {
  BuildColumn();
  segments[10]->Brush()->SetColor(vcl::clRed);
  Flush();
  QImage image = WidgetOf(form)->grab().toImage();
  QPoint inside = PlaceInForm(segments[10]).topLeft() + QPoint(7, 2);
  QPoint outline = PlaceInForm(segments[10]).topLeft() + QPoint(0, 2);
  QPoint neighbour = PlaceInForm(segments[11]).topLeft() + QPoint(7, 2);
  EXPECT_EQ(QColor(image.pixel(inside)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(image.pixel(outline)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(image.pixel(neighbour)), QColor(128, 128, 128));
}

TEST_F(RepaintTest, ACaptionChangeRepaintsOnlyItsLabel) {
  BuildColumn();
  auto* label = form->Get<vcl::TLabel>("lbLeft");
  label->SetCaption("R");
  Flush();
  std::vector<int> expected(Counts().size(), 0);
  expected[2] = 1;
  EXPECT_EQ(Counts(), expected);
}

}  // namespace
}  // namespace nuvrel::qt::testing

namespace nuvrel::qt::testing {
namespace {

// A panel whose Paint() places a companion control, as a fader created at
// run time places its knob on its first paint.
class PlacingPanel : public vcl::TPanel {
 public:
  PlacingPanel(vcl::TComponent* owner, vcl::TControl* companion) : vcl::TPanel(owner), companion_(companion) {}
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    companion_->SetBounds(Left() - 10, Top() + Height() - 14, 24, 14);
  }

 private:
  vcl::TControl* companion_;
};

TEST_F(RepaintTest, TheModelsPaintRunsWhenTheControlIsPaintedAndMayPlaceOthers) {
  TextForm* form = MakeForm(kMeterForm);
  auto* knob = new vcl::TPanel(form);
  knob->SetBounds(0, 0, 24, 14);
  knob->SetParent(form);
  auto* groove = new PlacingPanel(form, knob);
  groove->SetBounds(80, 20, 4, 121);
  groove->SetParent(form);
  EXPECT_EQ(groove->paints, 0);  // not painted before it is on screen
  ShowAndFlush(form);
  EXPECT_EQ(groove->paints, 1);
  EXPECT_EQ(PlaceInForm(knob), QRect(70, 127, 24, 14));
  // Only a new request paints the model again, not every repaint on screen.
  WidgetOf(form)->update();
  Flush();
  EXPECT_EQ(groove->paints, 1);
  groove->Invalidate();
  Flush();
  EXPECT_EQ(groove->paints, 2);
}

}  // namespace
}  // namespace nuvrel::qt::testing

namespace nuvrel::qt::testing {
namespace {

TEST_F(RepaintTest, ProcessMessagesInALongHandlerRepaintsTheWindowAsItGoes) {
  TextForm* form = MakeForm(kMeterForm);
  ShowAndFlush(form);
  auto* label = form->Get<vcl::TLabel>("lbLeft");
  ResetPaintCounts();
  std::vector<int> paints_seen;
  // A handler that reports progress step by step, as the remover does.
  for (const char* step : {"20", "40", "60"}) {
    label->SetCaption(step);
    vcl::Application->ProcessMessages();
    paints_seen.push_back(PaintCount(label));
  }
  EXPECT_EQ(paints_seen, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace nuvrel::qt::testing

namespace nuvrel::qt::testing {
namespace {

constexpr std::string_view kGuideForm = R"(object frmGuide: TForm
  Caption = 'Guide'
  ClientWidth = 120
  ClientHeight = 60
  object pnBack: TPanel
    Left = 0
    Top = 0
    Width = 120
    Height = 60
    BevelOuter = bvNone
    Color = clTeal
    object lbGuide: TLabel
      Left = 10
      Top = 10
      Width = 80
      Height = 14
      Transparent = True
      AutoSize = False
      Caption = '..........'
    end
  end
end
)";

// A transparent label keeps its text between paints, yet shows every change
// of what its text depends on, and what lies under it.
TEST_F(RepaintTest, ATransparentLabelShowsEachChangeOfItsTextAndWhatLiesUnderIt) {
  TextForm* form = MakeForm(kGuideForm);
  auto* label = form->Get<vcl::TLabel>("lbGuide");
  ShowAndFlush(form);
  auto look = [&] { return WidgetOf(form)->grab(PlaceInForm(label)).toImage(); };
  const QImage dots = look();
  // The panel shows through around the text, and the text is drawn.
  EXPECT_EQ(QColor(dots.pixel(0, 0)), QColor(0, 128, 128));
  EXPECT_NE(dots, QImage(dots.size(), dots.format())) << "nothing painted";

  const int height = label->Font()->Height();
  const vcl::TColor color = label->Font()->Color();
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::function<void()> undo;
  };
  const std::vector<Change> changes = {
      {"caption", [&] { label->SetCaption("- - - -"); }, [&] { label->SetCaption(".........."); }},
      {"font colour", [&] { label->Font()->SetColor(vcl::clYellow); }, [&] { label->Font()->SetColor(color); }},
      {"font size", [&] { label->Font()->SetHeight(-16); }, [&] { label->Font()->SetHeight(height); }},
      {"disabled", [&] { label->SetEnabled(false); }, [&] { label->SetEnabled(true); }},
      {"alignment", [&] { label->SetAlignment(vcl::taRightJustify); }, [&] { label->SetAlignment(vcl::taLeftJustify); }},
      {"what lies under it", [&] { form->Get<vcl::TPanel>("pnBack")->SetColor(vcl::clMaroon); },
       [&] { form->Get<vcl::TPanel>("pnBack")->SetColor(vcl::clTeal); }},
  };
  for (const Change& change : changes) {
    change.apply();
    Flush();
    EXPECT_NE(look(), dots) << change.what << " does not show";
    change.undo();
    Flush();
    EXPECT_EQ(look(), dots) << change.what << " undone does not look as before";
  }
}

}  // namespace
}  // namespace nuvrel::qt::testing
