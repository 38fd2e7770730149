#include "card/control.h"

#include <unistd.h>

#include <cstdio>

#include "card/levels.h"
#include "card/pulse_recorder.h"
#include "card/pulse_sink.h"
#include "card/records.h"
#include "card/routing.h"
#include "winbase/trace.h"

namespace nuvrel::card {
namespace {

std::string Hex(DWORD_PTR v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

// The analog output of this card stands for a sound-server sink.
bool BoundToSink(const CardRuntime& c, int kind) { return kind == kAnalog && c.analogSink.bound; }

bool Measuring(const SharedCard& s, const HandleSlot& asking) {
  const int self = OwnPid();
  for (const HandleSlot& h : s.handles) {
    if (h.pid == 0 || !h.peakOn || h.direction != asking.direction || h.card != asking.card || h.kind != asking.kind)
      continue;
    if (h.pid == self || ProcessAlive(h.pid, h.pidStart)) return true;
  }
  return false;
}

}  // namespace

CardControl::CardControl(SharedState& state, BlockMemory& memory, HardwareDescription hw)
    : state_(state), memory_(memory), hw_(std::move(hw)) {}

DWORD CardControl::Open(Direction dir, int card, int kind, HandleId* out) {
  try {
    auto lock = state_.Acquire();
    DropDeadHandles(*lock);
    auto id = OpenHandle(*lock, dir, card, kind);
    if (!id) return MMSYSERR_NOMEM;
    // What the sink holds is followed from now on, so the first reads answer it.
    if (dir == Direction::out && BoundToSink(lock->cards[card], kind))
      WatchBoundSink(state_, card, BoundSinkName(lock->cards[card].analogSink));
    *out = *id;
    return MMSYSERR_NOERROR;
  } catch (const SharedState::LockTimeout&) {
    return MMSYSERR_ERROR;
  }
}

DWORD CardControl::Close(HandleId id) {
  try {
    auto lock = state_.Acquire();
    if (!CloseHandle(*lock, id)) return MMSYSERR_INVALHANDLE;
    ReleasePulseDemand({&*lock, id.index, id.generation});
    return MMSYSERR_NOERROR;
  } catch (const SharedState::LockTimeout&) {
    // The slot stays until this process ends; the next opener clears it then.
    return MMSYSERR_ERROR;
  }
}

DWORD CardControl::WriteWord(DWORD_PTR vp, DWORD value) {
  auto bytes = EncodeWord(value);
  return memory_.Write(static_cast<DWORD>(vp), bytes.data(), bytes.size()) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

DWORD CardControl::Message(HandleId id, UINT msg, DWORD_PTR param1) {
  std::string note;
  std::string device;
  DWORD result;
  PeakRead peak;
  try {
    auto lock = state_.Acquire();
    HandleSlot* h = FindHandle(*lock, id);
    result = h ? Handle(*lock, *h, msg, param1, &note, &peak) : MMSYSERR_INVALHANDLE;
    // Only for the trace: a meter reads its peaks 10 times a second.
    if (h && trace::On(trace::Channel::card))
      device = std::string(" dir=") + DirectionName(static_cast<Direction>(h->direction)) +
               " card=" + std::to_string(h->card) + " kind=" + KindName(h->kind);
  } catch (const SharedState::LockTimeout& e) {
    result = MMSYSERR_ERROR;
    note = e.what();
  }
  // A peak is worked out on the copy taken under the lock, after letting go
  // of it: a WAV signal may have to be decoded first, and the block written
  // belongs to the 16-bit heap with its own lock.
  if (peak.wanted) {
    PeakPair pair;
    if (peak.measuring) {
      PulseDemand demand(peak.meter);
      Stereo level = PeakOver(peak.runtime, peak.card, peak.direction, peak.kind, peak.from, peak.to);
      pair = {level.left, level.right};
    }
    auto bytes = pair.Encode();
    if (!memory_.Write(static_cast<DWORD>(param1), bytes.data(), bytes.size())) result = MMSYSERR_INVALPARAM;
  }
  if (trace::On(trace::Channel::card)) {
    std::string line =
        "message msg=" + Hex(msg) + " param1=" + Hex(param1) + " result=" + std::to_string(result) + device;
    if (!note.empty()) line += " note=\"" + note + "\"";
    trace::Line(trace::Channel::card, line);
  }
  return result;
}

DWORD CardControl::Handle(SharedCard& s, HandleSlot& h, UINT msg, DWORD_PTR param1, std::string* note,
                          PeakRead* peak) {
  CardRuntime& c = s.cards[h.card];
  const int kind = h.kind;
  const bool out = h.direction == static_cast<std::uint8_t>(Direction::out);
  const bool stereoPath = kind == kAnalog || kind == kDigital;
  const auto value = static_cast<DWORD>(param1);

  if (out) {
    switch (msg) {
      // A bound output answers what its sink holds while the server tells it, and
      // passes settings on to the sink; the card's own volume and mute follow
      // along and answer while the server does not.
      case WODM_GETVOLUME:
      case WODM_GETMUTE: {
        const bool volume = msg == WODM_GETVOLUME;
        if (BoundToSink(c, kind)) {
          WatchBoundSink(state_, h.card, BoundSinkName(c.analogSink));
          if (c.analogSink.known) return WriteWord(param1, volume ? c.analogSink.volume : c.analogSink.mute);
        }
        return WriteWord(param1, volume ? c.volume[kind] : c.mute[kind]);
      }
      case WODM_SETVOLUME:
        c.volume[kind] = value;
        if (BoundToSink(c, kind)) {
          if (c.analogSink.known) c.analogSink.volume = value;
          SetBoundSinkVolume(state_, h.card, BoundSinkName(c.analogSink), value);
        }
        return MMSYSERR_NOERROR;
      case WODM_SETMUTE:
        c.mute[kind] = value;
        if (BoundToSink(c, kind)) {
          if (c.analogSink.known) c.analogSink.mute = CardMuteWord(SinkMuted(value));
          SetBoundSinkMute(state_, h.card, BoundSinkName(c.analogSink), value);
        }
        return MMSYSERR_NOERROR;
      case WODM_GETSOURCE: {
        if (!stereoPath) break;
        DropDeadHandles(s);
        OutputSource rec{c.outputSource[kind][0], c.outputSource[kind][1], c.outputSource[kind][2],
                         static_cast<std::uint8_t>(std::min(AnalogInCount(s, h.card), 255))};
        return WriteWord(param1, rec.Value());
      }
      case WODM_SETSOURCE: {
        if (!stereoPath) break;
        DropDeadHandles(s);
        OutputSource wanted = OutputSource::FromValue(value);
        if (auto refusal = CheckRoute(s, h.card, kind, wanted)) {
          *note = refusal->reason;
          return refusal->code;
        }
        c.outputSource[kind][0] = wanted.source;
        c.outputSource[kind][1] = wanted.adatLeft;
        c.outputSource[kind][2] = wanted.adatRight;
        return MMSYSERR_NOERROR;
      }
      case WODM_GETDIGFORMAT:
        if (kind != kDigital) break;
        return WriteWord(param1, c.digFormat);
      case WODM_SETDIGFORMAT:
        if (kind != kDigital) break;
        c.digFormat = value;
        return MMSYSERR_NOERROR;
      case WODM_GETDEVNODE:
        if (h.card >= hw_.cards.size()) return MMSYSERR_ERROR;
        return WriteWord(param1, hw_.cards[h.card].devNode);
      default:
        break;
    }
  } else {
    switch (msg) {
      case WIDM_GETINPUTSETUP:
        if (!stereoPath) break;
        return WriteWord(param1, InputSetup{c.inputSetup[kind][0], c.inputSetup[kind][1], c.inputSetup[kind][2],
                                            c.inputSetup[kind][3]}
                                     .Value());
      case WIDM_SETINPUTSETUP: {
        if (!stereoPath) break;
        InputSetup rec = InputSetup::FromValue(value);
        c.inputSetup[kind][0] = rec.connector;
        c.inputSetup[kind][1] = rec.monitorTarget;
        c.inputSetup[kind][2] = rec.monitorWhen;
        c.inputSetup[kind][3] = rec.reserved;
        return MMSYSERR_NOERROR;
      }
      case WIDM_GETINPUTRATE:
        if (kind != kDigital) break;
        return WriteWord(param1, DigitalInputRate(c));
      default:
        break;
    }
  }

  // Peak messages exist in both directions.
  const UINT start = out ? WODM_STARTPEAK : WIDM_STARTPEAK;
  const UINT stop = out ? WODM_STOPPEAK : WIDM_STOPPEAK;
  const UINT get = out ? WODM_GETPEAK : WIDM_GETPEAK;
  // Sound-server signals are recorded from the first peak read of a handle of
  // this process until it stops measuring or closes.
  const MeterKey meter{&s, static_cast<std::uint32_t>(&h - s.handles), h.generation};
  if (msg == start) {
    h.peakOn = 1;
    h.lastReadMs = NowMs(s);
    return MMSYSERR_NOERROR;
  }
  if (msg == stop) {
    h.peakOn = 0;
    ReleasePulseDemand(meter);
    return MMSYSERR_NOERROR;
  }
  if (msg == get) {
    const std::int64_t now = NowMs(s);
    peak->wanted = true;
    peak->measuring = Measuring(s, h);
    if (!peak->measuring) {
      ReleasePulseDemand(meter);
      *note = "peak measuring is not started on this device";
    }
    peak->meter = meter;
    peak->runtime = c;
    peak->card = h.card;
    peak->direction = static_cast<Direction>(h.direction);
    peak->kind = kind;
    peak->from = h.lastReadMs;
    peak->to = now;
    h.lastReadMs = now;  // the next read covers the time from here
    return MMSYSERR_NOERROR;
  }
  *note = "message not supported on this device";
  return MMSYSERR_NOTSUPPORTED;
}

}  // namespace nuvrel::card
