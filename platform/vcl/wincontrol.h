// TWinControl: controls with a window of their own, which contain other
// controls, take the input focus and receive window messages at their handle.
#pragma once

#include <vector>

#include "vcl/control.h"

namespace nuvrel::vcl {

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // --- Children ----------------------------------------------------------
  // Non-windowed children first, then windowed ones, each group in insertion
  // order (BringToFront/SendToBack move a child within its group).
  int ControlCount() const;
  TControl* Controls(int index) const;  // EListError for a bad index
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  bool ContainsControl(const TControl* control) const;  // any depth
  // The direct child of this name (case-insensitive), or nullptr.
  TControl* FindChildControl(std::string_view name) const;

  // --- Alignment ---------------------------------------------------------
  // Places the aligned children: top ones first, then bottom, left, right and
  // finally client, each group ordered by position (the control that caused
  // the realignment first among equals). Hidden children take no room.
  void Realign();
  void DisableAlign() { ++align_disabled_; }
  void EnableAlign();
  // The area the aligned children share, in the control's coordinates.
  virtual TRect AlignRect() const { return ClientRect(); }
  // Whether the aligned children depend on where the unaligned ones are (a
  // scroll box's area follows its content).
  virtual bool AlignsAroundContent() const { return false; }

  // --- Window ------------------------------------------------------------
  // The window of the control, created on first need; its window procedure
  // dispatches to WndProc. Exceptions escaping a handler there go to
  // Application->HandleException.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded() { Handle(); }
  // The control a window belongs to, or nullptr.
  static TWinControl* FromHandle(HWND hwnd);
  // The window procedure's entry: dispatches to WndProc, hands escaping
  // exceptions to the general error display, frees on CM_RELEASE.
  LRESULT MainWndProcFor(UINT msg, WPARAM wparam, LPARAM lparam);

  // --- Focus and keys ----------------------------------------------------
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool value) { tab_stop_ = value; }
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int value) { tab_order_ = value; }
  bool CanFocus() const;
  bool Focused() const;
  // Gives the control the input focus on its form (OnExit of the control that
  // had it, then OnEnter). Raises EInvalidOperation when it cannot take it.
  void SetFocus();
  virtual void DoEnter();
  virtual void DoExit();
  // A key pressed while the control has the focus; returns true when used.
  virtual bool KeyDown(WORD& key, TShiftState shift);
  virtual bool KeyPress(char& key);
  // Whether a mouse press moves the focus here (buttons, boxes, edits, ...).
  virtual bool TakesFocusOnClick() const { return false; }
  // The windowed children in tab order.
  std::vector<TWinControl*> TabList() const;

  bool Ctl3D() const { return ctl3d_; }
  void SetCtl3D(bool value);
  bool ParentCtl3D() const { return parent_ctl3d_; }
  void SetParentCtl3D(bool value);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int value);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

  void DefaultHandler(TMessage& message) override;
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void Loaded() override;
  void ParentFontChanged() override;
  void ParentColorChanged() override;
  void FontChanged() override;
  virtual void CreateHandle();
  virtual void DestroyHandle();
  // Makes `hwnd` the control's window (CreateHandle overrides use it).
  void AttachHandle(HWND hwnd);
  // The window procedure every control window uses.
  static LRESULT WindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  // Aligns the children; `trigger` is the child that changed (or nullptr).
  virtual void AlignControls(TControl* trigger);
  void BeforeDestruction() override;

 private:
  friend class TControl;
  void RequestAlign(TControl* trigger);
  void MoveChild(TControl* child, bool to_front);

  std::vector<TControl*> graphic_children_;
  std::vector<TWinControl*> win_children_;
  HWND handle_ = nullptr;
  int align_disabled_ = 0;
  bool align_pending_ = false;
  bool aligning_ = false;
  bool tab_stop_ = false;
  int tab_order_ = -1;
  bool ctl3d_ = true;
  bool parent_ctl3d_ = true;
  int border_width_ = 0;
};

// A windowed control that paints itself (the base of panels and of the
// project's own drawn controls).
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
};

}  // namespace nuvrel::vcl
