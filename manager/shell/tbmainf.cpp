#include "manager/shell/tbmainf.h"

#include "manager/shell/Mixctrl.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/startup.h"
#include "user/cursor.h"
#include "user/messages.h"
#include "vcl/application.h"

namespace nuvrel::manager {

using namespace vcl;

TfrmMain::TfrmMain(TComponent* owner) : TForm(owner) {
  Handler("FormClose", &TfrmMain::FormClose);
  SetMessageHandler(WM_DEVICECHANGE, &TfrmMain::WMDeviceChange);
  SetMessageHandler(WM_QUERYENDSESSION, &TfrmMain::WMQueryEndSession);
  SetMessageHandler(WM_ENDSESSION, &TfrmMain::WMEndSession);
  SetMessageHandler(WM_TRAYMENU, &TfrmMain::WMTrayMenu);
  LoadForm("TfrmMain");
  // The window must exist from the start so that broadcasts find it.
  HandleNeeded();
}

void TfrmMain::FormClose(TObject*, TCloseAction&) { RequestExit(); }

void TfrmMain::WMDeviceChange(TMessage& message) {
  // Every device change request is granted; the manager lets go of a card
  // being removed through its removal handling.
  message.Result = 1;
}

void TfrmMain::WMQueryEndSession(TMessage& message) { message.Result = 1; }

void TfrmMain::WMEndSession(TMessage& message) {
  if (message.WParam != 0) RequestExit();
  message.Result = 0;
}

void TfrmMain::OpenMixerWindow() {
  if (MixControlWnd == nullptr) Application->CreateForm(MixControlWnd);
  MixControlWnd->SetWindowState(wsNormal);
  MixControlWnd->Show();
}

void TfrmMain::DiscardTrayMenu() {
  if (trayMenu_ != nullptr) {
    trayMenu_->Free();
    trayMenu_ = nullptr;
  }
}

void TfrmMain::WMTrayMenu(TMessage& message) {
  switch (static_cast<UINT>(message.LParam)) {
    case WM_LBUTTONDOWN:
      DiscardTrayMenu();
      break;
    case WM_LBUTTONDBLCLK:
      OpenMixerWindow();
      break;
    case WM_RBUTTONDOWN: {
      if (trayMenu_ != nullptr) {
        DiscardTrayMenu();
        break;
      }
      trayMenu_ = new TPopupMenu(this);
      auto add = [this](const char* caption, TNotifyEvent onClick) {
        auto* item = new TMenuItem(trayMenu_);
        item->SetCaption(caption);
        item->OnClick = std::move(onClick);
        trayMenu_->Items()->Add(item);
      };
      add("Open", [this](TObject*) { OpenMixerWindow(); });
      add("-", nullptr);
      add("Exit", [](TObject*) { RequestExit(); });
      POINT pointer{0, 0};
      GetCursorPos(&pointer);
      trayMenu_->Popup(pointer.x, pointer.y, Handle());
      // The menu was answered (or dismissed) when Popup returns.
      DiscardTrayMenu();
      break;
    }
    default:
      break;
  }
  message.Result = 0;
}

}  // namespace nuvrel::manager
