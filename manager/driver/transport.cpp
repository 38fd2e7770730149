#include "manager/driver/transport.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "shell/execute.h"
#include "user/session.h"
#include "winbase/trace.h"
#include "wow32/wow32.h"

namespace nuvrel::manager {
namespace {

std::chrono::milliseconds waitLimit = kConfigWaitLimit;

constexpr WORD kFixedZeroInit = 0x40;
constexpr INT kShowDefault = 10;  // SW_SHOWDEFAULT

struct Block {
  DWORD address = 0;
  void* flat = nullptr;
  std::size_t size = 0;
};

Block Allocate(std::size_t size) {
  Block b;
  WORD handle = 0;
  b.address = WOWGlobalAllocLock16(kFixedZeroInit, static_cast<DWORD>(size), &handle);
  b.size = size;
  if (b.address != 0) b.flat = WOWGetVDMPointer(b.address, static_cast<DWORD>(size), TRUE);
  return b;
}

void Release(Block& b) {
  if (b.address != 0) WOWGlobalUnlockFree16(b.address);
  b = Block{};
}

std::uint32_t ReadFlag(const Block& flag) {
  // The driver's task writes the flag from another process after the data.
  return std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(flag.flat)).load(std::memory_order_acquire);
}

// Ends the task, so that it can no longer write into the blocks that are
// released next; what it finished before that still counts.
ConfigOutcome EndTask(const Block& flag, HANDLE process, ConfigOutcome otherwise) {
  TerminateProcess(process, 1);
  WaitForSingleObject(process, INFINITE);
  return ReadFlag(flag) != 0 ? ConfigOutcome::handled : otherwise;
}

// Looks at the done flag every millisecond. The pause between two looks is a
// wait for the task's end, so a task that sets the flag and ends is seen at
// once, and one that ended without setting it ends the wait at once. The task
// is ended when the limit passes, and as soon as the session is about to end:
// the program then has only a short time left, and this wait handles no
// messages, so it looks for that itself.
ConfigOutcome WaitForDone(const Block& flag, HANDLE process) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (ReadFlag(flag) != 0) return ConfigOutcome::handled;
    if (WaitForSingleObject(process, 1) == WAIT_OBJECT_0)
      return ReadFlag(flag) != 0 ? ConfigOutcome::handled : ConfigOutcome::taskEnded;
    if (user::EndOfSessionComing()) return EndTask(flag, process, ConfigOutcome::sessionEnding);
    if (std::chrono::steady_clock::now() - start >= waitLimit) return EndTask(flag, process, ConfigOutcome::timedOut);
  }
}

ConfigOutcome Run(const char* verb, const Block& data, const Block& flag) {
  if (verb == nullptr) return ConfigOutcome::noVerb;
  std::string tail = ConfigCommandTail(verb, data.address, flag.address);
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = "rundll.exe";
  info.lpParameters = tail.c_str();
  info.lpDirectory = "";
  info.nShow = kShowDefault;
  if (!ShellExecuteExA(&info) || reinterpret_cast<std::intptr_t>(info.hInstApp) <= 32 || info.hProcess == nullptr)
    return ConfigOutcome::notStarted;
  ConfigOutcome outcome = WaitForDone(flag, info.hProcess);
  CloseHandle(info.hProcess);
  return outcome;
}

}  // namespace

const char* ConfigVerb(std::uint32_t code) {
  switch (code) {
    case kGetStates: return "getstates";
    case kReconfigurable: return "reconfigurable";
    case kGetConfig: return "getconfig";
    case kSetConfig: return "setconfig";
    case kSetConfigOnTheFly: return "setconfig_onthefly";
    default: return nullptr;
  }
}

std::string ConfigCommandTail(const char* verb, DWORD dataAddress, DWORD flagAddress) {
  char addresses[32];
  std::snprintf(addresses, sizeof addresses, " $%08X #%08X", static_cast<unsigned>(dataAddress),
                static_cast<unsigned>(flagAddress));
  return std::string("Nuvrel.DRV,DriverConfig ") + verb + addresses;
}

void SetConfigWaitLimitForTesting(std::chrono::milliseconds limit) { waitLimit = limit; }

const char* ConfigOutcomeName(ConfigOutcome outcome) {
  switch (outcome) {
    case ConfigOutcome::handled: return "handled";
    case ConfigOutcome::noMemory: return "no-memory";
    case ConfigOutcome::noVerb: return "no-verb";
    case ConfigOutcome::notStarted: return "not-started";
    case ConfigOutcome::taskEnded: return "task-ended";
    case ConfigOutcome::timedOut: return "timed-out";
    case ConfigOutcome::sessionEnding: return "session-ending";
  }
  return "?";
}

ConfigOutcome HandOverDriverConfig(std::uint32_t code, void* buffer, std::size_t size) {
  auto start = std::chrono::steady_clock::now();
  const char* verb = ConfigVerb(code);
  ConfigOutcome outcome = ConfigOutcome::noMemory;
  Block flag = Allocate(4);
  Block data;
  if (flag.flat != nullptr) data = Allocate(size);
  if (flag.flat != nullptr && data.flat != nullptr) {
    std::memcpy(data.flat, buffer, size);
    outcome = Run(verb, data, flag);
    // Only a handled request changes the caller's buffer; a failed one leaves it as it was.
    if (outcome == ConfigOutcome::handled) std::memcpy(buffer, data.flat, size);
  }
  Release(data);
  Release(flag);

  if (trace::On(trace::Channel::transport)) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    char line[192];
    std::snprintf(line, sizeof line, "CallDriverConfig code=0x%04X verb=%s size=%zu result=%s duration_ms=%lld",
                  static_cast<unsigned>(code), verb ? verb : "(none)", size, ConfigOutcomeName(outcome),
                  static_cast<long long>(ms.count()));
    trace::Line(trace::Channel::transport, line);
  }
  return outcome;
}

int CallDriverConfig(std::uint32_t code, void* buffer, std::size_t size) {
  return HandOverDriverConfig(code, buffer, size) == ConfigOutcome::handled ? 1 : 0;
}

}  // namespace nuvrel::manager
