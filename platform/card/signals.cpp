/*
 * Computes the level of a signal at one millisecond or its peak over an interval, and builds the
 * checked specs that describe such signals. MakeSignal and MakePulseSignal fill a SignalSpec;
 * SignalLevel and SignalPeak branch on its kind into a cosine pattern, hashed noise, a decoded WAV
 * envelope or the sound-server recorder. WAV levels come through EnvelopeOf, whose process-wide
 * cache, guarded by a mutex, is the one piece of state kept here. A WAV file that cannot be read
 * plays as silence.
 */
#include "card/signals.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "card/audiofile.h"
#include "card/pulse_recorder.h"
#include "winbase/trace.h"

namespace nuvrel::card {
namespace {

// Per-millisecond peak magnitudes of a WAV file, read once per process and
// read again when the file changes.
struct Envelope {
  long long mtime = 0;
  long long size = 0;
  // One entry per millisecond, 0 to 32767; both sides have the same length, and a mono file fills
  // both alike.
  std::vector<std::uint16_t> left, right;
  std::string error;
};

// Reduces the file to one peak per side and millisecond. Never returns null: a failure leaves the
// vectors empty, with the reason in the error field.
std::shared_ptr<Envelope> LoadEnvelope(const std::string& path) {
  auto env = std::make_shared<Envelope>();
  // A pipe or device put at the name would block the reader.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    env->error = "no regular file";
    return env;
  }
  const AudioFileLibrary* sf = LoadAudioFileLibrary(&env->error);
  if (sf == nullptr) return env;
  SF_INFO info{};
  SNDFILE* f = sf->open(path.c_str(), SFM_READ, &info);
  if (!f) {
    env->error = sf->strerror(nullptr);
    return env;
  }
  // Below 1000 Hz the division that follows would give 0 frames per millisecond, and nothing could
  // be read.
  if (info.channels < 1 || info.samplerate < 1000) {
    env->error = "unsupported channel count or sample rate";
    sf->close(f);
    return env;
  }
  const long long framesPerMs = info.samplerate / 1000;
  std::vector<short> buf(static_cast<std::size_t>(framesPerMs * info.channels));
  for (;;) {
    sf_count_t got = sf->readShortFrames(f, buf.data(), framesPerMs);
    if (got <= 0) break;
    int l = 0, r = 0;
    for (sf_count_t i = 0; i < got; ++i) {
      // Widened to int first, because the magnitude of -32768 does not fit a short; the clamp then
      // brings 32768 down to 32767. Channels past the second are ignored.
      int a = std::abs(static_cast<int>(buf[static_cast<std::size_t>(i * info.channels)]));
      int b = info.channels > 1 ? std::abs(static_cast<int>(buf[static_cast<std::size_t>(i * info.channels + 1)])) : a;
      l = std::max(l, std::min(a, 32767));
      r = std::max(r, std::min(b, 32767));
    }
    env->left.push_back(static_cast<std::uint16_t>(l));
    env->right.push_back(static_cast<std::uint16_t>(r));
  }
  sf->close(f);
  if (env->left.empty()) env->error = "the file holds no samples";
  return env;
}

// Returns the cached envelope while time and size still match, otherwise decodes anew. Failures
// are cached too, so a bad file is not decoded and logged at every lookup. The shared pointer
// keeps an envelope alive for its caller when another thread replaces it.
std::shared_ptr<const Envelope> EnvelopeOf(const std::string& path) {
  static std::mutex mutex;
  // Never destroyed, so threads still running at process exit find it intact.
  static auto* cache = new std::map<std::string, std::shared_ptr<const Envelope>>;
  struct stat st {};
  // Kept when stat() fails: size -1 matches no existing file, so the file is tried again once it
  // appears.
  long long mtime = 0, size = -1;
  if (stat(path.c_str(), &st) == 0) {
    mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    size = st.st_size;
  }
  {
    std::lock_guard lock(mutex);
    auto& entry = (*cache)[path];
    if (entry && entry->mtime == mtime && entry->size == size) return entry;
  }
  // Decoded without holding the cache's lock: a long file must not keep other
  // threads from the envelopes they already have.
  auto env = LoadEnvelope(path);
  // Stamped with the values from before decoding: a file changed meanwhile no longer matches and
  // is read again at the next lookup.
  env->mtime = mtime;
  env->size = size;
  if (!env->error.empty())
    trace::Line(trace::Channel::card, "signal file=" + path + " error=" + env->error + " (plays silence)");
  std::lock_guard lock(mutex);
  (*cache)[path] = env;
  return env;
}

double Unit(std::uint64_t x) {
  // splitmix64: a fixed, well-mixed sequence from the time and the seed.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  // The top 53 bits fit a double exactly, so the result stays below 1.
  return static_cast<double>(x >> 11) / static_cast<double>(1ull << 53);
}

// The pattern rises and falls once per period, the right side a quarter of a
// period behind the left.
constexpr double kLeftShift = 0;
constexpr double kRightShift = M_PI / 2;

// A zeroed spec has period 0; taking 1 instead avoids a remainder by zero.
std::int64_t PatternPeriod(const SignalSpec& signal) { return signal.periodMs > 0 ? signal.periodMs : 1; }

// A raised cosine from 0 to the level. With level 20000, period 1000 and no shift, ms 0 gives 0,
// 250 gives 10000 and 500 gives 20000. Reducing ms by the period first keeps the phase small and
// precise however large the clock is.
std::int32_t PatternLevel(const SignalSpec& signal, std::int64_t ms, double shift) {
  const auto period = PatternPeriod(signal);
  const double phase = 2.0 * M_PI * static_cast<double>(ms % period) / static_cast<double>(period);
  return static_cast<std::int32_t>(std::lround(signal.level * (0.5 - 0.5 * std::cos(phase + shift))));
}

// The largest PatternLevel() of the milliseconds first..last. Within a period
// the level only rises up to the crest and then only falls, so the largest
// lies at either end or on a millisecond next to a crest inside; the pattern
// repeats with its whole period, so the first crest inside stands for all.
std::int32_t PatternPeak(const SignalSpec& signal, std::int64_t first, std::int64_t last, double shift) {
  if (first == last) return PatternLevel(signal, first, shift);
  const auto period = static_cast<double>(PatternPeriod(signal));
  std::int32_t peak = std::max(PatternLevel(signal, first, shift), PatternLevel(signal, last, shift));
  // Crests where phase + shift is an odd multiple of pi.
  double offset = std::fmod(period * (0.5 - shift / (2.0 * M_PI)), period);
  if (offset < 0) offset += period;
  // k is the first crest at or after the start: with period 1000 the offset is 500 for the left
  // shift and 250 for the right, so from ms 1200 the left gives k = 1, the crest at 1500. Its
  // neighbours are tried as well to absorb rounding.
  const double k = std::ceil((static_cast<double>(first) - offset) / period);
  for (double n = k - 1; n <= k + 1; ++n) {
    const double crest = n * period + offset;
    for (double ms : {std::floor(crest), std::ceil(crest)}) {
      const auto m = static_cast<std::int64_t>(ms);
      if (m > first && m < last) peak = std::max(peak, PatternLevel(signal, m, shift));
    }
  }
  return peak;
}

}  // namespace

// The interval excludes its start and includes its end, so consecutive calls that share a bound
// count each millisecond once. The WAV branch must scale exactly as SignalLevel does, or peak and
// level would disagree.
Stereo SignalPeak(const SignalSpec& signal, std::int64_t from, std::int64_t to, std::uint32_t seed) {
  if (from >= to) return {};
  Stereo peak;
  auto take = [&peak](Stereo l) {
    peak.left = std::max(peak.left, l.left);
    peak.right = std::max(peak.right, l.right);
  };
  switch (signal.kind) {
    case SignalKind::silence:
      return {};
    case SignalKind::pattern:
      return {PatternPeak(signal, from + 1, to, kLeftShift), PatternPeak(signal, from + 1, to, kRightShift)};
    case SignalKind::wav: {
      // The file is looked up once, not once per millisecond.
      auto env = EnvelopeOf(std::string(signal.wavPath, strnlen(signal.wavPath, sizeof signal.wavPath)));
      if (!env->error.empty() || env->left.empty()) return {};
      const auto n = static_cast<std::int64_t>(env->left.size());
      for (std::int64_t ms = from + 1; ms <= to; ++ms) {
        // The second remainder lifts a negative one: with n = 1000, ms -1 gives -1, then 999.
        const auto i = static_cast<std::size_t>(((ms % n) + n) % n);
        const double level = signal.level;
        take({static_cast<std::int32_t>(env->left[i] * level / 32767.0),
              static_cast<std::int32_t>(env->right[i] * level / 32767.0)});
      }
      return peak;
    }
    case SignalKind::pulse:
      return PulseSignalPeak(signal, from, to);
    case SignalKind::noise:
      for (std::int64_t ms = from + 1; ms <= to; ++ms) take(SignalLevel(signal, ms, seed));
      return peak;
  }
  return {};
}

Stereo SignalLevel(const SignalSpec& signal, std::int64_t ms, std::uint32_t seed) {
  const double level = signal.level;
  switch (signal.kind) {
    case SignalKind::silence:
      return {};
    case SignalKind::pattern:
      return {PatternLevel(signal, ms, kLeftShift), PatternLevel(signal, ms, kRightShift)};
    case SignalKind::noise: {
      // The seed is shifted by one to leave bit 0 free, which tells the sides apart: ms 1 with
      // seed 3 gives 1048582 for the left and 1048583 for the right.
      std::uint64_t base = (static_cast<std::uint64_t>(ms) << 20) ^ (static_cast<std::uint64_t>(seed) << 1);
      return {static_cast<std::int32_t>(level * Unit(base)), static_cast<std::int32_t>(level * Unit(base | 1))};
    }
    case SignalKind::wav: {
      // The length is bounded by the array, so a path without a terminating zero is not read past
      // its end.
      auto env = EnvelopeOf(std::string(signal.wavPath, strnlen(signal.wavPath, sizeof signal.wavPath)));
      if (!env->error.empty() || env->left.empty()) return {};
      auto n = static_cast<std::int64_t>(env->left.size());
      auto i = static_cast<std::size_t>(((ms % n) + n) % n);  // the file plays in a loop
      // The level scales the file: 32767 plays it as recorded.
      return {static_cast<std::int32_t>(env->left[i] * level / 32767.0),
              static_cast<std::int32_t>(env->right[i] * level / 32767.0)};
    }
    case SignalKind::pulse:
      return PulseSignalLevel(signal, ms);
  }
  return {};
}

// An empty result means usable. The file is opened but not decoded, so EnvelopeOf can still fail
// on it later.
std::optional<std::string> CheckWavFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::string(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
  std::string error;
  const AudioFileLibrary* sf = LoadAudioFileLibrary(&error);
  if (sf == nullptr) return error;
  SF_INFO info{};
  SNDFILE* f = sf->open(path.c_str(), SFM_READ, &info);
  if (!f) return std::string(sf->strerror(nullptr));
  sf->close(f);
  if (info.frames <= 0) return std::string("the file holds no samples");
  if (info.samplerate < 1000) return std::string("sample rate below 1000 Hz");
  return std::nullopt;
}

// The output is written only when every check has passed. The period is checked for every kind,
// even for noise, which does not use it.
bool MakeSignal(SignalKind kind, int level, int periodMs, const std::string& wavPath, SignalSpec* out,
                std::string* error) {
  SignalSpec s{};
  s.kind = kind;
  if (level < 0 || level > 32767) {
    *error = "level must be from 0 to 32767, not " + std::to_string(level);
    return false;
  }
  if (periodMs < 1 || periodMs > 600000) {
    *error = "period must be from 1 to 600000 ms, not " + std::to_string(periodMs);
    return false;
  }
  s.level = static_cast<std::uint16_t>(level);
  s.periodMs = static_cast<std::uint32_t>(periodMs);
  if (kind == SignalKind::wav) {
    // A length strictly below the array's leaves at least one zero after the copy, since the spec
    // starts zeroed.
    if (wavPath.empty() || wavPath.size() >= sizeof s.wavPath) {
      *error = "a WAV path of 1 to 255 characters is needed";
      return false;
    }
    if (auto why = CheckWavFile(wavPath)) {
      *error = wavPath + ": " + *why;
      return false;
    }
    std::memcpy(s.wavPath, wavPath.data(), wavPath.size());
  }
  *out = s;
  return true;
}

bool MakePulseSignal(const std::string& source, int left, int right, int level, SignalSpec* out, std::string* error) {
  SignalSpec s{};
  if (!MakeSignal(SignalKind::pulse, level, 1, "", &s, error)) return false;
  // The explicit length 3 keeps the zero byte in the set; a plain literal would end there and
  // forbid nothing.
  if (source.size() >= sizeof s.pulseSource || source.find_first_of(std::string("\0\n\r", 3)) != std::string::npos) {
    *error = "a source name has at most 255 characters and no line breaks";
    return false;
  }
  // Either both channels are 0 or both are from 1 to 32: left 1 with right 0 is refused.
  const bool chosen = left != 0 || right != 0;
  if (chosen && (left < 1 || right < 1 || left > kPulseMaxChannels || right > kPulseMaxChannels)) {
    *error = "channels are counted from 1 to " + std::to_string(kPulseMaxChannels);
    return false;
  }
  std::memcpy(s.pulseSource, source.data(), source.size());
  s.pulseChannels[0] = static_cast<std::uint8_t>(left);
  s.pulseChannels[1] = static_cast<std::uint8_t>(right);
  *out = s;
  return true;
}

const char* SignalKindName(SignalKind kind) {
  switch (kind) {
    case SignalKind::silence:
      return "silence";
    case SignalKind::pattern:
      return "pattern";
    case SignalKind::noise:
      return "noise";
    case SignalKind::wav:
      return "wav";
    case SignalKind::pulse:
      return "pulse";
  }
  return "?";
}

std::optional<SignalKind> ParseSignalKind(const std::string& text) {
  for (SignalKind k : {SignalKind::silence, SignalKind::pattern, SignalKind::noise, SignalKind::wav, SignalKind::pulse})
    if (text == SignalKindName(k)) return k;
  return std::nullopt;
}

}  // namespace nuvrel::card
