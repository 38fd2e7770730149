#include "card/pulse_recorder.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "card/pulse_client.h"
#include "card/pulse_library.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::card {
namespace {

constexpr int kMaxChannels = PA_CHANNELS_MAX;
// 6.4 s of peaks: more than the longest interval one peak read covers (5 s).
constexpr std::size_t kHistory = 256;
// How long the latest peaks stand for the time after them: longer without
// new ones means the source stopped sending (a stuck server, an idle device).
constexpr std::int64_t kHoldMs = 1000;
constexpr const char* kDefaultMonitor = "@DEFAULT_MONITOR@";
// The peaks that arrive within this time are taken in at once (pulse_loop.h):
// the meters' rhythm of ten reads a second, so each read still finds the
// peaks of the time since the one before, at most one read later.
constexpr std::chrono::milliseconds kGather(100);

thread_local PulseDemand* activeDemand = nullptr;

std::int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

struct Peaks {
  std::int64_t ms;  // the end of the time the values cover
  std::array<std::uint16_t, kMaxChannels> level;
};

// One source as the metering threads see it; guarded by Recorder::mutex_.
struct Source {
  bool wanted = false;
  int channels = 0;
  std::uint64_t received = 0;
  std::string why = "not connected yet";
  std::deque<Peaks> peaks;
};

class Recorder;

// A peak stream, or the question about its source that comes first; the loop thread's alone.
struct Stream {
  Recorder* recorder;
  std::string name;
  pa_operation* asking = nullptr;  // the source's description, until it arrives
  pa_stream* stream = nullptr;
  int channels = 0;  // of its samples, fixed when it connects
};

class Recorder final : public PulseClient::Owner {
 public:
  static Recorder& Instance() {
    static Recorder* recorder = new Recorder;  // its loop thread lives as long as the process
    return *recorder;
  }

  void SetDemand(MeterKey key, std::set<std::string> sources) {
    bool changed = false;
    {
      std::lock_guard lock(mutex_);
      if (sources.empty())
        demand_.erase(key);
      else
        demand_[key] = std::move(sources);
      std::set<std::string> wanted;
      for (const auto& [k, names] : demand_) wanted.insert(names.begin(), names.end());
      for (auto& [name, source] : sources_) {
        bool w = wanted.count(name) != 0;
        changed |= source.wanted != w;
        source.wanted = w;
      }
      for (const auto& name : wanted)
        if (sources_.emplace(name, Source{}).second) {
          sources_[name].wanted = true;
          changed = true;
        }
    }
    if (changed) Wake();
  }

  // The largest level of the milliseconds from + 1 to `to`, in one look at
  // the peaks: a meter's read covers a hundred milliseconds or more.
  Stereo Peak(const SignalSpec& signal, std::int64_t from, std::int64_t to) {
    if (from >= to) return {};
    const std::string name = PulseSourceName(signal);
    if (activeDemand) activeDemand->Note(name);
    std::lock_guard lock(mutex_);
    auto it = sources_.find(name);
    if (it == sources_.end() || it->second.peaks.empty() || it->second.channels == 0) return {};
    const Source& s = it->second;
    // A millisecond after the latest values reads them for kHoldMs, then silence.
    if (from + 1 > s.peaks.back().ms + kHoldMs) return {};
    std::string missing;
    auto [left, right] = PulseChannelPair(signal, s.channels, &missing);
    if (!missing.empty()) return {};
    // The values that cover a millisecond arrived with the first entry at or
    // after it (the latest past them all): the interval is covered by the
    // entries from the one covering from + 1 to the one covering `to`, and
    // every entry of that millisecond (peaks taken in together share it).
    auto first = std::lower_bound(s.peaks.begin(), s.peaks.end(), from + 1,
                                  [](const Peaks& p, std::int64_t t) { return p.ms < t; });
    if (first == s.peaks.end()) first = std::prev(s.peaks.end());
    auto upper = std::upper_bound(first, s.peaks.end(), to, [](std::int64_t t, const Peaks& p) { return t < p.ms; });
    auto last = upper == first ? first : std::prev(upper);
    if (last->ms < to && std::next(last) != s.peaks.end()) ++last;
    std::uint16_t high[2] = {0, 0};
    for (auto p = first;; ++p) {
      high[0] = std::max(high[0], p->level[static_cast<std::size_t>(left)]);
      high[1] = std::max(high[1], p->level[static_cast<std::size_t>(right)]);
      if (p == last) break;
    }
    auto scale = [&](std::uint16_t level) {
      return static_cast<std::int32_t>(std::lround(level * static_cast<double>(signal.level) / 32767.0));
    };
    return {scale(high[0]), scale(high[1])};
  }

  std::optional<PulseSourceState> StateOf(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(name);
    if (it == sources_.end()) return std::nullopt;
    return PulseSourceState{it->second.wanted, it->second.channels, it->second.received, it->second.why};
  }

  bool Connected() const { return client_.IsConnected(); }
  std::uint64_t WakeUps() const { return client_.WakeUps(); }

 private:
  // ---- the metering threads' side ----

  // Starts the loop on first use and rings its bell; never waits for the loop.
  void Wake() {
    client_.Wake();
    std::lock_guard lock(mutex_);
    if (!failure_.empty())
      for (auto& [name, source] : sources_) source.why = failure_;
  }

  void LoopFailed(const std::string& why) override {
    trace::Line(trace::Channel::card, "pulse error=" + Quoted(why) + " (sound-server signals are silent)");
    std::lock_guard lock(mutex_);
    failure_ = why;
    for (auto& [name, source] : sources_) source.why = why;
  }

  // ---- the loop thread's side ----

  const PulseLibrary& Pa() const { return client_.Library(); }
  pa_context* Context() const { return client_.Context(); }

  // Makes the streams match what is wanted: connects, opens and closes.
  void Reconcile() override {
    std::vector<std::string> wanted, unwanted;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [name, source] : sources_) (source.wanted ? wanted : unwanted).push_back(name);
    }
    for (const auto& name : unwanted) {
      CloseStream(name);
      std::lock_guard lock(mutex_);
      auto it = sources_.find(name);
      if (it != sources_.end() && !it->second.wanted) sources_.erase(it);
    }
    if (wanted.empty()) {
      Disconnect();
      return;
    }
    if (!client_.Ensure()) return;  // the streams open when it is ready
    for (const auto& name : wanted)
      if (!streams_.count(name)) OpenStream(name);
  }

  void Connected(pa_context*) override {
    {
      std::lock_guard lock(mutex_);
      for (auto& [name, source] : sources_) source.why = "the peak stream is starting";
    }
    trace::Line(trace::Channel::card, "pulse connected server=" + Quoted(client_.Server()));
    Reconcile();
  }

  // The connection failed or broke: every source is silent, and a retry is due while any is wanted.
  void Lost(const std::string& reason, bool broke) override {
    const std::string why = (broke ? "the sound server went away: " : "no sound server answers: ") + reason;
    ReleaseStreams();
    bool anyWanted = false;
    {
      std::lock_guard lock(mutex_);
      for (auto& [name, source] : sources_) {
        Silence(source, why);
        anyWanted |= source.wanted;
      }
    }
    trace::Line(trace::Channel::card, "pulse error=" + Quoted(why) + " (silent; retrying)");
    if (anyWanted) client_.RetryLater();
  }

  void Disconnect() {
    const bool was = client_.Context() != nullptr;
    ReleaseStreams();
    client_.Disconnect();
    if (was) trace::Line(trace::Channel::card, "pulse disconnected (nothing is metered)");
  }

  void ReleaseStreams() {
    for (auto& [name, stream] : streams_) Release(*stream);
    streams_.clear();
  }

  // The stream's shape is fixed when it connects and never changed: the
  // source's own channels and map (asked first), one frame of peaks per
  // fragment. Some servers end when a peak stream's buffer is reshaped once
  // it runs, or when its fragment holds more than one frame (pipewire-pulse
  // 0.3.65 at 40 values a second); the desktop's own meters ask the same.
  void OpenStream(const std::string& name) {
    auto stream = std::make_unique<Stream>(Stream{this, name});
    Stream* raw = stream.get();
    streams_[name] = std::move(stream);
    raw->asking = Pa().getSourceInfoByName(Context(), name.c_str(), &Recorder::OnSourceInfo, raw);
    if (!raw->asking) StreamFailed(name, "the sound server cannot tell about source " + Quoted(name) + ": " +
                                             PulseError(Pa(), Context()));
  }

  static void OnSourceInfo(pa_context* c, const pa_source_info* info, int eol, void* data) {
    auto* stream = static_cast<Stream*>(data);
    Recorder* r = stream->recorder;
    if (eol == 0 && info) return r->ConnectStream(*stream, info->channel_map);
    if (stream->asking) {
      r->Pa().operationUnref(stream->asking);
      stream->asking = nullptr;
    }
    if (eol < 0) {
      const std::string name = stream->name;  // the stream is freed below
      r->StreamFailed(name, r->Pa().contextErrno(c) == PA_ERR_NOENTITY
                                ? "the sound server has no source " + Quoted(name)
                                : "the sound server cannot tell about source " + Quoted(name) + ": " +
                                      PulseError(r->Pa(), c));
    }
  }

  void ConnectStream(Stream& stream, const pa_channel_map& map) {
    if (stream.stream) return;  // a second answer about the same source
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, kPulsePeaksPerSecond, map.channels};
    pa_stream* s = Pa().streamNew(Context(), "Zentam card meter", &format, &map);
    if (!s) return StreamFailed(stream.name, "the sound server refused the peak stream: " + PulseError(Pa(), Context()));
    stream.stream = s;
    stream.channels = map.channels;
    Pa().streamSetStateCallback(s, &Recorder::OnStreamState, &stream);
    Pa().streamSetReadCallback(s, &Recorder::OnPeaks, &stream);
    pa_buffer_attr attr;
    std::memset(&attr, 0xFF, sizeof attr);
    attr.fragsize = static_cast<std::uint32_t>(sizeof(float) * map.channels);
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY);
    // A named source is recorded or nothing is; the default monitor may follow the server's moves.
    if (stream.name != kDefaultMonitor) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_DONT_MOVE);
    const std::string name = stream.name;
    if (Pa().streamConnectRecord(s, name.c_str(), &attr, flags) < 0 && streams_.count(name) &&
        streams_[name]->stream == s)
      StreamFailed(name, "the sound server refused the peak stream: " + PulseError(Pa(), Context()));
  }

  static void OnStreamState(pa_stream* s, void* data) {
    auto* stream = static_cast<Stream*>(data);
    Recorder* r = stream->recorder;
    switch (r->Pa().streamGetState(s)) {
      case PA_STREAM_READY: {
        const int channels = std::min<int>(r->Pa().streamGetSampleSpec(s)->channels, kMaxChannels);
        {
          std::lock_guard lock(r->mutex_);
          auto it = r->sources_.find(stream->name);
          if (it != r->sources_.end()) {
            it->second.channels = channels;
            it->second.received = 0;
            it->second.why.clear();
          }
        }
        trace::Line(trace::Channel::card,
                    "pulse recording source=" + Quoted(stream->name) + " channels=" + std::to_string(channels));
        break;
      }
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED: {
        const std::string name = stream->name;  // the stream is freed below
        const int error = r->Pa().contextErrno(r->Context());
        std::string why = error == PA_ERR_NOENTITY
                              ? "the sound server has no source " + Quoted(name)
                              : "the sound server refused the peak stream: " + PulseError(r->Pa(), r->Context());
        r->StreamFailed(name, why);
        break;
      }
      default:
        break;
    }
  }

  // A source cannot be recorded now: silent, and asked for again after a pause.
  void StreamFailed(const std::string& name, const std::string& why) {
    CloseStream(name);
    {
      std::lock_guard lock(mutex_);
      auto it = sources_.find(name);
      if (it != sources_.end()) Silence(it->second, why);
    }
    trace::Line(trace::Channel::card, "pulse source=" + Quoted(name) + " error=" + Quoted(why) + " (silent; retrying)");
    client_.RetryLater();
  }

  void CloseStream(const std::string& name) {
    auto it = streams_.find(name);
    if (it == streams_.end()) return;
    Release(*it->second);
    streams_.erase(it);
  }

  void Release(Stream& stream) {
    if (stream.asking) {
      Pa().operationCancel(stream.asking);  // its answer must not reach a freed stream
      Pa().operationUnref(stream.asking);
      stream.asking = nullptr;
    }
    if (!stream.stream) return;
    Pa().streamSetStateCallback(stream.stream, nullptr, nullptr);
    Pa().streamSetReadCallback(stream.stream, nullptr, nullptr);
    if (Pa().streamGetState(stream.stream) == PA_STREAM_READY || Pa().streamGetState(stream.stream) == PA_STREAM_CREATING)
      Pa().streamDisconnect(stream.stream);
    Pa().streamUnref(stream.stream);
  }

  static void Silence(Source& source, const std::string& why) {
    source.peaks.clear();
    source.channels = 0;
    source.why = why;
  }

  // Takes what the callback says is readable, and no more: every call into
  // libpulse costs a system call (its check for a fork), and a peak stream
  // sends 40 to 50 fragments a second.
  static void OnPeaks(pa_stream* s, size_t readable, void* data) {
    auto* stream = static_cast<Stream*>(data);
    Recorder* r = stream->recorder;
    const int channels = stream->channels;
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(channels);
    while (readable > 0) {
      const void* bytes = nullptr;
      std::size_t size = 0;
      if (r->Pa().streamPeek(s, &bytes, &size) < 0 || size == 0) return;
      if (bytes) r->Store(stream->name, static_cast<const float*>(bytes), size / frameBytes, channels);
      r->Pa().streamDrop(s);  // a hole (no bytes) is dropped as well
      readable -= std::min(readable, size);
    }
  }

  // Peaks that arrive together are spread back over the time they cover.
  void Store(const std::string& name, const float* values, std::size_t frames, int channels) {
    if (frames == 0) return;
    const std::int64_t now = MonotonicMs();
    const int used = std::min(channels, kMaxChannels);
    std::lock_guard lock(mutex_);
    auto it = sources_.find(name);
    if (it == sources_.end()) return;
    Source& source = it->second;
    for (std::size_t f = 0; f < frames; ++f) {
      Peaks p{now - static_cast<std::int64_t>(frames - 1 - f) * 1000 / kPulsePeaksPerSecond, {}};
      for (int c = 0; c < used; ++c) {
        const float v = std::fabs(values[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]);
        p.level[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(std::lround(std::min(v, 1.0f) * 32767.0f));
      }
      if (!source.peaks.empty() && source.peaks.back().ms > p.ms) p.ms = source.peaks.back().ms;
      source.peaks.push_back(p);
      if (source.peaks.size() > kHistory) source.peaks.pop_front();
    }
    source.received += frames;
  }

  std::mutex mutex_;  // sources_, demand_, failure_
  std::map<std::string, Source> sources_;
  std::map<MeterKey, std::set<std::string>> demand_;
  std::string failure_;  // why no loop runs

  PulseClient client_{*this, "card meters", kGather};

  // The loop thread's alone.
  std::map<std::string, std::unique_ptr<Stream>> streams_;
};

}  // namespace

PulseDemand::PulseDemand(MeterKey key) : key_(key), outer_(activeDemand) {
  activeDemand = this;
}

PulseDemand::~PulseDemand() {
  activeDemand = outer_;
  Recorder::Instance().SetDemand(key_, std::move(sources_));
}

void ReleasePulseDemand(MeterKey key) {
  Recorder::Instance().SetDemand(key, {});
}

Stereo PulseSignalLevel(const SignalSpec& signal, std::int64_t ms) {
  return Recorder::Instance().Peak(signal, ms - 1, ms);
}

Stereo PulseSignalPeak(const SignalSpec& signal, std::int64_t from, std::int64_t to) {
  return Recorder::Instance().Peak(signal, from, to);
}

std::pair<int, int> PulseChannelPair(const SignalSpec& signal, int sourceChannels, std::string* missing) {
  int left = signal.pulseChannels[0], right = signal.pulseChannels[1];
  if (left == 0 || right == 0) {
    // Unchosen: a mono source is heard on both sides, any other by its first two channels.
    return sourceChannels == 1 ? std::pair{0, 0} : std::pair{0, 1};
  }
  if (std::max(left, right) > sourceChannels) {
    *missing = "the source has " + std::to_string(sourceChannels) +
               (sourceChannels == 1 ? " channel" : " channels") + ", not " + std::to_string(std::max(left, right));
  }
  return {left - 1, right - 1};
}

std::string PulseSourceName(const SignalSpec& signal) {
  std::string name(signal.pulseSource, strnlen(signal.pulseSource, sizeof signal.pulseSource));
  return name.empty() ? kDefaultMonitor : name;
}

std::optional<PulseSourceState> PulseSourceStateOf(const std::string& source) {
  return Recorder::Instance().StateOf(source);
}

bool PulseConnected() {
  return Recorder::Instance().Connected();
}

std::uint64_t PulseWakeUps() {
  return Recorder::Instance().WakeUps();
}

}  // namespace nuvrel::card
