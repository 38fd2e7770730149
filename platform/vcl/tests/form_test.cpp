/*
 * Checks how forms behave from creation to destruction: size and frame, modal loops, closing,
 * focus, window messages, error display, timers and ownership. ShowModal blocks until the dialog
 * ends, so the modal tests queue the user's step with ui::Later first and let it run inside the
 * loop. Posted messages, timer ticks and delayed freeing take effect only when
 * Application->ProcessMessages runs, so those tests check the state before or after that call on
 * purpose. Where a form may vanish during a test, a watcher tells whether it still exists, and
 * only a surviving form is freed by hand.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "testsupport/machine.h"
#include "user/clock.h"
#include "user/icons.h"
#include "user/menus.h"
#include "user/messages.h"
#include "user/session.h"
#include "vcl/freewatch.h"
#include "vcl/tests/vcl_fixture.h"

namespace nuvrel::vcl {
namespace {

using testing::RecordingPresentation;
using testing::VclTest;

// A dialog with an OK (default) and a Cancel button.
struct Dialog {
  // The form owns both buttons and is left hidden, since ShowModal accepts only a form that is not
  // visible. The modal results make a click on either button end the loop. Default and Cancel tie
  // the buttons to Enter and Escape.
  Dialog() {
    form = new TForm(nullptr);
    form->SetName("dlgTest");
    ok = new TButton(form);
    ok->SetParent(form);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
  }
  // Frees the form and with it the buttons, so a test must not free the form of a Dialog itself.
  ~Dialog() { form->Free(); }
  TForm* form;
  TButton* ok;
  TButton* cancel;
};

// Knows whether a watched component still exists.
class Watcher : public TComponent {
 public:
  // The watcher has no owner and lives on the test's stack. It asks the watched component to
  // announce its destruction, which is what later clears the pointer.
  explicit Watcher(TComponent* watched) : TComponent(nullptr), watched_(watched) { FreeNotification(watched); }
  bool Alive() const { return watched_ != nullptr; }

 protected:
  // Notifications can concern other components, so the pointer is compared before it is cleared.
  // After that it is not used again, only tested for null.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == watched_) watched_ = nullptr;
  }

 private:
  TComponent* watched_;
};

using FormTest = VclTest;

// The frame adds 8 to the width and 27 to the height: 294 + 8 = 302 and 296 + 27 = 323. It works
// backwards as well, 167 - 8 = 159 and 195 - 27 = 168. Without a border the client area is as wide
// as the form, and the outer width stays as it was.
TEST_F(FormTest, OuterSizeIsClientSizePlusTheFrame) {
  TForm form(nullptr);
  form.SetClientWidth(294);
  form.SetClientHeight(296);
  EXPECT_EQ(form.Width(), 302);
  EXPECT_EQ(form.Height(), 323);
  form.SetBounds(0, 0, 167, 195);
  EXPECT_EQ(form.ClientWidth(), 159);
  EXPECT_EQ(form.ClientHeight(), 168);
  form.SetBorderStyle(bsNone);
  EXPECT_EQ(form.ClientWidth(), 167);
}

TEST_F(FormTest, ModalDialogEndsWithTheResultOfAButtonClickedInItsLoop) {
  Dialog dialog;
  Dialog other;
  other.form->Show();
  bool other_clicked = false;
  other.ok->OnClick = [&](TObject*) { other_clicked = true; };
  // The checks run while the dialog's loop is active, the only time the other form is disabled.
  // The click on OK comes last, because it ends that loop.
  ui::Later([&] {
    EXPECT_TRUE(dialog.form->Modal());
    EXPECT_FALSE(ui::Click(other.ok)) << "other forms are disabled while the dialog runs";
    EXPECT_TRUE(ui::Click(dialog.ok));
  });
  EXPECT_EQ(dialog.form->ShowModal(), mrOk);
  EXPECT_FALSE(dialog.form->Visible());
  EXPECT_FALSE(other_clicked);
  EXPECT_TRUE(other.form->Enabled()) << "enabled again afterwards";
  EXPECT_TRUE(ui::Click(other.ok));
  EXPECT_TRUE(other_clicked);
}

// The end of the session arriving inside a modal dialog cancels it, as the
// program is about to end.
TEST_F(FormTest, TheEndOfTheSessionCancelsAModalDialog) {
  testsupport::Machine machine("modal");
  // With keepRunning the test carries on after the session has ended, so the result of ShowModal
  // can still be checked.
  user::InstallEndOfSession(user::AfterEndOfSession::keepRunning);
  Dialog dialog;
  ui::Later([] { ExitWindowsEx(EWX_LOGOFF | EWX_FORCE, 0); });
  EXPECT_EQ(dialog.form->ShowModal(), mrCancel);
  EXPECT_TRUE(user::SessionEnded());
  EXPECT_FALSE(dialog.form->Visible());
  // Uninstalling also resets the ended state, which would otherwise remain set for the tests that
  // follow.
  user::UninstallEndOfSession();
  EXPECT_FALSE(user::SessionEnded());
}

// One way of ending a modal dialog: what the user or the code does inside the loop, and the result
// ShowModal must then return.
struct ModalCase {
  const char* name;
  std::function<void(Dialog&)> user;
  TModalResult result;
};

class ModalEndTest : public VclTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalEndTest, EndsTheLoop) {
  Dialog dialog;
  ui::Later([&] { GetParam().user(dialog); });
  EXPECT_EQ(dialog.form->ShowModal(), GetParam().result);
  EXPECT_FALSE(dialog.form->Visible());
  // Whatever ended the loop, the dialog must be left hidden and no longer modal, so that it could
  // be shown again.
  EXPECT_FALSE(dialog.form->Modal());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ModalEndTest,
    ::testing::Values(
        ModalCase{"EnterClicksTheDefaultButton", [](Dialog& d) { ui::KeyPress(d.form, VK_RETURN); }, mrOk},
        ModalCase{"EscapeClicksTheCancelButton", [](Dialog& d) { ui::KeyPress(d.form, VK_ESCAPE); }, mrCancel},
        ModalCase{"CloseBoxCancels", [](Dialog& d) { ui::CloseWindow(d.form); }, mrCancel},
        ModalCase{"ModalResultFromCode", [](Dialog& d) { d.form->SetModalResult(mrYes); }, mrYes}),
    [](const ::testing::TestParamInfo<ModalCase>& info) { return std::string(info.param.name); });

TEST_F(FormTest, AltAndAMnemonicPressesTheControlWithThatCaption) {
  auto* form = new TForm(nullptr);
  auto* settings = new TCheckBox(form);
  settings->SetParent(form);
  // The blank before the marker is deliberate: the letter after the ampersand counts, wherever it
  // stands in the caption.
  settings->SetCaption(" &Einstellungen");
  auto* hidden = new TButton(form);
  hidden->SetParent(form);
  hidden->SetCaption("&Versteckt");
  hidden->Hide();
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption("&Rate:");
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  // A label cannot take the focus itself, so its mnemonic is passed on to the control named here.
  label->SetFocusControl(edit);
  form->Show();
  EXPECT_TRUE(ui::KeyPress(form, 'E', {ssAlt}));
  EXPECT_TRUE(settings->Checked());
  EXPECT_FALSE(ui::KeyPress(form, 'V', {ssAlt})) << "hidden controls take no mnemonics";
  EXPECT_TRUE(ui::KeyPress(form, 'R', {ssAlt}));
  EXPECT_TRUE(edit->Focused()) << "a label's mnemonic focuses its control";
  form->Free();
}

TEST_F(FormTest, AnExitHandlerThatTakesTheFocusBackKeepsIt) {
  auto* form = new TForm(nullptr);
  auto* rate = new TEdit(form);
  rate->SetParent(form);
  auto* other = new TEdit(form);
  other->SetParent(form);
  auto* ok = new TButton(form);
  ok->SetParent(form);
  std::vector<std::string> log;
  bool refuse = true;
  // While the flag is set, the handler makes rate the active control again in the middle of the
  // move away from it.
  rate->OnExit = [&](TObject*) {
    log.push_back("rate exit");
    if (refuse) form->SetActiveControl(rate);
  };
  rate->OnEnter = [&](TObject*) { log.push_back("rate enter"); };
  other->OnEnter = [&](TObject*) { log.push_back("other enter"); };
  form->Show();
  ASSERT_TRUE(ui::Focus(rate));
  log.clear();
  // Focus reports true even though the move was undone, so the active control has to be checked to
  // see where the focus ended up. Rate gets no enter event either, since it never really lost the
  // focus.
  EXPECT_TRUE(ui::Focus(other));
  EXPECT_EQ(form->ActiveControl(), rate);
  EXPECT_EQ(log, (std::vector<std::string>{"rate exit"})) << "the refused move enters nothing";
  // A redirection to a third control leaves the field and enters that one.
  rate->OnExit = [&](TObject*) { form->SetActiveControl(ok); };
  // Rate is still the active control after the refused move, so this call runs the new exit
  // handler. The focus lands on ok instead of the control that was asked for.
  EXPECT_TRUE(ui::Focus(other));
  EXPECT_EQ(form->ActiveControl(), ok);
  refuse = false;
  ui::Focus(rate);
  // With no exit handler left, the same move goes through, which shows that the earlier refusals
  // leave nothing behind.
  rate->OnExit = nullptr;
  EXPECT_TRUE(ui::Focus(other));
  EXPECT_EQ(form->ActiveControl(), other);
  form->Free();
}

TEST_F(FormTest, CloseQueryCanKeepAModalDialogOpen) {
  Dialog dialog;
  int asked = 0;
  // The first question is answered with no and each later one with yes. The count of 2 at the end
  // shows that closing by the OK button asks as well, not just the close box.
  dialog.form->OnCloseQuery = [&](TObject*, bool& can_close) { can_close = ++asked > 1; };
  ui::Later([&] {
    ui::CloseWindow(dialog.form);
    // The inner step is queued from within the loop, so it can run only if the loop goes on after
    // the refusal. The result must be back at mrNone by then, or the loop would end.
    ui::Later([&] {
      EXPECT_TRUE(dialog.form->Visible()) << "the first close was refused";
      EXPECT_EQ(dialog.form->ModalResult(), mrNone);
      ui::Click(dialog.ok);
    });
  });
  EXPECT_EQ(dialog.form->ShowModal(), mrOk);
  EXPECT_EQ(asked, 2);
}

TEST_F(FormTest, ModalDialogsNest) {
  Dialog outer, inner;
  std::vector<std::string> order;
  // This step runs in the outer loop and blocks in the inner ShowModal, so the click on Cancel
  // must be queued before that call. The click for the outer dialog is queued only once the inner
  // one has returned.
  ui::Later([&] {
    ui::Later([&] { ui::Click(inner.cancel); });
    order.push_back("inner " + std::to_string(inner.form->ShowModal()));
    ui::Later([&] { ui::Click(outer.ok); });
  });
  order.push_back("outer " + std::to_string(outer.form->ShowModal()));
  // The numbers are the results themselves, mrCancel as 2 and mrOk as 1, and the inner dialog
  // finishes first.
  EXPECT_EQ(order, (std::vector<std::string>{"inner 2", "outer 1"}));
}

TEST_F(FormTest, ShowModalOfAVisibleFormIsRefused) {
  Dialog dialog;
  dialog.form->Show();
  // The refusal is an exception raised before anything changes, so the form stays visible as it
  // was.
  EXPECT_THROW(dialog.form->ShowModal(), EInvalidOperation);
  EXPECT_TRUE(dialog.form->Visible());
}

// The first two expectations hold straight after closing, the last one after the messages have
// run. This matters for caFree: the form is still there and visible after the close, and goes only
// when messages are processed.
struct CloseCase {
  TCloseAction action;
  bool visible;
  TWindowState state;
  bool exists_after_messages;
};

class CloseActionTest : public VclTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseActionTest, DoesWhatOnCloseAsks) {
  // The form is created on the heap because one of the cases frees it, while the watcher on the
  // stack outlives it.
  auto* form = new TForm(nullptr);
  Watcher watcher(form);
  form->OnClose = [wanted = GetParam().action](TObject*, TCloseAction& action) {
    // The handler is offered caHide as the default for this form and replaces it with the action
    // under test.
    EXPECT_EQ(action, caHide);
    action = wanted;
  };
  form->Show();
  ui::CloseWindow(form);
  EXPECT_EQ(form->Visible(), GetParam().visible);
  EXPECT_EQ(form->WindowState(), GetParam().state);
  Application->ProcessMessages();
  EXPECT_EQ(watcher.Alive(), GetParam().exists_after_messages);
  // In the caFree case the form is already gone here, and freeing it again would touch destroyed
  // memory.
  if (watcher.Alive()) form->Free();
}

INSTANTIATE_TEST_SUITE_P(Actions, CloseActionTest,
                         ::testing::Values(CloseCase{caHide, false, wsNormal, true},
                                           CloseCase{caNone, true, wsNormal, true},
                                           CloseCase{caMinimize, true, wsMinimized, true},
                                           CloseCase{caFree, true, wsNormal, false}));

TEST_F(FormTest, SizeLimitsFromGetMinMaxInfoHoldForCodeAndDragging) {
  TForm form(nullptr);
  // The handler fills in the smallest and largest outer size whenever the form asks. It is
  // installed before Show, so the limits hold from the first size on.
  form.SetMessageHandler(WM_GETMINMAXINFO, [](TMessage& m) {
    auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
    info->ptMinTrackSize = {155, 200};
    info->ptMaxTrackSize = {300, 444};
  });
  form.Show();
  struct Case {
    int w, h, expected_w, expected_h;
  };
  // Each side is limited on its own: 1000 by 1000 becomes 300 by 444, 10 by 10 becomes 155 by 200,
  // and 250 by 300 lies within the limits and is kept.
  for (const Case& c : {Case{1000, 1000, 300, 444}, Case{10, 10, 155, 200}, Case{250, 300, 250, 300}}) {
    EXPECT_TRUE(ui::ResizeWindow(&form, c.w, c.h));
    EXPECT_EQ(form.Width(), c.expected_w);
    EXPECT_EQ(form.Height(), c.expected_h);
  }
  form.SetHeight(999);
  EXPECT_EQ(form.Height(), 444) << "sizes set from code are limited too";
  RECT rect{};
  GetWindowRect(form.Handle(), &rect);
  EXPECT_EQ(rect.bottom - rect.top, 444) << "the window follows the model";
}

TEST_F(FormTest, SystemMenuEntriesAndTheirCommands) {
  auto* form = new TForm(nullptr);
  form->SetBorderStyle(bsSingle);
  form->SetBorderIcons({biSystemMenu, biMinimize});
  std::vector<WPARAM> commands;
  // A handler replaces the default treatment, so without the call to Inherited the minimize and
  // close entries would do nothing. Recording comes afterwards, so an entry in the list also means
  // that the default handling returned.
  form->SetMessageHandler(WM_SYSCOMMAND, [&](TMessage& m) {
    form->Inherited(m);  // the default handling first
    commands.push_back(m.WParam);
  });
  form->Show();
  HMENU menu = form->SystemMenu();
  ASSERT_NE(menu, nullptr);
  // The platform's own entries are counted rather than assumed, so the check depends only on the
  // three appended here, the separator included.
  int platform_entries = GetMenuItemCount(menu);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | MF_CHECKED, 0x1234, " P&eak Meter");
  AppendMenuA(menu, MF_STRING, 0x1240, " Info...");
  EXPECT_EQ(GetMenuItemCount(menu), platform_entries + 3);
  EXPECT_EQ(GetMenuState(menu, 0x1234, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // ModifyMenu replaces the whole entry, so the identifier and the text are given again although
  // only the check mark changes.
  ModifyMenuA(menu, 0x1234, MF_BYCOMMAND | MF_STRING | MF_UNCHECKED, 0x1234, " P&eak Meter");
  EXPECT_EQ(GetMenuState(menu, 0x1234, MF_BYCOMMAND) & MF_CHECKED, 0u);

  EXPECT_TRUE(ui::ChooseSystemMenu(form, 0x1234));
  EXPECT_TRUE(ui::ChooseSystemMenu(form, SC_MINIMIZE));
  EXPECT_EQ(form->WindowState(), wsMinimized);
  EXPECT_TRUE(ui::ChooseSystemMenu(form, SC_CLOSE));
  EXPECT_FALSE(form->Visible()) << "the close entry closes as the close box does";
  // The program's own command and the platform's commands pass through the same handler, in the
  // order they were chosen.
  EXPECT_EQ(commands, (std::vector<WPARAM>{0x1234, SC_MINIMIZE, SC_CLOSE}));
  form->Free();
}

TEST_F(FormTest, TopMostFollowsSetWindowPosWithoutMovingTheWindow) {
  RecordingPresentation presentation;
  auto* form = new TForm(nullptr);
  form->SetBounds(40, 50, 167, 195);
  form->SetFormStyle(fsStayOnTop);
  form->Show();
  EXPECT_TRUE(form->TopMost());
  // Showing the form has already reported properties, so the record is emptied to count just the
  // change made by the next call.
  presentation.Clear();
  // The flags make the call ignore the four zeros, so only the place in the stacking order
  // changes. Without them the window would move to the corner and shrink to nothing.
  SetWindowPos(form->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_FALSE(form->TopMost());
  EXPECT_EQ(presentation.Count(form, Property::TopMost), 1);
  EXPECT_EQ(form->BoundsRect(), Bounds(40, 50, 167, 195));
  form->Free();
}

TEST_F(FormTest, AHiddenFormGetsItsViewsWhenFirstShown) {
  RecordingPresentation presentation;
  auto* form = new TForm(nullptr);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* box = new TCheckBox(form);
  box->SetParent(panel);
  // Creating the window handle alone must not create views. The state set on the next line is
  // therefore not reported as a change but is simply what the view finds later.
  form->HandleNeeded();  // a resident program's hidden window has its handle
  box->SetChecked(true);
  EXPECT_TRUE(presentation.created.empty()) << "a form never shown costs the presentation nothing";

  form->Show();
  // Parents come before their children, so a view can be placed into one that already exists.
  EXPECT_EQ(presentation.created, (std::vector<TControl*>{form, panel, box}));
  EXPECT_EQ(presentation.Count(box, Property::Checked), 0) << "the view starts from the state as it is";
  auto* later = new TCheckBox(form);
  later->SetParent(panel);
  // Hiding does not take the form back to its first state: the box added while it is hidden gets
  // its view at once, just like the one added before.
  form->Hide();
  auto* hidden = new TCheckBox(form);
  hidden->SetParent(panel);
  EXPECT_EQ(presentation.created, (std::vector<TControl*>{form, panel, box, later, hidden}))
      << "once shown, new controls get their views at once";
  form->Free();
}

TEST_F(FormTest, FormEventsReachThePresentationInOrder) {
  RecordingPresentation presentation;
  Dialog dialog;
  ui::Later([&] { ui::Click(dialog.ok); });
  dialog.form->ShowModal();
  std::vector<FormEvent> events;
  // The presentation records the events of every form, so only those of this dialog are kept for
  // the comparison.
  for (const auto& [form, event] : presentation.form_events)
    if (form == dialog.form) events.push_back(event);
  // The modal events enclose the ending but not the beginning: the form is shown and activated
  // before ModalStarted, and it is deactivated and hidden before ModalEnded.
  EXPECT_EQ(events, (std::vector<FormEvent>{FormEvent::Shown, FormEvent::Activated, FormEvent::ModalStarted,
                                            FormEvent::Deactivated, FormEvent::Hidden, FormEvent::ModalEnded}));
}

TEST_F(FormTest, ShowAndHideRunTheirEventsAndMoveTheActivation) {
  auto* first = new TForm(nullptr);
  auto* second = new TForm(nullptr);
  std::vector<std::string> log;
  // The name is captured by value because it belongs to the loop, while the log outlives all the
  // handlers.
  for (auto [form, name] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
    form->OnShow = [&log, name](TObject*) { log.push_back(std::string(name) + ".show"); };
    form->OnActivate = [&log, name](TObject*) { log.push_back(std::string(name) + ".activate"); };
    form->OnDeactivate = [&log, name](TObject*) { log.push_back(std::string(name) + ".deactivate"); };
    form->OnHide = [&log, name](TObject*) { log.push_back(std::string(name) + ".hide"); };
  }
  first->Show();
  second->Show();
  second->Hide();
  // A form runs its show event before the previous one is deactivated, and only then becomes
  // active itself. Hiding goes the other way round: the form is deactivated first, then hidden,
  // and at last the earlier form is activated again.
  EXPECT_EQ(log, (std::vector<std::string>{"first.show", "first.activate", "second.show", "first.deactivate",
                                           "second.activate", "second.deactivate", "second.hide", "first.activate"}));
  EXPECT_EQ(Screen->ActiveForm(), first);
  first->Free();
  second->Free();
}

TEST_F(FormTest, AShowHandlerThatClosesOrFreesItsFormEndsTheShowThere) {
  // Messages a show handler lets run can close the form or free it (the end
  // of the session): the show then touches it no more and activates nothing.
  for (bool freed : {false, true}) {
    SCOPED_TRACE(freed ? "freed" : "closed");
    auto* form = new TForm(nullptr);
    // The watch is set up before Show, because afterwards the form pointer may no longer be valid
    // and cannot be asked.
    TFreeWatch watch(form);
    int activations = 0;
    form->OnShow = [form, freed](TObject*) {
      if (freed)
        form->Free();
      else
        form->Close();
    };
    form->OnActivate = [&activations](TObject*) { ++activations; };
    form->Show();
    EXPECT_EQ(watch.Freed(), freed);
    EXPECT_EQ(activations, 0);
    if (!freed) {
      EXPECT_FALSE(form->Visible());
      form->Free();
    }
  }
}

TEST_F(FormTest, PositionScreenCenterCentresOnFirstShow) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 302, 323);
  form.SetPosition(poScreenCenter);
  form.Show();
  // The screen is 1024 by 768 here, which gives a left edge of 361. The top is 445 / 2 = 222, as
  // integer division drops the half. The position given by SetBounds is overridden, its size is
  // kept.
  EXPECT_EQ(form.Left(), (1024 - 302) / 2);
  EXPECT_EQ(form.Top(), (768 - 323) / 2);
}

// A panel that receives posted messages at its own window, as a level meter does.
class TickPanel : public TPanel {
 public:
  // The handler is registered in the constructor, so the panel answers the message from its first
  // moment, without a form or a parent.
  explicit TickPanel(TComponent* owner) : TPanel(owner) { SetMessageHandler(WM_USER + 1, &TickPanel::MeterTick); }
  std::vector<WPARAM> ticks;

 private:
  // The result set here is what the caller of SendMessage or Perform gets back. For a posted
  // message nobody receives it.
  void MeterTick(TMessage& m) {
    ticks.push_back(m.WParam);
    m.Result = 1;
  }
};

TEST_F(FormTest, ControlsReceivePostedAndSentMessagesAtTheirHandle) {
  TickPanel panel(nullptr);
  // Asking for the handle creates the window the messages are addressed to. Posted messages wait
  // in order until they are processed, while the sent one and Perform run the handler before they
  // return.
  PostMessageA(panel.Handle(), WM_USER + 1, 7, 0);
  PostMessageA(panel.Handle(), WM_USER + 1, 8, 0);
  EXPECT_TRUE(panel.ticks.empty());
  Application->ProcessMessages();
  EXPECT_EQ(panel.ticks, (std::vector<WPARAM>{7, 8}));
  EXPECT_EQ(SendMessageA(panel.Handle(), WM_USER + 1, 9, 0), 1);
  EXPECT_EQ(panel.Perform(WM_USER + 1, 10), 1);
  EXPECT_EQ(TWinControl::FromHandle(panel.Handle()), &panel);
}

// The count is the number of message boxes one failure may open: 1 for an error that is shown, 0
// for one that stays silent.
struct FailureCase {
  const char* name;
  std::function<void()> raise;
  int boxes;
};

class GeneralErrorDisplayTest : public VclTest, public ::testing::WithParamInterface<FailureCase> {};

// The same failure is raised on three paths, a click handler, a message handler and a queued call.
// None of them may let the exception escape into the test, and each has to follow the same display
// rule.
TEST_P(GeneralErrorDisplayTest, ShowsEscapingExceptionsButNotTheSilentAbort) {
  Application->SetTitle("Zentam Manager");
  auto* form = new TForm(nullptr);
  auto* button = new TButton(form);
  button->SetParent(form);
  auto raise = GetParam().raise;
  button->OnClick = [raise](TObject*) { raise(); };
  form->SetMessageHandler(WM_USER + 5, [raise](TMessage&) { raise(); });
  form->Show();
  int after_click = 0;
  ui::Click(button);
  // The count is taken before the other two paths run, so a click that shows nothing cannot be
  // hidden by a box from a later path.
  after_click = static_cast<int>(Boxes().Boxes().size());
  PostMessageA(form->Handle(), WM_USER + 5, 0, 0);
  Application->ProcessMessages();
  ui::Later([raise] { raise(); });
  Application->ProcessMessages();
  EXPECT_EQ(after_click, GetParam().boxes);
  ASSERT_EQ(static_cast<int>(Boxes().Boxes().size()), 3 * GetParam().boxes) << "click, message, queued call";
  for (const auto& box : Boxes().Boxes()) {
    EXPECT_EQ(box.caption, "Zentam Manager");
    EXPECT_EQ(box.icon, MB_ICONERROR);
    EXPECT_EQ(box.buttons, MB_OK);
  }
  // The silent cases open no box, so there is no first entry to look at.
  if (GetParam().boxes) {
    EXPECT_EQ(Boxes().Boxes()[0].text, "'x1' ist kein gültiger Integerwert");
  }
  form->Free();
}

INSTANTIATE_TEST_SUITE_P(Failures, GeneralErrorDisplayTest,
                         ::testing::Values(FailureCase{"ConversionError", [] { StrToInt("x1"); }, 1},
                                           FailureCase{"SilentAbort", [] { Abort(); }, 0},
                                           FailureCase{"AbortDerivedClass", [] { throw EAbort("still silent"); }, 0}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(FormTest, OnExceptionTakesOverTheDisplay) {
  std::vector<std::string> seen;
  Application->OnException = [&](TObject*, Exception& e) { seen.push_back(e.Message()); };
  // Guard runs the call and passes what escapes to the handler instead of a box. Of the three
  // failures two arrive: the abort stays silent here too, and the plain standard exception is
  // handed over as an Exception with its text kept.
  Application->Guard(nullptr, [] { throw EComponentError("kaputt"); });
  Application->Guard(nullptr, [] { Abort(); });
  Application->Guard(nullptr, [] { throw std::runtime_error("plain"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"kaputt", "plain"}));
  EXPECT_TRUE(Boxes().Boxes().empty());
}

TEST_F(FormTest, WindowTimerRunsOnTheManualClock) {
  nuvrel::user::testing::ManualClock clock;
  TComponent owner(nullptr);
  auto* timer = new TTimer(&owner);
  int ticks = 0;
  timer->SetInterval(1000);
  timer->SetOnTimer([&](TObject*) { ++ticks; });
  EXPECT_TRUE(timer->Running());
  using std::chrono::milliseconds;
  struct Step {
    int advance;
    int ticks;
  };
  // The advances add up: 999 is one short, 1000 brings the first tick, 1500 none and 2000 the
  // second. The jump of 3000 spans three intervals but gives a single tick, as overdue ticks are
  // merged. A handler must not measure time by counting its calls.
  for (const Step& s : {Step{999, 0}, Step{1, 1}, Step{500, 1}, Step{500, 2}, Step{3000, 3}}) {
    clock.Advance(milliseconds(s.advance));
    Application->ProcessMessages();
    EXPECT_EQ(ticks, s.ticks) << "after " << s.advance;
  }
  timer->SetEnabled(false);
  clock.Advance(milliseconds(5000));
  Application->ProcessMessages();
  EXPECT_EQ(ticks, 3);
  // The 5000 ms spent disabled are not made up for. After enabling, the new interval of 100 alone
  // decides when the next tick comes.
  timer->SetEnabled(true);
  timer->SetInterval(100);
  clock.Advance(milliseconds(100));
  Application->ProcessMessages();
  EXPECT_EQ(ticks, 4);
  // The timer is freed before its owner, which stays alive until the end of the test, so it is the
  // freeing itself that stops the ticks.
  timer->Free();
  clock.Advance(milliseconds(1000));
  Application->ProcessMessages();
  EXPECT_EQ(ticks, 4) << "a freed timer stops";
}

TEST_F(FormTest, ProgramEndDestroysTheApplicationsFormsRunningOnDestroy) {
  std::vector<std::string> destroyed;
  TForm* first = nullptr;
  TForm* second = nullptr;
  // The form created first becomes the main form, so the order of these calls matters.
  Application->CreateForm(first);
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), first);
  first->OnDestroy = [&](TObject*) { destroyed.push_back("first"); };
  second->OnDestroy = [&](TObject*) { destroyed.push_back("second"); };
  Application->Done();
  // Forms are destroyed in reverse order of creation, so the main form goes last and is still
  // there while the others run their OnDestroy.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_EQ(Screen->FormCount(), 0);
}

TEST_F(FormTest, IconsKeepSharedHandlesAndDestroyOwnedOnes) {
  HICON shared = LoadIconA(nullptr, "DEMOLOGO");
  ASSERT_NE(shared, nullptr);
  {
    auto* form = new TForm(nullptr);
    // Without the second argument the icon only borrows the handle. It survives the form, and the
    // test has to destroy it itself at the end.
    form->Icon()->SetHandle(shared);
    EXPECT_FALSE(form->Icon()->OwnsHandle());
    form->Free();
  }
  EXPECT_TRUE(nuvrel::user::IconBytes(shared).has_value()) << "a shared icon outlives the form";
  HICON own = LoadIconA(nullptr, "DEMOLOGO");
  {
    TIcon icon;
    // Passing true hands the handle over, so the end of this block destroys it and nobody else may
    // do so.
    icon.SetHandle(own, true);
  }
  EXPECT_FALSE(nuvrel::user::IconBytes(own).has_value()) << "an owned icon goes with its holder";
  DestroyIcon(shared);
}

TEST_F(FormTest, OwnedFormsGoWithTheirOwnerAndReleaseFreesLater) {
  auto* owner = new TForm(nullptr);
  auto* owned = new TForm(owner);
  Watcher watcher(owned);
  owned->Show();
  // Freeing the owner destroys the owned form even though it is still visible.
  owner->Free();
  EXPECT_FALSE(watcher.Alive());
  auto* released = new TForm(nullptr);
  Watcher release_watcher(released);
  // Release only asks for the form to be freed, and that happens when messages are next processed.
  // A form can therefore release itself from one of its own handlers, where Free would destroy it
  // while its code is still running.
  released->Release();
  EXPECT_TRUE(release_watcher.Alive());
  Application->ProcessMessages();
  EXPECT_FALSE(release_watcher.Alive());
}

}  // namespace
}  // namespace nuvrel::vcl
