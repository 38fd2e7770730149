/*
 * Works out from the shared card state which inputs are live and whether an output may change its
 * source. The functions only read what they are given and take no lock, so a caller that acts on
 * an answer has to hold the state's lock from the question to the write. CheckRoute refuses bad
 * values with MMSYSERR_INVALPARAM, a clash with the other output's route with
 * MMSYSERR_NOTSUPPORTED and a device in use with MMSYSERR_ALLOCATED.
 */
#include "card/routing.h"

#include <algorithm>
#include <array>
#include <utility>

#include "card/handles.h"

namespace nuvrel::card {
namespace {

bool HeldAnyAdat(const CardRuntime& c) {
  // Looks at both directions, and relies on the ADAT kinds being numbered in one run from kAdat12
  // to kAdat78.
  for (int k = kAdat12; k <= kAdat78; ++k)
    if (c.held[0][k] || c.held[1][k]) return true;
  return false;
}

}  // namespace

bool AnalogInputRecording(const CardRuntime& c) { return c.held[0][kAnalog] != 0; }

int AnalogInCount(const SharedCard& s, int card) {
  // Measuring handles per process: two or more of one process are an output's
  // source meter (both channels); one alone is an input window's meter.
  std::array<std::pair<std::int32_t, int>, kMaxHandles> perProcess{};
  // A slot adds at most one entry, so kMaxHandles entries suffice even when every handle has its
  // own process.
  std::size_t processes = 0;
  for (const HandleSlot& h : s.handles) {
    if (h.pid == 0 || !h.peakOn || h.direction != static_cast<std::uint8_t>(Direction::in) || h.card != card ||
        h.kind != kAnalog)
      continue;
    std::size_t i = 0;
    while (i < processes && perProcess[i].first != h.pid) ++i;
    if (i == processes) perProcess[processes++] = {h.pid, 0};
    ++perProcess[i].second;
  }
  int uses = AnalogInputRecording(s.cards[card]) ? 1 : 0;
  // With a recording application, one process metering through two handles and another through
  // one, the result is 1 + 2 + 0 = 3; a third handle in the first process would not raise it.
  for (std::size_t i = 0; i < processes; ++i)
    if (perProcess[i].second >= 2) uses += 2;
  return uses;
}

bool DigitalInputLocked(const CardRuntime& c) {
  // Without the first test, a connector setting of kConnectorNone would match an unplugged cable.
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
  // Comes before the held-device tests, so an ADAT route can move from channels 0 and 1 to 2 and 3
  // while an application holds an ADAT device.
  if (wanted.source == current) return std::nullopt;  // only the ADAT channels change

  const int analog = c.outputSource[kAnalogOutput][0];
  const int digital = c.outputSource[kDigitalOutput][0];
  if (output == kAnalogOutput) {
    const int s2 = wanted.source;
    if (s2 == kSourceOtherOutput || s2 == kSourceDigitalInput || s2 == kSourceAdatInput) {
      if (digital == kSourceAnalogInput)
        return Refusal{MMSYSERR_NOTSUPPORTED, "the digital output plays the analog input"};
      if (AnalogInputRecording(c)) return Refusal{MMSYSERR_ALLOCATED, "an application records from the analog input"};
    }
    // Taking the digital output as source counts as a digital route here, whatever that output
    // itself plays.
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
    // The analog branch refuses the same pairs, so the result does not depend on which output is
    // set first.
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
