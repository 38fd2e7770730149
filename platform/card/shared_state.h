// Everything a running card has, shared by every process of this machine that
// loads the driver (managers, rundll, zentam-card): routes, volumes, mutes,
// formats, monitoring, the digital input's cable and rate, devices held by
// applications, signals, peak measuring and the open control handles. It lives
// in a file under RuntimeDirectory() (mode 0600) mapped into each process, and
// is guarded by a process-shared robust mutex, so a process killed while it
// holds the lock does not stop the others; one stopped while it holds it
// makes the others' calls fail after a bounded wait.
//
// The layout is plain data of fixed size; the magic and version fields keep a
// process of another build from reading it wrongly.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "card/codes.h"

namespace nuvrel::card {

enum class SignalKind : std::uint8_t { silence = 0, pattern = 1, noise = 2, wav = 3, pulse = 4 };

struct SignalSpec {
  SignalKind kind;
  std::uint16_t level;     // peak magnitude of the signal, 0 to 32767
  std::uint32_t periodMs;  // pattern: time of one rise and fall
  char wavPath[256];       // wav: native path of the file
  char pulseSource[256];          // pulse: the sound server's source; empty: the default output's monitor
  std::uint8_t pulseChannels[2];  // pulse: the source's channels heard left and right (from 1); 0: the first two
};

// The analog output standing for a sound-server sink (pulse_sink.h).
struct SinkBinding {
  std::uint8_t bound;
  char sink[256];         // the sink's name; empty: the default sink
  std::uint8_t known;     // volume and mute below are the sink's, as last heard from the server
  std::uint32_t volume;   // as a volume word
  std::uint32_t mute;     // as a mute pair
  char note[160];         // why the binding ended, or why the sink is not heard now; empty otherwise
};

struct CardRuntime {
  std::uint8_t outputSource[2][4];  // analog, digital output: Source, AdatLeft, AdatRight, unused
  std::uint8_t inputSetup[2][4];    // analog, digital input: Connector, MonitorTarget, MonitorWhen, reserved
  std::uint32_t digFormat;
  std::uint32_t volume[kKindsPerCard];  // per wave-out device: left low word, right high word
  std::uint32_t mute[kKindsPerCard];    // per wave-out device: mute pair
  std::uint8_t cable;                   // connector the digital input cable is plugged into, 0 = none
  std::uint32_t cableRate;              // sample rate of the signal on that cable
  std::uint8_t held[2][kKindsPerCard];  // [direction][kind]: an application plays or records on it
  SignalSpec input[kKindsPerCard];      // what reaches each physical input
  SignalSpec playback[kKindsPerCard];   // what applications play on each wave-out device
  SinkBinding analogSink;
};

constexpr int kMaxHandles = 256;

struct HandleSlot {
  std::uint32_t generation;  // counts the slot's uses, so a stale handle value is recognised
  std::int32_t pid;          // owner process, 0 = free slot
  std::uint64_t pidStart;    // owner's start time, which tells a reused pid apart
  std::uint8_t direction;
  std::uint8_t card;
  std::uint8_t kind;
  std::uint8_t peakOn;      // peak measuring started through this handle
  std::int64_t lastReadMs;  // end of the interval the last peak read covered
};

// Test faults of the configuration entry.
enum class EntryFault : std::uint8_t { none = 0, hang = 1, crash = 2 };
struct EntryFaults {
  std::uint32_t delayMs;
  EntryFault mode;
  char verb[24];  // empty: every verb
};

struct SharedCard {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint32_t size;
  pthread_mutex_t mutex;
  std::uint8_t manualClock;  // the clock stands at clockMs until moved (tests)
  std::int64_t clockMs;
  CardRuntime cards[kMaxCards];
  HandleSlot handles[kMaxHandles];
  EntryFaults faults;
};

// Resets a card's runtime to how the hardware comes up.
void ResetCardRuntime(CardRuntime& card, int index);

class SharedState {
 public:
  // The state of the machine of the current Windows directory, created on first use.
  static SharedState& ForMachine();

  // Maps the state file at `path`, creating and initialising it when missing.
  // Throws std::runtime_error when it cannot, or when the file belongs to another build.
  explicit SharedState(const std::string& path);
  ~SharedState();
  SharedState(const SharedState&) = delete;
  SharedState& operator=(const SharedState&) = delete;

  // The lock could not be had within LockWaitBound(): another process holds
  // it and does not go on (stopped). The call fails as it would for any
  // other reason.
  class LockTimeout : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  class Lock {
   public:
    // Throws LockTimeout, or std::runtime_error when the lock is broken.
    explicit Lock(SharedCard* s);
    ~Lock();
    Lock(Lock&& other) noexcept;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    SharedCard* operator->() const { return s_; }
    SharedCard& operator*() const { return *s_; }
    // The previous holder died while holding the lock; the state was taken over as it was.
    bool Recovered() const { return recovered_; }

   private:
    SharedCard* s_;
    bool recovered_ = false;
  };
  Lock Acquire();

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  SharedCard* mapped_ = nullptr;
};

// The driver's clock in milliseconds: the test clock when set, else the
// system's monotonic clock (one time base for every process of the machine).
std::int64_t NowMs(const SharedCard& s);

// Process identity that survives pid reuse: the start time from /proc.
std::uint64_t ProcessStartTime(int pid);
bool ProcessAlive(int pid, std::uint64_t startTime);

}  // namespace nuvrel::card
