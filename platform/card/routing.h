// The card's signal paths: which routes the hardware can take and which
// inputs are live (levels.h follows the routes to the levels).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "card/records.h"
#include "card/shared_state.h"

namespace nuvrel::card {

constexpr int kAnalogOutput = 0;
constexpr int kDigitalOutput = 1;

// The uses of the card's analog input that OutputSource reports: an
// application recording from it counts 1, and an output's source meter on it
// counts 2 per process that meters it on both channels (the two source handles
// of an output window that plays the input). Control handles do not take a
// device from anyone: a single measuring handle (an input window's meter) and
// handles that measure nothing are no use.
int AnalogInCount(const SharedCard& s, int card);
// Whether an application records from the card's analog input.
bool AnalogInputRecording(const CardRuntime& c);

// The digital input locks when the cable sits in the selected connector and carries a rate.
bool DigitalInputLocked(const CardRuntime& c);
// The locked sample rate, 0 without lock.
DWORD DigitalInputRate(const CardRuntime& c);

bool AnyHeld(const CardRuntime& c);

struct Refusal {
  DWORD code;
  std::string reason;
};
// Whether output `output` (analog or digital) of the card may take `wanted`.
// ADAT and digital routes exclude each other across the two outputs, the
// analog input feeds only one of them beyond the analog path, and a route is
// refused while an application holds a device the route needs (recording
// from the analog input locks the analog output's digital and ADAT routes).
std::optional<Refusal> CheckRoute(const SharedCard& s, int card, int output, const OutputSource& wanted);

}  // namespace nuvrel::card
