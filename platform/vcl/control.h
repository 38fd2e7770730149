// TControl, the base of everything that has a place on a form, and
// TGraphicControl, the controls without a window of their own.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "vcl/component.h"
#include "vcl/graphics.h"
#include "vcl/presentation.h"

namespace nuvrel::vcl {

class TWinControl;
class TForm;
class TPopupMenu;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // --- Place -------------------------------------------------------------
  TWinControl* Parent() const { return parent_; }
  // Inserts the control into the parent's children (non-windowed controls
  // before windowed ones, each group in insertion order) and realigns it.
  virtual void SetParent(TWinControl* parent);
  void SetParentComponent(TComponent* parent) override;
  TComponent* GetParentComponent() const override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  // The one place where geometry changes: notifies the view once, runs
  // Resize() when the size changed and realigns the parent and the children.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The area inside the control in its own coordinates (0, 0, w, h for most
  // controls; a form subtracts its frame).
  virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  virtual void SetClientWidth(int value);
  virtual void SetClientHeight(int value);
  // Coordinates: a point in this control to the parent's client, to the
  // screen, and back.
  TPoint ClientToParent(TPoint p) const { return {p.X + left_, p.Y + top_}; }
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  // --- State -------------------------------------------------------------
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and every parent up to a visible form.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  // Enabled and every parent enabled: whether the control takes user input.
  bool EnabledInTree() const;

  // Caption with '&' marking the mnemonic ("&&" shows one '&').
  const std::string& Caption() const { return caption_; }
  // A text of the program: shown in the program's language (language.h).
  virtual void SetCaption(const std::string& caption);
  // The caption as the program wrote it, before translation.
  const std::string& SourceCaption() const { return source_caption_; }
  // The same string under the name the edit controls use.
  const std::string& Text() const { return caption_; }
  void SetText(const std::string& text) { SetCaption(text); }

  TFont* Font() { return &font_; }
  const TFont* Font() const { return &font_; }
  void SetFont(const TFont& font) { font_.Assign(font); }
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool value);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);
  bool ParentColor() const { return parent_color_; }
  void SetParentColor(bool value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return show_hint_; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return parent_show_hint_; }
  void SetParentShowHint(bool value);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* menu);
  bool AutoSize() const { return auto_size_; }
  virtual void SetAutoSize(bool value);
  bool IsControl() const { return is_control_; }
  void SetIsControl(bool value) { is_control_ = value; }
  int HelpContext() const { return help_context_; }
  void SetHelpContext(int value) { help_context_ = value; }

  // The form the control sits on (the control itself for a form), or nullptr.
  TForm* ParentForm() const;

  void BringToFront();
  void SendToBack();

  // --- Behaviour ---------------------------------------------------------
  // The click: raises OnClick. Controls with state (check box, radio button,
  // button) override it.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // Whether a left-button release inside the control after a press on it is
  // a click (Click() before OnMouseUp). Speed buttons click from MouseUp.
  virtual bool ClicksOnRelease() const { return true; }
  // Size changed (not while loading): raises OnResize.
  virtual void Resize();

  // Painting. Invalidate() asks for Paint(): the headless paint pass of
  // Application->ProcessMessages calls it for every showing control that
  // asked, or a presentation calls PaintControl() from its paint event.
  void Invalidate();
  bool NeedsPaint() const { return needs_paint_; }
  void PaintControl();
  void Repaint() { PaintControl(); }
  void Update() {}

  // --- Keyboard focus and accessibility -----------------------------------
  // Whether the control shows the keyboard focus: a windowed control its own,
  // a speed button the form's, a part (a fader's knob) that of its whole.
  virtual bool ShowsFocus() const;
  // The name a screen reader gives a control without a caption of its own
  // ("Karte 1 links"), set by its window; empty: the caption.
  const std::string& AccessibleName() const { return accessible_name_; }
  void SetAccessibleName(const std::string& name) { accessible_name_ = name; }
  // The group Tab visits the control in (its nearest parent's with one when
  // 0): a window with one strip per card numbers them, so that Tab runs card
  // by card over all its sections.
  int TabGroup() const { return tab_group_; }
  void SetTabGroup(int group) { tab_group_ = group; }

  // --- Messages ----------------------------------------------------------
  // Sends a message to the control directly (no queue): runs WndProc.
  LRESULT Perform(UINT msg, WPARAM wparam = 0, LPARAM lparam = 0);
  // Dispatch: a handler registered for the message number, else DefaultHandler.
  virtual void WndProc(TMessage& message);
  // The class's own handling of a message (what a registered handler reaches
  // by calling Inherited). Controls without a window do nothing.
  virtual void DefaultHandler(TMessage& message);
  void Inherited(TMessage& message) { DefaultHandler(message); }
  // Registers the handler of a message number for this control (replacing an
  // earlier one). Forms register theirs in their constructor:
  //   SetMessageHandler(WM_SYSCOMMAND, [this](TMessage& m) { WMSysCommand(m); });
  void SetMessageHandler(UINT msg, TMessageHandler handler);
  template <typename T>
  void SetMessageHandler(UINT msg, void (T::*method)(TMessage&)) {
    T* self = static_cast<T*>(this);
    SetMessageHandler(msg, [self, method](TMessage& m) { (self->*method)(m); });
  }

  // --- Presentation ------------------------------------------------------
  ControlView* View() const { return view_.get(); }
  // Creates the view now if a presentation is installed and none exists.
  void EnsureView();
  // The same for the control and everything in it. A form's controls get
  // their views when the form is first shown: forms that stay hidden (a
  // resident program's windows) cost the presentation nothing.
  void EnsureViewTree() { EnsureViewTree(false); }
  // Tells the view what changed (descendants call it for their own properties).
  void Changed(Property what);

  // Events.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnResize;

 protected:
  virtual void Paint() {}
  // The caption exactly as given (an edit's text is the user's, not the program's).
  void SetCaptionAsIs(const std::string& caption);
  // The parent's font or colour changed (or the control got a parent).
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  virtual void FontChanged();
  // AutoSize: controls that size themselves to their text override this.
  virtual void AdjustSize() {}
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void BeforeDestruction() override;
  // Stores the bounds without notifications (used by alignment before it reports).
  void SetBoundsDirect(int left, int top, int width, int height);

 private:
  // `parent_view_new`: the parent's view was made by this pass, so a view
  // this control already had (made while its subtree was outside any form)
  // must take its place under it.
  void EnsureViewTree(bool parent_view_new);
  friend class TWinControl;
  friend class TForm;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  std::string source_caption_;
  TFont font_;
  bool parent_font_ = true;
  bool updating_font_ = false;
  TColor color_ = clBtnFace;
  bool parent_color_ = true;
  std::string hint_;
  std::string accessible_name_;
  int tab_group_ = 0;
  bool show_hint_ = false;
  bool parent_show_hint_ = true;
  TCursor cursor_ = crDefault;
  TPopupMenu* popup_menu_ = nullptr;
  bool auto_size_ = false;
  bool is_control_ = false;
  int help_context_ = 0;
  bool needs_paint_ = false;
  std::map<UINT, TMessageHandler> handlers_;
  std::unique_ptr<ControlView> view_;
};

// Controls without a window of their own: label, bevel, shape, image, speed button.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
};

}  // namespace nuvrel::vcl
