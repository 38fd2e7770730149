// One question to the sound server, asked and answered before returning: does
// a server answer, and can a sound-server signal be heard from it. For the
// tool that sets the signals (it may wait; the metering programs never ask).
#pragma once

#include <cstdint>
#include <string>

#include "card/shared_state.h"

namespace nuvrel::card {

struct SoundServerAnswer {
  bool answers = false;
  std::string error;   // why no server answers
  std::string server;  // e.g. "pulseaudio 16.1 at /run/user/1000/pulse/native"
  // The source asked about:
  bool sourceFound = false;
  std::string sourceName;  // the server's name for it (the default's real name)
  std::string sourceDescription;
  int channels = 0;
  std::string sourceError;  // why it is not there
  // The sink asked about:
  bool sinkFound = false;
  std::string sinkName;  // the server's name for it (the default's real name)
  std::string sinkDescription;
  std::uint32_t sinkVolume = 0;  // as the card's volume word (sink_volume.h)
  bool sinkMuted = false;
  std::string sinkError;  // why it is not there
};

// Asks the server and, when `source` or `sink` is not empty, about that
// source or sink; gives up after `timeoutMs`. Never starts a server.
SoundServerAnswer AskSoundServer(const std::string& source, int timeoutMs, const std::string& sink = "");

// One line on what a sound-server signal hears now: "hears ..." or "silent: ...".
std::string PulseSignalVerdict(const SignalSpec& signal, const SoundServerAnswer& answer, bool* heard);

}  // namespace nuvrel::card
