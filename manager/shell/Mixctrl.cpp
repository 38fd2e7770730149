#include "manager/shell/Mixctrl.h"

#include "manager/driver/discovery.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/startup.h"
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

TMixControlWnd::TMixControlWnd(TComponent* owner) : TForm(owner) {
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
  SetMessageHandler(WM_TRAYNOTIFY, &TMixControlWnd::WMTrayNotify);
  SetMessageHandler(WM_FORMCLOSED, &TMixControlWnd::WMFormClosed);
  SetMessageHandler(WM_GETMINMAXINFO, &TMixControlWnd::WMGetMinMaxInfo);
  LoadForm("TMixControlWnd");
}

std::array<TCheckBox*, 7> TMixControlWnd::WindowBoxes() const {
  return {chkAnalogInputs, chkDigitalInputs, chkAdatInputs,    chkAnalogOutputs,
          chkDigitalOutputs, chkAdatOutputs, chkSettings};
}

void TMixControlWnd::FormCreate(TObject*) {
  try {
    DiscoverCards();
  } catch (...) {
    // Discovery stopped part-way: the window exists but does nothing more;
    // the general error display shows what stopped it (never the silent abort).
    Application->HandleException(this);
    return;
  }
  SetCaption("Zentam");
  if (HICON icon = LoadIconA(nullptr, "MAINICON")) Icon()->SetHandle(icon, true);
  if (!CardTable.DriverPresent) {
    MessageBoxA(Handle(), "Zentam Treiber konnte nicht geöffnet werden.", "Fehler", MB_ICONERROR | MB_OK);
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* control = dynamic_cast<TControl*>(Components(i))) control->SetEnabled(false);
  }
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
      if (frmMain != nullptr) frmMain->Perform(WM_TRAYMENU, 0, message.LParam);
      break;
    default:
      break;
  }
  message.Result = 0;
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
