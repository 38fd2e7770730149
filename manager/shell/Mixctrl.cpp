#include "manager/shell/Mixctrl.h"

#include <exception>

#include "manager/driver/discovery.h"
#include "manager/driver/transport.h"
#include "manager/formutil/formstate.h"
#include "manager/formutil/windowmenu.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/tbmainf.h"
#include "user/icons.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/exceptions.h"

namespace nuvrel::manager {

using namespace vcl;

namespace {
constexpr int kWidth = 167;
constexpr int kHeight = 195;
}  // namespace

TMixControlWnd::TMixControlWnd(TComponent* owner, ProgramContext& program) : TForm(owner), program_(program) {
  Field("Panel1", Panel1);
  Field("Panel2", Panel2);
  Field("Panel3", Panel3);
  Field("chkAnalogInputs", chkAnalogInputs);
  Field("chkDigitalInputs", chkDigitalInputs);
  Field("chkAdatInputs", chkAdatInputs);
  Field("chkAnalogOutputs", chkAnalogOutputs);
  Field("chkDigitalOutputs", chkDigitalOutputs);
  Field("chkAdatOutputs", chkAdatOutputs);
  Field("chkSettings", chkSettings);
  Field("chkStayOnTop", chkStayOnTop);
  Handler("FormCreate", &TMixControlWnd::FormCreate);
  Handler("FormShow", &TMixControlWnd::FormShow);
  Handler("FormClose", &TMixControlWnd::FormClose);
  Handler("chkWindowClick", &TMixControlWnd::chkWindowClick);
  Handler("chkSettingsClick", &TMixControlWnd::chkSettingsClick);
  Handler("chkStayOnTopClick", &TMixControlWnd::chkStayOnTopClick);
  SetMessageHandler(WM_TRAYNOTIFY, &TMixControlWnd::WMTrayNotify);
  SetMessageHandler(WM_FORMCLOSED, &TMixControlWnd::WMFormClosed);
  SetMessageHandler(WM_GETMINMAXINFO, &TMixControlWnd::WMGetMinMaxInfo);
  LoadForm("TMixControlWnd");
}

TMixControlWnd::~TMixControlWnd() {
  DestroyComponents();
  // The application's activation reaches the launcher only while it exists.
  Application->OnActivate = nullptr;
  Application->OnDeactivate = nullptr;
}

std::array<TCheckBox*, wkCount> TMixControlWnd::WindowBoxes() const {
  return {chkAnalogInputs, chkDigitalInputs, chkAdatInputs,    chkAnalogOutputs,
          chkDigitalOutputs, chkAdatOutputs, chkSettings};
}

WindowKind TMixControlWnd::KindOf(const TObject* box) const {
  auto boxes = WindowBoxes();
  for (int i = 0; i < wkCount; ++i)
    if (boxes[i] == box) return static_cast<WindowKind>(i);
  return wkCount;
}

void TMixControlWnd::FormCreate(TObject*) {
  try {
    DiscoverCards(program_.cards);
  } catch (...) {
    // Discovery stopped part-way: the window exists but does nothing more;
    // the general error display shows what stopped it (never the silent abort).
    Application->HandleException(this);
    return;
  }
  SetCaption("Zentam");
  if (HICON icon = LoadIconA(nullptr, "MAINICON")) Icon()->SetHandle(icon, true);
  if (!program_.cards.DriverPresent) {
    MessageBoxA(Handle(), "Zentam Treiber konnte nicht geöffnet werden.", "Fehler", MB_ICONERROR | MB_OK);
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* control = dynamic_cast<TControl*>(Components(i))) control->SetEnabled(false);
  }
  ProgramContext& program = program_;
  auto activeChanged = [&program](TObject* sender) {
    if (program.mixControl != nullptr) program.mixControl->FormActiveChanged(sender);
  };
  Application->OnActivate = activeChanged;
  Application->OnDeactivate = activeChanged;
}

void TMixControlWnd::FormShow(TObject*) {
  // Restoring a ticked box runs its click handler: the windows that were
  // open when this window was last closed open again. Until the restore is
  // done the boxes do not show what the user had, and a close meanwhile (the
  // session ends, a card is removed) must not save them.
  restored_ = false;
  if (!program_.cards.DriverPresent) return;
  if (!formutil::RestoreFormState(this, formutil::kStateFileName, "", -1, true)) return;
  restored_ = true;
}

void TMixControlWnd::FormClose(TObject*, TCloseAction&) {
  // Hidden, it has no window open and saved its state when it was closed (or
  // was never shown): saving now would record every box as cleared, and the
  // windows the user left open would not come back at the next start.
  if (!program_.cards.DriverPresent || !Visible()) return;
  // A state file that cannot be written must not keep the windows open: they
  // are closed first, then the error is shown.
  std::exception_ptr saveError;
  if (restored_) {
    restored_ = false;
    try {
      formutil::SaveFormState(this, formutil::kStateFileName, "", -1, true);
    } catch (...) {
      saveError = std::current_exception();
    }
  }
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* box = dynamic_cast<TCheckBox*>(Components(i))) box->SetChecked(false);
  if (saveError) Application->HandleException(this, saveError);
}

void TMixControlWnd::chkWindowClick(TObject* Sender) {
  WindowKind kind = KindOf(Sender);
  if (kind >= wkSettings) return;
  if (!Box(kind)->Checked())
    formutil::CloseAndFreeForm(windows[kind]);
  else if (windows[kind] == nullptr)
    OpenWindow(kind);
  Application->ProcessMessages();
}

void TMixControlWnd::OpenWindow(WindowKind kind) {
  TCheckBox* box = Box(kind);
  try {
    // A card's digital and ADAT devices cannot be used at the same time.
    if (kind == wkDigitalInputs || kind == wkDigitalOutputs) {
      chkAdatInputs->SetChecked(false);
      chkAdatOutputs->SetChecked(false);
    } else if (kind == wkAdatInputs || kind == wkAdatOutputs) {
      chkDigitalOutputs->SetChecked(false);
      chkDigitalInputs->SetChecked(false);
    }
    const IoWindowFactory& factory = IoWindowFactoryFor(kind);
    if (!factory) {
      box->SetChecked(false);
      return;
    }
    windows[kind] = factory(this, program_);
    auto* reporter = dynamic_cast<ReadyReporter*>(windows[kind]);
    if (reporter == nullptr || reporter->Ready())
      windows[kind]->Show();
    else
      box->SetChecked(false);  // destroys it
  } catch (...) {
    box->SetChecked(false);
    Application->HandleException(this);  // silent for the silent abort
  }
}

void TMixControlWnd::chkSettingsClick(TObject*) {
  TForm*& dialog = windows[wkSettings];
  if (!chkSettings->Checked()) {
    formutil::CloseAndFreeForm(dialog);
    return;
  }
  if (dialog != nullptr) return;
  // A failed read opens nothing and says nothing; the box stays ticked.
  if (!CallDriverConfig(kGetConfig, ConfigBlock.data(), ConfigBlock.size())) return;
  const SettingsDialogFactory& factory = SettingsDialogFactoryFor();
  if (!factory) {
    chkSettings->SetChecked(false);
    return;
  }
  try {
    dialog = factory(this, program_, ConfigBlock, 0, program_.cards.CardCount);
    dialog->Show();
  } catch (...) {
    chkSettings->SetChecked(false);
    Application->HandleException(this);
  }
}

void TMixControlWnd::ApplyStayOnTop() {
  bool on = chkStayOnTop->Checked();
  formutil::SetStayOnTop(this, on);
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TForm*>(Components(i))) formutil::SetStayOnTop(form, on);
}

void TMixControlWnd::chkStayOnTopClick(TObject*) { ApplyStayOnTop(); }

void TMixControlWnd::FormActiveChanged(TObject*) {
  if (chkStayOnTop != nullptr) ApplyStayOnTop();
}

void TMixControlWnd::WMTrayNotify(TMessage& message) {
  switch (static_cast<UINT>(message.LParam)) {
    case WM_LBUTTONDBLCLK:
      SetWindowState(wsNormal);
      Show();
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // The tray menu lives on the hidden main window; without it the user
      // would have no way to end the program.
      if (program_.mainWindow != nullptr) program_.mainWindow->Perform(WM_TRAYMENU, 0, message.LParam);
      break;
    default:
      break;
  }
  message.Result = 0;
}

void TMixControlWnd::WindowClosed(TForm* window) {
  PostMessageA(Handle(), WM_FORMCLOSED, 0, reinterpret_cast<LPARAM>(window));
}

void TMixControlWnd::CloseAndLock(WindowKind kind) {
  // Unticking the box closes its window.
  if (TCheckBox* box = kind >= 0 && kind < wkCount ? Box(kind) : nullptr) {
    box->SetChecked(false);
    box->SetEnabled(false);
  }
}

void TMixControlWnd::Unlock(WindowKind kind) {
  if (TCheckBox* box = kind >= 0 && kind < wkCount ? Box(kind) : nullptr) box->SetEnabled(true);
}

TForm* TMixControlWnd::WindowOf(WindowKind kind) const {
  return kind >= 0 && kind < wkCount ? windows[kind] : nullptr;
}

void TMixControlWnd::WMFormClosed(TMessage& message) {
  auto* closing = reinterpret_cast<TForm*>(message.LParam);
  auto boxes = WindowBoxes();
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (closing != nullptr && windows[i] == closing && boxes[i] != nullptr) {
      boxes[i]->SetChecked(false);
      break;
    }
  message.Result = 0;
}

void TMixControlWnd::WMGetMinMaxInfo(TMessage& message) {
  auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
  info->ptMaxSize = {kWidth, kHeight};
  info->ptMaxPosition = {0, 0};
  info->ptMinTrackSize = {kWidth, kHeight};
  info->ptMaxTrackSize = {kWidth, kHeight};
  message.Result = 0;
}

}  // namespace nuvrel::manager
