#include "card/module.h"

#include <mutex>

#include "card/codes.h"
#include "card/config_entry.h"
#include "card/wave_driver.h"
#include "shell/rundll_entries.h"
#include "winmm/driver.h"

namespace nuvrel::card {

void RegisterDriverModule() {
  static std::once_flag once;
  std::call_once(once, [] {
    winmm::RegisterWaveDriver(kDriverModule, [] { return MakeWaveDriver(); });
    shell::RegisterRundllEntry(kDriverModule, kConfigEntry,
                               [](const std::string& arguments) { return DriverConfig(arguments); });
  });
}

}  // namespace nuvrel::card
