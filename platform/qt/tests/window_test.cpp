// Window behaviour: size limits, stay on top, modal dialogs, the system
// menu and pop-up menus.
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <vector>

#include "qt/form_adapter.h"
#include "qt/menus.h"
#include "qt/tests/qt_fixture.h"
#include "user/menus.h"
#include "user/messages.h"

namespace nuvrel::qt::testing {
namespace {

// Loads forms from text, shows them through Qt and checks that changes cross in both directions:
// model calls such as SetWindowPos must reach the widget, and simulated mouse, key and resize
// input must reach the model. A modal dialog or an open menu holds the calling code until it is
// answered, so the answer is arranged beforehand, by a zero timer for dialogs and by the menu hook
// for menus. That hook is a single shared setting, which a later call replaces and the teardown
// clears.
class WindowTest : public QtTest {
 protected:
  void TearDown() override {
    // The hooks capture a test's local variables by reference; one left in place would reach dead
    // variables when a later test opens a menu.
    SetMenuShownHook(nullptr);
    QtTest::TearDown();
  }
};

constexpr std::string_view kSizeable = R"(object frmSized: TForm
  Left = 10
  Top = 10
  Caption = 'Analog Input'
  ClientWidth = 147
  ClientHeight = 417
end
)";

TEST_F(WindowTest, SizeLimitsFromTheModelHoldForTheWindowAndForTheUsersResize) {
  TextForm* form = MakeForm(kSizeable);
  // The limits an I/O window answers: width 155..294, height fixed at 444 (outer).
  form->SetMessageHandler(WM_GETMINMAXINFO, [](vcl::TMessage& m) {
    // The message carries a pointer to the structure to fill in. Sizes are outer ones, and equal
    // minimum and maximum heights fix the height.
    auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
    info->ptMinTrackSize = {155, 444};
    info->ptMaxTrackSize = {294, 444};
    m.Result = 0;
  });
  form->SetBounds(10, 10, 155, 444);
  ShowAndFlush(form);
  QWidget* w = WidgetOf(form);
  // Qt's sizes leave out the frame, which takes 8 pixels across and 27 down: 155 x 444 outside is
  // 147 x 417 for the widget.
  EXPECT_EQ(w->minimumSize(), QSize(155 - 8, 444 - 27));
  EXPECT_EQ(w->maximumSize(), QSize(294 - 8, 444 - 27));
  // The dragged sizes are client sizes: 500 is cut to the outer maximum, 50 is raised to the
  // minimum, and 200 lies in range and becomes 200 + 8 = 208.
  struct Case {
    QSize dragged;
    int width;  // outer width the model keeps
  } cases[] = {{QSize(500, 600), 294}, {QSize(50, 50), 155}, {QSize(200, 417), 208}};
  for (const Case& c : cases) {
    // The window manager's resize bypasses Qt's limits; the model's hold.
    w->setMinimumSize(1, 1);
    // QWidget::resize keeps to the widget's own limits, so with these in place 500 x 600 would be
    // cut to 286 x 417 before the model saw it.
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->resize(c.dragged);
    Flush();
    EXPECT_EQ(form->Width(), c.width) << c.dragged.width();
    EXPECT_EQ(form->Height(), 444);
    // The widget itself must be set back to the corrected size, not just the model's bounds.
    EXPECT_EQ(w->size(), QSize(c.width - 8, 417));
  }
}

TEST_F(WindowTest, StayOnTopFollowsTheModel) {
  TextForm* form = MakeForm(kSizeable);
  ShowAndFlush(form);
  QWidget* w = WidgetOf(form);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  // With SWP_NOMOVE and SWP_NOSIZE the four zeros are ignored and only the stacking order changes.
  SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Flush();
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  // Changing the window flags of a shown widget hides it in Qt, so it has to be shown again, and
  // at its old place.
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->pos(), QPoint(10, 10));
  SetWindowPos(form->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Flush();
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->isVisible());
}

constexpr std::string_view kOwner = R"(object frmOwner: TForm
  Caption = 'Zentam'
  ClientWidth = 159
  ClientHeight = 168
  object chkSettings: TCheckBox
    Left = 8
    Top = 8
    Width = 97
    Height = 14
    Caption = ' &Einstellungen'
    OnClick = chkSettingsClick
  end
end
)";

constexpr std::string_view kDialog = R"(object dlgInfo: TForm
  BorderStyle = bsDialog
  Caption = 'Info'
  ClientWidth = 294
  ClientHeight = 296
  Position = poScreenCenter
  object OKButton: TButton
    Left = 110
    Top = 266
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
  end
end
)";

TEST_F(WindowTest, AModalDialogBlocksItsOwnerAndReturnsThePressedButton) {
  int settings_clicks = 0;
  auto* owner = new TextForm();
  // Bound before Load, so that the handler is known when the text names it in OnClick.
  owner->Bind<vcl::TNotifyEvent>("chkSettingsClick", [&](vcl::TObject*) { ++settings_clicks; });
  owner->Load(kOwner);
  ShowAndFlush(owner);
  auto* dialog = new TextForm(owner);
  dialog->Load(kDialog);

  bool owner_blocked = false, dialog_modal = false;
  // The timer can fire only once an event loop runs, which here is the one inside ShowModal.
  // Flushing events before that call would run the clicks too early.
  QTimer::singleShot(0, [&] {
    QWidget* dw = WidgetOf(dialog);
    dialog_modal = QApplication::activeModalWidget() == dw && dw->isVisible();
    // A click on the owner does nothing while the dialog is open.
    QTest::mouseClick(WidgetOf(owner->Get<vcl::TCheckBox>("chkSettings")), Qt::LeftButton);
    // Both are tested: the handler did not run, and the box did not change its state either.
    owner_blocked = settings_clicks == 0 && !owner->Get<vcl::TCheckBox>("chkSettings")->Checked();
    // This click ends ShowModal; without it the test would wait forever.
    QTest::mouseClick(WidgetOf(dialog->Get<vcl::TButton>("OKButton")), Qt::LeftButton);
  });
  int result = dialog->ShowModal();
  EXPECT_EQ(result, vcl::mrOk);
  EXPECT_TRUE(dialog_modal);
  EXPECT_TRUE(owner_blocked);
  Flush();
  // Closing hides the dialog but keeps its widget, which is still asked for here.
  EXPECT_FALSE(WidgetOf(dialog)->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The owner takes input again.
  QTest::mouseClick(WidgetOf(owner->Get<vcl::TCheckBox>("chkSettings")), Qt::LeftButton);
  // Exactly one also shows that the blocked click was dropped and not delivered late; otherwise
  // the count would be 2.
  EXPECT_EQ(settings_clicks, 1);
}

TEST_F(WindowTest, KeysAnswerAModalDialogThroughItsButtons) {
  auto* dialog = new TextForm();
  dialog->Load(kDialog);
  bool open_after_escape = false;
  QTimer::singleShot(0, [&] {
    // Without a Cancel button Escape does nothing; Enter presses the default button.
    QTest::keyClick(WidgetOf(dialog), Qt::Key_Escape);
    // Read between the two keys, because after Enter the dialog is closed and its result set.
    open_after_escape = dialog->Visible() && dialog->ModalResult() == vcl::mrNone;
    QTest::keyClick(WidgetOf(dialog), Qt::Key_Return);
  });
  EXPECT_EQ(dialog->ShowModal(), vcl::mrOk);
  EXPECT_TRUE(open_after_escape);
}

// Two parallel lists: the same index in both means the same menu entry.
struct MenuSnapshot {
  std::vector<QString> texts;
  std::vector<bool> checked;
};

// Copies what the tests need while the menu is open, so that they can check it after the menu has
// gone. A separator is written as "-" and takes an index like other entries.
MenuSnapshot Snapshot(QMenu* menu) {
  MenuSnapshot s;
  for (QAction* a : menu->actions()) {
    s.texts.push_back(a->isSeparator() ? QString("-") : a->text());
    s.checked.push_back(a->isChecked());
  }
  return s;
}

// Compares the whole text, including leading spaces and ampersands; the first match wins, and null
// means no such entry.
QAction* ActionWithText(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

TEST_F(WindowTest, TheSystemMenuOpensOnARightClickAndOnAltSpaceAndSendsTheChoice) {
  TextForm* form = MakeForm(kSizeable);
  std::vector<WPARAM> commands;
  form->SetMessageHandler(WM_SYSCOMMAND, [&](vcl::TMessage& m) {
    commands.push_back(m.WParam);
    // Passed on after recording, so the form's usual handling of system commands still takes
    // place.
    form->Inherited(m);
  });
  HMENU menu = form->SystemMenu();
  // The added entries follow the standard ones, so the checks below count from the end and need
  // not know how many standard entries there are.
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | MF_CHECKED, 0x1234, " Fenstersteuerung anzeigen");
  AppendMenuA(menu, MF_STRING, 0x2345, " Info...");
  ShowAndFlush(form);

  struct Case {
    const char* how;
    std::function<void()> open;
  } cases[] = {
      {"right click", [&] { QTest::mouseClick(WidgetOf(form), Qt::RightButton, {}, QPoint(40, 40)); }},
      {"Alt+Space", [&] { QTest::keyClick(WidgetOf(form), Qt::Key_Space, Qt::AltModifier); }},
  };
  for (const Case& c : cases) {
    commands.clear();
    MenuSnapshot seen;
    // Set anew in each round, as it refers to this round's snapshot. It runs while the menu is
    // open, before open() returns.
    SetMenuShownHook([&](QMenu* shown) {
      seen = Snapshot(shown);
      ActionWithText(shown, " Info...")->trigger();
    });
    c.open();
    // Three added entries and at least one standard one; this also keeps the indexes below from
    // running under zero.
    ASSERT_GE(seen.texts.size(), 4u) << c.how;
    std::size_t n = seen.texts.size();
    EXPECT_EQ(seen.texts[n - 3], "-") << c.how;
    EXPECT_EQ(seen.texts[n - 2], " Fenstersteuerung anzeigen") << c.how;
    EXPECT_TRUE(seen.checked[n - 2]) << c.how;
    EXPECT_EQ(seen.texts[n - 1], " Info...") << c.how;
    EXPECT_FALSE(seen.checked[n - 1]) << c.how;
    EXPECT_EQ(commands, std::vector<WPARAM>{0x2345}) << c.how;
  }
  // The check mark follows the menu model the next time the menu opens.
  CheckMenuItem(menu, 0x1234, MF_BYCOMMAND | MF_UNCHECKED);
  MenuSnapshot seen;
  SetMenuShownHook([&](QMenu* shown) {
    seen = Snapshot(shown);
    // Hiding the menu dismisses it without a choice, so the call that opened it can return.
    shown->hide();
  });
  QTest::keyClick(WidgetOf(form), Qt::Key_Space, Qt::AltModifier);
  ASSERT_GE(seen.texts.size(), 2u);
  EXPECT_FALSE(seen.checked[seen.texts.size() - 2]);
  EXPECT_TRUE(commands.empty() || commands.size() == 1);
}

TEST_F(WindowTest, AChoiceOfCloseInTheSystemMenuClosesTheForm) {
  TextForm* form = MakeForm(kSizeable);
  ShowAndFlush(form);
  // The entry is found by the command number in the action's data, so its wording does not matter.
  SetMenuShownHook([](QMenu* shown) {
    for (QAction* a : shown->actions())
      if (a->data().toUInt() == SC_CLOSE) a->trigger();
  });
  QTest::mouseClick(WidgetOf(form), Qt::RightButton, {}, QPoint(20, 20));
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(WidgetOf(form)->isVisible());
}

// The form names pmTray as its PopupMenu before that object appears in the text, so loading has to
// resolve a forward reference.
constexpr std::string_view kPopup = R"(object frmMain: TForm
  Caption = 'tbmain'
  ClientWidth = 120
  ClientHeight = 80
  PopupMenu = pmTray
  object pmTray: TPopupMenu
    object miOpen: TMenuItem
      Caption = 'Open'
      OnClick = miOpenClick
    end
    object miLine: TMenuItem
      Caption = '-'
    end
    object miExit: TMenuItem
      Caption = 'Exit'
      OnClick = miExitClick
    end
  end
end
)";

TEST_F(WindowTest, APopupMenuOpensAsAQMenuAndRunsTheChosenItem) {
  int opened = 0, exited = 0;
  auto* form = new TextForm();
  form->Bind<vcl::TNotifyEvent>("miOpenClick", [&](vcl::TObject*) { ++opened; });
  form->Bind<vcl::TNotifyEvent>("miExitClick", [&](vcl::TObject*) { ++exited; });
  form->Load(kPopup);
  ShowAndFlush(form);
  MenuSnapshot seen;
  SetMenuShownHook([&](QMenu* shown) {
    seen = Snapshot(shown);
    ActionWithText(shown, "Exit")->trigger();
  });
  QTest::mouseClick(WidgetOf(form), Qt::RightButton, {}, QPoint(30, 30));
  EXPECT_EQ(seen.texts, (std::vector<QString>{"Open", "-", "Exit"}));
  // The counts show that only the chosen item's handler ran.
  EXPECT_EQ(exited, 1);
  EXPECT_EQ(opened, 0);
  // Dismissed: nothing runs.
  SetMenuShownHook([](QMenu* shown) { shown->hide(); });
  QTest::mouseClick(WidgetOf(form), Qt::RightButton, {}, QPoint(30, 30));
  EXPECT_EQ(exited, 1);
  EXPECT_EQ(opened, 0);
}

TEST_F(WindowTest, TrackPopupMenuReturnsTheCommandChosenInTheQMenu) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 10, "&Open");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | MF_GRAYED, 11, "Gray");
  AppendMenuA(menu, MF_STRING | MF_CHECKED, 12, "Exit");
  MenuSnapshot seen;
  bool gray_disabled = false;
  SetMenuShownHook([&](QMenu* shown) {
    seen = Snapshot(shown);
    gray_disabled = !ActionWithText(shown, "Gray")->isEnabled();
    ActionWithText(shown, "Exit")->trigger();
  });
  // TPM_RETURNCMD makes the call return the chosen identifier, 12 for "Exit", instead of sending a
  // command message, so no owner window is needed.
  UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD, 5, 5, 0, nullptr, nullptr);
  EXPECT_EQ(chosen, 12u);
  // The ampersand stays in the text because Qt marks access keys the same way.
  EXPECT_EQ(seen.texts, (std::vector<QString>{"&Open", "-", "Gray", "Exit"}));
  EXPECT_EQ(seen.checked, (std::vector<bool>{false, false, false, true}));
  EXPECT_TRUE(gray_disabled);
  // The menu belongs to no window, so the test has to destroy it itself.
  DestroyMenu(menu);
}

}  // namespace
}  // namespace nuvrel::qt::testing
