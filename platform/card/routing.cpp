#include "card/routing.h"

#include <algorithm>

#include "card/handles.h"

namespace nuvrel::card {
namespace {

bool HeldAnyAdat(const CardRuntime& c) {
  for (int k = kAdat12; k <= kAdat78; ++k)
    if (c.held[0][k] || c.held[1][k]) return true;
  return false;
}

}  // namespace

int AnalogInCount(const SharedCard& s, int card) {
  return HandlesOn(s, Direction::in, card, kAnalog);
}

bool DigitalInputLocked(const CardRuntime& c) {
  return c.cable != kConnectorNone && c.cable == c.inputSetup[1][0] && c.cableRate > 0;
}

DWORD DigitalInputRate(const CardRuntime& c) {
  return DigitalInputLocked(c) ? c.cableRate : 0;
}

bool AnyHeld(const CardRuntime& c) {
  for (const auto& dir : c.held)
    for (std::uint8_t h : dir)
      if (h) return true;
  return false;
}

std::optional<Refusal> CheckRoute(const SharedCard& s, int card, int output, const OutputSource& wanted) {
  const CardRuntime& c = s.cards[card];
  const int maxSource = output == kAnalogOutput ? kSourceAdatInput : kSourceDigitalInput;
  if (wanted.source > maxSource)
    return Refusal{MMSYSERR_INVALPARAM, "source " + std::to_string(wanted.source) + " does not exist on this output"};
  if (output == kAnalogOutput && (wanted.adatLeft >= kAdatChannelsPerCard || wanted.adatRight >= kAdatChannelsPerCard))
    return Refusal{MMSYSERR_INVALPARAM, "ADAT channels are 0 to 7"};
  const int current = c.outputSource[output][0];
  if (wanted.source == current) return std::nullopt;  // only the ADAT channels change

  const int analog = c.outputSource[kAnalogOutput][0];
  const int digital = c.outputSource[kDigitalOutput][0];
  if (output == kAnalogOutput) {
    const int s2 = wanted.source;
    if (s2 == kSourceOtherOutput || s2 == kSourceDigitalInput || s2 == kSourceAdatInput) {
      if (digital == kSourceAnalogInput)
        return Refusal{MMSYSERR_NOTSUPPORTED, "the digital output plays the analog input"};
      if (int n = AnalogInCount(s, card); n > 0)
        return Refusal{MMSYSERR_ALLOCATED, "the analog input is in use (" + std::to_string(n) + " handles)"};
    }
    if ((s2 == kSourceOtherOutput || s2 == kSourceDigitalInput) && HeldAnyAdat(c))
      return Refusal{MMSYSERR_ALLOCATED, "an application uses an ADAT device; ADAT and digital exclude each other"};
    if (s2 == kSourceAdatInput) {
      if (c.held[1][kAnalog]) return Refusal{MMSYSERR_ALLOCATED, "an application plays on the analog output"};
      if (c.held[0][kDigital] || c.held[1][kDigital])
        return Refusal{MMSYSERR_ALLOCATED, "an application uses a digital device; ADAT and digital exclude each other"};
      if (digital == kSourceDigitalInput)
        return Refusal{MMSYSERR_NOTSUPPORTED,
                       "the digital output plays the digital input; ADAT and digital exclude "
                       "each other"};
    }
  } else {
    if (wanted.source == kSourceAnalogInput &&
        (analog == kSourceOtherOutput || analog == kSourceDigitalInput || analog == kSourceAdatInput))
      return Refusal{MMSYSERR_NOTSUPPORTED, "the analog output plays the digital output, the digital input or ADAT"};
    if (wanted.source == kSourceDigitalInput) {
      if (analog == kSourceAdatInput)
        return Refusal{MMSYSERR_NOTSUPPORTED,
                       "the analog output plays ADAT input; ADAT and digital exclude each other"};
      if (HeldAnyAdat(c))
        return Refusal{MMSYSERR_ALLOCATED, "an application uses an ADAT device; ADAT and digital exclude each other"};
    }
  }
  return std::nullopt;
}

}  // namespace nuvrel::card
