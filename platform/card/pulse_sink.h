// Analog outputs that stand for a sound-server sink (`zentam-card bind`):
// this process's side of them. A process that touches a bound output keeps a
// connection to the server while it lives, follows the sink's volume and mute
// (the server's change events) into the card's shared state, where
// WODM_GETVOLUME and WODM_GETMUTE read them, and passes the volume and mute
// set on the output on to the sink (sink_volume.h says how).
//
// Threads: as the recorder's (pulse_recorder.h), libpulse runs in a thread of
// its own; the caller only notes what it wants and rings the loop's bell. At
// most one volume and one mute request per sink is on its way to the server at
// a time; a newer setting replaces one that waits, so a fast fader drag sends
// no more requests than the server answers and none waits behind a slow one.
//
// The server gone: the card's own volume and mute answer, and the binding
// holds; the connection is tried again every half second. A sink that goes
// away while the server runs unbinds the output, with the reason in the
// binding's note.
#pragma once

#include <cstdint>
#include <string>

#include "card/shared_state.h"
#include "card/sink_volume.h"

namespace nuvrel::card {

// Follows card `card`'s bound sink in `state` from now on (cheap when it already does).
void WatchBoundSink(SharedState& state, int card, const std::string& sink);
// Passes a volume or mute word set on the bound output on to its sink.
void SetBoundSinkVolume(SharedState& state, int card, const std::string& sink, std::uint32_t word);
void SetBoundSinkMute(SharedState& state, int card, const std::string& sink, std::uint32_t word);

// Requests this process sent to the server (tests, benchmarks).
struct SinkRequests {
  std::uint64_t volume = 0;
  std::uint64_t mute = 0;
};
SinkRequests SinkRequestsSent();
// Whether this process is connected to the server for its bound sinks.
bool BoundSinksConnected();

// The side of a sink's channel at a libpulse channel position.
ChannelSide PulseChannelSide(int position);

// The sink's name in a binding ("@DEFAULT_SINK@" for the default).
std::string BoundSinkName(const SinkBinding& binding);

}  // namespace nuvrel::card
