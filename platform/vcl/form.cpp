/*
 * Runs the life of a form: reading its data, showing and hiding it, keeping its bounds equal to
 * those of its platform window, moving the focus, and closing or freeing it. Loading binds the
 * registered fields, checks that none is missing and only then raises OnCreate. Event handlers may
 * close, hide or refocus the form while one of its methods is still running, so flags are set
 * before a handler is called and state is tested again after it. A form with a modal loop running
 * within it is not freed by ReleaseNow but parked until that loop has returned.
 */
#include "vcl/form.h"

#include <algorithm>

#include "user/menus.h"
#include "user/messages.h"
#include "user/msgbox.h"
#include "user/session.h"
#include "vcl/application.h"
#include "vcl/button.h"
#include "vcl/exceptions.h"
#include "vcl/formdata.h"
#include "vcl/freewatch.h"

namespace nuvrel::vcl {
namespace {

// The forms in ShowModal, the outermost first (user-interface thread only).
std::vector<TForm*>& ModalLoops() {
  static std::vector<TForm*> loops;
  return loops;
}

// Released forms waiting for the modal loops within them to return.
std::vector<TForm*>& ReleasePending() {
  static std::vector<TForm*> pending;
  return pending;
}

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  // Set directly, since controls start visible but a form stays hidden until it is shown; no
  // notification runs.
  visible_ = false;
  // The default of 320 by 240 is the client area, so the frame is added to it.
  SetBoundsDirect(0, 0, 320 + kFormFrameWidth, 240 + kFormFrameHeight);
  SetColor(clBtnFace);
  SetParentFont(false);
  icon_.OnChange = [this](TObject*) { Changed(Property::Icon); };
  // Added at the back, so the list is in creation order; SetVisible relies on that to find the
  // newest visible form.
  Screen->forms_.push_back(this);
}

TForm::~TForm() {
  // The global lists hold plain pointers, so the form takes itself out of each before its memory
  // goes.
  auto& loops = ModalLoops();
  loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
  if (release_pending_) {
    auto& pending = ReleasePending();
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
  }
  auto& forms = Screen->forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (Screen->active_form_ == this) Screen->active_form_ = nullptr;
  if (Application->main_form_ == this) Application->main_form_ = nullptr;
  // Owned components go while the form's own tables still exist.
  DestroyComponents();
  fields_.clear();
  active_control_ = nullptr;
}

void TForm::BeforeDestruction() {
  if (Visible()) {
    // Cleared directly instead of through Hide, so OnHide does not run and no other form is
    // activated on the way out.
    visible_ = false;
    if (active_) Deactivate();
    if (View()) View()->FormChanged(this, FormEvent::Hidden);
  }
  // Runs before the destructor reaches DestroyComponents, so the handler can still use the form's
  // controls.
  if (OnDestroy) Application->Guard(this, [this] { OnDestroy(this); });
  TWinControl::BeforeDestruction();
}

// --- Form data ---------------------------------------------------------

void TForm::LoadForm(std::string_view class_name) {
  auto text = FindFormData(class_name);
  if (!text) throw EResNotFound("Formulardaten für " + std::string(class_name) + " wurden nicht gefunden");
  LoadFormText(*text, class_name);
}

void TForm::LoadFormText(std::string_view text, std::string_view form_name) {
  reading_ = true;
  try {
    ReadFormData(text, this, form_name);
  } catch (...) {
    // Cleared on this path too, or a failed read would leave the form marked as reading.
    reading_ = false;
    throw;
  }
  reading_ = false;
  // A field the class registered but the form data does not hold would stay
  // null until a handler touched it: the form is refused here instead.
  std::string missing;
  // Collects all missing names before throwing, so one message lists them together, separated by
  // commas.
  for (const auto& [name, binding] : fields_)
    if (!binding.bound) missing += (missing.empty() ? "" : ", ") + name;
  if (!missing.empty())
    throw EReadError("Formulardaten von " + std::string(form_name) + ": keine Objekte für die Felder " + missing);
  created_ = true;
  DoCreate();
  // Visible = True in the design: the form shows once it is created.
  if (visible_) {
    // Reset first because SetVisible takes an equal value for "already shown" and would skip the
    // positioning, the window and OnShow.
    visible_ = false;
    Show();
  }
}

const std::any* TForm::FindHandler(std::string_view name) const {
  // Names are compared in lower case, so "FormCreate" and "formcreate" find the same entry; an
  // unknown name gives nullptr.
  auto it = handlers_.find(AsciiLower(name));
  return it == handlers_.end() ? nullptr : &it->second;
}

void TForm::BindField(TComponent* component) {
  auto it = fields_.find(AsciiLower(component->Name()));
  // A component without a registered field is allowed and simply stays unbound.
  if (it == fields_.end()) return;
  if (!it->second.assign(component))
    throw EReadError("Feld " + component->Name() + " hat nicht die Klasse " + component->ClassName());
  // Remembered so that Notification can tell which field to clear when this component is removed.
  it->second.bound = component;
}

void TForm::MissingComponent(std::string_view name) const {
  throw EComponentError("Komponente " + std::string(name) + " wurde in " + Name() + " nicht gefunden");
}

void TForm::Loaded() {
  TWinControl::Loaded();
}

void TForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  for (auto& [name, binding] : fields_)
    if (binding.bound == component) {
      // Resets the class's own pointer member, so later code finds null there and not the address
      // of a destroyed component.
      binding.assign(nullptr);
      binding.bound = nullptr;
    }
  if (component == active_control_) active_control_ = nullptr;
}

void TForm::DoCreate() {
  // An exception here (the silent abort included) leaves the constructor.
  Fire(OnCreate, this);
}

void TForm::DoShow() {
  Fire(OnShow, this);
}
void TForm::Paint() {
  Fire(OnPaint, this);
}
void TForm::DoHide() {
  Fire(OnHide, this);
}
void TForm::DoClose(TCloseAction& action) {
  Fire(OnClose, this, action);
}

// --- Window ------------------------------------------------------------

namespace {
DWORD StyleOf(TFormBorderStyle border, TBorderIcons icons) {
  // A form without a border has no caption to carry icons, so the icon set is ignored.
  if (border == bsNone) return WS_POPUP;
  DWORD style = WS_CAPTION;
  if (icons.Contains(biSystemMenu)) style |= WS_SYSMENU;
  if (border == bsSizeable || border == bsSizeToolWin) style |= WS_THICKFRAME;
  // Other borders get neither box: bsSizeToolWin with every icon set yields caption, system menu
  // and thick frame only.
  if (border == bsSingle || border == bsSizeable) {
    if (icons.Contains(biMinimize)) style |= WS_MINIMIZEBOX;
    if (icons.Contains(biMaximize)) style |= WS_MAXIMIZEBOX;
  }
  return style;
}
}  // namespace

void TForm::CreateHandle() {
  if (HandleAllocated()) return;
  HWND owner = nullptr;
  // Only an owner that is itself a form gives the window an owner; otherwise the window is created
  // without one.
  if (auto* owner_form = dynamic_cast<TForm*>(Owner())) owner = owner_form->Handle();
  AttachHandle(nuvrel::user::CreateWindowHandle(WindowProcedure, owner, StyleOf(border_style_, border_icons_)));
  if (!HandleAllocated()) return;
  // The call below can report the new position back through WM_WINDOWPOSCHANGED; the flag keeps
  // HandleWindowPosChanged from setting the bounds again.
  syncing_ = true;
  SetWindowPos(Handle(), nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  syncing_ = false;
}

void TForm::UpdateWindowStyle() {
  // Without a window there is nothing to update yet: CreateHandle computes the style from the same
  // two fields.
  if (HandleAllocated()) nuvrel::user::SetWindowStyle(Handle(), StyleOf(border_style_, border_icons_));
  Changed(Property::BorderStyle);
  Changed(Property::SystemMenu);
}

HMENU TForm::SystemMenu() {
  return GetSystemMenu(Handle(), FALSE);
}

void TForm::WndProc(TMessage& message) {
  // Done before the dispatch, so a handler registered for this message cannot keep the form from
  // following its window.
  if (message.Msg == WM_WINDOWPOSCHANGED) HandleWindowPosChanged(message);
  TWinControl::WndProc(message);
}

void TForm::HandleWindowPosChanged(TMessage& message) {
  // Tested ahead of the syncing_ check, so a change of the topmost state is noticed even during
  // the form's own calls.
  bool top = HandleAllocated() && IsWindowTopmost(Handle());
  if (top != topmost_) {
    topmost_ = top;
    Changed(Property::TopMost);
  }
  auto* pos = reinterpret_cast<const WINDOWPOS*>(message.LParam);
  // Our own moves end here, and so does a message without a WINDOWPOS, such as one sent with
  // Perform's default lparam of 0.
  if (syncing_ || !pos) return;
  // Someone moved the window through the platform: follow it.
  if (pos->x != Left() || pos->y != Top() || pos->cx != Width() || pos->cy != Height())
    SetBounds(pos->x, pos->y, pos->cx, pos->cy);
}

bool TForm::TopMost() const {
  return topmost_;
}

void TForm::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE:
      Close();
      message.Result = 0;
      return;
    case WM_SYSCOMMAND:
      // The platform uses the low four bits of the command itself, so they are masked off: 0xF063
      // becomes 0xF060, which is SC_CLOSE.
      switch (message.WParam & 0xFFF0) {
        case SC_CLOSE:
          // Sent as a message and not called as Close(), so that a handler registered for WM_CLOSE
          // gets its turn.
          Perform(WM_CLOSE);
          return;
        case SC_MINIMIZE:
          SetWindowState(wsMinimized);
          return;
        case SC_MAXIMIZE:
          SetWindowState(wsMaximized);
          return;
        case SC_RESTORE:
          SetWindowState(wsNormal);
          return;
        default:
          break;
      }
      break;
    case WM_GETMINMAXINFO:
    case WM_WINDOWPOSCHANGED:
      message.Result = 0;
      return;
    default:
      break;
  }
  TWinControl::DefaultHandler(message);
}

// --- Geometry ----------------------------------------------------------

int TForm::FrameWidth() const {
  return border_style_ == bsNone ? 0 : kFormFrameWidth;
}
int TForm::FrameHeight() const {
  return border_style_ == bsNone ? 0 : kFormFrameHeight;
}

TRect TForm::ClientRect() const {
  // A form smaller than its frame has an empty client area, never a negative one.
  return {0, 0, std::max(0, Width() - FrameWidth()), std::max(0, Height() - FrameHeight())};
}

TPoint TForm::ClientOrigin() const {
  // Half the frame width is one side border, and the bottom border is taken to be as thick. A
  // frame of 8 by 27 would put the client 4 to the right and 27 - 4 = 23 down.
  int side = FrameWidth() / 2;
  return {Left() + side, Top() + FrameHeight() - side};
}

void TForm::SetClientWidth(int value) {
  // The inverse of ClientRect. The result passes through SetBounds, so the size limits can still
  // change it.
  SetWidth(value + FrameWidth());
}
void TForm::SetClientHeight(int value) {
  SetHeight(value + FrameHeight());
}

bool TForm::Showing() const {
  return Visible();
}

void TForm::ApplySizeLimits(int& width, int& height) {
  // These are the defaults; a handler registered for WM_GETMINMAXINFO may overwrite them through
  // the pointer before the size is clamped.
  MINMAXINFO info{};
  info.ptMaxSize = {Screen->Width() + 8, Screen->Height() + 8};
  info.ptMaxPosition = {-4, -4};
  info.ptMinTrackSize = {112, 27};
  info.ptMaxTrackSize = {Screen->Width() + 12, Screen->Height() + 12};
  // While this is set, SetBounds skips the limits, so a handler that resizes the form does not
  // start the query again.
  in_size_limits_ = true;
  try {
    Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  } catch (...) {
    in_size_limits_ = false;
    // The error is reported and the requested size goes through unclamped.
    Application->HandleException(this);
    return;
  }
  in_size_limits_ = false;
  // The minimum is applied last and wins over a smaller maximum. On a screen 1920 wide with the
  // default limits, 3000 becomes 1932 and 50 becomes 112.
  width = std::max<int>(info.ptMinTrackSize.x, std::min<int>(width, info.ptMaxTrackSize.x));
  height = std::max<int>(info.ptMinTrackSize.y, std::min<int>(height, info.ptMaxTrackSize.y));
}

void TForm::SetBounds(int left, int top, int width, int height) {
  // A pure move needs no limits, and a form being loaded keeps the size of its design.
  if (!Loading() && !in_size_limits_ && (width != Width() || height != Height())) ApplySizeLimits(width, height);
  TWinControl::SetBounds(left, top, width, height);
  // Also runs when the window itself reported the move, so a size clamped above is written back to
  // it; syncing_ stops the echo of that call.
  if (HandleAllocated() && !syncing_) {
    syncing_ = true;
    SetWindowPos(Handle(), nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    syncing_ = false;
  }
}

void TForm::ApplyPosition() {
  if (positioned_) return;
  // Set on the first showing, so a form that was moved, hidden and shown again keeps its place.
  positioned_ = true;
  TForm* center_on = nullptr;
  switch (position_) {
    case poOwnerFormCenter:
      center_on = dynamic_cast<TForm*>(Owner());
      break;
    case poMainFormCenter:
      // The main form cannot be centred on itself and falls back to the screen.
      center_on = Application->MainForm() != this ? Application->MainForm() : nullptr;
      break;
    case poScreenCenter:
    case poDesktopCenter:
      break;
    default:
      return;
  }
  // A hidden form is no reference, so the screen is used. With a reference at 100 that is 800
  // wide, a form 300 wide lands at 100 + (800 - 300) / 2 = 350.
  if (center_on && center_on->Visible())
    SetBounds(center_on->Left() + (center_on->Width() - Width()) / 2,
              center_on->Top() + (center_on->Height() - Height()) / 2, Width(), Height());
  else
    SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
}

// --- Appearance --------------------------------------------------------

void TForm::SetBorderStyle(TFormBorderStyle value) {
  if (value == border_style_) return;
  border_style_ = value;
  UpdateWindowStyle();
  // Changing to or from bsNone changes the client area while the outer size stays, so the children
  // must be laid out again.
  Realign();
}

void TForm::SetBorderIcons(TBorderIcons value) {
  if (value == border_icons_) return;
  border_icons_ = value;
  UpdateWindowStyle();
}

void TForm::SetPosition(TPosition value) {
  if (value == position_) return;
  position_ = value;
  // Whether the presentation gives the window the form's place depends on it.
  Changed(Property::Bounds);
}

void TForm::SetFormStyle(TFormStyle value) {
  if (value == form_style_) return;
  form_style_ = value;
  // Before the window exists only the style is stored; SetVisible applies fsStayOnTop at each
  // showing.
  if (!Loading() && HandleAllocated()) ApplyTopMost();
}

void TForm::ApplyTopMost() {
  SetWindowPos(Handle(), form_style_ == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::SetWindowState(TWindowState value) {
  if (value == window_state_) return;
  window_state_ = value;
  Changed(Property::WindowState);
}

// --- Focus -------------------------------------------------------------

void TForm::SetActiveControl(TWinControl* control) {
  if (!control) {
    active_control_ = nullptr;
    return;
  }
  if (control->ParentForm() != this)
    throw EInvalidOperation("Das Steuerelement " + control->Name() + " liegt nicht auf " + Name());
  // Until the form is active the choice is only noted, without exit or enter events; Activate
  // keeps it if the control can take the focus.
  if (Loading() || !active_ || !Visible()) {
    active_control_ = control;
    return;
  }
  FocusControl(control);
}

void TForm::FocusControl(TWinControl* control) {
  if (leaving_) {
    // The exit handler of the control losing the focus moves it itself (a
    // field that refuses its entry keeps it): that move wins.
    redirect_ = control;
    redirected_ = true;
    return;
  }
  if (focused_graphic_ && control) {
    TControl* graphic = focused_graphic_;
    focused_graphic_ = nullptr;
    graphic->Changed(Property::Focus);
  }
  if (control == active_control_) return;
  TWinControl* old = active_control_;
  if (old) {
    leaving_ = true;
    redirected_ = false;
    // The destructor clears leaving_ even when the exit handler throws; otherwise every later
    // focus change would be taken for a redirection.
    struct Left {
      bool& flag;
      ~Left() { flag = false; }
    } left{leaving_};
    old->DoExit();
  }
  // If A loses the focus to B and A's exit handler asks for A, nothing changes and B is never
  // entered. If it asks for C, C is entered in place of B.
  if (redirected_) {
    redirected_ = false;
    control = redirect_;
    if (control == old) return;
  }
  // Stored before DoEnter, so the enter handler sees the new control and can move the focus on.
  active_control_ = control;
  if (control) control->DoEnter();
}

void TForm::FocusGraphic(TControl* control) {
  if (control == focused_graphic_) return;
  // Makes the windowed control leave first, with its exit handler; passing null leaves
  // focused_graphic_ as it is.
  FocusControl(nullptr);
  // An exit handler that kept the focus on its own control wins.
  if (active_control_) return;
  TControl* old = focused_graphic_;
  focused_graphic_ = control;
  if (old) old->Changed(Property::Focus);
  if (control) control->Changed(Property::Focus);
}

namespace {
// Searches depth first in child order, so the first match wins when several buttons qualify.
// Hidden containers are not entered.
template <typename Pred>
TButton* FindButton(const TWinControl* parent, Pred pred) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* button = dynamic_cast<TButton*>(c); button && pred(button) && button->Visible() && button->Enabled())
      return button;
    if (auto* win = dynamic_cast<TWinControl*>(c); win && win->Visible())
      if (TButton* found = FindButton(win, pred)) return found;
  }
  return nullptr;
}

TWinControl* FirstTabStop(TWinControl* parent) {
  for (TWinControl* c : parent->TabList()) {
    // A hidden or disabled container is skipped together with everything inside it.
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->TabStop() && c->CanFocus()) return c;
    if (TWinControl* inner = FirstTabStop(c)) return inner;
  }
  return nullptr;
}
}  // namespace

TButton* TForm::DefaultButton() const {
  return FindButton(this, [](TButton* b) { return b->Default(); });
}

TButton* TForm::CancelButton() const {
  return FindButton(this, [](TButton* b) { return b->Cancel(); });
}

void TForm::Activate() {
  if (active_) return;
  // The previous form is told first, so two forms are not active at once.
  if (Screen->active_form_ && Screen->active_form_ != this) Screen->active_form_->Deactivate();
  Screen->active_form_ = this;
  active_ = true;
  Application->SetActive(true);
  if (View()) View()->FormChanged(this, FormEvent::Activated);
  Fire(OnActivate, this);
  // The handler may have hidden this form or activated another; the focus is then left alone.
  if (!active_) return;
  if (active_control_) {
    // A remembered control may have been hidden or disabled meanwhile; dropping it lets the first
    // tab stop take over.
    if (!active_control_->CanFocus()) active_control_ = nullptr;
  }
  if (!active_control_ && !focused_graphic_) {
    if (TWinControl* first = FirstTabStop(this)) FocusControl(first);
  }
}

void TForm::Deactivate() {
  if (!active_) return;
  // Cleared before the handler runs, so a nested call returns at once. active_control_ is kept for
  // the next activation.
  active_ = false;
  if (Screen->active_form_ == this) Screen->active_form_ = nullptr;
  if (View()) View()->FormChanged(this, FormEvent::Deactivated);
  Fire(OnDeactivate, this);
}

// --- Lifecycle ---------------------------------------------------------

void TForm::Show() {
  SetVisible(true);
}
void TForm::Hide() {
  SetVisible(false);
}

void TForm::SetVisible(bool visible) {
  if (Loading()) {
    // Visible in the form data shows the form once it is created.
    visible_ = visible;
    return;
  }
  if (visible == Visible()) {
    // Showing a visible form only activates it, and not while it is disabled, for instance behind
    // a modal form.
    if (visible && !active_ && Enabled()) Activate();
    return;
  }
  if (visible) {
    // The place is settled before the window is created, because CreateHandle copies the bounds to
    // it.
    ApplyPosition();
    HandleNeeded();
    EnsureViewTree();
    TWinControl::SetVisible(true);
    if (form_style_ == fsStayOnTop) ApplyTopMost();
    // The show handler may close the form, or free it (messages it lets run
    // can end the program): then nothing of it is touched again.
    TFreeWatch alive(this);
    DoShow();
    if (alive.Freed() || !Visible()) return;
    if (View()) View()->FormChanged(this, FormEvent::Shown);
    if (Enabled()) Activate();
  } else {
    TWinControl::SetVisible(false);
    // Saved because Deactivate clears it, and only a form that was active hands the activation on.
    bool was_active = active_;
    Deactivate();
    DoHide();
    if (View()) View()->FormChanged(this, FormEvent::Hidden);
    if (was_active) {
      // The most recently created visible form takes over, as the window
      // manager activates the next window.
      TForm* next = nullptr;
      for (TForm* f : Screen->forms_)
        if (f != this && f->Visible() && f->Enabled()) next = f;
      if (next)
        next->Activate();
      else
        Application->SetActive(false);
    }
  }
}

bool TForm::CloseQuery() {
  bool can_close = true;
  Fire(OnCloseQuery, this, can_close);
  return can_close;
}

void TForm::Close() {
  if (modal_) {
    // Only sets the result: the loop in ShowModal then runs CloseModal, which asks CloseQuery and
    // raises OnClose once.
    modal_result_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the program for every action except caNone, even caFree and
  // caMinimize.
  if (Application->MainForm() == this) {
    Application->Terminate();
    if (action == caHide) Hide();
    return;
  }
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    default:
      break;
  }
}

void TForm::CloseModal() {
  // Stands for a refusal, by CloseQuery or by OnClose setting caNone; the result then goes back to
  // mrNone and the loop carries on.
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (action == caNone) modal_result_ = mrNone;
  if (action == caFree) Release();
}

int TForm::ShowModal() {
  if (Visible() || !Enabled() || modal_)
    throw EInvalidOperation("Ein sichtbares Fenster kann nicht modal gemacht werden");
  std::vector<TForm*> disabled;
  // Only the windows on screen are disabled, as the platform does.
  for (TForm* f : Screen->forms_)
    if (f != this && f->Visible() && f->Enabled()) {
      f->SetEnabled(false);
      disabled.push_back(f);
    }
  struct Restore {
    TForm* self;
    std::vector<TForm*>& forms;
    // Runs on an exception too. Forms freed while the dialog was open are no longer in the
    // screen's list, and their pointers are compared but not used. self is still used here, which
    // is why ReleaseNow waits for the loop.
    ~Restore() {
      auto& loops = ModalLoops();
      loops.erase(std::remove(loops.begin(), loops.end(), self), loops.end());
      self->modal_ = false;
      for (TForm* f : forms)
        if (std::find(Screen->forms_.begin(), Screen->forms_.end(), f) != Screen->forms_.end()) f->SetEnabled(true);
      if (self->View()) self->View()->FormChanged(self, FormEvent::ModalEnded);
    }
  } restore{this, disabled};
  ModalLoops().push_back(this);

  // Set before Show, so a Close from the show handler becomes a result for the loop and does not
  // take the non-modal path.
  modal_ = true;
  modal_result_ = mrNone;
  Show();
  if (View()) View()->FormChanged(this, FormEvent::ModalStarted);
  for (;;) {
    // Skipped when the show handler has already set a result or hidden the form.
    if (modal_result_ == mrNone && Visible()) Application->HandleMessage();
    // The end of the session (which may arrive inside this loop) cancels it.
    if (Application->Terminated() || user::SessionEnded()) modal_result_ = mrCancel;
    if (modal_result_ != mrNone) {
      CloseModal();
      if (modal_result_ != mrNone) break;
    }
    if (!Visible()) {
      // Hidden from code: the dialog is over.
      if (modal_result_ == mrNone) modal_result_ = mrCancel;
      break;
    }
  }
  Hide();
  return modal_result_;
}

void TForm::Release() {
  // Posted, not sent, so a handler of this form can call it and return before the message is dealt
  // with.
  PostMessageA(Handle(), CM_RELEASE, 0, 0);
}

bool TForm::Holds(const TComponent* component) const {
  // Follows owners, not parents, since freeing a form destroys what it owns. The form counts as
  // holding itself, and null gives false.
  for (; component != nullptr; component = component->Owner())
    if (component == this) return true;
  return false;
}

bool TForm::ModalWithin() const {
  for (TForm* looping : ModalLoops())
    if (Holds(looping)) return true;
  // A message box shown over one of the form's windows counts as well, because its call returns
  // into code that may use the form.
  for (HWND owner : user::OwnersOfShownBoxes())
    if (TWinControl* control = TWinControl::FromHandle(owner); control && Holds(control->ParentForm())) return true;
  return false;
}

void TForm::EndModalWithin() {
  // Loops nest: those that began above the first loop of this form return
  // into it, so they end too.
  auto& loops = ModalLoops();
  auto first = std::find_if(loops.begin(), loops.end(), [this](TForm* looping) { return Holds(looping); });
  // With loops A, B, C and B held by this form, B and C are cancelled and A goes on. The loops end
  // only once control returns to them.
  for (auto it = first; it != loops.end(); ++it) (*it)->modal_result_ = mrCancel;
}

void TForm::FreeOrRelease() {
  if (!ModalWithin()) {
    Free();
    return;
  }
  // The results are set before the release is posted, so the loops can finish; if one is still
  // running when ReleaseNow is called, the form is parked there.
  EndModalWithin();
  Hide();
  Release();
}

void TForm::FreeReleasedForms() {
  auto& pending = ReleasePending();
  // Uses an index because the destructors run by Free may erase other entries from this list.
  for (std::size_t i = 0; i < pending.size();) {
    TForm* form = pending[i];
    if (form->ModalWithin()) {
      ++i;
      continue;
    }
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    // The entry is already gone, so the flag is cleared and the destructor does not search for it
    // again.
    form->release_pending_ = false;
    form->Free();
    i = 0;  // freeing one may have freed others
  }
}

void TForm::ReleaseNow() {
  if (ModalWithin()) {
    // The flag keeps a form released twice from being listed, and later freed, twice.
    if (!release_pending_) ReleasePending().push_back(this);
    release_pending_ = true;
    return;
  }
  Free();
}

}  // namespace nuvrel::vcl
