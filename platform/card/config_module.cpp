// The configuration entry's registration, apart from module.cpp so that a
// program linking only this one needs nothing of the wave driver.
#include <mutex>

#include "card/codes.h"
#include "card/config_entry.h"
#include "card/module.h"
#include "shell/rundll_entries.h"

namespace nuvrel::card {

void RegisterConfigEntry() {
  static std::once_flag once;
  std::call_once(once, [] {
    shell::RegisterRundllEntry(kDriverModule, kConfigEntry,
                               [](const std::string& arguments) { return DriverConfig(arguments); });
  });
}

}  // namespace nuvrel::card
