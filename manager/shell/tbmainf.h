// TfrmMain, the hidden main window: created but never shown, it exists so
// that broadcasts (end of session, device changes) reach the program, and it
// carries the tray menu ("Öffnen", "Beenden").
#pragma once

#include "manager/shell/context.h"
#include "vcl/form.h"
#include "vcl/menu.h"

namespace nuvrel::manager {

class TfrmMain : public vcl::TForm {
 public:
  TfrmMain(vcl::TComponent* owner, ProgramContext& program);

  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);

  // The tray menu's entries.
  void OpenMixerWindow();
  vcl::TPopupMenu* TrayMenu() const { return trayMenu_; }

 private:
  void WMDeviceChange(vcl::TMessage& message);
  // A card's device node is about to go: the driver is told (RemoveMark in
  // card 0's record), every window and handle let go, the program ends.
  void LetGoOfTheCards();
  void WMQueryEndSession(vcl::TMessage& message);
  void WMEndSession(vcl::TMessage& message);
  void WMTrayMenu(vcl::TMessage& message);
  void DiscardTrayMenu();

  ProgramContext& program_;
  vcl::TPopupMenu* trayMenu_ = nullptr;
  // Set while a removal is handled: closing the windows lets messages run,
  // and a second query among them must not do it all again.
  bool removing_ = false;
};

}  // namespace nuvrel::manager
