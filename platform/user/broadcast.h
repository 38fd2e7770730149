// Broadcasts to every program of this system.
//
// All programs that share one emulated machine (one RuntimeDirectory()) reach
// each other through Unix datagram sockets in RuntimeDirectory()/broadcast
// (folder 0700, one socket 0600 per listening process, named <pid>.sock). A
// listening process has a listener thread that takes datagrams only from the
// same user, checks their header and lets through only the messages below; it
// then hands them to the user-interface thread that started listening, which
// sends them to each of its process's top-level windows, lParam pointing at a
// copy of the payload. Anything malformed or foreign is dropped unread.
//
// Messages that travel:
// - WM_DEVICECHANGE, wParam the event (DBT_DEVICEQUERYREMOVE, ...), payload a
//   device broadcast record that starts with the DEV_BROADCAST_HDR fields (size,
//   device type, reserved) and whose size field equals the payload's length;
// - the end-of-session request (see user/session.h), sent by ExitWindowsEx.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "user/message_types.h"

// WM_DEVICECHANGE events and device types.
constexpr WPARAM DBT_DEVNODES_CHANGED = 0x0007;
constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEQUERYREMOVE = 0x8001;
constexpr WPARAM DBT_DEVICEQUERYREMOVEFAILED = 0x8002;
constexpr WPARAM DBT_DEVICEREMOVEPENDING = 0x8003;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr DWORD DBT_DEVTYP_DEVNODE = 1;

namespace nuvrel::user {

// DEV_BROADCAST_HDR: 32-bit little-endian size at offset 0, device type at 4,
// reserved at 8. DEV_BROADCAST_DEVNODE adds the device node number at 12.
constexpr std::size_t kDevBroadcastHdrSize = 12;
constexpr std::size_t kDevBroadcastDevnodeSize = 16;
constexpr std::size_t kDevBroadcastSizeOffset = 0;
constexpr std::size_t kDevBroadcastDeviceTypeOffset = 4;
constexpr std::size_t kDevBroadcastReservedOffset = 8;
constexpr std::size_t kDevBroadcastDevnodeOffset = 12;

struct DevBroadcastDevnode {
  DWORD size = kDevBroadcastDevnodeSize;
  DWORD deviceType = DBT_DEVTYP_DEVNODE;
  DWORD reserved = 0;
  DWORD devnode = 0;
};
std::array<BYTE, kDevBroadcastDevnodeSize> EncodeDevBroadcastDevnode(const DevBroadcastDevnode& record);
// Reads the record at a WM_DEVICECHANGE lParam (16 bytes at `bytes`).
DevBroadcastDevnode DecodeDevBroadcastDevnode(const void* bytes);

// Starts the listener for the calling thread, which must be the program's
// user-interface thread (the one that runs its message loop). Idempotent for
// that thread. Removes stale sockets of processes that have ended. Throws
// std::runtime_error when the socket cannot be made (path too long, runtime
// directory refused, ...).
void ListenForSystemBroadcasts();
// Stops the listener and removes this process's socket (tests; exit).
void StopListeningForSystemBroadcasts();
bool IsListeningForSystemBroadcasts();

// Sends WM_DEVICECHANGE with `payload` to the top-level windows of every
// listening program of this system, this one included when it listens. Returns
// the number of programs the message was handed to; delivery is asynchronous
// (each program handles it in its own loop). Sockets of ended programs are
// removed on the way. Throws std::invalid_argument for a payload that is not a
// device broadcast record (shorter than its header, or its size field differs
// from its length, or longer than kMaxBroadcastPayload); nothing is sent then.
int BroadcastDeviceChange(WPARAM event, std::span<const BYTE> payload);
constexpr std::size_t kMaxBroadcastPayload = 1024;

// The sockets this program would send to (for tools and tests).
std::string BroadcastDirectory();

}  // namespace nuvrel::user
