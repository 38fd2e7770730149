/*
 * Gives the launcher a factory that builds a TdlgCfg on the heap for the owner, block and card it
 * passes in.
 */
#include "manager/settings/settings.h"

#include "manager/settings/frmCfg.h"
#include "manager/shell/context.h"
#include "manager/shell/windowkinds.h"

namespace nuvrel::settings {

void RegisterSettingsWindow() {
  manager::RegisterSettingsDialog(
      [](vcl::TComponent* owner, manager::ProgramContext& program, manager::ConfigBytes& block, int card,
         int cardCount) -> vcl::TForm* { return new TdlgCfg(owner, program, block, card, cardCount); });
}

}  // namespace nuvrel::settings
