/*
 * Keeps the card state in one file that each process maps, and hands out access to it under a
 * mutex stored in that same file. ForMachine finds or builds the mapping for the current runtime
 * directory, the constructor creates the file if needed and checks it, and Acquire returns a Lock
 * through which the state is reached until the Lock is destroyed. The clock and process helpers at
 * the end take no lock; NowMs reads the state, so it belongs inside a held Lock.
 */
#include "card/shared_state.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "winbase/process.h"
#include "winbase/trace.h"
#include "winbase/waits.h"
#include "winbase/windir.h"

namespace nuvrel::card {
namespace {

constexpr std::uint32_t kMagic = 0x4E564331;  // "NVC1"
// Raise this with any change of layout or meaning; a change that keeps the struct's size is not
// caught by the size checks.
constexpr std::uint32_t kVersion = 3;

std::runtime_error SysError(const std::string& what, const std::string& path) {
  return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void InitSignal(SignalSpec& s, std::uint16_t level, std::uint32_t period) {
  std::memset(&s, 0, sizeof s);
  s.kind = SignalKind::pattern;
  s.level = level;
  s.periodMs = period;
}

void Initialise(SharedCard& s) {
  std::memset(&s, 0, sizeof s);
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // The mutex lies in the mapped file, so it must work across processes; the robust attribute
  // makes a holder's death show up as EOWNERDEAD instead of blocking the next locker forever.
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&s.mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  for (int i = 0; i < kMaxCards; ++i) ResetCardRuntime(s.cards[i], i);
  s.size = sizeof(SharedCard);
  s.version = kVersion;
  s.magic = kMagic;  // last: a reader that sees the magic sees a complete state
}

}  // namespace

void ResetCardRuntime(CardRuntime& c, int index) {
  // This also drops held devices and the sink binding of the card; open control handles live in
  // SharedCard and stay.
  std::memset(&c, 0, sizeof c);
  c.outputSource[0][2] = 1;  // the right side of an ADAT route hears channel 2
  c.outputSource[1][2] = 1;
  c.inputSetup[0][1] = 1;  // both inputs monitored on the analog output, never active
  c.inputSetup[1][0] = kConnectorOptical;
  c.inputSetup[1][1] = 1;
  c.digFormat = kDigFormatConsumer;
  for (int k = 0; k < kKindsPerCard; ++k) {
    c.volume[k] = 0xFFFFFFFFu;
    // Moving levels with periods that differ per device, so meters side by side differ.
    InitSignal(c.input[k], 20000, 1700 + 230 * k + 310 * index);
    // For card index 1 and kind 2 the input period is 1700 + 460 + 310 = 2470 ms and the playback
    // period 2300 + 380 + 270 = 2950 ms.
    InitSignal(c.playback[k], 14000, 2300 + 190 * k + 270 * index);
  }
  c.cable = kConnectorOptical;
  c.cableRate = 44100;
}

SharedState& SharedState::ForMachine() {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<SharedState>>* states =
      new std::map<std::string, std::unique_ptr<SharedState>>;  // mappings live as long as the process
  std::string path = RuntimeDirectory() + "/card-state";
  std::lock_guard lock(mutex);
  auto& slot = (*states)[path];
  // If the constructor throws, the slot stays empty and the next call tries again.
  if (!slot) slot = std::make_unique<SharedState>(path);
  return *slot;
}

SharedState::SharedState(const std::string& path) : path_(path) {
  int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // Initialise a private file completely, then publish it under its name with
    // link(), which fails when another process published first.
    std::string tmp = path + ".init" + std::to_string(getpid());
    int tfd = open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (tfd < 0) throw SysError("cannot create", tmp);
    // The new file is empty, and touching mapped pages beyond a file's end raises SIGBUS, so it
    // gets its full size before mapping.
    if (ftruncate(tfd, sizeof(SharedCard)) != 0) {
      close(tfd);
      unlink(tmp.c_str());
      throw SysError("cannot size", tmp);
    }
    void* p = mmap(nullptr, sizeof(SharedCard), PROT_READ | PROT_WRITE, MAP_SHARED, tfd, 0);
    if (p == MAP_FAILED) {
      close(tfd);
      unlink(tmp.c_str());
      throw SysError("cannot map", tmp);
    }
    Initialise(*static_cast<SharedCard*>(p));
    msync(p, sizeof(SharedCard), MS_SYNC);
    munmap(p, sizeof(SharedCard));
    close(tfd);
    int linked = link(tmp.c_str(), path.c_str());
    // Saved because unlink() may overwrite errno, which SysError reads below.
    int linkErr = errno;
    unlink(tmp.c_str());
    // EEXIST means another process published first: its file is opened below and this one's copy
    // is dropped.
    if (linked != 0 && linkErr != EEXIST) {
      errno = linkErr;
      throw SysError("cannot publish", path);
    }
    fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) throw SysError("cannot open", path);
  struct stat st;
  // Checked before mapping: the file must belong to this user, give no rights to group or others,
  // and have exactly the expected size, as a shorter one could fault on access.
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0 ||
      st.st_size != static_cast<off_t>(sizeof(SharedCard))) {
    close(fd);
    throw std::runtime_error("card state " + path + " is not this build's private state file");
  }
  void* p = mmap(nullptr, sizeof(SharedCard), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) throw SysError("cannot map", path);
  mapped_ = static_cast<SharedCard*>(p);
  if (mapped_->magic != kMagic || mapped_->version != kVersion || mapped_->size != sizeof(SharedCard)) {
    // A constructor that throws gets no destructor call, so the mapping is released here.
    munmap(mapped_, sizeof(SharedCard));
    mapped_ = nullptr;
    throw std::runtime_error("card state " + path + " was written by another build");
  }
}

SharedState::~SharedState() {
  if (mapped_) munmap(mapped_, sizeof(SharedCard));
}

SharedState::Lock SharedState::Acquire() {
  return Lock(mapped_);
}

SharedState::Lock::Lock(SharedCard* s) : s_(s) {
  static SharedMutexWaits waits;
  int rc = waits.Lock(&s_->mutex);
  if (rc == ETIMEDOUT) {
    s_ = nullptr;
    trace::Line(trace::Channel::card, "lock timed-out (another process holds the card state)");
    throw LockTimeout("the card state is held by another process that does not let go (stopped?)");
  }
  // The lock is held at this point. Unlocking without pthread_mutex_consistent() would leave the
  // mutex unusable for every process.
  if (rc == EOWNERDEAD) {
    // The holder died mid-update. Every update leaves fields individually valid,
    // so the state is taken over as it stands.
    pthread_mutex_consistent(&s_->mutex);
    recovered_ = true;
    trace::Line(trace::Channel::card, "lock recovered from a process that died holding it");
  } else if (rc != 0) {
    s_ = nullptr;
    throw std::runtime_error(std::string("card state lock failed: ") + std::strerror(rc));
  }
}

SharedState::Lock::Lock(Lock&& other) noexcept : s_(other.s_), recovered_(other.recovered_) {
  // The moved-from lock must not unlock as well; its destructor skips a null pointer.
  other.s_ = nullptr;
}

SharedState::Lock::~Lock() {
  if (s_) pthread_mutex_unlock(&s_->mutex);
}

std::int64_t NowMs(const SharedCard& s) {
  if (s.manualClock) return s.clockMs;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // For example, 2 s and 345678901 ns give 2345 ms.
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::uint64_t ProcessStartTime(int pid) {
  auto info = ReadProcessInfo(pid);
  return info ? info->startTime : 0;
}

bool ProcessAlive(int pid, std::uint64_t startTime) {
  // kill() takes zero and negative values as process groups, so they must not reach it.
  if (pid <= 0) return false;
  // Only ESRCH proves the process gone; a refusal such as EPERM means it exists, and the start
  // time decides.
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
  // A zombie or a reused pid reads another start time (or none).
  auto info = ReadProcessInfo(pid);
  return info && info->startTime == startTime && info->state != 'Z';
}

}  // namespace nuvrel::card
