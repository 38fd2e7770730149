// TApplication: the user-interface thread's message loop, built from single
// steps, and the general error display. The global `Application` exists from
// program start; `Screen` knows the forms and the active one.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/component.h"
#include "vcl/graphics.h"

namespace nuvrel::vcl {

class TForm;
class TControl;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  TIcon* Icon() { return &icon_; }
  // The hidden window of the application (owner of message boxes and menus
  // that have no form, receiver of queued calls).
  HWND Handle();
  TForm* MainForm() const { return main_form_; }
  bool ShowMainForm() const { return show_main_form_; }
  void SetShowMainForm(bool value) { show_main_form_ = value; }
  bool ShowHint() const { return show_hint_; }
  void SetShowHint(bool value) { show_hint_ = value; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool Active() const { return active_; }

  void Initialize() {}
  // Creates a form owned by the application; the first one becomes MainForm.
  // `args` follow the owner in the form's constructor.
  template <typename T, typename... Args>
  void CreateForm(T*& reference, Args&&... args) {
    reference = nullptr;
    T* form = new T(this, std::forward<Args>(args)...);
    reference = form;
    if (!main_form_) main_form_ = form;
  }

  // One step of the loop: takes one message (waiting when there is none) and
  // dispatches it. WM_QUIT sets Terminated.
  void HandleMessage();
  // Dispatches every message that is pending now, then runs the paint pass.
  void ProcessMessages();
  // Takes and dispatches one pending message; false when there was none.
  bool ProcessMessage();
  // Calls Paint() of every showing control that asked for it.
  void PaintPass();
  // Shows the main form (when ShowMainForm) and loops until Terminated;
  // closing the main form terminates.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Program end: destroys the components the application owns (its forms,
  // newest first, each running OnDestroy), as the framework does before the
  // process ends. Call it before main returns.
  void Done();
  void ResetTerminated() { terminated_ = false; }

  // Runs `call` on the user-interface thread when the loop reaches it (a
  // posted message). Other threads may queue calls once the application's
  // window exists: the first Handle() on the user-interface thread makes it
  // (creating any windowed control or form does).
  void QueueCall(std::function<void()> call);

  // The general error display. HandleException takes the exception being
  // handled (call it from a catch block): EAbort is dropped silently; with
  // OnException set that runs; otherwise ShowException shows a message box
  // with the message, the Title as caption and the error icon.
  void HandleException(TObject* sender);
  void HandleException(TObject* sender, std::exception_ptr error);
  void ShowException(const std::exception& error);
  // Runs `body`, handing whatever escapes it to HandleException; returns
  // false when something escaped.
  bool Guard(TObject* sender, const std::function<void()>& body);

  // A message box owned by the active form, with the Title as default caption.
  int MessageBox(const std::string& text, const std::string& caption = {}, UINT flags = 0);

  // The application gained or lost the activation (raises OnActivate / OnDeactivate).
  void SetActive(bool active);

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TExceptionEvent OnException;
  TNotifyEvent OnIdle;

 private:
  friend class TForm;
  friend class TControl;
  static LRESULT WindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  void RunQueuedCalls();

  std::string title_;
  TIcon icon_;
  HWND handle_ = nullptr;
  TForm* main_form_ = nullptr;
  bool show_main_form_ = true;
  bool show_hint_ = true;
  std::string hint_;
  bool active_ = false;
  bool terminated_ = false;
  std::deque<std::function<void()>> calls_;
};

extern TApplication* const Application;

// The screen: fixed 1024 x 768 headless; the forms and the active form.
class TScreen {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  // The monitors' rectangles in logical coordinates, as the presentation
  // reports them (at any scale); without a report, one of Width x Height.
  std::vector<TRect> Monitors() const {
    return monitors_.empty() ? std::vector<TRect>{TRect{0, 0, width_, height_}} : monitors_;
  }
  void SetMonitors(std::vector<TRect> monitors) { monitors_ = std::move(monitors); }
  // Whether a window manager places the windows, as the presentation finds
  // now (asked each time: one may start or end while the program runs);
  // headless, and without a presentation's answer, none does.
  bool WindowManagerPresent() const { return window_manager_query_ ? window_manager_query_() : false; }
  void SetWindowManagerQuery(std::function<bool()> query) { window_manager_query_ = std::move(query); }
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TForm* Forms(int index) const;  // in creation order
  TForm* ActiveForm() const { return active_form_; }
  TControl* ActiveControl() const;
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }

 private:
  friend class TForm;
  int width_ = 1024;
  int height_ = 768;
  std::vector<TRect> monitors_;
  std::function<bool()> window_manager_query_;
  std::vector<TForm*> forms_;
  TForm* active_form_ = nullptr;
  TCursor cursor_ = crDefault;
};

extern TScreen* const Screen;

}  // namespace nuvrel::vcl
