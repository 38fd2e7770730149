// The meters as the I/O windows drive them: every meter of a window gets a new
// level 10 times a second and a tick 25 times a second. One simulated second
// of that, with a repeatable programme-like signal, for the benchmarks.
#pragma once

#include <time.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "manager/components/levelmeter.h"
#include "vcl/form.h"

namespace nuvrel::components::bench {

// A meter on `parent` as every window configures it: 40 segments, 1 red,
// 12 orange, 40 ms ticks, a 3 s hold, no timer of its own.
inline TLevelMeter* NewWindowMeter(vcl::TForm* parent, int left = 0, int top = 0) {
  auto* m = new TLevelMeter(parent);
  m->SetLeft(left);
  m->SetTop(top);
  m->SetHeight(163);
  m->SetLumiHeight(5);
  m->SetNumLumisRed(1);
  m->SetNumLumisOrange(12);
  m->SetTimerInterval(40);
  m->SetLevelMaxHold(3000);
  m->SetParent(parent);
  return m;
}

// A form with `count` meters, 34 to a row.
inline std::vector<TLevelMeter*> AddMeters(vcl::TForm* form, int count) {
  std::vector<TLevelMeter*> meters;
  for (int i = 0; i < count; ++i) meters.push_back(NewWindowMeter(form, 8 + (i % 34) * 22, 8 + (i / 34) * 170));
  return meters;
}

// CPU time of the whole process, in seconds.
inline double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline int Changes(const std::vector<bool>& a, const std::vector<bool>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

class MeterLoad {
 public:
  explicit MeterLoad(std::vector<TLevelMeter*> meters) : meters_(std::move(meters)) {}

  // One simulated second: levels at every 100 ms, ticks at every 40 ms, in
  // time order. `after_round` runs after each round of levels or ticks (no
  // segment switches twice within one): in the program each round is a
  // message of its own, and the presentation paints between them.
  template <typename R>
  void Second(R&& after_round) {
    for (int ms = 0; ms < 1000; ms += 20) {
      if (ms % 100 == 0) {
        for (std::size_t i = 0; i < meters_.size(); ++i) meters_[i]->SetLevel(NextLevel(i));
        ++round_;
        after_round();
      }
      if (ms % 40 == 0) {
        for (TLevelMeter* m : meters_) m->WMMeterTick(tick_);
        after_round();
      }
    }
  }
  void Second() {
    Second([] {});
  }

  // The segment state changes of one simulated second; `after_round` as in Second().
  template <typename R>
  int CountedSecond(R&& after_round) {
    int changes = 0;
    std::vector<bool> before = Snapshot();
    Second([&] {
      std::vector<bool> now = Snapshot();
      changes += Changes(before, now);
      before = std::move(now);
      after_round();
    });
    return changes;
  }

  // Segments lit now, over all meters.
  std::vector<bool> Snapshot() const {
    std::vector<bool> lit;
    for (TLevelMeter* m : meters_)
      for (int i = 0; i < m->LumiCount(); ++i) lit.push_back(m->Lumi(i)->On());
    return lit;
  }

 private:
  // Programme-like: a slow envelope per channel with fast noise on top.
  int NextLevel(std::size_t channel) {
    seed_ = seed_ * 1664525u + 1013904223u;
    double noise = 0.35 + 0.65 * static_cast<double>(seed_ >> 8) / static_cast<double>(1u << 24);
    double envelope = 0.5 + 0.5 * std::sin(0.21 * round_ + 0.7 * static_cast<double>(channel));
    return static_cast<int>(32767 * envelope * envelope * noise);
  }

  std::vector<TLevelMeter*> meters_;
  vcl::TMessage tick_{MeterTick, 0, 0, 0};
  std::uint32_t seed_ = 12345;
  int round_ = 0;
};

}  // namespace nuvrel::components::bench
