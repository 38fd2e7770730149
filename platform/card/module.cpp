/*
 * Hands winmm a factory for wave drivers and adds the configuration entry, under a once flag that
 * makes concurrent callers wait.
 */
#include "card/module.h"

#include <mutex>

#include "card/codes.h"
#include "card/wave_driver.h"
#include "winmm/driver.h"

namespace nuvrel::card {

void RegisterDriverModule() {
  static std::once_flag once;
  std::call_once(once, [] {
    winmm::RegisterWaveDriver(kDriverModule, [] { return MakeWaveDriver(); });
    RegisterConfigEntry();
  });
}

}  // namespace nuvrel::card
