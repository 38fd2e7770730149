// The datagram that carries a broadcast between the programs of this system,
// and its checks. Layout, 32-bit little-endian fields:
//   0 magic "NVBC"   4 version (1)   8 length of the whole datagram
//  12 message number  16 wParam       20 payload (length - 20 bytes)
// A receiver acts only on datagrams from its own user that pass Decode.
#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "user/message_types.h"

namespace nuvrel::user::wire {

constexpr DWORD kMagic = 0x4342564E;  // "NVBC" in file order
constexpr DWORD kVersion = 1;
constexpr std::size_t kHeaderSize = 20;

struct Datagram {
  UINT msg = 0;
  DWORD wParam = 0;
  std::vector<BYTE> payload;
};

// The end-of-session request travels as WM_QUERYENDSESSION with the
// ExitWindowsEx flags in wParam and no payload.
constexpr UINT kEndSessionRequest = WM_QUERYENDSESSION;
constexpr DWORD kKnownExitFlags = 0x1F;  // EWX_ flags up to EWX_FORCEIFHUNG

std::vector<BYTE> Encode(const Datagram& datagram);

// The datagram when it may be acted on; otherwise none, and `why` (when given)
// says what was wrong with it.
std::optional<Datagram> Decode(std::span<const BYTE> bytes, uid_t sender, uid_t self, std::string* why = nullptr);

// Whether `payload` is a device broadcast record WM_DEVICECHANGE may carry; the
// reason when not.
std::optional<std::string> DeviceChangePayloadProblem(std::span<const BYTE> payload);

}  // namespace nuvrel::user::wire
