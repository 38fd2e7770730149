/*
 * Answers the wave driver messages for the cards in a hardware description, carrying control
 * traffic instead of sound. Load must come first: it fills the two device lists and creates
 * control_. Both message entries then meet in Dispatch, which answers counts and capabilities
 * itself and passes other messages to control_ under the handle that Open obtained. The table of
 * open handles is shared between calls and guarded by mutex_, which is released before any
 * callback to the client.
 */
#include "card/wave_driver.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "card/control.h"
#include "card/devices.h"
#include "card/hardware.h"
#include "winbase/bytes.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::card {
namespace {

// The output structure is the input one plus a final four-byte field of supported functions, hence
// 52 against 48.
constexpr std::size_t kWaveOutCapsSize = 52;
constexpr std::size_t kWaveInCapsSize = 48;
constexpr DWORD kDriverVersion = 0x0400;
constexpr DWORD kFormats = 0x00000FFF;  // every standard rate, mono and stereo, 8 and 16 bit
constexpr DWORD WAVECAPS_VOLUME = 0x0004;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;

// What Close needs later: the control handle to release, and the client's callback details for the
// closing notice.
struct OpenControl {
  HandleId id;
  Direction direction;
  DWORD_PTR callback;
  DWORD flags;
  HANDLE hWave;
  DWORD_PTR instance;
};

class NuvrelWaveDriver : public winmm::WaveDriver {
 public:
  bool Load(const std::string& modulePath) override {
    try {
      // If this throws, a new driver keeps empty lists, so it reports no devices and control_ is
      // never reached.
      hw_ = LoadHardwareFile(modulePath);
    } catch (const HardwareFileError& e) {
      std::string why = e.what();
      trace::Line(trace::Channel::card, "load failed error=" + Quoted(why));
      std::fprintf(stderr, "Nuvrel.DRV: the hardware description is not usable: %s\n", why.c_str());
      return false;
    }
    out_ = EnumerateDevices(hw_, Direction::out);
    in_ = EnumerateDevices(hw_, Direction::in);
    control_ = std::make_unique<CardControl>(SharedState::ForMachine(), SystemBlockMemory(), hw_);
    trace::Line(trace::Channel::card, "load path=" + Quoted(modulePath) + " cards=" + std::to_string(hw_.cards.size()) +
                                          " out=" + std::to_string(out_.size()) + " in=" + std::to_string(in_.size()));
    return true;
  }

  // Closes what clients left open, without sending them close notices.
  void Free() override {
    std::lock_guard lock(mutex_);
    if (control_)
      for (auto& [key, open] : open_) control_->Close(open.id);
    open_.clear();
  }

  DWORD wodMessage(UINT device, UINT msg, DWORD_PTR user, DWORD_PTR param1, DWORD_PTR param2) override {
    return Dispatch(Direction::out, device, msg, user, param1, param2);
  }
  DWORD widMessage(UINT device, UINT msg, DWORD_PTR user, DWORD_PTR param1, DWORD_PTR param2) override {
    return Dispatch(Direction::in, device, msg, user, param1, param2);
  }

 private:
  DWORD Dispatch(Direction dir, UINT device, UINT msg, DWORD_PTR user, DWORD_PTR param1, DWORD_PTR param2) {
    const auto& list = dir == Direction::out ? out_ : in_;
    const bool out = dir == Direction::out;
    // Answered before the index check, because a count must also work when the list is empty.
    if (msg == (out ? WODM_GETNUMDEVS : WIDM_GETNUMDEVS)) return static_cast<DWORD>(list.size());
    if (device >= list.size()) return MMSYSERR_BADDEVICEID;
    const DeviceInfo& info = list[device];
    if (msg == (out ? WODM_GETDEVCAPS : WIDM_GETDEVCAPS))
      return Caps(info, reinterpret_cast<BYTE*>(param1), static_cast<std::size_t>(param2));
    if (msg == (out ? WODM_OPEN : WIDM_OPEN))
      return Open(info, reinterpret_cast<DWORD_PTR*>(user), reinterpret_cast<const WaveOpenDesc*>(param1),
                  static_cast<DWORD>(param2));
    if (msg == (out ? WODM_CLOSE : WIDM_CLOSE)) return Close(user);
    HandleId id;
    {
      std::lock_guard lock(mutex_);
      auto it = open_.find(user);
      // A key from an output open is refused on the input entry, and the reverse.
      if (it == open_.end() || it->second.direction != dir) return MMSYSERR_INVALHANDLE;
      id = it->second.id;
    }
    // Runs outside the lock, so a slow message does not hold up opens and closes on other handles.
    return control_->Message(id, msg, param1);
  }

  DWORD Caps(const DeviceInfo& info, BYTE* caps, std::size_t size) {
    if (!caps) return MMSYSERR_INVALPARAM;
    BYTE full[kWaveOutCapsSize] = {};
    StoreLE16(full, info.manufacturer);
    StoreLE16(full + 2, info.product);
    StoreLE32(full + 4, kDriverVersion);
    StoreFixedString(full + 8, 32, info.name);
    StoreLE32(full + 40, kFormats);
    StoreLE16(full + 44, 2);
    // Only the output structure has this field at offset 48; devices of other makers report no
    // volume support.
    if (info.direction == Direction::out && !info.Foreign()) StoreLE32(full + 48, WAVECAPS_VOLUME | WAVECAPS_LRVOLUME);
    std::size_t total = info.direction == Direction::out ? kWaveOutCapsSize : kWaveInCapsSize;
    // Copies no more than the caller's size: 48 bytes for an output device leaves out the support
    // field.
    std::memcpy(caps, full, size < total ? size : total);
    return MMSYSERR_NOERROR;
  }

  DWORD Open(const DeviceInfo& info, DWORD_PTR* user, const WaveOpenDesc* desc, DWORD flags) {
    if (!desc || !desc->format) return MMSYSERR_INVALPARAM;
    if (info.Foreign()) return MMSYSERR_NOTSUPPORTED;  // another maker's device is not this driver's to open
    // This driver plays and records nothing for its callers; only control handles open.
    if (!IsControlFormat(desc->format, desc->formatSize)) return WAVERR_BADFORMAT;
    // A query gets the same format verdict as a real open, but creates no handle and sends no
    // callback.
    if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
    if (!user) return MMSYSERR_INVALPARAM;
    HandleId id;
    // On failure the code goes back to the caller with no table entry made and *user untouched.
    if (DWORD rc = control_->Open(info.direction, info.card, info.kind, &id); rc != MMSYSERR_NOERROR) return rc;
    {
      std::lock_guard lock(mutex_);
      DWORD_PTR key = nextKey_++;
      open_[key] = {id, info.direction, desc->callback, flags, desc->hWave, desc->instance};
      *user = key;
    }
    // Sent after the key is stored and the lock released, so a callback that re-enters the driver
    // finds its handle and does not deadlock on the non-recursive mutex.
    winmm::DriverCallback(desc->callback, flags, desc->hWave,
                          info.direction == Direction::out ? MM_WOM_OPEN : MM_WIM_OPEN, desc->instance, 0, 0);
    return MMSYSERR_NOERROR;
  }

  DWORD Close(DWORD_PTR user) {
    OpenControl open;
    {
      std::lock_guard lock(mutex_);
      auto it = open_.find(user);
      if (it == open_.end()) return MMSYSERR_INVALHANDLE;
      open = it->second;
      // Removing the entry under the lock before closing means that of two closes with the same
      // key, one gets MMSYSERR_INVALHANDLE and the control handle is closed once.
      open_.erase(it);
    }
    control_->Close(open.id);
    winmm::DriverCallback(open.callback, open.flags, open.hWave,
                          open.direction == Direction::out ? MM_WOM_CLOSE : MM_WIM_CLOSE, open.instance, 0, 0);
    return MMSYSERR_NOERROR;
  }

  HardwareDescription hw_;
  std::vector<DeviceInfo> out_, in_;
  std::unique_ptr<CardControl> control_;
  std::mutex mutex_;
  std::map<DWORD_PTR, OpenControl> open_;
  // Starts at 1, so a zero user value matches no open handle.
  DWORD_PTR nextKey_ = 1;
};

}  // namespace

// A control format is a PCM header of 18 bytes whose extra-size field, at offset 16, says 4,
// followed by the bytes CTRL: 18 + 4 gives the minimum of 22. Ordinary PCM fails here, and Open
// answers WAVERR_BADFORMAT.
bool IsControlFormat(const BYTE* format, std::size_t size) {
  if (!format || size < 22) return false;
  return LoadLE16(format) == 1 /* PCM */ && LoadLE16(format + 16) == 4 && std::memcmp(format + 18, "CTRL", 4) == 0;
}

std::unique_ptr<winmm::WaveDriver> MakeWaveDriver() {
  return std::make_unique<NuvrelWaveDriver>();
}

}  // namespace nuvrel::card
