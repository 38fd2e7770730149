// Message boxes as real dialogs: the requested icon, caption, text and
// buttons, the default and the escape button, centred on the owner's
// window (or the screen), modal while the program's loop keeps running.
#pragma once

#include <functional>

#include "user/msgbox.h"

class QMessageBox;

namespace nuvrel::qt {

class MessageBoxPresenter : public user::MessageBoxPresenter {
 public:
  int Present(const user::MessageBoxRequest& request) override;
  void Beep(UINT type) override;
};

// Called with every box just after it appeared (tests press a button here).
void SetMessageBoxShownHook(std::function<void(QMessageBox*)> hook);

// The caption Windows gives a button of a message box ("&Yes", "Cancel", ...).
const char* ButtonText(int id);

}  // namespace nuvrel::qt
