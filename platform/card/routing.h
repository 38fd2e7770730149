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

// The card's analog input as OutputSource reports it: the control handles open on it.
int AnalogInCount(const SharedCard& s, int card);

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
// refused while an application holds a device the route needs.
std::optional<Refusal> CheckRoute(const SharedCard& s, int card, int output, const OutputSource& wanted);

}  // namespace nuvrel::card
