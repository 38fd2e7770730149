// Makes the card's driver module known to the platform: the wave driver
// "Nuvrel.DRV" to winmm, and its configuration entry "Nuvrel.DRV,DriverConfig"
// to rundll. Every program that may load the driver (the manager, rundll, the
// tools) calls this once at its start; calling it again does nothing more.
#pragma once

namespace nuvrel::card {

void RegisterDriverModule();

}  // namespace nuvrel::card
