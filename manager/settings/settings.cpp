#include "manager/settings/settings.h"

#include "manager/settings/frmCfg.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/windowkinds.h"

namespace nuvrel::settings {

void RegisterSettingsWindow() {
  manager::RegisterSettingsDialog(
      [](manager::TMixControlWnd* owner, manager::ConfigBytes& block, int card, int cardCount) -> vcl::TForm* {
        return new TdlgCfg(owner, block, card, cardCount);
      });
}

}  // namespace nuvrel::settings
