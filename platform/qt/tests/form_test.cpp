// A form and its controls as Qt widgets: the user's input on the widgets
// reaches the model, and the model's changes reach the widgets.
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>

#include "qt/convert.h"
#include "qt/form_adapter.h"
#include "qt/session_impl.h"
#include "qt/tests/qt_fixture.h"
#include "user/icons.h"

namespace nuvrel::qt::testing {
namespace {

// Tests forms built from text like this one, from both sides: QTest sends input to the widgets and
// the model is checked, or the model is changed and the widgets are checked after Flush. FormTest
// counts the handler calls on this form and relies on its tab order, its mnemonics and its default
// and cancel buttons. ReparentTest moves controls between parents, with and without a widget of
// their own. LifetimeTest covers a form that goes during its own click and one that is loaded
// before any widgets can be made.
constexpr std::string_view kForm = R"(object frmTest: TForm
  Left = 100
  Top = 80
  BorderStyle = bsSingle
  Caption = 'Zentam'
  ClientWidth = 240
  ClientHeight = 160
  Font.Name = 'Arial'
  Font.Height = -11
  object lbInfo: TLabel
    Left = 8
    Top = 8
    Width = 120
    Height = 13
    Caption = 'Kontakt:'
  end
  object btnGo: TButton
    Left = 8
    Top = 120
    Width = 75
    Height = 25
    Caption = '&Los'
    Default = True
    TabOrder = 2
    OnClick = btnGoClick
  end
  object btnStop: TButton
    Left = 90
    Top = 120
    Width = 75
    Height = 25
    Caption = 'Abbrechen'
    Cancel = True
    TabOrder = 3
    OnClick = btnStopClick
  end
  object chkPeakMeter: TCheckBox
    Left = 8
    Top = 30
    Width = 100
    Height = 17
    Caption = ' P&eak Meter'
    TabOrder = 0
    OnClick = chkPeakMeterClick
  end
  object edName: TEdit
    Left = 8
    Top = 56
    Width = 121
    Height = 21
    TabOrder = 1
    OnChange = edNameChange
  end
end
)";

class FormTest : public QtTest {
 protected:
  // The names must match the OnClick and OnChange entries of kForm. Each handler only counts, so a
  // test can tell one call from two.
  void Prepare(TextForm* form) override {
    form->Bind<vcl::TNotifyEvent>("btnGoClick", [this](vcl::TObject*) { ++go; });
    form->Bind<vcl::TNotifyEvent>("btnStopClick", [this](vcl::TObject*) { ++stop; });
    form->Bind<vcl::TNotifyEvent>("chkPeakMeterClick", [this](vcl::TObject*) { ++peak; });
    form->Bind<vcl::TNotifyEvent>("edNameChange", [this](vcl::TObject*) { ++changes; });
  }
  TextForm* Shown() {
    TextForm* form = MakeForm(kForm);
    ShowAndFlush(form);
    return form;
  }
  // googletest makes a new fixture object for each test, so the counts start at 0 every time.
  int go = 0, stop = 0, peak = 0, changes = 0;
};

TEST_F(FormTest, AFormIsATopLevelWindowWithTheModelsClientSizePlaceAndCaption) {
  TextForm* form = Shown();
  QWidget* w = WidgetOf(form);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isWindow());
  EXPECT_TRUE(w->isVisible());
  // QWidget::size() leaves out the window frame, so it compares with ClientWidth and ClientHeight.
  EXPECT_EQ(w->size(), QSize(240, 160));
  EXPECT_EQ(w->pos(), QPoint(100, 80));
  EXPECT_EQ(w->windowTitle(), QString("Zentam"));
  // A single border cannot be dragged: the window keeps its size.
  EXPECT_EQ(w->minimumSize(), QSize(240, 160));
  EXPECT_EQ(w->maximumSize(), QSize(240, 160));
  auto* button = form->Get<vcl::TButton>("btnGo");
  EXPECT_EQ(WidgetOf(button)->geometry(), QRect(8, 120, 75, 25));
  EXPECT_EQ(WidgetOf(button)->parentWidget(), w);
}

TEST_F(FormTest, AClickOnTheWidgetRunsTheModelsHandler) {
  TextForm* form = Shown();
  QTest::mouseClick(WidgetOf(form->Get<vcl::TButton>("btnGo")), Qt::LeftButton);
  EXPECT_EQ(go, 1);
  EXPECT_EQ(stop, 0);
  // A press that leaves the button before the release is no click.
  QWidget* stop_widget = WidgetOf(form->Get<vcl::TButton>("btnStop"));
  QTest::mousePress(stop_widget, Qt::LeftButton, {}, QPoint(10, 10));
  // The point is in the button's own coordinates: x = 200 lies well past its width of 75.
  QTest::mouseRelease(stop_widget, Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(stop, 0);
}

TEST_F(FormTest, AClickOnACheckBoxTogglesTheModelAndTheBoxRepaints) {
  TextForm* form = Shown();
  auto* box = form->Get<vcl::TCheckBox>("chkPeakMeter");
  // Showing the form has painted everything already; from here on only repaints caused by the
  // click are counted.
  ResetPaintCounts(form);
  QTest::mouseClick(WidgetOf(box), Qt::LeftButton);
  Flush();
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(peak, 1);
  EXPECT_GE(PaintCount(box), 1);
  // The repaint has to stay with the check box and not spread to its neighbours.
  EXPECT_EQ(PaintCount(form->Get<vcl::TButton>("btnGo")), 0);
  // The model's change from code shows as well, without a click.
  box->SetChecked(false);
  // Setting Checked from code runs the OnClick handler too, so the count goes from 1 to 2.
  EXPECT_EQ(peak, 2);
  EXPECT_FALSE(box->Checked());
}

TEST_F(FormTest, ModelChangesReachTheWidgets) {
  // In each case change touches only the model and shown looks only at the widget. A font height
  // of -13, for example, must arrive as a font with a pixel size of 13.
  struct Case {
    const char* what;
    std::function<void(TextForm*)> change;
    std::function<bool(TextForm*)> shown;
  } cases[] = {
      {"bounds", [](TextForm* f) { f->Get<vcl::TButton>("btnGo")->SetBounds(20, 100, 90, 30); },
       [](TextForm* f) { return WidgetOf(f->Get<vcl::TButton>("btnGo"))->geometry() == QRect(20, 100, 90, 30); }},
      {"hidden", [](TextForm* f) { f->Get<vcl::TLabel>("lbInfo")->Hide(); },
       [](TextForm* f) { return !WidgetOf(f->Get<vcl::TLabel>("lbInfo"))->isVisible(); }},
      {"form caption", [](TextForm* f) { f->SetCaption("Analog Input"); },
       [](TextForm* f) { return WidgetOf(f)->windowTitle() == "Analog Input"; }},
      {"client size", [](TextForm* f) { f->SetClientWidth(300); },
       [](TextForm* f) { return WidgetOf(f)->width() == 300; }},
      {"edit text", [](TextForm* f) { f->Get<vcl::TEdit>("edName")->SetText("abc"); },
       [](TextForm* f) { return static_cast<QLineEdit*>(WidgetOf(f->Get<vcl::TEdit>("edName")))->text() == "abc"; }},
      {"form hidden", [](TextForm* f) { f->Hide(); }, [](TextForm* f) { return !WidgetOf(f)->isVisible(); }},
      {"window icon", [](TextForm* f) { f->Icon()->SetHandle(LoadIconA(nullptr, "DEMOLOGO"), true); },
       [](TextForm* f) { return !WidgetOf(f)->windowIcon().isNull(); }},
      {"minimised", [](TextForm* f) { f->SetWindowState(vcl::wsMinimized); },
       [](TextForm* f) { return (WidgetOf(f)->windowState() & Qt::WindowMinimized) != 0; }},
      {"label font", [](TextForm* f) { f->Get<vcl::TLabel>("lbInfo")->Font()->SetHeight(-13); },
       [](TextForm* f) { return WidgetOf(f->Get<vcl::TLabel>("lbInfo"))->font().pixelSize() == 13; }},
  };
  for (const Case& c : cases) {
    // A new form for each case, so that a hidden or minimised one does not affect the next.
    TextForm* form = Shown();
    c.change(form);
    Flush();
    EXPECT_TRUE(c.shown(form)) << c.what;
    form->Free();
  }
}

TEST_F(FormTest, KeysGoThroughTheModel) {
  TextForm* form = Shown();
  QWidget* w = WidgetOf(form);
  auto* box = form->Get<vcl::TCheckBox>("chkPeakMeter");
  auto* edit = form->Get<vcl::TEdit>("edName");
  // The first control in tab order has the focus once the form is active.
  ASSERT_EQ(form->ActiveControl(), box);
  // The key goes to the form's window and not to the check box, so it toggles the box only if it
  // is passed on to the active control.
  QTest::keyClick(w, Qt::Key_Space);
  EXPECT_TRUE(box->Checked());
  QTest::keyClick(WidgetOf(box), Qt::Key_Tab);
  EXPECT_EQ(form->ActiveControl(), edit);
  EXPECT_TRUE(WidgetOf(edit)->hasFocus() || QApplication::focusWidget() == WidgetOf(edit));
  QTest::keyClick(WidgetOf(edit), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(form->ActiveControl(), box);
  // Enter answers with the default button, Escape with the cancel button.
  QTest::keyClick(WidgetOf(box), Qt::Key_Return);
  // Both keys are sent while the check box has the focus, so the buttons can answer only by their
  // Default and Cancel settings.
  QTest::keyClick(WidgetOf(box), Qt::Key_Escape);
  EXPECT_EQ(go, 1);
  EXPECT_EQ(stop, 1);
  // Alt with a caption's mnemonic clicks that control.
  QTest::keyClick(w, Qt::Key_L, Qt::AltModifier);
  EXPECT_EQ(go, 2);
  QTest::keyClick(w, Qt::Key_E, Qt::AltModifier);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(peak, 2);
}

TEST_F(FormTest, TypingInAnEditChangesTheModelsText) {
  TextForm* form = Shown();
  auto* edit = form->Get<vcl::TEdit>("edName");
  QWidget* line = WidgetOf(edit);
  QTest::mouseClick(line, Qt::LeftButton);
  EXPECT_EQ(form->ActiveControl(), edit);
  QTest::keyClicks(line, "Karte");
  EXPECT_EQ(edit->Text(), "Karte");
  // OnChange runs once per typed letter, and "Karte" has five.
  EXPECT_EQ(changes, 5);
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(edit->Text(), "Kart");
  // A read-only edit keeps its text: the model refuses, the field follows it.
  edit->SetReadOnly(true);
  QTest::keyClicks(line, "x");
  EXPECT_EQ(edit->Text(), "Kart");
  // Checked apart from the model, as the field could show the x even though the model had refused
  // it.
  EXPECT_EQ(static_cast<QLineEdit*>(line)->text(), "Kart");
}

TEST_F(FormTest, ADisabledFormRefusesInputButKeepsItsLook) {
  TextForm* form = Shown();
  auto* button = form->Get<vcl::TButton>("btnGo");
  form->SetEnabled(false);
  Flush();
  QTest::mouseClick(WidgetOf(button), Qt::LeftButton);
  EXPECT_EQ(go, 0);
  // Adapters ask LooksEnabled when they paint, so the button must not turn grey because its form
  // is disabled.
  EXPECT_TRUE(LooksEnabled(button));
}

}  // namespace
}  // namespace nuvrel::qt::testing

namespace nuvrel::qt::testing {
namespace {

class ReparentTest : public QtTest {};

TEST_F(ReparentTest, AControlMovedOutOfAContainerKeepsItsViewWhenTheContainerGoes) {
  // A strip with a button in it has a widget of its own; a bare strip is
  // painted by the widget it lies in.
  for (bool with_button : {true, false}) {
    std::string text = R"(object frmStrips: TForm
  Caption = 'ADAT Inputs'
  ClientWidth = 322
  ClientHeight = 230
  object sbxCards: TScrollBox
    Left = 2
    Top = 2
    Width = 300
    Height = 200
    object pnStrip: TPanel
      Left = 0
      Top = 0
      Width = 120
      Height = 100
      Caption = 'Karte #1'
)";
    if (with_button)
      text += R"(      object btnMute: TButton
        Left = 8
        Top = 8
        Width = 40
        Height = 20
      end
)";
    // Closes the strip, the scroll box and the form; the optional button above has brought its own
    // end.
    text += "    end\n  end\nend\n";
    TextForm* form = MakeForm(text);
    ShowAndFlush(form);
    auto* strip = form->Get<vcl::TPanel>("pnStrip");
    auto* box = form->Get<vcl::TScrollBox>("sbxCards");
    // Null for the bare strip, which the comparison after the move relies on.
    QWidget* strip_widget = WidgetOf(strip);
    EXPECT_EQ(strip_widget != nullptr, with_button);
    // Inside the scroll box the strip sits in its viewport, inside the border.
    EXPECT_EQ(PlaceInForm(strip).topLeft(), QPoint(4, 4)) << with_button;
    // The strip has to leave before the box is freed, because a container takes the controls still
    // inside it along when it goes.
    strip->SetParent(form);
    box->Free();
    Flush();
    // With a button this must be the very widget from before, moved and not made anew. Without one
    // it is still null: the move must not give the bare strip a widget.
    EXPECT_EQ(WidgetOf(strip), strip_widget);
    EXPECT_TRUE(ShownInForm(strip)) << with_button;
    // Left and Top are still 0, but now count from the form, so the offset of 4 is gone.
    EXPECT_EQ(PlaceInForm(strip), QRect(0, 0, 120, 100)) << with_button;
    if (with_button) {
      EXPECT_EQ(strip_widget->parentWidget(), WidgetOf(form));
      EXPECT_EQ(PlaceInForm(form->Get<vcl::TButton>("btnMute")), QRect(8, 8, 40, 20));
    }
    form->Free();
    Flush();
  }
}

TEST_F(ReparentTest, AStripFilledBeforeItIsPutIntoAFormShowsWithTheForm) {
  // As the I/O windows copy a strip per card while they are created: the
  // copy is filled while it has no parent, then put into the form, which is
  // shown afterwards. With a button the strip has a widget, without one its
  // parent paints it.
  for (bool with_button : {false, true}) {
    TextForm* form = MakeForm(R"(object frmStrips: TForm
  Caption = 'Analog Input'
  ClientWidth = 300
  ClientHeight = 120
  object pnCards: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 120
    BevelOuter = bvNone
    object lbFirst: TLabel
      Left = 4
      Top = 4
      Width = 60
      Height = 14
      Caption = 'Karte #1'
    end
  end
end
)");
    auto* copy = new vcl::TPanel(form);
    copy->SetBounds(140, 0, 120, 100);
    // A colour of its own lets the pixel check below tell the strip from the panel behind it.
    copy->SetColor(vcl::clRed);
    auto* label = new vcl::TLabel(form);
    label->SetBounds(4, 4, 60, 14);
    label->SetCaption("Karte #2");
    // The label joins the strip while the strip itself has no parent, so there is no form yet to
    // show it in.
    label->SetParent(copy);
    vcl::TButton* button = nullptr;
    if (with_button) {
      button = new vcl::TButton(form);
      button->SetBounds(8, 60, 40, 20);
      button->SetParent(copy);
    }
    // Only now does the filled strip become part of the form, and the form is shown after that.
    copy->SetParent(form->Get<vcl::TPanel>("pnCards"));
    ShowAndFlush(form);
    EXPECT_TRUE(ShownInForm(copy)) << with_button;
    EXPECT_EQ(PlaceInForm(copy), QRect(140, 0, 120, 100)) << with_button;
    EXPECT_TRUE(ShownInForm(label)) << with_button;
    // The whole form is grabbed, since the bare strip has no widget that could be grabbed alone.
    QImage image = WidgetOf(form)->grab().toImage();
    // The point lies inside the strip (x 140 to 259, y 0 to 99) but clear of the label, which ends
    // above y = 18, and of the button, which ends at x = 187. Only the strip's own fill can make
    // it red.
    EXPECT_EQ(QColor(image.pixel(250, 90)), QColor(255, 0, 0)) << with_button;
    if (button) {
      EXPECT_TRUE(ShownInForm(button));
      // The button's 8 plus the strip's 140 gives 148 in the form; the strip's top is 0, so 60
      // stays.
      EXPECT_EQ(PlaceInForm(button), QRect(148, 60, 40, 20));
    }
    form->Free();
    Flush();
  }
}

}  // namespace
}  // namespace nuvrel::qt::testing

namespace nuvrel::qt::testing {
namespace {

class LifetimeTest : public QtTest {};

// #223 in the caption is a character code in the form text, here the ß of "Schließen".
constexpr std::string_view kOneButton = R"(object frmOne: TForm
  Caption = 'Zentam'
  ClientWidth = 120
  ClientHeight = 60
  object btnClose: TButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Schlie'#223'en'
    OnClick = btnCloseClick
  end
end
)";

TEST_F(LifetimeTest, AFormThatReleasesItselfFromAClickLosesItsWindowSafely) {
  auto* form = new TextForm();
  // As the platform wants it: a form frees itself with Release, after the click.
  form->Bind<vcl::TNotifyEvent>("btnCloseClick", [&](vcl::TObject*) { form->Release(); });
  // Loading comes after Bind, so the handler is in place when the text names it.
  form->Load(kOneButton);
  ShowAndFlush(form);
  // A QPointer turns null when its widget is destroyed, so the checks at the end can ask about
  // widgets that are gone.
  QPointer<QWidget> window = WidgetOf(form);
  QPointer<QWidget> button = WidgetOf(form->Get<vcl::TButton>("btnClose"));
  QTest::mouseClick(button, Qt::LeftButton);
  // Release only asks for the end of the form: the handler has run, yet the form is still counted.
  // ProcessMessages below carries the request out, when the click is no longer on the stack.
  EXPECT_EQ(vcl::Screen->FormCount(), 1);
  vcl::Application->ProcessMessages();
  Flush();
  EXPECT_EQ(vcl::Screen->FormCount(), 0);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(button.isNull());
}

TEST_F(LifetimeTest, FormsMadeWhileNoPresentationRanGetTheirWindowsLater) {
  vcl::Presentation* running = vcl::CurrentPresentation();
  // Without a presentation the form loads as a model only, with no widgets behind it.
  vcl::SetPresentation(nullptr);
  auto* form = new TextForm();
  form->Bind<vcl::TNotifyEvent>("btnCloseClick", [](vcl::TObject*) {});
  form->Load(kOneButton);
  // Put back before the first check, so that a failing ASSERT cannot leave later tests without a
  // presentation.
  vcl::SetPresentation(running);
  EXPECT_EQ(WidgetOf(form), nullptr);
  // Restoring the presentation makes no widgets for forms that exist already; this call adds them
  // for the form and the controls in it.
  EnsureViews(form);
  ASSERT_NE(WidgetOf(form), nullptr);
  ASSERT_NE(WidgetOf(form->Get<vcl::TButton>("btnClose")), nullptr);
  EXPECT_EQ(WidgetOf(form->Get<vcl::TButton>("btnClose"))->parentWidget(), WidgetOf(form));
  ShowAndFlush(form);
  EXPECT_TRUE(WidgetOf(form->Get<vcl::TButton>("btnClose"))->isVisible());
}

}  // namespace
}  // namespace nuvrel::qt::testing
