#include "card/pulse_sink.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "card/pulse_client.h"
#include "card/pulse_library.h"
#include "card/sink_volume.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::card {
namespace {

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

class SinkClient final : public PulseClient::Owner {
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
    client_.Wake();
  }

  SinkRequests Sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  // Connected, and taking settings: a server that was away has been answering since.
  bool Connected() {
    std::lock_guard lock(mutex_);
    return client_.IsConnected() && !serverGone_;
  }

 private:
  using Key = std::pair<SharedState*, int>;

  // The loop's view of what is watched; retired entries are let go once nothing of theirs is pending.
  std::vector<Watched*> All() {
    std::lock_guard lock(mutex_);
    std::vector<Watched*> all;
    for (auto& [key, w] : watched_) all.push_back(w.get());
    for (auto it = retired_.begin(); it != retired_.end();) {
      if ((*it)->asking) {
        Pa().operationCancel((*it)->asking);
        Pa().operationUnref((*it)->asking);
        (*it)->asking = nullptr;
      }
      if (!(*it)->sendingVolume && !(*it)->sendingMute)
        it = retired_.erase(it);
      else
        ++it;
    }
    return all;
  }

  const PulseLibrary& Pa() const { return client_.Library(); }
  pa_context* Context() const { return client_.Context(); }

  void Reconcile() override {
    if (!client_.Ensure()) return;
    for (Watched* w : All()) {
      if (!w->seen && !w->asking) Ask(*w);
      Send(*w);
    }
  }

  void Connected(pa_context* c) override {
    {
      std::lock_guard lock(mutex_);
      serverGone_ = false;
    }
    Pa().contextSetSubscribeCallback(c, &SinkClient::OnEvent, this);
    if (pa_operation* o = Pa().contextSubscribe(
            c, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER), nullptr,
            nullptr))
      Pa().operationUnref(o);
    trace::Line(trace::Channel::card, "sink connected");
    Reconcile();
  }

  void LoopFailed(const std::string& why) override {
    trace::Line(trace::Channel::card, "sink error=" + Quoted(why));
  }

  // The server cannot be reached: the card's own volume and mute answer until it can.
  void Lost(const std::string& reason, bool) override {
    const std::string why = "the sound server does not answer (" + reason + "); the card's own volume and mute apply";
    {
      std::lock_guard lock(mutex_);
      serverGone_ = true;
      for (auto& [key, w] : watched_) {
        w->volume.reset();
        w->mute.reset();
      }
    }
    for (Watched* w : All()) {
      w->seen = false;
      w->index = PA_INVALID_INDEX;
      if (w->asking) {  // its answer goes with the context, which is let go right after this
        Pa().operationCancel(w->asking);
        Pa().operationUnref(w->asking);
        w->asking = nullptr;
      }
      w->sendingVolume = w->sendingMute = false;
      Publish(*w, [&](SinkBinding& b) {
        b.known = 0;
        CopyText(b.note, sizeof b.note, why);
      });
    }
    trace::Line(trace::Channel::card, "sink error=" + Quoted(why) + " (retrying)");
    client_.RetryLater();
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
    w.asking = Pa().getSinkInfoByName(Context(), w.sink.c_str(), &SinkClient::OnSinkInfo, &w);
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
      r.Pa().operationUnref(w.asking);
      w.asking = nullptr;
    }
    if (eol < 0) {
      const std::string why = r.Pa().contextErrno(c) == PA_ERR_NOENTITY
                                  ? "the sound server has no sink " + Quoted(w.sink) + " now"
                                  : "the sound server cannot tell about sink " + Quoted(w.sink) + ": " +
                                        PulseError(r.Pa(), c);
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
    if (!client_.IsConnected() || !w.seen) return;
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
        if (pa_operation* o = Pa().setSinkVolumeByName(Context(), w.sink.c_str(), &cv, &SinkClient::OnVolumeSet, &w)) {
          Pa().operationUnref(o);
          w.sendingVolume = true;
          w.volumes = next;
          std::lock_guard lock(mutex_);
          ++sent_.volume;
        }
      }
    }
    if (mute) {
      if (pa_operation* o =
              Pa().setSinkMuteByName(Context(), w.sink.c_str(), SinkMuted(*mute) ? 1 : 0, &SinkClient::OnMuteSet, &w)) {
        Pa().operationUnref(o);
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
                              PulseError(Pa(), c);
      Publish(w, [&](SinkBinding& b) { CopyText(b.note, sizeof b.note, why); });
      if (!w.asking) Ask(w);  // what the sink holds answers again
    }
    Send(w);
  }

  std::mutex mutex_;  // watched_ (the map and the wanted settings), retired_, sent_, serverGone_
  bool serverGone_ = false;  // the server failed to answer, and has not answered since
  std::map<Key, std::unique_ptr<Watched>> watched_;
  std::vector<std::unique_ptr<Watched>> retired_;
  SinkRequests sent_;

  PulseClient client_{*this, "card sinks"};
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
