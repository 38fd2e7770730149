/*
 * Keeps the children of windowed controls, lays them out, and ties each control to its platform
 * window. InsertControl and RemoveControl keep the two child lists and each child's parent pointer
 * in step, then ask for alignment through RequestAlign, which runs AlignControls or notes the
 * request as pending. A window is made on the first Handle() call and entered in a map from window
 * to control. WindowProcedure looks the control up there and passes the message through
 * MainWndProcFor to WndProc. Focus itself is held by the form, so the focus methods here ask the
 * form or report to it.
 */
#include "vcl/wincontrol.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <unordered_map>

#include "user/messages.h"
#include "vcl/application.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "vcl/sysutils.h"

namespace nuvrel::vcl {
namespace {
// The map does not own the controls: AttachHandle adds an entry, and DestroyHandle or WM_NCDESTROY
// takes it out, so that no message reaches a control that has given up its window.
std::unordered_map<HWND, TWinControl*>& Handles() {
  static std::unordered_map<HWND, TWinControl*> handles;
  return handles;
}

// Strict comparisons, so controls at equal positions never go before each other. Bottom and right
// controls compare their far edges, as they are stacked from that side inwards.
bool InsertBefore(const TControl* c1, const TControl* c2, TAlign align) {
  switch (align) {
    case alTop:
      return c1->Top() < c2->Top();
    case alBottom:
      return c1->Top() + c1->Height() > c2->Top() + c2->Height();
    case alLeft:
      return c1->Left() < c2->Left();
    case alRight:
      return c1->Left() + c1->Width() > c2->Left() + c2->Width();
    default:
      return false;
  }
}
}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Leaves the parent first, then empties both lists from the back, windowed children before graphic
// ones.
TWinControl::~TWinControl() {
  if (Parent()) Parent()->RemoveControl(this);
  // Children go with their parent, whoever owns them.
  while (!win_children_.empty() || !graphic_children_.empty()) {
    TControl* child = !win_children_.empty() ? static_cast<TControl*>(win_children_.back()) : graphic_children_.back();
    // Detaching first shortens the list, which ends the loop, and clears the child's parent, so a
    // windowed child's destructor does not call RemoveControl a second time.
    RemoveControl(child);
    child->Free();
  }
  // A virtual call in a destructor runs this class's version, not the override of a derived class.
  DestroyHandle();
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
}

int TWinControl::ControlCount() const {
  return static_cast<int>(graphic_children_.size() + win_children_.size());
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError(Format("Listenindex überschreitet das Maximum (%d)", index));
  auto i = static_cast<std::size_t>(index);
  // With 2 graphic and 3 windowed children, index 1 is the second graphic child and index 3 is
  // win_children_[1].
  if (i < graphic_children_.size()) return graphic_children_[i];
  return win_children_[i - graphic_children_.size()];
}

void TWinControl::InsertControl(TControl* control) {
  // Inserting a control into the parent it already has changes nothing, not even its place in the
  // order.
  if (!control || control->parent_ == this) return;
  // Leaving the old parent first keeps a control in one parent's lists at a time.
  if (control->parent_) control->parent_->RemoveControl(control);
  if (auto* win = dynamic_cast<TWinControl*>(control))
    win_children_.push_back(win);
  else
    graphic_children_.push_back(control);
  control->parent_ = this;
  control->ParentFontChanged();
  control->ParentColorChanged();
  if (control->ParentShowHint() && control->ShowHint() != ShowHint()) {
    control->SetParentShowHint(false);
    control->SetParentShowHint(true);
  }
  if (auto* win = dynamic_cast<TWinControl*>(control); win && win->parent_ctl3d_) win->ctl3d_ = ctl3d_;
  // Inside a form that has not been shown yet the control gets its view with
  // the form's first showing; anywhere else at once.
  const TControl* root = this;
  while (root->Parent()) root = root->Parent();
  if (root->View() || !dynamic_cast<const TForm*>(root)) control->EnsureViewTree();
  control->Changed(Property::Parent);
  Changed(Property::Children);
  control->Invalidate();
  // An unaligned child still causes a full pass, but is not passed as the trigger, which only
  // matters for the order within an alignment group.
  RequestAlign(control->Align() != alNone ? control : nullptr);
}

void TWinControl::RemoveControl(TControl* control) {
  // A windowless control that leaves the form takes the form's focus along.
  if (TForm* form = ParentForm(); form && form->focused_graphic_ &&
      (form->focused_graphic_ == control || (dynamic_cast<TWinControl*>(control) &&
                                             static_cast<TWinControl*>(control)->ContainsControl(form->focused_graphic_))))
    form->focused_graphic_ = nullptr;
  if (!control || control->parent_ != this) return;
  // Found by address (a control being destroyed no longer knows its own kind),
  // searched from the end (children mostly go in the reverse order of their making).
  auto win = std::find_if(win_children_.rbegin(), win_children_.rend(),
                          [control](TWinControl* w) { return static_cast<TControl*>(w) == control; });
  if (win != win_children_.rend()) {
    TWinControl* child = *win;
    // base() of a reverse iterator points one past its element. For A, B, C with win at B,
    // win.base() is C and std::next(win).base() is B, the one to erase.
    win_children_.erase(std::next(win).base());
    // ContainsControl is also true for the child itself, so this covers both an active child and
    // an active control deeper inside it.
    if (TForm* form = ParentForm(); form && form->ActiveControl() && child->ContainsControl(form->ActiveControl()))
      form->SetActiveControl(nullptr);
  } else if (auto graphic = std::find(graphic_children_.rbegin(), graphic_children_.rend(), control);
             graphic != graphic_children_.rend()) {
    graphic_children_.erase(std::next(graphic).base());
  }
  control->parent_ = nullptr;
  control->Changed(Property::Parent);
  Changed(Property::Children);
  if (!Destroying()) RequestAlign(nullptr);
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::FindChildControl(std::string_view name) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (SameText(Controls(i)->Name(), name) && !name.empty()) return Controls(i);
  return nullptr;
}

// The end of a list is the front. The lambda is generic because the two lists hold different
// pointer types.
void TWinControl::MoveChild(TControl* child, bool to_front) {
  auto move = [&](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    if (to_front)
      list.push_back(item);
    else
      list.insert(list.begin(), item);
  };
  if (auto* win = dynamic_cast<TWinControl*>(child))
    move(win_children_, win);
  else
    move(graphic_children_, child);
  Changed(Property::Children);
  child->Invalidate();
}

std::vector<TWinControl*> TWinControl::TabList() const {
  std::vector<TWinControl*> list = win_children_;
  std::stable_sort(list.begin(), list.end(), [](const TWinControl* a, const TWinControl* b) {
    // A negative tab order sorts last: -1, 2, 0 become 0, 2, -1. The sort is stable, so equal
    // values keep their list order, which MoveChild can alter.
    int ka = a->tab_order_ >= 0 ? a->tab_order_ : INT_MAX;
    int kb = b->tab_order_ >= 0 ? b->tab_order_ : INT_MAX;
    return ka < kb;
  });
  return list;
}

// --- Alignment ---------------------------------------------------------

void TWinControl::EnableAlign() {
  // Calls nest: only the one that brings the count to 0 runs a pending alignment, and surplus
  // calls do not push it below 0.
  if (align_disabled_ > 0) --align_disabled_;
  if (align_disabled_ == 0 && align_pending_) RequestAlign(nullptr);
}

void TWinControl::Realign() {
  align_pending_ = true;
  RequestAlign(nullptr);
}

void TWinControl::RequestAlign(TControl* trigger) {
  // Requests made while children are being placed are dropped, which keeps SetBounds on a child
  // from starting a nested pass.
  if (aligning_) return;
  if (align_disabled_ > 0 || Loading() || Destroying()) {
    align_pending_ = true;
    return;
  }
  AlignControls(trigger);
}

void TWinControl::AlignControls(TControl* trigger) {
  aligning_ = true;
  align_pending_ = false;
  // Clears the flag even when SetBounds throws; otherwise later requests would be ignored for
  // good.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{aligning_};
  TRect rect = AlignRect();
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    // The trigger enters the list first and the others pass it only when strictly nearer the edge,
    // so it wins ties.
    if (trigger && trigger->parent_ == this && trigger->align_ == align && trigger->visible_) list.push_back(trigger);
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c->align_ != align || !c->visible_ || c == trigger) continue;
      std::size_t j = 0;
      while (j < list.size() && !InsertBefore(c, list[j], align)) ++j;
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), c);
    }
    // Each child takes its strip from what is left. In a 300 by 200 area, a top child 30 high gets
    // 300 by 30, a left child 50 wide then gets 50 by 170 at (0, 30), and a client child 250 by
    // 170 at (50, 30). Client children do not shrink the area, so several of them cover the same
    // rectangle.
    for (TControl* c : list) {
      int w = c->width_, h = c->height_;
      switch (align) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), h);
          rect.Top += h;
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
          rect.Bottom -= h;
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, w, rect.Height());
          rect.Left += w;
          break;
        case alRight:
          c->SetBounds(rect.Right - w, rect.Top, w, rect.Height());
          rect.Right -= w;
          break;
        default:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
          break;
      }
    }
  }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  if (parent_ctl3d_ && Parent()) ctl3d_ = Parent()->ctl3d_;
  // Requests made while Loading() held were only marked as pending, so the layout is asked for
  // again here.
  RequestAlign(nullptr);
}

void TWinControl::ParentFontChanged() {
  TControl::ParentFontChanged();
}
void TWinControl::ParentColorChanged() {
  TControl::ParentColorChanged();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->ParentFontChanged();
}

void TWinControl::SetCtl3D(bool value) {
  // Setting the value directly ends following the parent, even if the value stays the same.
  parent_ctl3d_ = false;
  if (value == ctl3d_) return;
  ctl3d_ = value;
  Changed(Property::Bevel);
  for (TWinControl* child : win_children_)
    if (child->parent_ctl3d_) {
      child->SetCtl3D(value);
      // The setter has just cleared the child's flag; restoring it lets the child follow later
      // changes too.
      child->parent_ctl3d_ = true;
    }
}

void TWinControl::SetParentCtl3D(bool value) {
  parent_ctl3d_ = value;
  if (value && Parent() && Parent()->ctl3d_ != ctl3d_) {
    SetCtl3D(Parent()->ctl3d_);
    parent_ctl3d_ = true;
  }
}

void TWinControl::SetBorderWidth(int value) {
  if (value == border_width_) return;
  border_width_ = value;
  Changed(Property::Bevel);
  RequestAlign(nullptr);
}

// --- Window ------------------------------------------------------------

HWND TWinControl::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

TWinControl* TWinControl::FromHandle(HWND hwnd) {
  auto it = Handles().find(hwnd);
  return it == Handles().end() ? nullptr : it->second;
}

LRESULT TWinControl::WindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  TWinControl* control = FromHandle(hwnd);
  // Covers messages that arrive before AttachHandle has registered the window or after
  // DestroyHandle has removed it.
  if (!control) return DefWindowProcA(hwnd, msg, wparam, lparam);
  return control->MainWndProcFor(msg, wparam, lparam);
}

void TWinControl::CreateHandle() {
  if (handle_) return;
  // Controls' windows hang below the application's window: the model keeps
  // the real containment, and a control can move between parents freely.
  AttachHandle(nuvrel::user::CreateWindowHandle(WindowProcedure, Application->Handle(), WS_CHILD));
}

void TWinControl::AttachHandle(HWND hwnd) {
  handle_ = hwnd;
  if (hwnd) Handles()[hwnd] = this;
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  HWND h = handle_;
  // Unregistered before DestroyWindow, so messages sent during destruction go to the default
  // procedure instead of this control.
  Handles().erase(h);
  handle_ = nullptr;
  DestroyWindow(h);
}

LRESULT TWinControl::MainWndProcFor(UINT msg, WPARAM wparam, LPARAM lparam) {
  // Handled ahead of WndProc, returning at once because the control may be gone afterwards.
  if (msg == CM_RELEASE) {
    if (auto* form = dynamic_cast<TForm*>(this))
      form->ReleaseNow();
    else
      Free();
    return 0;
  }
  LRESULT result = 0;
  try {
    TMessage message{msg, wparam, lparam, 0};
    WndProc(message);
    result = message.Result;
  } catch (...) {
    Application->HandleException(this);
  }
  if (msg == WM_NCDESTROY && handle_) {
    // The platform destroyed the window (its owner went away).
    Handles().erase(handle_);
    handle_ = nullptr;
  }
  return result;
}

void TWinControl::DefaultHandler(TMessage& message) {
  if (handle_) message.Result = DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam);
}

// --- Focus and keys ----------------------------------------------------

bool TWinControl::CanFocus() const {
  TForm* form = ParentForm();
  if (!form) return false;
  // One hidden or disabled ancestor, the form included, is enough to refuse the focus.
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TForm* form = ParentForm();
  return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  TForm* form = ParentForm();
  if (!form || !CanFocus())
    throw EInvalidOperation("Ein unsichtbares oder deaktiviertes Fenster kann nicht den Fokus erhalten");
  form->FocusControl(this);
}

void TWinControl::DoEnter() {
  Changed(Property::Focus);
  Fire(OnEnter, this);
}

void TWinControl::DoExit() {
  Changed(Property::Focus);
  Fire(OnExit, this);
}

// The handler gets the key by reference and marks it as used by setting it to 0; any other value
// it leaves there is seen by the caller.
bool TWinControl::KeyDown(WORD& key, TShiftState shift) {
  Fire(OnKeyDown, this, key, shift);
  return key == 0;
}

bool TWinControl::KeyPress(char& key) {
  Fire(OnKeyPress, this, key);
  return key == 0;
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

}  // namespace nuvrel::vcl
