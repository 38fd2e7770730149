// Makes the card's driver module known to the platform: the wave driver
// "Nuvrel.DRV" to winmm, and its configuration entry "Nuvrel.DRV,DriverConfig"
// to rundll. Every program that may load the driver (the manager, the tools)
// calls RegisterDriverModule once at its start; calling it again does nothing
// more.
#pragma once

namespace nuvrel::card {

void RegisterDriverModule();

// Only the configuration entry, for a program that runs nothing else of the
// driver (rundll): it then links none of the wave driver and its signals.
void RegisterConfigEntry();

}  // namespace nuvrel::card
