// The interface between winmm and an installable wave driver module.
//
// A wave driver is a module file in the system directory that system.ini lists
// in [drivers] as wave=NAME (wave1= to wave9= for more). The project
// provides the implementations of the modules it knows and registers them here
// by file name; winmm loads a listed module when its file exists and an
// implementation of that name is registered. A loaded module keeps its file
// open, so the file cannot be deleted while any process has it loaded.
//
// winmm numbers devices over all loaded drivers in [drivers] order and hands
// each driver the index of the device within that driver.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "winbase/wintypes.h"

// Standard driver messages (the private ones start at DRVM_USER = 0x4000).
constexpr UINT WODM_GETNUMDEVS = 3;
constexpr UINT WODM_GETDEVCAPS = 4;  // param1: WAVEOUTCAPS bytes, param2: their size
constexpr UINT WODM_OPEN = 5;        // param1: WaveOpenDesc*, param2: open flags
constexpr UINT WODM_CLOSE = 6;
constexpr UINT WIDM_GETNUMDEVS = 50;
constexpr UINT WIDM_GETDEVCAPS = 51;  // param1: WAVEINCAPS bytes, param2: their size
constexpr UINT WIDM_OPEN = 52;
constexpr UINT WIDM_CLOSE = 53;
constexpr UINT DRVM_USER = 0x4000;

// Callback kinds of the open flags, and the notifications a driver sends.
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
constexpr UINT MM_WOM_OPEN = 0x3BB;
constexpr UINT MM_WOM_CLOSE = 0x3BC;
constexpr UINT MM_WIM_OPEN = 0x3BE;
constexpr UINT MM_WIM_CLOSE = 0x3BF;

// What WODM_OPEN and WIDM_OPEN receive in param1.
struct WaveOpenDesc {
  HANDLE hWave;            // the HWAVEOUT or HWAVEIN being opened
  const BYTE* format;      // WAVEFORMATEX bytes followed by cbSize extension bytes
  std::size_t formatSize;  // 18 + cbSize
  DWORD_PTR callback;      // window handle or function, by the open flags
  DWORD_PTR instance;      // the caller's callback instance
};

namespace nuvrel::winmm {

// The [drivers] keys of system.ini that list wave drivers, in load order; no
// other key is read, so an installation writes no other.
inline constexpr std::array<const char*, 10> kWaveDriverKeys = {"wave",  "wave1", "wave2", "wave3", "wave4",
                                                                "wave5", "wave6", "wave7", "wave8", "wave9"};
// The module file a [drivers] value names: its last path component, without
// the blanks around the value ("" for a free key).
std::string WaveDriverModule(std::string_view value);

class WaveDriver {
 public:
  virtual ~WaveDriver() = default;

  // Called once when winmm loads the module; `modulePath` is the native path
  // of the module file. False: the driver failed to start and offers no devices.
  virtual bool Load(const std::string& modulePath) = 0;
  // Called when the process unloads the module (at exit).
  virtual void Free() {}

  // Messages for the driver's wave-out and wave-in devices. `user` is, for the
  // open messages, the address of a DWORD_PTR the driver fills with its
  // instance value; for every later message on that handle, that value.
  // The result is the driver's 32-bit answer (MMSYSERR_ codes for the standard
  // messages); winmm hands it to the caller unchanged.
  virtual DWORD wodMessage(UINT device, UINT msg, DWORD_PTR user, DWORD_PTR param1, DWORD_PTR param2) = 0;
  virtual DWORD widMessage(UINT device, UINT msg, DWORD_PTR user, DWORD_PTR param1, DWORD_PTR param2) = 0;
};

using WaveDriverFactory = std::function<std::unique_ptr<WaveDriver>()>;

// Makes an implementation known under a module file name ("Nuvrel.DRV";
// compared without regard to case). A static WaveDriverRegistration in the
// module's library does this; link it with whole-archive or reference it.
void RegisterWaveDriver(const std::string& moduleName, WaveDriverFactory factory);

struct WaveDriverRegistration {
  WaveDriverRegistration(const std::string& moduleName, WaveDriverFactory factory) {
    RegisterWaveDriver(moduleName, std::move(factory));
  }
};

// Sends a driver notification as the open flags ask (a posted window message
// for CALLBACK_WINDOW, a call for CALLBACK_FUNCTION, nothing for CALLBACK_NULL).
void DriverCallback(DWORD_PTR callback, DWORD flags, HANDLE hWave, UINT msg, DWORD_PTR instance, DWORD_PTR param1,
                    DWORD_PTR param2);

// Tests: forget every loaded driver so that the next wave call reads system.ini again.
void UnloadDriversForTesting();

}  // namespace nuvrel::winmm
