/*
 * Carries a program's wave calls to the driver that owns the device. The public functions only fix
 * the direction and pass on to helpers shared by input and output; these turn a device id or
 * handle into a driver and its own device index, and Call picks the wod or wid entry point. Open
 * handles live in one table behind a mutex, from which Close and Message fetch a copy. The mutex
 * is never held while a driver runs, because a driver may call back into the program, which may
 * then use these functions again.
 */
#include "winmm/wave.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "user/messages.h"
#include "winbase/bytes.h"
#include "winbase/trace.h"
#include "winmm/drivers.h"

namespace nuvrel::winmm {
namespace {

// What a handle stands for. `device` holds the driver and its own index, which messages need;
// `deviceId` is kept for the trace.
struct OpenDevice {
  Direction direction;
  UINT deviceId;  // over all drivers
  DeviceRef device;
  DWORD_PTR driverInstance = 0;  // what the driver put into `user` at open
};

// The open handles of this process. Handle values count up and are never
// given out twice, so a stale handle is refused rather than taken for another.
struct Handles {
  // Guards both members below.
  std::mutex mutex;
  std::map<std::uintptr_t, OpenDevice> open;
  // Starts above zero so that no open handle equals null, which stands for a failed open or a
  // format query.
  std::uintptr_t next = 0x7000;
};

// Built at first use and shared by both directions, so an input and an output never have the same
// handle value.
Handles& Table() {
  static Handles handles;
  return handles;
}

const char* Name(Direction d) {
  return d == Direction::out ? "out" : "in";
}

// The longest result is "0x", 16 digits and the ending zero, 19 bytes. Digits are upper case, as
// in 0x1A2F0000.
std::string Hex(std::uintptr_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

// The driver gets its own index: with 2 outputs in the first driver, device 3 reaches the second
// driver as 1.
DWORD Call(const DeviceRef& device, Direction direction, UINT msg, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR p2) {
  return direction == Direction::out ? device.driver->wodMessage(device.index, msg, user, p1, p2)
                                     : device.driver->widMessage(device.index, msg, user, p1, p2);
}

// Hands out a copy, so the caller can use it after the lock is released. A handle of the other
// direction counts as unknown, and `out` is then left untouched.
bool Lookup(Direction direction, HANDLE handle, OpenDevice& out) {
  Handles& h = Table();
  std::lock_guard lock(h.mutex);
  auto it = h.open.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == h.open.end() || it->second.direction != direction) return false;
  out = it->second;
  return true;
}

MMRESULT GetCaps(Direction direction, UINT_PTR deviceId, void* caps, UINT size, UINT fullSize) {
  if (caps == nullptr) return MMSYSERR_INVALPARAM;
  // Ids may be 64 bits wide here; without this check the cast below would turn 0x100000001 into
  // device 1.
  if (deviceId > 0xFFFFFFFFu) return MMSYSERR_BADDEVICEID;
  DeviceRef device = FindDevice(direction, static_cast<UINT>(deviceId));
  if (!device) return MMSYSERR_BADDEVICEID;
  // The driver fills a whole record; the caller gets as much as it asked for.
  std::vector<BYTE> record(fullSize, 0);
  // No handle is involved, so the instance argument is 0.
  DWORD result = Call(device, direction, direction == Direction::out ? WODM_GETDEVCAPS : WIDM_GETDEVCAPS, 0,
                      reinterpret_cast<DWORD_PTR>(record.data()), fullSize);
  // Copies the smaller of the two sizes: 8 of 52 bytes when 8 were asked for, 52 when 100 were.
  // After a driver's error the caller's memory stays as it was.
  if (result == MMSYSERR_NOERROR) std::memcpy(caps, record.data(), size < fullSize ? size : fullSize);
  return result;
}

// Checks the arguments, enters the handle in the table, then asks the driver, and takes the entry
// out again if the driver refuses. A format query follows the same path without a handle.
MMRESULT Open(Direction direction, HANDLE* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
              DWORD_PTR instance, DWORD flags) {
  MMRESULT result = MMSYSERR_NOERROR;
  std::uintptr_t value = 0;
  bool query = (flags & WAVE_FORMAT_QUERY) != 0;
  DWORD kind = flags & CALLBACK_TYPEMASK;
  DeviceRef device;
  // Done before the checks, so that each refusal leaves a null handle.
  if (handle) *handle = nullptr;
  if (format == nullptr || (handle == nullptr && !query)) {
    result = MMSYSERR_INVALPARAM;
  } else if (kind != CALLBACK_NULL && kind != CALLBACK_WINDOW && kind != CALLBACK_FUNCTION) {
    // Thread and event callbacks are not offered here.
    result = kind == 0x00020000 || kind == 0x00050000 ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALFLAG;
  } else if (kind == CALLBACK_WINDOW && callback != 0 && !IsWindow(reinterpret_cast<HWND>(callback))) {
    // A window callback of 0 does not end here; it goes on to the driver.
    result = MMSYSERR_INVALPARAM;
  } else if (!(device = FindDevice(direction, deviceId))) {
    result = MMSYSERR_BADDEVICEID;
  } else {
    // The driver sees the format as bytes: the header and its extension.
    const auto* bytes = reinterpret_cast<const BYTE*>(format);
    // The size is the 18 byte header plus cbSize, read at offset 16: with cbSize 4 that makes 22
    // bytes. The caller's format must be that long.
    std::vector<BYTE> formatBytes(bytes, bytes + 18 + LoadLE16(bytes + 16));
    if (!query) {
      Handles& h = Table();
      std::lock_guard lock(h.mutex);
      // Entered before the driver is asked, because the driver may announce the open from within
      // its open message and the callback must find the handle valid.
      value = h.next++;
      h.open[value] = OpenDevice{direction, deviceId, device, 0};
    }
    // This and the format bytes last only for the call below; a driver that needs them later must
    // copy them.
    WaveOpenDesc desc{reinterpret_cast<HANDLE>(value), formatBytes.data(), formatBytes.size(), callback, instance};
    DWORD_PTR driverInstance = 0;
    result = Call(device, direction, direction == Direction::out ? WODM_OPEN : WIDM_OPEN,
                  reinterpret_cast<DWORD_PTR>(&driverInstance), reinterpret_cast<DWORD_PTR>(&desc), flags);
    if (!query) {
      Handles& h = Table();
      std::lock_guard lock(h.mutex);
      if (result == MMSYSERR_NOERROR) {
        h.open[value].driverInstance = driverInstance;
        *handle = reinterpret_cast<HANDLE>(value);
      } else {
        // The number is used up all the same; the next open gets a higher one.
        h.open.erase(value);
        value = 0;
      }
    }
  }
  // Placed after all the branches so that refused opens and queries are traced too, with
  // handle=0x0.
  if (trace::On(trace::Channel::wavemsg))
    trace::Line(trace::Channel::wavemsg, std::string("open dir=") + Name(direction) +
                                             " device=" + std::to_string(deviceId) + " flags=" + Hex(flags) +
                                             " callback=" + Hex(callback) + " handle=" + Hex(value) +
                                             " result=" + std::to_string(result));
  return result;
}

// The entry goes only after the driver has agreed. A refusal such as WAVERR_STILLPLAYING leaves
// the handle usable, and a callback during the close can still look it up.
MMRESULT Close(Direction direction, HANDLE handle) {
  OpenDevice open;
  MMRESULT result = MMSYSERR_INVALHANDLE;
  if (Lookup(direction, handle, open)) {
    result =
        Call(open.device, direction, direction == Direction::out ? WODM_CLOSE : WIDM_CLOSE, open.driverInstance, 0, 0);
    if (result == MMSYSERR_NOERROR) {
      Handles& h = Table();
      std::lock_guard lock(h.mutex);
      h.open.erase(reinterpret_cast<std::uintptr_t>(handle));
    }
  }
  // When the lookup failed `open` was never filled in, so the line shows "-" instead of its device
  // id.
  if (trace::On(trace::Channel::wavemsg))
    trace::Line(trace::Channel::wavemsg,
                std::string("close dir=") + Name(direction) +
                    " device=" + (result == MMSYSERR_INVALHANDLE ? "-" : std::to_string(open.deviceId)) +
                    " handle=" + Hex(reinterpret_cast<std::uintptr_t>(handle)) + " result=" + std::to_string(result));
  return result;
}

// The driver's answer and the refusal of a handle share one return value; a driver that itself
// answers MMSYSERR_INVALHANDLE looks the same to the caller.
DWORD Message(Direction direction, HANDLE handle, UINT msg, DWORD_PTR param1, DWORD_PTR param2) {
  OpenDevice open;
  bool found = Lookup(direction, handle, open);
  DWORD result = found ? Call(open.device, direction, msg, open.driverInstance, param1, param2) : MMSYSERR_INVALHANDLE;
  if (trace::On(trace::Channel::wavemsg))
    trace::Line(trace::Channel::wavemsg, std::string("message dir=") + Name(direction) +
                                             " device=" + (found ? std::to_string(open.deviceId) : "-") +
                                             " handle=" + Hex(reinterpret_cast<std::uintptr_t>(handle)) +
                                             " msg=" + Hex(msg) + " param1=" + Hex(param1) + " param2=" + Hex(param2) +
                                             " result=" + Hex(result));
  return result;
}

}  // namespace
}  // namespace nuvrel::winmm

using nuvrel::winmm::Direction;

UINT waveOutGetNumDevs() {
  return nuvrel::winmm::DeviceCount(Direction::out);
}
UINT waveInGetNumDevs() {
  return nuvrel::winmm::DeviceCount(Direction::in);
}

// The full size differs by direction, 52 bytes here and 48 for input, and is what the driver is
// told whatever `size` says.
MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, WAVEOUTCAPSA* caps, UINT size) {
  return nuvrel::winmm::GetCaps(Direction::out, deviceId, caps, size, sizeof(WAVEOUTCAPSA));
}
MMRESULT waveInGetDevCapsA(UINT_PTR deviceId, WAVEINCAPSA* caps, UINT size) {
  return nuvrel::winmm::GetCaps(Direction::in, deviceId, caps, size, sizeof(WAVEINCAPSA));
}

namespace {
// Open writes a plain HANDLE, so the typed handle is set from a local after it returns. A null
// `handle` is passed on as null, which lets Open refuse it or accept it for a query.
template <typename H>
MMRESULT OpenAs(Direction direction, H* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                DWORD_PTR instance, DWORD flags) {
  HANDLE opened = nullptr;
  MMRESULT result =
      nuvrel::winmm::Open(direction, handle ? &opened : nullptr, deviceId, format, callback, instance, flags);
  if (handle) *handle = static_cast<H>(opened);
  return result;
}
}  // namespace

MMRESULT waveOutOpen(HWAVEOUT* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
  return OpenAs(Direction::out, handle, deviceId, format, callback, instance, flags);
}
MMRESULT waveInOpen(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags) {
  return OpenAs(Direction::in, handle, deviceId, format, callback, instance, flags);
}

MMRESULT waveOutClose(HWAVEOUT handle) {
  return nuvrel::winmm::Close(Direction::out, handle);
}
MMRESULT waveInClose(HWAVEIN handle) {
  return nuvrel::winmm::Close(Direction::in, handle);
}

// Message numbers are not checked here, so a driver's private ones get through.
DWORD waveOutMessage(HWAVEOUT handle, UINT msg, DWORD_PTR param1, DWORD_PTR param2) {
  return nuvrel::winmm::Message(Direction::out, handle, msg, param1, param2);
}
DWORD waveInMessage(HWAVEIN handle, UINT msg, DWORD_PTR param1, DWORD_PTR param2) {
  return nuvrel::winmm::Message(Direction::in, handle, msg, param1, param2);
}
