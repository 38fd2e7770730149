// The fader and the meters through the Qt presentation (offscreen): the knob
// follows the mouse while it is dragged, and a meter repaints exactly the
// segments whose state changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>
#include <string>

#include "manager/components/audioctl32.h"
#include "manager/components/bench/meterload.h"
#include "qt/adapter.h"
#include "qt/screenshot.h"
#include "qt/session.h"
#include "vcl/application.h"
#include "vcl/form.h"
#include "vcl/interaction.h"
#include "vcl/panel.h"
#include "vcl/speedbutton.h"

namespace nuvrel::components {
namespace {

using namespace vcl;

class QtComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponentClasses();
    form_ = new TForm(Application);
    form_->SetBounds(10, 10, 400, 300);
    form_->Show();
    qt::ProcessPendingEvents();
  }
  void TearDown() override {
    form_->Free();
    qt::ProcessPendingEvents();
  }
  TForm* form_ = nullptr;
};

// Sends a mouse event to the widget as the window system would for a mouse
// at `global`: in the widget's coordinates at that moment.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
  QPointF local = widget->mapFromGlobal(QPointF(global));
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, local, QPointF(global), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
  qt::ProcessPendingEvents();
}

TEST_F(QtComponentsTest, KnobFollowsTheMouseWhileDragged) {
  auto* slider = new TSlider(form_);
  slider->SetLeft(100);
  slider->SetTop(20);
  slider->SetHeight(121);
  slider->SetMoveRestriction(6);
  slider->SetMax(255);
  slider->SetBtnHeight(26);
  slider->SetBtnWidth(18);
  slider->SetParent(form_);
  qt::ProcessPendingEvents();
  Application->ProcessMessages();
  ASSERT_TRUE(slider->Placed());
  QWidget* knob = qt::ControlAdapter::Of(slider->Knob())->Widget();
  ASSERT_NE(knob, nullptr);

  QPoint grip = knob->mapToGlobal(QPoint(9, 13));
  SendMouse(knob, QEvent::MouseButtonPress, grip, Qt::LeftButton);
  for (int up : {10, 20, 30}) {
    SendMouse(knob, QEvent::MouseMove, grip - QPoint(0, up), Qt::LeftButton);
    EXPECT_EQ(knob->mapToGlobal(QPoint(9, 13)), grip - QPoint(0, up)) << "the knob stays under the mouse";
  }
  EXPECT_EQ(slider->Position(), 70);
  SendMouse(knob, QEvent::MouseButtonRelease, grip - QPoint(0, 30), Qt::NoButton);
  EXPECT_FALSE(slider->Dragging());
  EXPECT_EQ(knob->geometry().top(), slider->Knob()->Top());
}

// The keyboard's focus shows on the fader's knob and on a speed button, one
// at a time (the pictures go to screenshots/fader-focus.png and
// speedbutton-focus.png).
TEST_F(QtComponentsTest, TheFocusShowsOnTheKnobAndOnASpeedButton) {
  auto* slider = new TSlider(form_);
  slider->SetLeft(30);
  slider->SetTop(20);
  slider->SetHeight(121);
  slider->SetMoveRestriction(6);
  slider->SetMax(255);
  slider->SetBtnHeight(26);
  slider->SetBtnWidth(18);
  slider->SetParent(form_);
  auto* mute = new TSpeedButton(form_);
  mute->SetBounds(20, 150, 18, 17);
  mute->SetCaption("M");
  mute->SetTabStop(true);
  mute->SetParent(form_);
  qt::ProcessPendingEvents();
  Application->ProcessMessages();
  ASSERT_TRUE(slider->Placed());
  auto knob_area = [&](const QImage& image) {
    return image.copy(slider->Knob()->Left(), slider->Knob()->Top(), slider->Knob()->Width(), slider->Knob()->Height());
  };
  auto mute_area = [&](const QImage& image) { return image.copy(20, 150, 18, 17); };
  QImage none = qt::GrabForm(form_);

  ASSERT_TRUE(ui::Focus(slider));
  qt::ProcessPendingEvents();
  QImage on_fader = qt::GrabForm(form_);
  EXPECT_NE(knob_area(on_fader), knob_area(none));
  EXPECT_EQ(mute_area(on_fader), mute_area(none));

  ASSERT_TRUE(ui::KeyPress(form_, VK_TAB));
  ASSERT_EQ(form_->FocusedGraphic(), mute);
  qt::ProcessPendingEvents();
  QImage on_mute = qt::GrabForm(form_);
  EXPECT_EQ(knob_area(on_mute), knob_area(none)) << "one focus rectangle at a time";
  EXPECT_NE(mute_area(on_mute), mute_area(none));

  std::filesystem::create_directories(NUVREL_SCREENSHOT_DIR);
  on_fader.save(QString(NUVREL_SCREENSHOT_DIR "/fader-focus.png"));
  on_mute.save(QString(NUVREL_SCREENSHOT_DIR "/speedbutton-focus.png"));
}

TEST_F(QtComponentsTest, MeterRepaintsOnlyTheSegmentsThatChanged) {
  TLevelMeter* meter = bench::NewWindowMeter(form_, 20, 20);
  qt::ProcessPendingEvents();
  qt::ResetPaintCounts(form_);

  meter->SetLevel(10705);  // segments 0..27 switch on
  qt::ProcessPendingEvents();
  for (int i = 0; i < meter->LumiCount(); ++i) EXPECT_EQ(qt::PaintCount(meter->Lumi(i)), i <= 27 ? 1 : 0) << i;
  EXPECT_EQ(qt::PaintCount(meter), 0) << "the bar behind the segments is left alone";

  qt::ResetPaintCounts(form_);
  meter->Perform(MeterTick, 0, 0);  // 26 goes dark, 27 is the held peak
  meter->SetNumLumisOrange(30);     // a new zone colour alone changes no fill
  qt::ProcessPendingEvents();
  for (int i = 0; i < meter->LumiCount(); ++i) EXPECT_EQ(qt::PaintCount(meter->Lumi(i)), i == 26 ? 1 : 0) << i;
}

TEST_F(QtComponentsTest, AMeterHasNoWidgetsAndTheFormsWidgetShowsItsSegments) {
  TLevelMeter* meter = bench::NewWindowMeter(form_, 20, 20);
  meter->SetLevel(10705);  // segments 0..27 on: 27 is in the orange zone
  qt::ProcessPendingEvents();
  EXPECT_EQ(qt::ControlAdapter::Of(meter)->Widget(), nullptr);
  QWidget* window = qt::ControlAdapter::Of(form_)->Widget();
  QImage image = window->grab().toImage();
  struct Case {
    int segment;
    QColor colour;
  } cases[] = {{0, QColor(0, 255, 0)},
               {26, QColor(0, 255, 0)},
               {27, QColor(255, 128, 0)},
               {28, QColor(128, 128, 128)},
               {39, QColor(128, 128, 128)}};
  for (const Case& c : cases) {
    qt::ControlAdapter* lumi = qt::ControlAdapter::Of(meter->Lumi(c.segment));
    ASSERT_NE(lumi, nullptr);
    EXPECT_EQ(lumi->Widget(), nullptr);
    // The segment's middle, in the form's client area (the form's widget paints it).
    EXPECT_EQ(QColor(image.pixel(lumi->HostRect().center())), c.colour) << c.segment;
  }
}

}  // namespace
}  // namespace nuvrel::components
