// The machine-wide 16-bit heap: a file in the runtime directory, mapped shared
// by every process of the emulated machine, with a robust process-shared mutex.
//
// Layout of the file: a header (the mutex, the selector table, the paragraph
// map of the data area), then the data area. A block is one selector; its
// memory is a run of 16-byte paragraphs of the data area. Selectors are handed
// out round-robin over the whole selector space, so a freed selector comes back
// only after every other one was used: a late writer holding an old 16:16
// address finds no block rather than somebody else's.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "winbase/process.h"
#include "winbase/waits.h"
#include "winbase/windir.h"
#include "wow32/wow32.h"

namespace nuvrel::wow32 {
namespace {

constexpr std::uint32_t kMagic = 0x3631574E;  // "NW16"
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kSelectorCount = 8192;  // LDT entries; index 0 is never used
constexpr std::size_t kParagraph = 16;
constexpr std::size_t kDataSize = std::size_t{4} << 20;
constexpr std::size_t kParagraphs = kDataSize / kParagraph;
constexpr DWORD kMaxBlock = 0x10000;  // one segment

enum : std::uint32_t { kFree = 0, kUsed = 1 };

struct Entry {
  std::uint32_t state;
  std::uint32_t size;
  std::uint32_t paragraph;  // first paragraph in the data area
  std::uint16_t flags;
  std::uint16_t fixCount;
  std::int32_t ownerPid;
  std::uint32_t reserved;
  std::uint64_t ownerStart;  // start time of the owner, in clock ticks since boot
};

struct Header {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint64_t layoutSize;
  pthread_mutex_t mutex;
  std::uint32_t nextIndex;  // where the search for a free selector starts
  std::uint32_t liveCount;
  Entry entries[kSelectorCount];
  std::uint64_t used[kParagraphs / 64];  // one bit per paragraph
};

constexpr std::size_t kDataOffset = (sizeof(Header) + 4095) / 4096 * 4096;
constexpr std::size_t kFileSize = kDataOffset + kDataSize;

struct Arena {
  Header* header = nullptr;
  BYTE* data = nullptr;
};

// The state of a selector entry: stored with release after every other field
// when a block comes into being, and read with acquire, so that a process
// seeing kUsed sees the entry complete (the file is shared memory).
std::uint32_t StateOf(const Entry& e) {
  return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(e.state)).load(std::memory_order_acquire);
}
void Publish(Entry& e, std::uint32_t state) {
  std::atomic_ref<std::uint32_t>(e.state).store(state, std::memory_order_release);
}

// ---- process identity ----

struct Identity {
  int pid;
  std::uint64_t start;
};

// Start time of a process; 0 when the process does not exist or has already
// ended (a zombie).
std::uint64_t ProcessStartTime(int pid) {
  auto info = ReadProcessInfo(pid);
  if (!info || info->state == 'Z' || info->state == 'X' || info->state == 'x') return 0;
  return info->startTime;
}

Identity Self() {
  static std::mutex mutex;
  static Identity cached{0, 0};
  std::lock_guard lock(mutex);
  int pid = getpid();
  if (cached.pid != pid) cached = {pid, ProcessStartTime(pid)};  // again after a fork
  return cached;
}

// ---- per-process state ----

struct ProcessState {
  std::mutex mutex;
  std::map<std::string, Arena> arenas;  // by file path; mappings stay for the life of the process
  std::string lastKey;                  // the environment that named lastArena
  Arena* lastArena = nullptr;
  int failAllocation = 0;
  std::set<DWORD> failMappings;
};

ProcessState& Process() {
  static ProcessState* state = new ProcessState;  // used from atexit handlers of other libraries too
  return *state;
}

// ---- the shared mutex ----

void RebuildParagraphMap(Header* h) {
  std::memset(h->used, 0, sizeof h->used);
  h->liveCount = 0;
  for (std::uint32_t i = 1; i < kSelectorCount; ++i) {
    Entry& e = h->entries[i];
    if (StateOf(e) != kUsed) continue;
    std::size_t count = (e.size + kParagraph - 1) / kParagraph;
    if (e.paragraph + count > kParagraphs) {  // torn entry of a holder that died
      Publish(e, kFree);
      continue;
    }
    for (std::size_t p = e.paragraph; p < e.paragraph + count; ++p) h->used[p / 64] |= std::uint64_t{1} << (p % 64);
    ++h->liveCount;
  }
}

class HeapLock {
 public:
  explicit HeapLock(Header* h) : h_(h) {
    // Waited for within a bound: a process stopped while holding the heap
    // makes the call fail, as a heap that cannot be used does.
    static SharedMutexWaits waits;
    int r = waits.Lock(&h->mutex);
    if (r == EOWNERDEAD) {
      // The holder died in the middle of a change: the selector table is written
      // last on allocation and first on release, so it is the truth; the
      // paragraph map and the count are derived from it again.
      RebuildParagraphMap(h);
      pthread_mutex_consistent(&h->mutex);
      r = 0;
    }
    locked_ = r == 0;
  }
  ~HeapLock() {
    if (locked_) pthread_mutex_unlock(&h_->mutex);
  }
  HeapLock(const HeapLock&) = delete;
  HeapLock& operator=(const HeapLock&) = delete;
  bool locked() const { return locked_; }
  void Keep() { locked_ = false; }  // leave the mutex held (tests only)

 private:
  Header* h_;
  bool locked_ = false;
};

// ---- opening the arena ----

int ReclaimLocked(Header* h);

bool OpenArena(const std::string& path, Arena& arena) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "wow32: cannot open the 16-bit heap %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid();
  if (ok && (st.st_mode & 0777) != 0600) fchmod(fd, 0600);
  // The file lock orders the first initialisation among processes starting together.
  if (ok) ok = FlockWithin(fd, LOCK_EX, FileLockWaitBound()) == 0;
  if (ok && fstat(fd, &st) == 0 && st.st_size == 0) ok = ftruncate(fd, static_cast<off_t>(kFileSize)) == 0;
  if (ok && fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) != kFileSize) ok = false;
  void* base = MAP_FAILED;
  if (ok) base = mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (base == MAP_FAILED) {
    std::fprintf(stderr, "wow32: the 16-bit heap %s cannot be used\n", path.c_str());
    close(fd);
    return false;
  }
  auto* h = static_cast<Header*>(base);
  std::atomic_ref<std::uint32_t> magic(h->magic);
  if (magic.load(std::memory_order_acquire) == 0) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&h->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    h->version = kVersion;
    h->layoutSize = kFileSize;
    h->nextIndex = 1;
    magic.store(kMagic, std::memory_order_release);  // last: a complete header
  }
  flock(fd, LOCK_UN);
  close(fd);
  if (magic.load(std::memory_order_acquire) != kMagic || h->version != kVersion || h->layoutSize != kFileSize) {
    std::fprintf(stderr, "wow32: the 16-bit heap %s has another layout\n", path.c_str());
    munmap(base, kFileSize);
    return false;
  }
  arena.header = h;
  arena.data = static_cast<BYTE*>(base) + kDataOffset;
  HeapLock lock(h);
  if (lock.locked()) ReclaimLocked(h);
  return true;
}

// What names the machine's runtime folder, when the environment alone does
// (an absolute WINDIR); empty otherwise.
std::string MachineKey() {
  const char* win = std::getenv("WINDIR");
  if (win == nullptr || *win != '/') return {};
  std::string key = win;
  for (const char* name : {"NUVREL_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
    key += '\n';
    if (const char* v = std::getenv(name)) key += v;
  }
  return key;
}

// The arena of the current machine (WINDIR may change between tests). Its
// mapping stays for the process's life, so while the environment names the
// same machine the arena is the one found last time: a meter window reads
// blocks many times a second, and finding the folder costs several file
// system calls.
Arena* CurrentArena() {
  ProcessState& ps = Process();
  std::string key = MachineKey();
  {
    std::lock_guard lock(ps.mutex);
    if (!key.empty() && key == ps.lastKey) return ps.lastArena;
  }
  std::string path;
  try {
    path = RuntimeDirectory() + "/heap16";
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wow32: %s\n", e.what());
    return nullptr;
  }
  std::lock_guard lock(ps.mutex);
  auto it = ps.arenas.find(path);
  if (it == ps.arenas.end()) {
    Arena arena;
    if (!OpenArena(path, arena)) return nullptr;
    it = ps.arenas.emplace(path, arena).first;
  }
  ps.lastKey = key;
  ps.lastArena = &it->second;
  return &it->second;
}

// ---- blocks ----

constexpr WORD SelectorOf(std::uint32_t index) {
  return static_cast<WORD>((index << 3) | 7);
}

// The live entry a 16:16 address names, or nullptr.
Entry* Lookup(Header* h, DWORD vp) {
  WORD selector = HIWORD(vp);
  if ((selector & 7) != 7) return nullptr;
  std::uint32_t index = selector >> 3;
  if (index == 0 || index >= kSelectorCount) return nullptr;
  Entry* e = &h->entries[index];
  return StateOf(*e) == kUsed ? e : nullptr;
}

// Whether [offset, offset + size) lies inside the block; the start must be inside.
bool InBlock(const Entry* e, std::size_t offset, std::size_t size) {
  return offset < e->size && size <= e->size - offset;
}

void MarkParagraphs(Header* h, std::size_t first, std::size_t count, bool used) {
  for (std::size_t p = first; p < first + count; ++p) {
    std::uint64_t bit = std::uint64_t{1} << (p % 64);
    if (used)
      h->used[p / 64] |= bit;
    else
      h->used[p / 64] &= ~bit;
  }
}

// First run of `count` free paragraphs, or kParagraphs when there is none.
std::size_t FindParagraphs(const Header* h, std::size_t count) {
  std::size_t run = 0;
  for (std::size_t p = 0; p < kParagraphs; ++p) {
    if (run == 0 && p % 64 == 0 && h->used[p / 64] == ~std::uint64_t{0}) {
      p += 63;
      continue;
    }
    if (h->used[p / 64] & (std::uint64_t{1} << (p % 64))) {
      run = 0;
    } else if (++run == count) {
      return p + 1 - count;
    }
  }
  return kParagraphs;
}

std::uint32_t FindSelector(Header* h) {
  std::uint32_t index = h->nextIndex;
  for (std::uint32_t tries = 0; tries < kSelectorCount - 1; ++tries) {
    if (index == 0 || index >= kSelectorCount) index = 1;
    if (StateOf(h->entries[index]) == kFree) return index;
    ++index;
  }
  return 0;
}

void FreeLocked(Header* h, Entry* e) {
  Publish(*e, kFree);  // first, so that a holder dying here leaves a consistent table
  MarkParagraphs(h, e->paragraph, (e->size + kParagraph - 1) / kParagraph, false);
  if (h->liveCount > 0) --h->liveCount;
}

int ReclaimLocked(Header* h) {
  std::map<std::pair<int, std::uint64_t>, bool> alive;
  int freed = 0;
  // The table is kept consistent under the lock (a dead holder's table is
  // rebuilt), so the scan ends at the last live entry instead of touching
  // every page of the table in every process that attaches.
  std::uint32_t live = h->liveCount;
  for (std::uint32_t i = 1; i < kSelectorCount && live > 0; ++i) {
    Entry& e = h->entries[i];
    if (StateOf(e) != kUsed) continue;
    --live;
    auto key = std::make_pair(static_cast<int>(e.ownerPid), e.ownerStart);
    auto it = alive.find(key);
    if (it == alive.end()) it = alive.emplace(key, ProcessStartTime(key.first) == key.second).first;
    if (!it->second) {
      FreeLocked(h, &e);
      ++freed;
    }
  }
  return freed;
}

DWORD AllocLocked(Header* h, WORD flags, DWORD size, WORD* phMem) {
  std::size_t count = (size + kParagraph - 1) / kParagraph;
  std::uint32_t index = FindSelector(h);
  std::size_t first = index ? FindParagraphs(h, count) : kParagraphs;
  if (index == 0 || first == kParagraphs) return 0;
  MarkParagraphs(h, first, count, true);
  Identity self = Self();
  Entry& e = h->entries[index];
  e.size = size;
  e.paragraph = static_cast<std::uint32_t>(first);
  e.flags = flags;
  e.fixCount = 0;
  e.ownerPid = self.pid;
  e.ownerStart = self.start;
  Publish(e, kUsed);  // last: the entry exists only once it is complete
  ++h->liveCount;
  h->nextIndex = index + 1;
  BYTE* data = reinterpret_cast<BYTE*>(h) + kDataOffset + first * kParagraph;
  if (flags & GMEM_ZEROINIT) std::memset(data, 0, count * kParagraph);
  if (phMem) *phMem = SelectorOf(index);
  return MAKELONG(0, SelectorOf(index));
}

bool MappingFails(DWORD vp) {
  ProcessState& ps = Process();
  std::lock_guard lock(ps.mutex);
  return ps.failMappings.count(vp) != 0;
}

LPVOID Map(DWORD vp, DWORD size, BOOL protectedMode, bool fix) {
  if (!protectedMode || MappingFails(vp)) return nullptr;
  Arena* arena = CurrentArena();
  if (!arena) return nullptr;
  HeapLock lock(arena->header);
  if (!lock.locked()) return nullptr;
  Entry* e = Lookup(arena->header, vp);
  if (!e || !InBlock(e, LOWORD(vp), size)) return nullptr;
  if (fix && e->fixCount < 0xFFFF) ++e->fixCount;
  return arena->data + e->paragraph * kParagraph + LOWORD(vp);
}

bool Copy(DWORD vp, std::size_t offset, BYTE* out, const BYTE* in, std::size_t size) {
  Arena* arena = CurrentArena();
  if (!arena) return false;
  HeapLock lock(arena->header);
  if (!lock.locked()) return false;
  Entry* e = Lookup(arena->header, vp);
  std::size_t start = LOWORD(vp) + offset;
  if (!e || offset > kMaxBlock || !InBlock(e, start, size)) return false;
  BYTE* block = arena->data + e->paragraph * kParagraph + start;
  if (in)
    std::memcpy(block, in, size);
  else
    std::memcpy(out, block, size);
  return true;
}

}  // namespace

bool WriteBlock(DWORD vp, std::size_t offset, std::span<const BYTE> bytes) {
  return Copy(vp, offset, nullptr, bytes.data(), bytes.size());
}

bool ReadBlock(DWORD vp, std::size_t offset, std::span<BYTE> bytes) {
  return Copy(vp, offset, bytes.data(), nullptr, bytes.size());
}

DWORD BlockSize(DWORD vp) {
  Arena* arena = CurrentArena();
  if (!arena) return 0;
  HeapLock lock(arena->header);
  if (!lock.locked()) return 0;
  Entry* e = Lookup(arena->header, vp);
  return e ? e->size : 0;
}

int ReclaimDeadProcesses() {
  Arena* arena = CurrentArena();
  if (!arena) return 0;
  HeapLock lock(arena->header);
  return lock.locked() ? ReclaimLocked(arena->header) : 0;
}

int LiveBlockCount() {
  Arena* arena = CurrentArena();
  if (!arena) return 0;
  HeapLock lock(arena->header);
  return lock.locked() ? static_cast<int>(arena->header->liveCount) : 0;
}

namespace testing {

void FailNthAllocation(int n) {
  ProcessState& ps = Process();
  std::lock_guard lock(ps.mutex);
  ps.failAllocation = n > 0 ? n : 0;
}

void FailMapping(DWORD vp) {
  ProcessState& ps = Process();
  std::lock_guard lock(ps.mutex);
  ps.failMappings.insert(vp);
}

void ClearFailures() {
  ProcessState& ps = Process();
  std::lock_guard lock(ps.mutex);
  ps.failAllocation = 0;
  ps.failMappings.clear();
}

void HoldHeapLockForever() {
  Arena* arena = CurrentArena();
  if (!arena) return;
  HeapLock lock(arena->header);
  lock.Keep();
}

void SetBlockOwner(DWORD vp, int pid, unsigned long long startTime) {
  Arena* arena = CurrentArena();
  if (!arena) return;
  HeapLock lock(arena->header);
  if (Entry* e = Lookup(arena->header, vp)) {
    e->ownerPid = pid;
    e->ownerStart = startTime;
  }
}

}  // namespace testing
}  // namespace nuvrel::wow32

using namespace nuvrel::wow32;

DWORD WOWGlobalAllocLock16(WORD flags, DWORD size, WORD* phMem) {
  if (phMem) *phMem = 0;
  {
    ProcessState& ps = Process();
    std::lock_guard lock(ps.mutex);
    if (ps.failAllocation > 0 && --ps.failAllocation == 0) return 0;
  }
  if (size == 0 || size > kMaxBlock) return 0;
  Arena* arena = CurrentArena();
  if (!arena) return 0;
  HeapLock lock(arena->header);
  if (!lock.locked()) return 0;
  DWORD vp = AllocLocked(arena->header, flags, size, phMem);
  if (vp == 0 && ReclaimLocked(arena->header) > 0) vp = AllocLocked(arena->header, flags, size, phMem);
  return vp;
}

LPVOID WOWGetVDMPointer(DWORD vp, DWORD size, BOOL protectedMode) {
  return Map(vp, size, protectedMode, false);
}

LPVOID WOWGetVDMPointerFix(DWORD vp, DWORD size, BOOL protectedMode) {
  return Map(vp, size, protectedMode, true);
}

void WOWGetVDMPointerUnfix(DWORD vp) {
  Arena* arena = CurrentArena();
  if (!arena) return;
  HeapLock lock(arena->header);
  if (!lock.locked()) return;
  if (Entry* e = Lookup(arena->header, vp); e && e->fixCount > 0) --e->fixCount;
}

WORD WOWGlobalUnlockFree16(DWORD vp) {
  Arena* arena = CurrentArena();
  if (!arena) return HIWORD(vp);
  HeapLock lock(arena->header);
  if (!lock.locked()) return HIWORD(vp);
  Entry* e = Lookup(arena->header, vp);
  if (!e) return HIWORD(vp);
  FreeLocked(arena->header, e);
  return 0;
}
