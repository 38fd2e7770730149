// Message boxes as real dialogs: what the program asked for is what shows,
// and the button the user presses is the answer.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "qt/msgbox.h"
#include "qt/tests/qt_fixture.h"
#include "user/msgbox.h"

namespace nuvrel::qt::testing {
namespace {

// Runs real message boxes and answers them from inside the call. MessageBoxA does not return
// before the box is closed, so each test first sets a hook that receives the box once it is shown,
// notes what it needs and then acts as the user. Answers and notes are compared after the call has
// returned. The hook is shared state, set anew by each test and cleared in TearDown.
class MessageBoxTest : public QtTest {
 protected:
  void TearDown() override {
    // The hooks capture local variables of a test by reference, so none may stay set once the test
    // is over.
    SetMessageBoxShownHook(nullptr);
    QtTest::TearDown();
  }
};

// The text has to include the ampersand of the mnemonic, as QAbstractButton::text() keeps it.
// Returns nullptr if no button matches.
QPushButton* ButtonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons())
    if (b->text() == text) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

TEST_F(MessageBoxTest, TheBoxShowsWhatWasAskedAndAnswersWithThePressedButton) {
  struct Case {
    const char* name;
    UINT flags;
    std::function<void(QMessageBox*)> user;
    int answer;
    QMessageBox::Icon icon;
    QStringList buttons;
    QString default_button;
  } cases[] = {
      {"click No",
       MB_YESNO | MB_ICONHAND | MB_DEFBUTTON2,
       [](QMessageBox* b) { QTest::mouseClick(ButtonWithText(b, "&No"), Qt::LeftButton); },
       IDNO,
       QMessageBox::Critical,
       {"&Yes", "&No"},
       "&No"},
      {"click Yes",
       MB_YESNO | MB_ICONQUESTION,
       [](QMessageBox* b) { QTest::mouseClick(ButtonWithText(b, "&Yes"), Qt::LeftButton); },
       IDYES,
       QMessageBox::Question,
       {"&Yes", "&No"},
       "&Yes"},
      {"Enter takes the default",
       MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2,
       [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); },
       IDCANCEL,
       QMessageBox::Warning,
       {"OK", "Cancel"},
       "Cancel"},
      {"Escape is Cancel",
       MB_YESNOCANCEL | MB_ICONASTERISK,
       [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); },
       IDCANCEL,
       QMessageBox::Information,
       {"&Yes", "&No", "Cancel"},
       "&Yes"},
      {"closing a lone OK is OK", MB_OK, [](QMessageBox* b) { b->close(); }, IDOK, QMessageBox::NoIcon, {"OK"}, "OK"},
      {"Retry",
       MB_RETRYCANCEL,
       [](QMessageBox* b) { QTest::mouseClick(ButtonWithText(b, "&Retry"), Qt::LeftButton); },
       IDRETRY,
       QMessageBox::NoIcon,
       {"&Retry", "Cancel"},
       "&Retry"},
  };
  for (const Case& c : cases) {
    QString title, text, default_text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool modal = false;
    // Everything is noted before c.user runs, because that step closes the box, and the visible
    // state can be seen only while it is up.
    SetMessageBoxShownHook([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      default_text = box->defaultButton() ? box->defaultButton()->text() : QString();
      modal = box->isModal() && box->isVisible();
      c.user(box);
    });
    // The literals are split after \xB6 because a hex escape takes in every hex digit that
    // follows, and the f of "ffnet" is one. The two bytes are the UTF-8 form of ö.
    int answer = MessageBoxA(nullptr,
                             "Zentam Treiber konnte nicht ge\xC3\xB6"
                             "ffnet werden.\r\nZeile 2",
                             "Zentam Fehler", c.flags);
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(title, QString("Zentam Fehler")) << c.name;
    // The \r\n of the call arrives as a single \n.
    EXPECT_EQ(text, QString::fromUtf8("Zentam Treiber konnte nicht geöffnet werden.\nZeile 2")) << c.name;
    EXPECT_EQ(icon, c.icon) << c.name;
    // Sorted on both sides, so the test does not depend on the order in which QMessageBox lists
    // its buttons.
    QStringList sorted_expected = c.buttons, sorted_seen = buttons;
    sorted_expected.sort();
    sorted_seen.sort();
    EXPECT_EQ(sorted_seen, sorted_expected) << c.name;
    EXPECT_EQ(default_text, c.default_button) << c.name;
    EXPECT_TRUE(modal) << c.name;
  }
}

TEST_F(MessageBoxTest, ABoxOwnedByAFormIsCentredOnIt) {
  TextForm* form = MakeForm(R"(object frmOwner: TForm
  Left = 300
  Top = 200
  Caption = 'Zentam'
  ClientWidth = 159
  ClientHeight = 168
end
)");
  ShowAndFlush(form);
  QPoint box_centre, owner_centre = WidgetOf(form)->frameGeometry().center();
  SetMessageBoxShownHook([&](QMessageBox* box) {
    box_centre = box->frameGeometry().center();
    box->close();
  });
  MessageBoxA(form->Handle(),
              "Zentam Treiber konnte nicht ge\xC3\xB6"
              "ffnet werden.",
              "Fehler", MB_OK | MB_ICONERROR);
  // Centres are whole pixels, and the form's width of 159 is odd, so a difference of one pixel in
  // one direction is allowed.
  EXPECT_LE((box_centre - owner_centre).manhattanLength(), 1);
}

TEST_F(MessageBoxTest, AnUnknownButtonSetIsRefusedWithoutADialog) {
  bool shown = false;
  SetMessageBoxShownHook([&](QMessageBox* box) {
    shown = true;
    // If a box did appear, closing it lets the call return, and the test fails instead of hanging.
    box->close();
  });
  EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 0x7), 0);
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace nuvrel::qt::testing
