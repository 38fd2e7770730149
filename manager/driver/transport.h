// The driver's configuration entry: requests that cannot travel as driver
// messages (the start-up states, reading and writing the configuration) are
// handed to `DriverConfig` of the driver module, which runs as a separate
// task through rundll.exe. The data travel in 16-bit shared memory whose
// 16:16 addresses are written into the command tail; a second block carries
// the done flag the driver sets when it has finished.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "winbase/wintypes.h"

namespace nuvrel::manager {

// Codes of the verbs; private numbers of this interface, never driver messages.
constexpr std::uint32_t kGetStates = 0x4001;          // 20 bytes, StateBlock
constexpr std::uint32_t kReconfigurable = 0x4002;     // 4 bytes
constexpr std::uint32_t kGetConfig = 0x4003;          // 832 bytes, ConfigBlock
constexpr std::uint32_t kSetConfig = 0x4004;          // 832 bytes, ConfigBlock
constexpr std::uint32_t kSetConfigOnTheFly = 0x4005;  // 48 bytes, OnTheFlyConfig

// The verb of a code, or nullptr for a code without verb.
const char* ConfigVerb(std::uint32_t code);

// "Nuvrel.DRV,DriverConfig <verb> $<data address> #<flag address>", each
// address as exactly 8 upper-case hexadecimal digits.
std::string ConfigCommandTail(const char* verb, DWORD dataAddress, DWORD flagAddress);

// How long a hand-over may take before it counts as failed. The driver answers
// in milliseconds; the bound only guards against a configuration task that hangs.
constexpr std::chrono::milliseconds kConfigWaitLimit{15000};
void SetConfigWaitLimitForTesting(std::chrono::milliseconds limit);

// How a hand-over ended.
enum class ConfigOutcome {
  handled,        // the driver set its done flag
  noMemory,       // a 16-bit block could not be had; nothing was started
  noVerb,         // the code has no verb; nothing was started
  notStarted,     // rundll.exe could not be started
  taskEnded,      // the configuration task ended without setting the flag
  timedOut,       // the wait limit passed; the task was ended
  sessionEnding,  // the session is about to end; the task was ended
};
const char* ConfigOutcomeName(ConfigOutcome outcome);

// The hand-over itself, telling how it ended; CallDriverConfig is this with
// non-zero for `handled`.
ConfigOutcome HandOverDriverConfig(std::uint32_t code, void* buffer, std::size_t size);

// Hands `buffer` (`size` bytes, the data size of the verb) to the driver with
// the verb of `code` and copies the driver's answer back. Non-zero when the
// driver has handled the request; 0 when memory could not be had, the code has
// no verb, rundll.exe could not be started, the task ended without setting its
// done flag, the wait limit passed, or the end of the session came (a signal or
// a forced request: the task is ended then, without waiting for the limit). On
// 0 the buffer keeps its content.
// Blocks the calling (user-interface) thread for the whole hand-over.
int CallDriverConfig(std::uint32_t code, void* buffer, std::size_t size);

}  // namespace nuvrel::manager
