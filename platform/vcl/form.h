// TForm: a top-level window built from its form data.
//
// A form class builds itself in its constructor, the way the programs expect:
//
//   class TfrmAbout : public TForm {
//    public:
//     explicit TfrmAbout(TComponent* owner) : TForm(owner) {
//       Field("OKButton", OKButton);                       // filled while reading
//       Handler("FormCreate", &TfrmAbout::FormCreate);     // bound by name
//       LoadForm("TfrmAbout");  // reads the form data, Loaded, then OnCreate
//     }
//     TButton* OKButton = nullptr;
//     void FormCreate(TObject* Sender);
//   };
//
// Size: the outer Width/Height include a fixed frame: 4 pixels on each side
// and a 19-pixel caption, so outer = client + 8 wide and client + 27 high
// (no frame for bsNone). The presentation uses the same frame.
//
// Every size change (from code or dragged) asks WM_GETMINMAXINFO and keeps the
// size within the tracking limits the form answers.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "vcl/wincontrol.h"
#include "winbase/text.h"

namespace nuvrel::vcl {

class TButton;

constexpr int kFormFrameWidth = 8;    // left + right border
constexpr int kFormFrameHeight = 27;  // caption + top + bottom border

class TForm : public TWinControl {
 public:
  // An empty form (no form data); derived classes call LoadForm.
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // --- Appearance --------------------------------------------------------
  TFormBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TFormBorderStyle value);
  TBorderIcons BorderIcons() const { return border_icons_; }
  void SetBorderIcons(TBorderIcons value);
  // poDefault and poDefaultPosOnly leave the window's place to the window
  // manager: the presentation gives it none until the form's place changes
  // (or the Position does).
  TPosition Position() const { return position_; }
  void SetPosition(TPosition value);
  TFormStyle FormStyle() const { return form_style_; }
  // fsStayOnTop puts the window into the top-most band (SetWindowPos).
  void SetFormStyle(TFormStyle value);
  TWindowState WindowState() const { return window_state_; }
  void SetWindowState(TWindowState value);
  TIcon* Icon() { return &icon_; }
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool value) { key_preview_ = value; }
  bool TopMost() const;
  // Frame sizes of the current border style.
  int FrameWidth() const;
  int FrameHeight() const;
  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void SetClientWidth(int value) override;
  void SetClientHeight(int value) override;
  // Size changes ask WM_GETMINMAXINFO and keep within its tracking limits.
  void SetBounds(int left, int top, int width, int height) override;
  bool Showing() const override;

  // --- Focus -------------------------------------------------------------
  TWinControl* ActiveControl() const { return active_control_; }
  // Moves the focus (OnExit/OnEnter) when the form is active; otherwise the
  // control gets the focus when the form is shown. An exit handler that moves
  // the focus itself (back to its own control, too) overrides the move.
  void SetActiveControl(TWinControl* control);
  void FocusControl(TWinControl* control);
  bool Active() const { return active_; }
  // A windowless tab stop (a speed button) holding the keyboard focus, or
  // nullptr; then no windowed control has it. FocusGraphic moves the focus
  // there (OnExit of the windowed control that had it); focusing a windowed
  // control takes it away again.
  TControl* FocusedGraphic() const { return focused_graphic_; }
  void FocusGraphic(TControl* control);
  // The Default / Cancel button of the form, if any.
  TButton* DefaultButton() const;
  TButton* CancelButton() const;

  // --- Lifecycle ---------------------------------------------------------
  void Show();
  void Hide();
  void SetVisible(bool visible) override;
  // Asks OnCloseQuery, then OnClose with caHide (modal forms: sets
  // ModalResult mrCancel instead and the modal loop closes), and does what
  // the action says: hide, minimise, free later (Release) or nothing.
  void Close();
  bool CloseQuery();
  // Shows the form and runs a nested message loop until ModalResult != 0 (or
  // the form is closed); returns the result. Other forms are disabled meanwhile.
  // A visible or disabled form raises EInvalidOperation.
  int ShowModal();
  bool Modal() const { return modal_; }
  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult value) { modal_result_ = value; }
  // Frees the form once the messages now queued have been handled, and not
  // before every modal loop within it has returned (see ModalWithin).
  void Release();

  // Whether a modal loop runs within this form: its own ShowModal, that of a
  // form it owns (directly or further down), any modal form shown on top of
  // those, or a message box of one of them. Freeing the form now would free
  // what those loops return into.
  bool ModalWithin() const;
  // Ends the modal loops within the form, innermost first, as if cancelled;
  // each returns once the message it is handling now has been handled (a
  // message box goes only with its answer or the end of the session).
  void EndModalWithin();
  // Frees the form now, or, while a modal loop runs within it, ends those
  // loops and frees it once they have returned (Release).
  void FreeOrRelease();
  // Frees the released forms whose modal loops have returned; the
  // application's message loops call it after each message.
  static void FreeReleasedForms();
  // The release message arrived: frees the form, or keeps it for
  // FreeReleasedForms while a modal loop runs within it.
  void ReleaseNow();

  // The window's system menu (user library's GetSystemMenu, built from the
  // border style and icons).
  HMENU SystemMenu();

  void DefaultHandler(TMessage& message) override;
  void WndProc(TMessage& message) override;

  // Events.
  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;

  // --- Form data binding (used by the reader) ----------------------------
  // A handler registered under `name`, as a std::function of its own
  // signature inside the std::any; empty when none.
  const std::any* FindHandler(std::string_view name) const;
  // Called by the reader for each object it creates: fills a bound field.
  // Raises EReadError when the field has another type.
  void BindField(TComponent* component);
  // Whether the form is being read from its form data right now.
  bool ReadingFormData() const { return reading_; }

  // The form became the active window (or stopped being it).
  void Activate();
  void Deactivate();

 protected:
  // Reads the form data whose root object has class `class_name`, makes this
  // form its root, calls Loaded on everything, then runs OnCreate. Raises
  // EResNotFound when there is none, EReadError for bad form data.
  void LoadForm(std::string_view class_name);
  // Reads the given form data text (for forms built in tests and tools).
  void LoadFormText(std::string_view text, std::string_view form_name);

  // Registers a member function as the handler `name` for form data bindings.
  template <typename T, typename R, typename... A>
  void Handler(const std::string& name, R (T::*method)(A...)) {
    T* self = static_cast<T*>(this);
    handlers_[AsciiLower(name)] = std::function<R(A...)>([self, method](A... args) { return (self->*method)(args...); });
  }
  // Any callable as handler `name` with the event type E.
  template <typename E>
  void HandlerFunction(const std::string& name, E handler) {
    handlers_[AsciiLower(name)] = std::move(handler);
  }
  // Binds the field to the object of that name in the form data. The field
  // is cleared when that component is destroyed.
  template <typename T>
  void Field(const std::string& name, T*& field) {
    fields_[AsciiLower(name)] = FieldBinding{[&field](TComponent* c) {
                                   if (!c) {
                                     field = nullptr;
                                     return true;
                                   }
                                   T* typed = dynamic_cast<T*>(c);
                                   if (!typed) return false;
                                   field = typed;
                                   return true;
                                 },
                                 nullptr};
  }
  // Typed lookup of an owned component; raises EComponentError when it is
  // missing or of another class.
  template <typename T>
  T* Find(std::string_view name) const {
    T* typed = dynamic_cast<T*>(FindComponent(name));
    if (!typed) MissingComponent(name);
    return typed;
  }

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void BeforeDestruction() override;
  virtual void DoCreate();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  void CreateHandle() override;
  void Paint() override;

 private:
  struct FieldBinding {
    std::function<bool(TComponent*)> assign;
    TComponent* bound;
  };
  [[noreturn]] void MissingComponent(std::string_view name) const;
  void ApplyTopMost();
  void ApplyPosition();
  void ApplySizeLimits(int& width, int& height);
  friend class TControl;
  friend class TWinControl;
  void UpdateWindowStyle();
  void HandleWindowPosChanged(TMessage& message);
  void CloseModal();
  // Whether the component is this form or owned by it, directly or further down.
  bool Holds(const TComponent* component) const;

  TFormBorderStyle border_style_ = bsSizeable;
  TBorderIcons border_icons_{biSystemMenu, biMinimize, biMaximize};
  TPosition position_ = poDesigned;
  TFormStyle form_style_ = fsNormal;
  TWindowState window_state_ = wsNormal;
  TIcon icon_;
  bool key_preview_ = false;
  TWinControl* active_control_ = nullptr;
  TControl* focused_graphic_ = nullptr;
  bool active_ = false;
  bool modal_ = false;
  TModalResult modal_result_ = mrNone;
  // Release asked for while a modal loop ran within the form.
  bool release_pending_ = false;
  bool reading_ = false;
  bool created_ = false;
  bool topmost_ = false;
  bool in_size_limits_ = false;
  bool syncing_ = false;
  bool positioned_ = false;
  // While the control losing the focus runs its exit handler: a focus move
  // asked for there replaces the one under way.
  bool leaving_ = false;
  bool redirected_ = false;
  TWinControl* redirect_ = nullptr;
  std::map<std::string, std::any, std::less<>> handlers_;
  std::map<std::string, FieldBinding, std::less<>> fields_;
};

}  // namespace nuvrel::vcl
