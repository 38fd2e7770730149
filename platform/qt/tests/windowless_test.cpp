// Shapes have no widget of their own: their parent's widget paints them,
// repaints exactly the shape that changed, repaints the place a shape left,
// and hands a click on a shape to that shape in the model (topmost first).
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <string>
#include <vector>

#include "qt/tests/qt_fixture.h"

namespace nuvrel::qt::testing {
namespace {

// Three shapes on a panel: shB overlaps shA's right edge (and lies above it),
// shRing is an ellipse that leaves the panel visible in its corners, shEdge
// reaches out of the panel.
constexpr std::string_view kShapesForm = R"(object frmShapes: TForm
  Caption = 'Shapes'
  ClientWidth = 200
  ClientHeight = 120
  object pnHost: TPanel
    Left = 10
    Top = 10
    Width = 180
    Height = 100
    BevelOuter = bvNone
    Color = clSilver
    object shA: TShape
      Left = 10
      Top = 10
      Width = 30
      Height = 20
      Brush.Color = clRed
      Pen.Color = clBlack
    end
    object shB: TShape
      Left = 35
      Top = 10
      Width = 30
      Height = 20
      Brush.Color = clLime
      Pen.Color = clBlack
    end
    object shRing: TShape
      Left = 100
      Top = 40
      Width = 40
      Height = 40
      Shape = stEllipse
      Brush.Color = clBlue
      Pen.Color = clBlack
    end
    object shEdge: TShape
      Left = 170
      Top = 85
      Width = 30
      Height = 10
      Brush.Color = clLime
      Pen.Color = clBlack
    end
  end
end
)";

const QColor kSilver(192, 192, 192), kRed(255, 0, 0), kLime(0, 255, 0), kBlue(0, 0, 255), kBlack(0, 0, 0);

class WindowlessTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    form = MakeForm(kShapesForm);
    host = form->Get<vcl::TPanel>("pnHost");
    a = form->Get<vcl::TShape>("shA");
    b = form->Get<vcl::TShape>("shB");
    ring = form->Get<vcl::TShape>("shRing");
    ShowAndFlush(form);
    ResetPaintCounts();
  }
  // Paint counts of the host panel, shA, shB and shRing.
  std::vector<int> Counts() const { return {PaintCount(host), PaintCount(a), PaintCount(b), PaintCount(ring)}; }
  // The colour at a point of the host panel, as the form shows it.
  QColor At(QPoint in_host) const {
    QImage image = WidgetOf(form)->grab().toImage();
    return QColor(image.pixel(PlaceInForm(host).topLeft() + in_host));
  }

  TextForm* form = nullptr;
  vcl::TPanel* host = nullptr;
  vcl::TShape* a = nullptr;
  vcl::TShape* b = nullptr;
  vcl::TShape* ring = nullptr;
};

TEST_F(WindowlessTest, ShapesHaveNoWidgetAndTheirParentPaintsThemInChildOrder) {
  for (vcl::TShape* shape : {a, b, ring}) {
    ASSERT_NE(ControlAdapter::Of(shape), nullptr);
    EXPECT_EQ(WidgetOf(shape), nullptr) << shape->Name();
    EXPECT_TRUE(ShownInForm(shape)) << shape->Name();
    QRect expected(PlaceInForm(host).topLeft() + QPoint(shape->Left(), shape->Top()),
                   QSize(shape->Width(), shape->Height()));
    EXPECT_EQ(PlaceInForm(shape), expected) << shape->Name();
  }
  struct Case {
    QPoint point;  // in the host panel
    QColor colour;
    const char* what;
  } cases[] = {
      {{20, 20}, kRed, "inside shA"},
      {{10, 20}, kBlack, "shA's outline"},
      {{35, 20}, kBlack, "shB's left outline, drawn over shA"},
      {{50, 20}, kLime, "inside shB"},
      {{5, 5}, kSilver, "the panel"},
      {{120, 60}, kBlue, "inside the ellipse"},
      {{101, 41}, kSilver, "the panel in the ellipse's corner"},
  };
  for (const Case& c : cases) EXPECT_EQ(At(c.point), c.colour) << c.what;
}

TEST_F(WindowlessTest, AShapeReachingOutOfItsPanelIsCutAtThePanelsEdge) {
  auto* edge = form->Get<vcl::TShape>("shEdge");
  QImage before = WidgetOf(form)->grab().toImage();
  QPoint inside = PlaceInForm(host).topLeft() + QPoint(175, 90);
  QPoint outside = PlaceInForm(host).topLeft() + QPoint(183, 90);
  EXPECT_EQ(QColor(before.pixel(inside)), kLime);
  QColor form_face = QColor(before.pixel(outside));
  EXPECT_EQ(form_face, QColor(before.pixel(2, 2)));
  // Repainted alone, and with the whole window.
  edge->Brush()->SetColor(vcl::clRed);
  Flush();
  WidgetOf(form)->update();
  Flush();
  QImage after = WidgetOf(form)->grab().toImage();
  EXPECT_EQ(QColor(after.pixel(inside)), kRed);
  EXPECT_EQ(QColor(after.pixel(outside)), form_face);
}

TEST_F(WindowlessTest, AChangeRepaintsExactlyThatShape) {
  struct Case {
    vcl::TShape* shape;
    vcl::TColor colour;
    std::vector<int> counts;  // host, shA, shB, shRing
    const char* why;
  } cases[] = {
      {a, vcl::clYellow, {0, 1, 0, 0}, "shA's part under shB stays shB's"},
      {b, vcl::clNavy, {0, 0, 1, 0}, "shB covers shA's edge: shA is not painted again"},
      {ring, vcl::clMaroon, {1, 0, 0, 1}, "the ellipse's corners show the panel"},
  };
  for (const Case& c : cases) {
    ResetPaintCounts();
    c.shape->Brush()->SetColor(c.colour);
    Flush();
    EXPECT_EQ(Counts(), c.counts) << c.why;
  }
  EXPECT_EQ(At({20, 20}), QColor(255, 255, 0));
  EXPECT_EQ(At({50, 20}), QColor(0, 0, 128));
  // shA was repainted after shB and still lies below it.
  ResetPaintCounts();
  a->Brush()->SetColor(vcl::clAqua);
  Flush();
  EXPECT_EQ(At({37, 20}), QColor(0, 0, 128)) << "shA's repaint stays out of shB";
  EXPECT_EQ(At({35, 20}), kBlack);
  EXPECT_EQ(At({20, 20}), QColor(0, 255, 255));
  // The same colour again is no change.
  ResetPaintCounts();
  a->Brush()->SetColor(vcl::clAqua);
  Flush();
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(WindowlessTest, AMovedOrHiddenShapeLeavesThePanelBehind) {
  ring->SetLeft(20);
  ring->SetTop(50);
  Flush();
  EXPECT_EQ(At({120, 60}), kSilver) << "the old place";
  EXPECT_EQ(At({40, 70}), kBlue) << "the new place";
  EXPECT_GE(PaintCount(host), 1);

  a->Hide();
  Flush();
  EXPECT_EQ(At({20, 20}), kSilver);
  EXPECT_FALSE(ShownInForm(a));
  a->Show();
  Flush();
  EXPECT_EQ(At({20, 20}), kRed);
  // A shape taken to another parent is painted there, and not here.
  b->SetParent(form);
  b->SetBounds(0, 0, 9, 9);  // beside the panel
  Flush();
  EXPECT_EQ(At({50, 20}), kSilver);
  EXPECT_EQ(QColor(WidgetOf(form)->grab().toImage().pixel(4, 4)), kLime);
}

TEST_F(WindowlessTest, AShapeBroughtToFrontIsPaintedAboveAndGetsTheMouse) {
  std::string pressed;
  for (vcl::TShape* shape : {a, b})
    shape->OnMouseDown = [&pressed, shape](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
      pressed = shape->Name();
    };
  a->BringToFront();
  Flush();
  EXPECT_EQ(At({37, 20}), kRed) << "shA now lies over shB";
  EXPECT_EQ(At({39, 20}), kBlack) << "shA's right outline";
  QTest::mouseClick(WidgetOf(form), Qt::LeftButton, {}, PlaceInForm(host).topLeft() + QPoint(37, 15));
  EXPECT_EQ(pressed, "shA");
}

TEST_F(WindowlessTest, TheMouseReachesTheTopmostShapeUnderIt) {
  struct Hit {
    std::string name;
    int x, y;
  };
  std::vector<Hit> downs, ups;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{host, a, b, ring}) {
    c->OnMouseDown = [&downs, c](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int x, int y) {
      downs.push_back({c->Name(), x, y});
    };
    c->OnMouseUp = [&ups, c](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int x, int y) {
      ups.push_back({c->Name(), x, y});
    };
  }
  // The panel holds only shapes: it has no widget either, and the form's
  // widget gets the mouse for all of them.
  EXPECT_EQ(WidgetOf(host), nullptr);
  QWidget* window = WidgetOf(form);
  QPoint origin = PlaceInForm(host).topLeft();
  struct Case {
    QPoint point;  // in the host panel
    const char* name;
    QPoint local;
  } cases[] = {
      {{20, 15}, "shA", {10, 5}},
      {{37, 15}, "shB", {2, 5}},  // where shB lies over shA
      {{5, 5}, "pnHost", {5, 5}},
      {{120, 60}, "shRing", {20, 20}},
  };
  for (const Case& c : cases) {
    downs.clear();
    ups.clear();
    QTest::mouseClick(window, Qt::LeftButton, {}, origin + c.point);
    ASSERT_EQ(downs.size(), 1u) << c.name;
    EXPECT_EQ(downs[0].name, c.name);
    EXPECT_EQ(QPoint(downs[0].x, downs[0].y), c.local) << c.name;
    ASSERT_EQ(ups.size(), 1u) << c.name;
    EXPECT_EQ(ups[0].name, c.name);
  }
  // A shape that got the press keeps the mouse until the button is up.
  downs.clear();
  ups.clear();
  QTest::mousePress(window, Qt::LeftButton, {}, origin + QPoint(20, 15));
  QTest::mouseRelease(window, Qt::LeftButton, {}, origin + QPoint(5, 5));
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].name, "shA");
  EXPECT_EQ(QPoint(ups[0].x, ups[0].y), QPoint(-5, -5));
}

TEST_F(WindowlessTest, APanelGetsAWidgetWhenAWindowedControlIsPutInIt) {
  EXPECT_EQ(WidgetOf(host), nullptr);
  auto* button = new vcl::TButton(form);
  button->SetBounds(10, 60, 60, 25);
  button->SetParent(host);
  Flush();
  QWidget* panel = WidgetOf(host);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(WidgetOf(button)->parentWidget(), panel);
  EXPECT_EQ(panel->geometry(), QRect(10, 10, 180, 100));
  // The shapes are now painted by the panel's widget, where they were.
  EXPECT_EQ(WidgetOf(a), nullptr);
  EXPECT_EQ(PlaceInShowingParent(a), QRect(10, 10, 30, 20));
  EXPECT_EQ(At({20, 20}), kRed);
  EXPECT_EQ(At({50, 20}), kLime);
  ResetPaintCounts();
  b->Brush()->SetColor(vcl::clNavy);
  Flush();
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(At({50, 20}), QColor(0, 0, 128));
}

// A panel that got its widget while it had no parent (a bevel was put into
// it first, as a fader builds its knob) and then joined a form that was not
// shown yet: the form's first showing places its widget in the new parent.
TEST_F(WindowlessTest, AControlWithAViewJoiningAFormNotShownYetAppearsWithTheForm) {
  TextForm* later = MakeForm(kShapesForm);
  auto* laterHost = later->Get<vcl::TPanel>("pnHost");
  auto* knob = new vcl::TPanel(later);
  knob->SetBounds(60, 50, 18, 26);
  knob->SetColor(vcl::clRed);
  auto* mark = new vcl::TBevel(knob);
  mark->SetBounds(1, 11, 13, 2);
  mark->SetParent(knob);
  knob->SetParent(laterHost);
  ShowAndFlush(later);
  ASSERT_NE(WidgetOf(knob), nullptr);
  EXPECT_EQ(WidgetOf(knob)->parentWidget(), WidgetOf(laterHost));
  EXPECT_TRUE(WidgetOf(knob)->isVisible());
  QImage image = WidgetOf(later)->grab().toImage();
  EXPECT_EQ(QColor(image.pixel(PlaceInForm(laterHost).topLeft() + QPoint(65, 55))), kRed);
}

TEST_F(WindowlessTest, TheCursorOverAShapeIsTheShapes) {
  b->SetCursor(vcl::crHandPoint);
  QWidget* window = WidgetOf(form);
  QPoint origin = PlaceInForm(host).topLeft();
  QTest::mouseMove(window, origin + QPoint(50, 20));
  EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(window, origin + QPoint(5, 5));
  EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
  // A change while the mouse is over the shape shows at once.
  QTest::mouseMove(window, origin + QPoint(50, 20));
  b->SetCursor(vcl::crCross);
  EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);
}

TEST_F(WindowlessTest, AHintOverAShapeIsTheShapes) {
  b->SetHint("Pegel|Der Pegel des Kanals");
  b->SetShowHint(true);
  QWidget* window = WidgetOf(form);
  QPoint over_b = PlaceInForm(host).topLeft() + QPoint(50, 20);
  QHelpEvent help(QEvent::ToolTip, over_b, window->mapToGlobal(over_b));
  QApplication::sendEvent(window, &help);
  EXPECT_EQ(QToolTip::text(), "Pegel");
  QToolTip::hideText();
}

TEST(WindowlessBuiltEarly, APanelFilledBeforeItHadAFormIsPaintedWhenTheFormFirstShows) {
  // A panel built without a parent gets its views at once; put into a form
  // that is shown only later, it and its shapes must still be painted there.
  auto* form = new vcl::TForm(nullptr);
  form->SetBounds(10, 10, 200, 120);
  auto* panel = new vcl::TPanel(form);
  panel->SetBounds(10, 10, 100, 60);
  panel->SetBevelOuter(vcl::bvNone);
  auto* shape = new vcl::TShape(form);
  shape->SetBounds(20, 20, 30, 20);
  shape->Brush()->SetColor(vcl::clRed);
  shape->SetParent(panel);
  panel->SetParent(form);
  form->Show();
  Flush();
  ASSERT_NE(ControlAdapter::Of(shape), nullptr);
  EXPECT_TRUE(ShownInForm(shape));
  QImage image = WidgetOf(form)->grab().toImage();
  EXPECT_EQ(QColor(image.pixel(PlaceInForm(shape).center())), QColor(255, 0, 0));
  form->Free();
  Flush();
}

}  // namespace
}  // namespace nuvrel::qt::testing
