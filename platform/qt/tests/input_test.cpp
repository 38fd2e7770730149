// The demo form driven through its widgets: drop-down lists, track bars,
// radio groups, speed buttons, tabs and scroll bars all reach the model.
#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "qt/tests/qt_fixture.h"
#include "vcl/demo/demo_form.h"

namespace nuvrel::qt::testing {
namespace {

class InputTest : public QtTest {
 protected:
  vcl::demo::TfrmDemo* Demo() {
    auto* form = new vcl::demo::TfrmDemo(nullptr);
    ShowAndFlush(form);
    return form;
  }
  static bool Logged(const vcl::demo::TfrmDemo* form, const std::string& entry) {
    return std::find(form->log.begin(), form->log.end(), entry) != form->log.end();
  }
};

TEST_F(InputTest, APickInTheDropDownListReachesTheModel) {
  auto* form = Demo();
  auto* box = static_cast<QComboBox*>(WidgetOf(form->boxRate));
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_TRUE(box->view()->isVisible());
  EXPECT_EQ(form->ActiveControl(), form->boxRate);
  QTest::keyClick(box->view(), Qt::Key_Down);
  QTest::keyClick(box->view(), Qt::Key_Return);
  EXPECT_EQ(form->boxRate->ItemIndex(), 1);
  EXPECT_EQ(form->lbStatus->Caption(), "Rate: 48000");
  // Arrow keys on the closed list go through the model as well.
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(form->boxRate->ItemIndex(), 2);
  EXPECT_EQ(box->currentIndex(), 2);
  form->Free();
}

TEST_F(InputTest, TheTrackBarFollowsArrowKeysClicksAndDrags) {
  auto* form = Demo();
  QWidget* bar = WidgetOf(form->tckLevel);
  // A click beside the thumb moves it one page towards the click.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, bar->height() / 2));
  EXPECT_EQ(form->tckLevel->Position(), 5);
  EXPECT_EQ(form->ActiveControl(), form->tckLevel);
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(form->tckLevel->Position(), 6);
  QTest::keyClick(bar, Qt::Key_Left);
  QTest::keyClick(bar, Qt::Key_Left);
  EXPECT_EQ(form->tckLevel->Position(), 4);
  EXPECT_EQ(form->barLevel->Position(), 4);  // the demo's handler follows
  // Dragging the thumb all the way to the right end.
  QPoint thumb;
  for (int x = 0; x < bar->width(); ++x) {
    // The thumb is where the pixels differ from the channel's face colour.
    QImage image = bar->grab().toImage();
    if (QColor(image.pixel(x, 4)) != QColor(192, 192, 192)) {
      thumb = QPoint(x + 3, 6);
      break;
    }
  }
  Drag(bar, thumb, QPoint(bar->width() + 40, 6));
  EXPECT_EQ(form->tckLevel->Position(), 10);
  EXPECT_EQ(vcl::ui::CaptureControl(), nullptr);
  form->Free();
}

TEST_F(InputTest, AVerticalTrackBarHasItsMinimumAtTheTop) {
  TextForm* form = MakeForm(R"(object frmVertical: TForm
  Caption = 'GSIF'
  ClientWidth = 80
  ClientHeight = 160
  object tckBuffer: TTrackBar
    Left = 20
    Top = 8
    Width = 30
    Height = 140
    Orientation = trVertical
    Max = 10
    Position = 0
  end
end
)");
  ShowAndFlush(form);
  auto* track = form->Get<vcl::TTrackBar>("tckBuffer");
  QWidget* bar = WidgetOf(track);
  // The thumb at the minimum sits at the top: a press there grabs it, and
  // dragging it to the bottom reaches the maximum.
  Drag(bar, QPoint(15, 10), QPoint(15, 200));
  EXPECT_EQ(track->Position(), 10);
}

TEST_F(InputTest, ArrowKeysMoveWithinARadioGroupAndCheck) {
  auto* form = Demo();
  QTest::mouseClick(WidgetOf(form->rbGreen), Qt::LeftButton);
  ASSERT_EQ(form->ActiveControl(), form->rbGreen);
  QTest::keyClick(WidgetOf(form->rbGreen), Qt::Key_Down);
  EXPECT_TRUE(form->rbRed->Checked());
  EXPECT_FALSE(form->rbGreen->Checked());
  EXPECT_EQ(form->ActiveControl(), form->rbRed);
  EXPECT_TRUE(Logged(form, "rbColourClick rbRed"));
  QTest::keyClick(WidgetOf(form->rbRed), Qt::Key_Up);
  EXPECT_TRUE(form->rbGreen->Checked());
  form->Free();
}

TEST_F(InputTest, SpeedButtonsTabsAndScrollBarsReachTheModel) {
  auto* form = Demo();
  QTest::mouseClick(WidgetOf(form->sbTwo), Qt::LeftButton);
  EXPECT_TRUE(form->sbTwo->Down());
  EXPECT_FALSE(form->sbOne->Down());
  EXPECT_EQ(form->lbStatus->Caption(), "Taste 2");
  // The second tab, by a click on it.
  QWidget* pages = WidgetOf(form->pages);
  int tab_x = 2 + QFontMetrics(pages->font()).horizontalAdvance("Steuerelemente") + 12 + 10;
  QTest::mouseClick(pages, Qt::LeftButton, {}, QPoint(tab_x, 8));
  EXPECT_EQ(form->pages->ActivePage(), form->tabStrips);
  Flush();
  EXPECT_TRUE(WidgetOf(form->sbxStrips)->isVisible());
  EXPECT_FALSE(WidgetOf(form->chkLed)->isVisible());
  // The scroll bar scrolls through the model, which moves the strips.
  auto* strip = form->FindComponent("pnStrip1");
  auto* strip_control = dynamic_cast<vcl::TControl*>(strip);
  ASSERT_NE(strip_control, nullptr);
  QScrollBar* scroll = nullptr;
  for (QScrollBar* bar : WidgetOf(form->sbxStrips)->findChildren<QScrollBar*>())
    if (bar->orientation() == Qt::Horizontal) scroll = bar;
  ASSERT_NE(scroll, nullptr);
  ASSERT_TRUE(scroll->isVisible());
  scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  Flush();
  int position = form->sbxStrips->HorzScrollBar()->Position();
  EXPECT_GT(position, 0);
  EXPECT_EQ(strip_control->Left(), -position);
  EXPECT_EQ(PlaceInShowingParent(strip_control).x(), -position);
  EXPECT_EQ(scroll->value(), position);
  form->Free();
}

TEST_F(InputTest, TheTabKeyWalksTheModelsTabOrderAndQtFocusFollows) {
  auto* form = Demo();
  std::vector<vcl::TWinControl*> seen;
  for (int i = 0; i < 6; ++i) {
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : WidgetOf(form);
    QTest::keyClick(focused, Qt::Key_Tab);
    ASSERT_NE(form->ActiveControl(), nullptr);
    seen.push_back(form->ActiveControl());
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(form->ActiveControl())) << form->ActiveControl()->Name();
  }
  // Every step reached another control.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]);
  form->Free();
}

constexpr std::string_view kOneButton = R"(object frmOne: TForm
  Caption = 'Zentam'
  ClientWidth = 120
  ClientHeight = 60
  object btnClose: TButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = 'OK'
  end
end
)";

constexpr std::string_view kThreeBoxes = R"(object frmBoxes: TForm
  Caption = 'Boxes'
  ClientWidth = 160
  ClientHeight = 100
  object chkA: TCheckBox
    Left = 8
    Top = 8
    Width = 90
    Height = 17
    Caption = '&Alpha'
    TabOrder = 0
  end
  object chkB: TCheckBox
    Left = 8
    Top = 36
    Width = 90
    Height = 17
    Caption = 'Beta'
    TabOrder = 1
  end
  object chkLink: TCheckBox
    Left = 8
    Top = 66
    Width = 17
    Height = 17
    TabOrder = 2
  end
end
)";

// One focus rectangle at a time: the box that loses the focus repaints, also
// when another window had taken the activation meanwhile (as one a box opens
// does); a box without caption shows the focus around its box.
TEST_F(InputTest, TheFocusRectangleGoesWithTheFocus) {
  auto* form = new TextForm();
  form->Load(kThreeBoxes);
  ShowAndFlush(form);
  auto* a = form->Get<vcl::TCheckBox>("chkA");
  auto* b = form->Get<vcl::TCheckBox>("chkB");
  auto* link = form->Get<vcl::TCheckBox>("chkLink");
  QTest::mouseClick(WidgetOf(a), Qt::LeftButton);
  ASSERT_TRUE(a->Checked());
  auto* other = new TextForm();
  other->Load(kOneButton);
  ShowAndFlush(other);
  vcl::ui::ActivateWindow(other);
  Flush();
  vcl::ui::ActivateWindow(form);
  Flush();
  ControlAdapter::Of(a)->ResetPaintCount();
  QTest::mouseClick(WidgetOf(b), Qt::LeftButton);
  Flush();
  EXPECT_TRUE(b->ShowsFocus());
  EXPECT_FALSE(a->ShowsFocus());
  EXPECT_GT(ControlAdapter::Of(a)->PaintCount(), 0) << "the box that lost the focus keeps its old rectangle";

  QImage without = WidgetOf(link)->grab().toImage();
  ASSERT_TRUE(vcl::ui::Focus(link));
  Flush();
  QImage with = WidgetOf(link)->grab().toImage();
  EXPECT_NE(with, without) << "a box without caption shows no focus";
  other->Free();
  form->Free();
}

}  // namespace
}  // namespace nuvrel::qt::testing
