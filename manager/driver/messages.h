// The driver's private messages on control handles, and the control open.
// Messages named WODM_ go to wave-out handles, WIDM_ to wave-in handles; the
// second parameter is always 0. A first parameter described as an address is
// the 16:16 address of a caller-owned Block16 the driver fills before it returns.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "manager/driver/discovery.h"
#include "winbase/wintypes.h"

namespace nuvrel::manager {

constexpr UINT WODM_GETVOLUME = 0x0010;     // address, 4 bytes: volume word
constexpr UINT WODM_SETVOLUME = 0x0011;     // value: volume word
constexpr UINT WODM_GETMUTE = 0x4001;       // address, 4 bytes: mute pair
constexpr UINT WODM_SETMUTE = 0x4002;       // value: mute pair
constexpr UINT WODM_STARTPEAK = 0x4007;     // 0
constexpr UINT WODM_STOPPEAK = 0x4008;      // 0
constexpr UINT WODM_GETPEAK = 0x4009;       // address, 8 bytes: PeakPair
constexpr UINT WODM_GETSOURCE = 0x400A;     // address, 4 bytes: OutputSource
constexpr UINT WODM_SETSOURCE = 0x400B;     // value: OutputSource; result 0 = accepted
constexpr UINT WODM_GETDIGFORMAT = 0x400D;  // address, 4 bytes: DigFormat
constexpr UINT WODM_SETDIGFORMAT = 0x400E;  // value: DigFormat
constexpr UINT WODM_GETDEVNODE = 0x4011;    // address, 4 bytes: device node number
constexpr UINT WIDM_GETINPUTSETUP = 0x4034;  // address, 4 bytes: InputSetup
constexpr UINT WIDM_SETINPUTSETUP = 0x4035;  // value: InputSetup
constexpr UINT WIDM_STARTPEAK = 0x4038;      // 0
constexpr UINT WIDM_STOPPEAK = 0x4039;       // 0
constexpr UINT WIDM_GETPEAK = 0x403A;        // address, 8 bytes: PeakPair
constexpr UINT WIDM_GETINPUTRATE = 0x403F;   // address, 4 bytes: rate in Hz, 0 = no lock

// A wave-in or wave-out handle opened in control mode; 0 = none.
using ControlHandle = std::uintptr_t;

// The control open format: PCM, 2 channels, 44100 Hz, 16 bit, with the four
// extension bytes "CTRL" (cbSize 4) and a trailing zero not counted in cbSize.
extern const std::array<std::uint8_t, 23> kControlFormat;

// Opens a control handle on a DeviceSlot of the card table `cards`. A slot without device
// gives MMSYSERR_BADDEVICEID without a call; any result other than 0 raises
// the silent abort. `callbackWindow` nullptr opens without callback.
void OpenControlHandle(const CardTableData& cards, bool isOutput, HWND callbackWindow, int slot, ControlHandle& handle);

// Opens handles card-major, channel-minor into `handles` (element 0 first):
// slot = card * 6 + kind offset + channel / 2. The first failing open raises
// the silent abort; the handles opened before it stay in the array.
void OpenControlHandles(const CardTableData& cards, HWND callbackWindow, int kindIndex, bool isOutput, int firstChannel,
                        int lastChannel, int firstCard, int lastCard, std::span<ControlHandle> handles);

// Closes the first `count` non-zero handles; a handle whose close failed stays.
void CloseControlHandles(bool isOutput, int count, std::span<ControlHandle> handles);

// Sends a driver message with the second parameter 0 and returns its result.
DWORD SendDriverMessage(bool isOutput, ControlHandle handle, UINT message, DWORD param1);

}  // namespace nuvrel::manager
