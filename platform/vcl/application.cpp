/*
 * Runs the message loop of the user-interface thread. Run repeats HandleMessage, which dispatches
 * one message or, with none pending, paints, raises OnIdle and waits. Calls queued by other
 * threads wait in a deque under a mutex and return to this thread as posted messages. Exceptions
 * from queued calls and control painting pass through Guard to HandleException, so the loop goes
 * on.
 */
#include "vcl/application.h"

#include <mutex>

#include "user/msgbox.h"
#include "user/messages.h"
#include "vcl/exceptions.h"
#include "vcl/form.h"
#include "vcl/paintqueue.h"

namespace nuvrel::vcl {
namespace {
std::mutex& CallsMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() {
  if (handle_) DestroyWindow(handle_);
}

HWND TApplication::Handle() {
  if (!handle_) handle_ = nuvrel::user::CreateWindowHandle(WindowProcedure, nullptr, WS_POPUP);
  return handle_;
}

LRESULT TApplication::WindowProcedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == CM_INVOKE) {
    Application->RunQueuedCalls();
    return 0;
  }
  if (msg == WM_CLOSE) {
    Application->Terminate();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// One message is posted per call and each message runs one call, so three queued calls run first
// in, first out across three steps of the loop.
void TApplication::QueueCall(std::function<void()> call) {
  {
    std::lock_guard<std::mutex> lock(CallsMutex());
    calls_.push_back(std::move(call));
  }
  PostMessageA(Handle(), CM_INVOKE, 0, 0);
}

void TApplication::RunQueuedCalls() {
  std::function<void()> call;
  {
    std::lock_guard<std::mutex> lock(CallsMutex());
    if (calls_.empty()) return;
    call = std::move(calls_.front());
    calls_.pop_front();
  }
  // The call runs after the lock is released, because it may itself queue another call and the
  // mutex is not recursive.
  Guard(this, call);
}

bool TApplication::ProcessMessage() {
  MSG msg{};
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  TForm::FreeReleasedForms();
  return true;
}

void TApplication::HandleMessage() {
  if (ProcessMessage()) return;
  // Idle: paint what waits, then wait for the next message.
  PaintPass();
  Fire(OnIdle, this);
  MSG msg{};
  if (GetMessageA(&msg, nullptr, 0, 0) == 0) {
    terminated_ = true;
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  TForm::FreeReleasedForms();
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
  PaintPass();
}

void TApplication::PaintPass() {
  Presentation* presentation = CurrentPresentation();
  if (presentation && presentation->PaintsControls()) return;
  std::vector<TControl*> waiting = paint_queue::Take();
  for (TControl* control : waiting) {
    // Painting an earlier control can run code that destroys a later one in this list.
    if (!paint_queue::IsAlive(control)) continue;
    if (!control->Showing()) {
      // Painted once it shows.
      paint_queue::Add(control);
      continue;
    }
    Guard(control, [control] { control->PaintControl(); });
  }
}

void TApplication::Run() {
  if (main_form_ && show_main_form_) main_form_->Show();
  while (!terminated_) HandleMessage();
}

// This posts only WM_QUIT. Terminated stays false until the loop takes that message.
void TApplication::Terminate() { PostQuitMessage(0); }

// Clearing main_form_ keeps MainForm() from returning a destroyed form.
void TApplication::Done() {
  DestroyComponents();
  main_form_ = nullptr;
}

void TApplication::HandleException(TObject* sender) { HandleException(sender, std::current_exception()); }

// EAbort is caught first so that no broader handler displays it. Other types are wrapped because
// OnException takes an Exception. Whatever OnException itself throws leaves this function, and
// Guard too.
void TApplication::HandleException(TObject* sender, std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    // The silent abort never reaches the display.
  } catch (Exception& e) {
    if (OnException)
      OnException(sender, e);
    else
      ShowException(e);
  } catch (const std::exception& e) {
    Exception wrapped(e.what());
    if (OnException)
      OnException(sender, wrapped);
    else
      ShowException(wrapped);
  } catch (...) {
    Exception wrapped("Unbekannter Fehler");
    if (OnException)
      OnException(sender, wrapped);
    else
      ShowException(wrapped);
  }
}

void TApplication::ShowException(const std::exception& error) {
  MessageBox(error.what(), title_, MB_OK | MB_ICONERROR);
}

bool TApplication::Guard(TObject* sender, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (...) {
    HandleException(sender);
    return false;
  }
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  HWND owner = Screen->ActiveForm() ? Screen->ActiveForm()->Handle() : Handle();
  const std::string& title = caption.empty() ? title_ : caption;
  return MessageBoxA(owner, text.c_str(), title.c_str(), flags);
}

// The flag changes before the event fires, so a handler that asks Active() sees the new state. A
// repeated value raises nothing.
void TApplication::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active)
    Fire(OnActivate, this);
  else
    Fire(OnDeactivate, this);
}

namespace {
TApplication& TheApplication() {
  // The object is never deleted, so its destructor does not run at program exit. Done() is what
  // destroys the forms.
  static TApplication* application = new TApplication(nullptr);
  return *application;
}
TScreen& TheScreen() {
  static TScreen* screen = new TScreen();
  return *screen;
}
}  // namespace

TApplication* const Application = &TheApplication();
TScreen* const Screen = &TheScreen();

TForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount()) return nullptr;
  return forms_[static_cast<std::size_t>(index)];
}

TControl* TScreen::ActiveControl() const { return active_form_ ? active_form_->ActiveControl() : nullptr; }

}  // namespace nuvrel::vcl
