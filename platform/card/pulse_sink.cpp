#include "card/pulse_sink.h"

#include <sys/eventfd.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "card/pulse_library.h"
#include "card/sink_volume.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::card {
namespace {

constexpr int kRetryMs = 500;
constexpr const char* kDefaultSink = "@DEFAULT_SINK@";

ChannelSide SideOf(pa_channel_position_t p) {
  switch (p) {
    case PA_CHANNEL_POSITION_FRONT_LEFT:
    case PA_CHANNEL_POSITION_REAR_LEFT:
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_LEFT:
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
      return ChannelSide::left;
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_REAR_RIGHT:
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
      return ChannelSide::right;
    default:
      return ChannelSide::middle;
  }
}

void CopyText(char* to, std::size_t size, const std::string& text) {
  std::memset(to, 0, size);
  std::memcpy(to, text.data(), std::min(text.size(), size - 1));
}

// One bound sink as this process follows it.
struct Watched {
  SharedState* state = nullptr;
  int card = 0;
  std::string sink;
  // What the caller wants sent (under the mutex).
  std::optional<std::uint32_t> volume, mute;
  // The loop thread's alone:
  bool seen = false;  // the sink answered since the connection was made
  std::uint32_t index = PA_INVALID_INDEX;
  std::vector<ChannelSide> sides;
  std::vector<std::uint32_t> volumes;
  bool sendingVolume = false, sendingMute = false;
  pa_operation* asking = nullptr;
};

class SinkClient {
 public:
  static SinkClient& Instance() {
    static SinkClient* client = new SinkClient;  // its loop thread lives as long as the process
    return *client;
  }

  void Watch(SharedState& state, int card, const std::string& sink, std::optional<std::uint32_t> volume,
             std::optional<std::uint32_t> mute) {
    {
      std::lock_guard lock(mutex_);
      auto& w = watched_[{&state, card}];
      if (!w || w->sink != sink) {
        if (w) retired_.push_back(std::move(w));
        w = std::make_unique<Watched>();
        w->state = &state;
        w->card = card;
        w->sink = sink;
      }
      // Settings made while the server is away stay the card's: none reaches the sink when it returns.
      if (!serverGone_) {
        if (volume) w->volume = volume;
        if (mute) w->mute = mute;
      }
    }
    Wake();
  }

  SinkRequests Sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  bool Connected() {
    std::lock_guard lock(mutex_);
    return connected_;
  }

 private:
  using Key = std::pair<SharedState*, int>;

  void Wake() {
    std::call_once(startOnce_, [this] {
      bell_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (bell_ < 0) return;
      std::thread([this] { StartLoop(); }).detach();
    });
    const std::uint64_t one = 1;
    if (bell_ >= 0 && write(bell_, &one, sizeof one) < 0) {
      // Full only after 2^64 rings the loop has not read: it will.
    }
  }

  void StartLoop() {
    std::string error;
    pa_ = LoadPulseLibrary(&error);
    if (!pa_) return trace::Line(trace::Channel::card, "sink error=" + Quoted(error));
    loop_ = pa_->threadedNew();
    if (!loop_) return;
    api_ = pa_->threadedApi(loop_);
    api_->io_new(api_, bell_, PA_IO_EVENT_INPUT, &SinkClient::OnBell, this);
    pa_->threadedStart(loop_);
  }

  static void OnBell(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
    std::uint64_t count;
    if (read(fd, &count, sizeof count) < 0) {
      // A ring already handled.
    }
    static_cast<SinkClient*>(self)->Reconcile();
  }

  // The loop's view of what is watched; retired entries are let go once nothing of theirs is pending.
  std::vector<Watched*> All() {
    std::lock_guard lock(mutex_);
    std::vector<Watched*> all;
    for (auto& [key, w] : watched_) all.push_back(w.get());
    for (auto it = retired_.begin(); it != retired_.end();) {
      if ((*it)->asking) {
        pa_->operationCancel((*it)->asking);
        pa_->operationUnref((*it)->asking);
        (*it)->asking = nullptr;
      }
      if (!(*it)->sendingVolume && !(*it)->sendingMute)
        it = retired_.erase(it);
      else
        ++it;
    }
    return all;
  }

  void Reconcile() {
    if (!context_) {
      if (!retry_) Connect();
      return;
    }
    if (pa_->contextGetState(context_) != PA_CONTEXT_READY) return;
    for (Watched* w : All()) {
      if (!w->seen && !w->asking) Ask(*w);
      Send(*w);
    }
  }

  void Connect() {
    context_ = pa_->contextNew(api_, "Zentam virtual card");
    if (!context_) return Gone("the sound server's client cannot be created");
    pa_context* connecting = context_;
    pa_->contextSetStateCallback(connecting, &SinkClient::OnContextState, this);
    if (pa_->contextConnect(connecting, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context_ == connecting)
      Gone(PulseError(*pa_, connecting));
  }

  static void OnContextState(pa_context* c, void* self) {
    auto* r = static_cast<SinkClient*>(self);
    switch (r->pa_->contextGetState(c)) {
      case PA_CONTEXT_READY:
        {
          std::lock_guard lock(r->mutex_);
          r->connected_ = true;
          r->serverGone_ = false;
        }
        r->pa_->contextSetSubscribeCallback(c, &SinkClient::OnEvent, r);
        if (pa_operation* o = r->pa_->contextSubscribe(
                c, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
                nullptr, nullptr))
          r->pa_->operationUnref(o);
        trace::Line(trace::Channel::card, "sink connected");
        r->Reconcile();
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        r->Gone(PulseError(*r->pa_, c));
        break;
      default:
        break;
    }
  }

  // The server cannot be reached: the card's own volume and mute answer until it can.
  void Gone(const std::string& reason) {
    const std::string why = "the sound server does not answer (" + reason + "); the card's own volume and mute apply";
    if (context_) {
      pa_->contextSetStateCallback(context_, nullptr, nullptr);
      pa_->contextSetSubscribeCallback(context_, nullptr, nullptr);
      pa_->contextDisconnect(context_);
      pa_->contextUnref(context_);
      context_ = nullptr;
    }
    {
      std::lock_guard lock(mutex_);
      connected_ = false;
      serverGone_ = true;
      for (auto& [key, w] : watched_) {
        w->volume.reset();
        w->mute.reset();
      }
    }
    for (Watched* w : All()) {
      w->seen = false;
      w->index = PA_INVALID_INDEX;
      w->asking = nullptr;  // its answer went with the context
      w->sendingVolume = w->sendingMute = false;
      Publish(*w, [&](SinkBinding& b) {
        b.known = 0;
        CopyText(b.note, sizeof b.note, why);
      });
    }
    trace::Line(trace::Channel::card, "sink error=" + Quoted(why) + " (retrying)");
    if (retry_) return;
    timeval tv;
    gettimeofday(&tv, nullptr);
    tv.tv_usec += kRetryMs * 1000;
    tv.tv_sec += tv.tv_usec / 1000000;
    tv.tv_usec %= 1000000;
    retry_ = api_->time_new(api_, &tv, &SinkClient::OnRetry, this);
  }

  static void OnRetry(pa_mainloop_api* api, pa_time_event* e, const timeval*, void* self) {
    auto* r = static_cast<SinkClient*>(self);
    api->time_free(e);
    r->retry_ = nullptr;
    r->Reconcile();
  }

  static void OnEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
    auto* r = static_cast<SinkClient*>(self);
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const bool removed = (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE;
    for (Watched* w : r->All()) {
      if (facility == PA_SUBSCRIPTION_EVENT_SINK && removed && w->seen && index == w->index &&
          w->sink != kDefaultSink)
        r->Unbind(*w);
      else if (!w->asking)
        r->Ask(*w);  // a sink changed, or the default did
    }
  }

  void Ask(Watched& w) {
    w.asking = pa_->getSinkInfoByName(context_, w.sink.c_str(), &SinkClient::OnSinkInfo, &w);
  }

  static void OnSinkInfo(pa_context* c, const pa_sink_info* info, int eol, void* data) {
    auto& w = *static_cast<Watched*>(data);
    SinkClient& r = Instance();
    if (eol == 0 && info) {
      w.seen = true;
      w.index = info->index;
      w.sides.clear();
      w.volumes.clear();
      for (int i = 0; i < info->volume.channels; ++i) {
        w.sides.push_back(PulseChannelSide(info->channel_map.map[i]));
        w.volumes.push_back(info->volume.values[i]);
      }
      const std::uint32_t volume = CardVolumeWord(w.sides, w.volumes);
      const bool muted = info->mute != 0;
      const bool settingVolume = w.sendingVolume, settingMute = w.sendingMute;
      r.Publish(w, [&](SinkBinding& b) {
        b.known = 1;
        // While a setting is on its way, the card answers it rather than an older state.
        if (!settingVolume) b.volume = volume;
        if (!settingMute) b.mute = CardMuteWord(muted);
        b.note[0] = 0;
      });
      r.Send(w);
      return;
    }
    if (w.asking) {
      r.pa_->operationUnref(w.asking);
      w.asking = nullptr;
    }
    if (eol < 0) {
      const std::string why = r.pa_->contextErrno(c) == PA_ERR_NOENTITY
                                  ? "the sound server has no sink " + Quoted(w.sink) + " now"
                                  : "the sound server cannot tell about sink " + Quoted(w.sink) + ": " +
                                        PulseError(*r.pa_, c);
      r.Publish(w, [&](SinkBinding& b) {
        b.known = 0;
        CopyText(b.note, sizeof b.note, why);
      });
    }
  }

  // The sink went away while the server runs: the output is the card's again.
  void Unbind(Watched& w) {
    const std::string why = "unbound: the sink " + Quoted(w.sink) + " went away";
    Publish(w, [&](SinkBinding& b) {
      b.bound = 0;
      b.known = 0;
      CopyText(b.note, sizeof b.note, why);
    });
    trace::Line(trace::Channel::card, "sink card=" + std::to_string(w.card + 1) + " " + why);
    std::lock_guard lock(mutex_);
    auto it = watched_.find({w.state, w.card});
    if (it != watched_.end() && it->second.get() == &w) {
      retired_.push_back(std::move(it->second));
      watched_.erase(it);
    }
  }

  // Writes what the server said into the binding, if the card is still bound to this sink.
  template <typename F>
  void Publish(Watched& w, F change) {
    try {
      auto lock = w.state->Acquire();
      SinkBinding& b = lock->cards[w.card].analogSink;
      if (b.bound && BoundSinkName(b) == w.sink) change(b);
    } catch (const std::exception& e) {
      trace::Line(trace::Channel::card, std::string("sink error=") + Quoted(e.what()));
    }
  }

  // Sends the newest volume and mute asked for, one request of each kind at a time.
  void Send(Watched& w) {
    if (!context_ || !w.seen) return;
    std::optional<std::uint32_t> volume, mute;
    {
      std::lock_guard lock(mutex_);
      if (!w.sendingVolume) std::swap(volume, w.volume);
      if (!w.sendingMute) std::swap(mute, w.mute);
    }
    if (volume) {
      std::vector<std::uint32_t> next = SinkVolumes(*volume, w.sides, w.volumes);
      if (next != w.volumes) {
        pa_cvolume cv{};
        cv.channels = static_cast<std::uint8_t>(next.size());
        for (std::size_t i = 0; i < next.size(); ++i) cv.values[i] = next[i];
        if (pa_operation* o = pa_->setSinkVolumeByName(context_, w.sink.c_str(), &cv, &SinkClient::OnVolumeSet, &w)) {
          pa_->operationUnref(o);
          w.sendingVolume = true;
          w.volumes = next;
          std::lock_guard lock(mutex_);
          ++sent_.volume;
        }
      }
    }
    if (mute) {
      if (pa_operation* o =
              pa_->setSinkMuteByName(context_, w.sink.c_str(), SinkMuted(*mute) ? 1 : 0, &SinkClient::OnMuteSet, &w)) {
        pa_->operationUnref(o);
        w.sendingMute = true;
        std::lock_guard lock(mutex_);
        ++sent_.mute;
      }
    }
  }

  static void OnVolumeSet(pa_context* c, int success, void* data) { Instance().Done(c, *static_cast<Watched*>(data), success, true); }
  static void OnMuteSet(pa_context* c, int success, void* data) { Instance().Done(c, *static_cast<Watched*>(data), success, false); }

  void Done(pa_context* c, Watched& w, int success, bool volume) {
    (volume ? w.sendingVolume : w.sendingMute) = false;
    if (!success) {
      const std::string why = std::string("the sound server refused the ") + (volume ? "volume" : "mute") + ": " +
                              PulseError(*pa_, c);
      Publish(w, [&](SinkBinding& b) { CopyText(b.note, sizeof b.note, why); });
      if (!w.asking) Ask(w);  // what the sink holds answers again
    }
    Send(w);
  }

  std::mutex mutex_;  // watched_ (the map and the wanted settings), retired_, sent_, connected_
  bool connected_ = false;
  bool serverGone_ = false;  // the server failed to answer, and has not answered since
  std::map<Key, std::unique_ptr<Watched>> watched_;
  std::vector<std::unique_ptr<Watched>> retired_;
  SinkRequests sent_;

  std::once_flag startOnce_;
  const PulseLibrary* pa_ = nullptr;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_mainloop_api* api_ = nullptr;
  int bell_ = -1;
  // The loop thread's alone.
  pa_context* context_ = nullptr;
  pa_time_event* retry_ = nullptr;
};

}  // namespace

void WatchBoundSink(SharedState& state, int card, const std::string& sink) {
  SinkClient::Instance().Watch(state, card, sink, std::nullopt, std::nullopt);
}

void SetBoundSinkVolume(SharedState& state, int card, const std::string& sink, std::uint32_t word) {
  SinkClient::Instance().Watch(state, card, sink, word, std::nullopt);
}

void SetBoundSinkMute(SharedState& state, int card, const std::string& sink, std::uint32_t word) {
  SinkClient::Instance().Watch(state, card, sink, std::nullopt, word);
}

ChannelSide PulseChannelSide(int position) { return SideOf(static_cast<pa_channel_position_t>(position)); }

SinkRequests SinkRequestsSent() { return SinkClient::Instance().Sent(); }

bool BoundSinksConnected() { return SinkClient::Instance().Connected(); }

std::string BoundSinkName(const SinkBinding& binding) {
  std::string name(binding.sink, strnlen(binding.sink, sizeof binding.sink));
  return name.empty() ? kDefaultSink : name;
}

}  // namespace nuvrel::card
