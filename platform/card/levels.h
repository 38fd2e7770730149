// What level each device of the virtual card carries at a moment: its signal
// followed along the routes, scaled by volumes, silent where muted. Kept apart
// from the routes so that a program that only configures the card (the
// configuration task) needs none of the signal sources.
#pragma once

#include <cstdint>

#include "card/shared_state.h"
#include "card/signals.h"

namespace nuvrel::card {

// The level of a device of card number `card`, whose runtime is `c`, during
// millisecond `ms`. An output carries its source scaled by its volume, silent
// on a muted side, and an input monitored on it while an application records
// from that input. A WAV signal may have to be read from its file first: call
// this on a copy of the runtime taken under the state's lock, never with the
// lock held.
Stereo DeviceLevel(const CardRuntime& c, int card, Direction dir, int kind, std::int64_t ms);
// The largest level during the interval (from, to]; the level at `to` when the
// interval is empty. At most the last five seconds are looked at.
Stereo PeakOver(const CardRuntime& c, int card, Direction dir, int kind, std::int64_t from, std::int64_t to);

}  // namespace nuvrel::card
