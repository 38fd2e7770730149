#include "manager/shell/tbmainf.h"

#include "manager/driver/configrecord.h"
#include "manager/driver/discovery.h"
#include "manager/driver/transport.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/appmessages.h"
#include "user/broadcast.h"
#include "user/cursor.h"
#include "user/messages.h"
#include "vcl/application.h"
#include "winbase/bytes.h"

namespace nuvrel::manager {

using namespace vcl;

TfrmMain::TfrmMain(TComponent* owner, ProgramContext& program) : TForm(owner), program_(program) {
  Handler("FormClose", &TfrmMain::FormClose);
  SetMessageHandler(WM_DEVICECHANGE, &TfrmMain::WMDeviceChange);
  SetMessageHandler(WM_QUERYENDSESSION, &TfrmMain::WMQueryEndSession);
  SetMessageHandler(WM_ENDSESSION, &TfrmMain::WMEndSession);
  SetMessageHandler(WM_TRAYMENU, &TfrmMain::WMTrayMenu);
  LoadForm("TfrmMain");
  // The window must exist from the start so that broadcasts find it.
  HandleNeeded();
}

void TfrmMain::FormClose(TObject*, TCloseAction&) {
  program_.RequestExit();
}

void TfrmMain::WMDeviceChange(TMessage& message) {
  // Every device change request is granted.
  message.Result = 1;
  if (message.WParam != DBT_DEVICEQUERYREMOVE || message.LParam == 0 || removing_) return;
  // The record's own size comes first: one too short to hold a device node is
  // read no further (the platform hands on only records whose size field
  // matches what arrived, at least a header).
  const auto* record = reinterpret_cast<const BYTE*>(message.LParam);
  if (LoadLE32(record + user::kDevBroadcastSizeOffset) < user::kDevBroadcastDevnodeSize) return;
  user::DevBroadcastDevnode header = user::DecodeDevBroadcastDevnode(record);
  if (header.deviceType != DBT_DEVTYP_DEVNODE) return;
  for (int card = 0; card < program_.cards.CardCount; ++card)
    if (program_.cards.devNode[card] == header.devnode) {
      LetGoOfTheCards();
      return;
    }
}

void TfrmMain::LetGoOfTheCards() {
  removing_ = true;
  settings::ConfigBlock block{};
  if (CallDriverConfig(kGetConfig, block.data(), block.size())) {
    settings::CardConfig first = settings::ReadCardConfig(block, 0);
    first.RemoveMark = settings::kOn;
    settings::WriteCardConfig(block, 0, first);
    CallDriverConfig(kSetConfig, block.data(), block.size());
  }
  // Its close closes every window it opened; their destruction closes every
  // control handle the program holds. A further card's settings dialog may be
  // modal within it (this query arrived inside that loop): the loop ends and
  // the launcher goes once it has returned.
  if (TMixControlWnd* launcher = program_.mixControl) {
    launcher->Close();
    program_.mixControl = nullptr;
    launcher->FreeOrRelease();
  }
  program_.RequestExit();
}

void TfrmMain::WMQueryEndSession(TMessage& message) { message.Result = 1; }

void TfrmMain::WMEndSession(TMessage& message) {
  if (message.WParam != 0) program_.RequestExit();
  message.Result = 0;
}

void TfrmMain::OpenMixerWindow() {
  if (program_.mixControl == nullptr) Application->CreateForm(program_.mixControl, program_);
  program_.mixControl->SetWindowState(wsNormal);
  program_.mixControl->Show();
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
      add("Öffnen", [this](TObject*) { OpenMixerWindow(); });
      add("-", nullptr);
      add("Beenden", [this](TObject*) { program_.RequestExit(); });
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
