// The wave API of the multimedia system: device enumeration, opening devices
// and passing messages to their installable driver (see winmm/driver.h).
//
// Device ids count over all loaded drivers in the order system.ini lists them.
// Handles belong to the process that opened them.
#pragma once

#include <cstddef>

#include "winbase/wintypes.h"
#include "winmm/driver.h"

// Result codes.
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_BADERRNUM = 9;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;
constexpr MMRESULT WAVERR_SYNC = 35;

constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);
constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr UINT MAXPNAMELEN = 32;

// Capabilities, at the offsets of the 32-bit Windows records.
struct WAVEOUTCAPSA {
  WORD wMid;
  WORD wPid;
  UINT vDriverVersion;
  CHAR szPname[MAXPNAMELEN];
  DWORD dwFormats;
  WORD wChannels;
  WORD wReserved1;
  DWORD dwSupport;
};
static_assert(offsetof(WAVEOUTCAPSA, wPid) == 2 && offsetof(WAVEOUTCAPSA, vDriverVersion) == 4);
static_assert(offsetof(WAVEOUTCAPSA, szPname) == 8 && offsetof(WAVEOUTCAPSA, dwFormats) == 40);
static_assert(offsetof(WAVEOUTCAPSA, wChannels) == 44 && offsetof(WAVEOUTCAPSA, wReserved1) == 46);
static_assert(offsetof(WAVEOUTCAPSA, dwSupport) == 48 && sizeof(WAVEOUTCAPSA) == 52);

struct WAVEINCAPSA {
  WORD wMid;
  WORD wPid;
  UINT vDriverVersion;
  CHAR szPname[MAXPNAMELEN];
  DWORD dwFormats;
  WORD wChannels;
  WORD wReserved1;
};
static_assert(offsetof(WAVEINCAPSA, wPid) == 2 && offsetof(WAVEINCAPSA, vDriverVersion) == 4);
static_assert(offsetof(WAVEINCAPSA, szPname) == 8 && offsetof(WAVEINCAPSA, dwFormats) == 40);
static_assert(offsetof(WAVEINCAPSA, wChannels) == 44 && offsetof(WAVEINCAPSA, wReserved1) == 46);
static_assert(sizeof(WAVEINCAPSA) == 48);

// The 18-byte wave format header; cbSize extension bytes follow it in memory.
// The open functions read it as bytes, so a caller may pass any buffer that
// holds the header and its extension.
#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18 && offsetof(WAVEFORMATEX, cbSize) == 16);

// A CALLBACK_FUNCTION callback: (handle, MM_WOM_... / MM_WIM_..., instance, param1, param2).
using WAVECALLBACK = void (*)(HANDLE hWave, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

UINT waveOutGetNumDevs();
UINT waveInGetNumDevs();
// The driver fills the record; `size` bytes of it reach the caller.
MMRESULT waveOutGetDevCapsA(UINT_PTR deviceId, WAVEOUTCAPSA* caps, UINT size);
MMRESULT waveInGetDevCapsA(UINT_PTR deviceId, WAVEINCAPSA* caps, UINT size);

// `flags`: a callback kind (CALLBACK_NULL, CALLBACK_WINDOW, CALLBACK_FUNCTION)
// and WAVE_FORMAT_QUERY (asks the driver without opening; the handle may be null).
MMRESULT waveOutOpen(HWAVEOUT* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveInOpen(HWAVEIN* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags);
// A handle whose close the driver refused stays open.
MMRESULT waveOutClose(HWAVEOUT handle);
MMRESULT waveInClose(HWAVEIN handle);

// Hands both parameters unchanged to the device's driver and returns its answer.
DWORD waveOutMessage(HWAVEOUT handle, UINT msg, DWORD_PTR param1, DWORD_PTR param2);
DWORD waveInMessage(HWAVEIN handle, UINT msg, DWORD_PTR param1, DWORD_PTR param2);
