/*
 * Asks the sound server once, synchronously, about itself and optionally one source and one sink,
 * and puts the result into words. A private main loop runs on the calling thread; when the context
 * becomes ready the questions go out together, and their callbacks write into a Probe on the
 * caller's stack. The loop ends when the answers are in, the connection fails or the deadline
 * passes. What was learned by then is returned, so an answer may be partial.
 */
#include "card/pulse_probe.h"

#include <sys/time.h>

#include <vector>

#include "card/pulse_library.h"
#include "card/pulse_recorder.h"
#include "card/pulse_sink.h"
#include "winbase/text.h"

namespace nuvrel::card {
namespace {

struct Probe {
  const PulseLibrary* pa = nullptr;
  pa_context* context = nullptr;
  std::string source;
  std::string sink;
  std::string at;  // the server's address
  SoundServerAnswer answer;
  int pending = 0;  // answers still expected
  bool done = false;
};

// Called once per question, when its answer is complete or has failed; the last one ends the loop.
void Finish(Probe& p) {
  if (--p.pending <= 0) p.done = true;
}

void OnServerInfo(pa_context*, const pa_server_info* info, void* data) {
  auto& p = *static_cast<Probe*>(data);
  if (info) p.answer.server = std::string(info->server_name ? info->server_name : "?") + " " +
                              (info->server_version ? info->server_version : "?");
  Finish(p);
}

// libpulse calls this with eol 0 for the entry found and again with a positive eol at the end, or
// once with a negative eol on failure. Only the last two count as finished, so a found source is
// not counted twice.
void OnSourceInfo(pa_context* c, const pa_source_info* info, int eol, void* data) {
  auto& p = *static_cast<Probe*>(data);
  if (eol < 0) {
    p.answer.sourceError = p.pa->contextErrno(c) == PA_ERR_NOENTITY
                               ? "the sound server has no source " + Quoted(p.source)
                               : "the sound server cannot tell about source " + Quoted(p.source) + ": " +
                                     PulseError(*p.pa, c);
    return Finish(p);
  }
  if (eol > 0) return Finish(p);
  p.answer.sourceFound = true;
  p.answer.sourceName = info->name ? info->name : p.source;
  p.answer.sourceDescription = info->description ? info->description : "";
  p.answer.channels = info->sample_spec.channels;
}

void OnSinkInfo(pa_context* c, const pa_sink_info* info, int eol, void* data) {
  auto& p = *static_cast<Probe*>(data);
  if (eol < 0) {
    p.answer.sinkError = p.pa->contextErrno(c) == PA_ERR_NOENTITY
                             ? "the sound server has no sink " + Quoted(p.sink)
                             : "the sound server cannot tell about sink " + Quoted(p.sink) + ": " + PulseError(*p.pa, c);
    return Finish(p);
  }
  if (eol > 0) return Finish(p);
  p.answer.sinkFound = true;
  p.answer.sinkName = info->name ? info->name : p.sink;
  p.answer.sinkDescription = info->description ? info->description : "";
  std::vector<ChannelSide> sides;
  std::vector<std::uint32_t> volumes;
  // Sides and volumes are filled in the same channel order, so entry i of both describes the same
  // channel.
  for (int i = 0; i < info->volume.channels; ++i) {
    sides.push_back(PulseChannelSide(info->channel_map.map[i]));
    volumes.push_back(info->volume.values[i]);
  }
  p.answer.sinkVolume = CardVolumeWord(sides, volumes);
  p.answer.sinkMuted = info->mute != 0;
}

void OnState(pa_context* c, void* data) {
  auto& p = *static_cast<Probe*>(data);
  switch (p.pa->contextGetState(c)) {
    case PA_CONTEXT_READY: {
      p.answer.answers = true;
      const char* at = p.pa->contextGetServer(c);
      // One for the server's own answer, plus one for each name given: with a source and a sink,
      // three answers are awaited. Releasing an operation does not cancel it, so its callback
      // still comes.
      p.pending = 1;
      if (pa_operation* o = p.pa->getServerInfo(c, OnServerInfo, &p)) p.pa->operationUnref(o);
      if (!p.source.empty()) {
        ++p.pending;
        if (pa_operation* o = p.pa->getSourceInfoByName(c, p.source.c_str(), OnSourceInfo, &p)) p.pa->operationUnref(o);
      }
      if (!p.sink.empty()) {
        ++p.pending;
        if (pa_operation* o = p.pa->getSinkInfoByName(c, p.sink.c_str(), OnSinkInfo, &p)) p.pa->operationUnref(o);
      }
      if (at) p.at = at;
      break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      // A connection lost after it was ready leaves `error` alone and keeps the answers already
      // received.
      if (!p.answer.answers) p.answer.error = PulseError(*p.pa, c);
      p.done = true;
      break;
    default:
      break;
  }
}

// Puts the blame where the wait stopped: on the server if it never became ready, otherwise on each
// question that has neither a result nor an error yet.
void OnTimeout(pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
  auto& p = *static_cast<Probe*>(data);
  if (!p.answer.answers) p.answer.error = "the sound server did not answer in time";
  else if (!p.source.empty() && !p.answer.sourceFound && p.answer.sourceError.empty())
    p.answer.sourceError = "the sound server did not tell about source " + Quoted(p.source) + " in time";
  if (p.answer.answers && !p.sink.empty() && !p.answer.sinkFound && p.answer.sinkError.empty())
    p.answer.sinkError = "the sound server did not tell about sink " + Quoted(p.sink) + " in time";
  p.done = true;
}

}  // namespace

SoundServerAnswer AskSoundServer(const std::string& source, int timeoutMs, const std::string& sink) {
  SoundServerAnswer answer;
  const PulseLibrary* pa = LoadPulseLibrary(&answer.error);
  if (!pa) return answer;
  pa_mainloop* loop = pa->mainloopNew();
  if (!loop) {
    answer.error = "the sound server's main loop cannot be created";
    return answer;
  }
  pa_mainloop_api* api = pa->mainloopApi(loop);
  Probe p;
  p.pa = pa;
  p.source = source;
  p.sink = sink;
  timeval deadline;
  gettimeofday(&deadline, nullptr);
  // Carries whole seconds out of the microseconds: 2500 ms added to 10.7 s gives 12 s and 1200000
  // us, then 13 s and 200000 us.
  deadline.tv_sec += timeoutMs / 1000;
  deadline.tv_usec += (timeoutMs % 1000) * 1000;
  deadline.tv_sec += deadline.tv_usec / 1000000;
  deadline.tv_usec %= 1000000;
  // Armed before connecting, so the time allowed covers the connection as well as the questions.
  pa_time_event* timer = api->time_new(api, &deadline, OnTimeout, &p);
  p.context = pa->contextNew(api, "zentam-card");
  if (!p.context) {
    p.answer.error = "the sound server's client cannot be created";
  } else {
    pa->contextSetStateCallback(p.context, OnState, &p);
    if (pa->contextConnect(p.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      p.answer.error = PulseError(*pa, p.context);
      p.done = true;
    }
    while (!p.done && pa->mainloopIterate(loop, 1, nullptr) >= 0) {
    }
    // Added only after the loop, because OnServerInfo assigns the server text and would overwrite
    // an address put there earlier.
    if (p.answer.answers && !p.at.empty()) p.answer.server += " at " + p.at;
    // The callback goes first, since disconnecting changes the state and would call OnState again.
    // The context and the timer are let go before the loop they were made on.
    pa->contextSetStateCallback(p.context, nullptr, nullptr);
    pa->contextDisconnect(p.context);
    pa->contextUnref(p.context);
  }
  api->time_free(timer);
  pa->mainloopFree(loop);
  return p.answer;
}

// The checks run from server to source to channels, and the first that fails gives the reason for
// silence; `heard` becomes true only past them all.
std::string PulseSignalVerdict(const SignalSpec& signal, const SoundServerAnswer& answer, bool* heard) {
  *heard = false;
  if (!answer.answers) return "silent: no sound server answers (" + answer.error + ")";
  if (!answer.sourceFound)
    return "silent: " + (answer.sourceError.empty() ? "the source is unknown" : answer.sourceError);
  std::string missing;
  auto [left, right] = PulseChannelPair(signal, answer.channels, &missing);
  std::string name = Quoted(answer.sourceDescription.empty() ? answer.sourceName : answer.sourceDescription);
  if (!missing.empty()) return "silent: " + name + " (" + answer.sourceName + "): " + missing;
  *heard = true;
  const std::string of = " of " + std::to_string(answer.channels);
  // Channel indexes count from 0 but are shown from 1: left 0 and right 1 of a stereo source read
  // "channels 1 and 2 of 2".
  return "hears " + name + " (" + answer.sourceName + "), " +
         (left == right ? "channel " + std::to_string(left + 1) + of + " on both sides"
                        : "channels " + std::to_string(left + 1) + " and " + std::to_string(right + 1) + of);
}

}  // namespace nuvrel::card
