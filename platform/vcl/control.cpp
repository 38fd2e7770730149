/*
 * Holds the state that visible controls share and passes changes on to an optional view. Most
 * setters follow one path: return if nothing changes, store the value, then call Changed, which
 * forwards it to view_ if there is one. Font, colour and hint display can follow the parent, and a
 * change travels down through the children that still follow. Painting is deferred: Invalidate
 * queues the control once and PaintControl takes it out again. Views are made from the parent down
 * by EnsureViewTree.
 */
#include "vcl/control.h"

#include <algorithm>

#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "vcl/language.h"
#include "vcl/menu.h"
#include "vcl/paintqueue.h"
#include "vcl/wincontrol.h"

namespace nuvrel::vcl {

TControl::TControl(TComponent* owner) : TComponent(owner) {
  paint_queue::Register(this);
  // Written directly because SetColor would also switch off parent_color_.
  color_ = clWindow;
  font_.OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  // With the view gone first, Changed has nothing to call while the control is being unlinked.
  view_.reset();
  paint_queue::Unregister(this);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::BeforeDestruction() {
  TComponent::BeforeDestruction();
}

void TControl::SetParentComponent(TComponent* parent) {
  // An enclosing object that is not a TWinControl is ignored, and the parent stays as it was.
  if (auto* win = dynamic_cast<TWinControl*>(parent)) SetParent(win);
}

TComponent* TControl::GetParentComponent() const {
  return parent_;
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("Ein Steuerelement kann nicht sich selbst als Vorfahr haben");
  // A cycle would make walks up the parent chain, such as ParentForm and EnabledInTree, run
  // forever. Both checks come before the old parent is left, so a refused move changes nothing.
  if (auto* self = dynamic_cast<TWinControl*>(this); self && parent && self->ContainsControl(parent))
    throw EInvalidOperation("Ein Steuerelement kann nicht sich selbst als Vorfahr haben");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

// Stores the values without clamping, notifying or aligning; callers that need those effects use
// SetBounds.
void TControl::SetBoundsDirect(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Clamped before the comparison, so asking for width -5 on a control already 0 wide counts as no
  // change.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  SetBoundsDirect(left, top, width, height);
  Changed(Property::Bounds);
  // A pure move tells the view about the bounds but neither repaints, realigns the children nor
  // calls Resize.
  if (resized) {
    Invalidate();
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->RequestAlign(nullptr);
  }
  if (parent_ && align_ != alNone)
    parent_->RequestAlign(this);
  else if (parent_ && parent_->AlignsAroundContent())
    parent_->RequestAlign(nullptr);
  if (resized && !Loading()) Resize();
}

void TControl::SetClientWidth(int value) {
  // Adds the part of the width outside the client area: at width 100 and client width 96, asking
  // for 200 sets 204.
  SetWidth(value + (width_ - ClientWidth()));
}
void TControl::SetClientHeight(int value) {
  SetHeight(value + (height_ - ClientHeight()));
}

TPoint TControl::ClientOrigin() const {
  // The sum starts at the topmost control's own position: a parentless control at 100,50 with a
  // child at 10,20 puts the child's origin at 110,70.
  if (!parent_) return {left_, top_};
  TPoint origin = parent_->ClientOrigin();
  return {origin.X + left_, origin.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint origin = ClientOrigin();
  return {p.X + origin.X, p.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint origin = ClientOrigin();
  return {p.X - origin.X, p.Y - origin.Y};
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  // A control that has just become alNone is no longer passed along, but the parent is still asked
  // to realign, since the space it held may be free.
  if (parent_) parent_->RequestAlign(align != alNone ? this : nullptr);
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(Property::Visible);
  if (visible) {
    // The control and everything in it may need its first paint now.
    Invalidate();
    if (auto* self = dynamic_cast<TWinControl*>(this)) {
      // An explicit stack walks the whole subtree, including controls that are themselves hidden.
      std::vector<TControl*> stack{self};
      while (!stack.empty()) {
        TControl* c = stack.back();
        stack.pop_back();
        if (auto* w = dynamic_cast<TWinControl*>(c))
          for (int i = 0; i < w->ControlCount(); ++i) {
            w->Controls(i)->Invalidate();
            stack.push_back(w->Controls(i));
          }
      }
    }
  }
  // Needed for hiding as well as showing, because both change the space left for aligned siblings.
  if (parent_) parent_->RequestAlign(nullptr);
}

bool TControl::ShowsFocus() const {
  TForm* form = ParentForm();
  if (!form) return false;
  if (auto* win = dynamic_cast<const TWinControl*>(this)) return form->ActiveControl() == win;
  return form->FocusedGraphic() == this;
}

bool TControl::Showing() const {
  if (!visible_) return false;
  return parent_ ? parent_->Showing() : false;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(Property::Enabled);
}

bool TControl::EnabledInTree() const {
  // One disabled ancestor is enough for false, while this control's own enabled_ keeps its value.
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetCaption(const std::string& caption) {
  std::string source = caption;  // may be this control's own caption
  SetCaptionAsIs(Translate(source));
  // Must come after SetCaptionAsIs, which stores the translated text in source_caption_; this puts
  // the untranslated text back.
  source_caption_ = std::move(source);
}

void TControl::SetCaptionAsIs(const std::string& caption) {
  source_caption_ = caption;
  if (caption == caption_) return;
  caption_ = caption;
  Changed(Property::Caption);
  if (auto_size_) AdjustSize();
}

void TControl::SetParentFont(bool value) {
  if (value == parent_font_) return;
  parent_font_ = value;
  if (value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parent_font_ || !parent_) return;
  // Assigning the font triggers FontChanged, which takes any change made without this flag for a
  // font of the control's own and clears parent_font_.
  updating_font_ = true;
  font_.Assign(*parent_->Font());
  updating_font_ = false;
}

void TControl::FontChanged() {
  if (!updating_font_) parent_font_ = false;
  Changed(Property::Font);
  if (auto_size_) AdjustSize();
}

void TControl::SetColor(TColor color) {
  // Setting a colour, even the one shown now, stops following the parent.
  parent_color_ = false;
  if (color == color_) return;
  color_ = color;
  Changed(Property::Color);
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (int i = 0; i < self->ControlCount(); ++i) self->Controls(i)->ParentColorChanged();
}

void TControl::SetParentColor(bool value) {
  if (value == parent_color_) return;
  parent_color_ = value;
  if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!parent_color_ || !parent_) return;
  TColor c = parent_->Color();
  // The walk down stops at a control that already has the colour or does not follow its parent.
  if (c == color_) return;
  color_ = c;
  Changed(Property::Color);
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (int i = 0; i < self->ControlCount(); ++i) self->Controls(i)->ParentColorChanged();
}

void TControl::SetHint(const std::string& text) {
  std::string hint = Translate(text);
  // Compares the translated text, so a different source with the same translation causes no
  // notification.
  if (hint == hint_) return;
  hint_ = hint;
  Changed(Property::Hint);
}

namespace {
void PropagateShowHint(TControl* control) {
  auto* win = dynamic_cast<TWinControl*>(control);
  if (!win) return;
  for (int i = 0; i < win->ControlCount(); ++i) {
    TControl* child = win->Controls(i);
    if (child->ParentShowHint()) {
      // SetParentShowHint returns early when the value is unchanged, so the flag is turned off and
      // on to make the child read its parent's setting again. If that setting differs, the child
      // passes it on to its own children.
      child->SetParentShowHint(false);
      child->SetParentShowHint(true);
    }
  }
}
}  // namespace

void TControl::SetShowHint(bool value) {
  // Cleared before the comparison: even setting the current value stops following the parent.
  parent_show_hint_ = false;
  if (value == show_hint_) return;
  show_hint_ = value;
  Changed(Property::Hint);
  PropagateShowHint(this);
}

void TControl::SetParentShowHint(bool value) {
  if (value == parent_show_hint_) return;
  parent_show_hint_ = value;
  if (value && parent_ && parent_->ShowHint() != show_hint_) {
    show_hint_ = parent_->ShowHint();
    Changed(Property::Hint);
    PropagateShowHint(this);
  }
}

void TControl::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  Changed(Property::Cursor);
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popup_menu_) return;
  if (popup_menu_) RemoveFreeNotification(popup_menu_);
  popup_menu_ = menu;
  // Registers for the menu's removal, so that Notification can clear popup_menu_ before it
  // dangles.
  if (menu) FreeNotification(menu);
}

void TControl::SetAutoSize(bool value) {
  if (value == auto_size_) return;
  auto_size_ = value;
  if (value) AdjustSize();
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  // Climbs to the topmost control, which may be this one; the result is null when that is not a
  // form.
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::BringToFront() {
  if (parent_) parent_->MoveChild(this, true);
}

void TControl::SendToBack() {
  if (parent_) parent_->MoveChild(this, false);
}

void TControl::Click() {
  Fire(OnClick, this);
}
void TControl::DblClick() {
  Fire(OnDblClick, this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  Fire(OnMouseDown, this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  Fire(OnMouseMove, this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  Fire(OnMouseUp, this, button, shift, x, y);
}

void TControl::Resize() {
  Fire(OnResize, this);
}

void TControl::Invalidate() {
  if (Destroying()) return;
  // The flag keeps the control from being queued twice, yet the view hears of each call.
  if (!needs_paint_) {
    needs_paint_ = true;
    paint_queue::Add(this);
  }
  Changed(Property::Invalidated);
}

void TControl::PaintControl() {
  // Cleared before Paint, so an Invalidate made while painting queues the control again instead of
  // being lost.
  needs_paint_ = false;
  paint_queue::Remove(this);
  if (Destroying()) return;
  Paint();
}

LRESULT TControl::Perform(UINT msg, WPARAM wparam, LPARAM lparam) {
  // The message is handled before Perform returns, and Result stays 0 unless a handler sets it.
  TMessage message{msg, wparam, lparam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& message) {
  auto it = handlers_.find(message.Msg);
  // A registered handler takes the place of DefaultHandler, which is not called afterwards.
  if (it != handlers_.end() && it->second) {
    // Copy: the handler may replace itself.
    TMessageHandler handler = it->second;
    handler(message);
    return;
  }
  DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage& /*message*/) {}

void TControl::SetMessageHandler(UINT msg, TMessageHandler handler) {
  if (handler)
    handlers_[msg] = std::move(handler);
  else
    handlers_.erase(msg);
}

void TControl::EnsureView() {
  if (view_ || Destroying()) return;
  Presentation* presentation = CurrentPresentation();
  if (!presentation) return;
  if (parent_) parent_->EnsureView();
  // Checked again because creating the parent's view may already have given this control one.
  if (!view_) view_ = presentation->CreateView(this);
}

void TControl::EnsureViewTree(bool parent_view_new) {
  const bool had_view = view_ != nullptr;
  EnsureView();
  // A copy filled before it was put into a form that was not yet shown got
  // its views then, parentless; with its parent's new view it finds its place.
  if (had_view && parent_view_new) Changed(Property::Parent);
  // True only if the view was made in this call; children that already had views are then told
  // that their parent changed.
  const bool view_new = !had_view && view_ != nullptr;
  if (auto* win = dynamic_cast<TWinControl*>(this))
    for (int i = 0; i < win->ControlCount(); ++i) win->Controls(i)->EnsureViewTree(view_new);
}

void TControl::Changed(Property what) {
  // Without a view the change is dropped, not stored for later, so setters can run before any view
  // exists.
  if (view_ && !Destroying()) view_->Changed(this, what);
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Colour and automatic size are worked out again here, because the parent and the properties
  // they depend on may have been read later than this control's own.
  if (parent_color_ && parent_) ParentColorChanged();
  if (auto_size_) AdjustSize();
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == popup_menu_) popup_menu_ = nullptr;
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

}  // namespace nuvrel::vcl
