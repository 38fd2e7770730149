// The settings dialog as the launcher opens it.
#pragma once

namespace nuvrel::settings {

// Makes the launcher's settings box open TdlgCfg (safe to call again).
void RegisterSettingsWindow();

}  // namespace nuvrel::settings
