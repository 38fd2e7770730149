/*
 * Turns slots of the card table into open wave handles and carries the driver's private messages
 * over them. Callers open one slot or a run of channels, send messages on the handles they got,
 * and close the array when done. The output flag picks the waveOut or waveIn functions and must be
 * the same in all these steps, because a ControlHandle does not record its direction.
 */
#include "manager/driver/discovery.h"
#include "manager/driver/messages.h"
#include "vcl/exceptions.h"
#include "winmm/wave.h"

namespace nuvrel::manager {

const std::array<std::uint8_t, 23> kControlFormat = {
    1,    0,                   // wFormatTag: PCM
    2,    0,                   // nChannels
    0x44, 0xAC, 0x00, 0x00,    // nSamplesPerSec: 44100
    0x10, 0xB1, 0x02, 0x00,    // nAvgBytesPerSec: 176400
    4,    0,                   // nBlockAlign
    16,   0,                   // wBitsPerSample
    4,    0,                   // cbSize
    'C',  'T',  'R',  'L', 0,  // extension, then a zero not counted in cbSize
};

namespace {
// The format header is packed, so the byte array can be handed over as it is.
const WAVEFORMATEX* Format() { return reinterpret_cast<const WAVEFORMATEX*>(kControlFormat.data()); }
}  // namespace

// `handle` is written only when the open succeeds, so a caller that starts with 0 can still tell
// after an abort that there is nothing to close.
void OpenControlHandle(const CardTableData& cards, bool isOutput, HWND callbackWindow, int slot,
                       ControlHandle& handle) {
  std::int32_t id = -1;
  if (slot >= 0 && slot < kSlotCount) id = isOutput ? cards.waveOutId[slot] : cards.waveInId[slot];
  MMRESULT result = MMSYSERR_BADDEVICEID;
  if (id >= 0) {
    DWORD flags = callbackWindow != nullptr ? CALLBACK_WINDOW : CALLBACK_NULL;
    auto callback = reinterpret_cast<DWORD_PTR>(callbackWindow);
    if (isOutput) {
      HWAVEOUT h = nullptr;
      result = waveOutOpen(&h, static_cast<UINT>(id), Format(), callback, 0, flags);
      if (result == MMSYSERR_NOERROR) handle = reinterpret_cast<ControlHandle>(h);
    } else {
      HWAVEIN h = nullptr;
      result = waveInOpen(&h, static_cast<UINT>(id), Format(), callback, 0, flags);
      if (result == MMSYSERR_NOERROR) handle = reinterpret_cast<ControlHandle>(h);
    }
  }
  if (result != MMSYSERR_NOERROR) vcl::Abort();
}

void OpenControlHandles(const CardTableData& cards, HWND callbackWindow, int kindIndex, bool isOutput, int firstChannel,
                        int lastChannel, int firstCard, int lastCard, std::span<ControlHandle> handles) {
  // The counts of the kinds before this one give its first slot within a card: for ADAT, index 2,
  // that is 1 + 1 = 2.
  int kindOffset = 0;
  for (int k = 0; k < kindIndex; ++k)
    kindOffset += isOutput ? DeviceKindTable[k].outCount : DeviceKindTable[k].inCount;
  std::size_t next = 0;
  for (int card = firstCard; card <= lastCard; ++card)
    for (int channel = firstChannel; channel <= lastChannel; ++channel) {
      // A full span ends the opening quietly; the remaining channels get no handle and no error.
      if (next >= handles.size()) return;
      // Both channels of a stereo pair open the same device, each with a handle of its own. ADAT
      // channel 5 of card 1 uses slot 6 + 2 + 2 = 10.
      OpenControlHandle(cards, isOutput, callbackWindow, card * kKindsPerCard + kindOffset + channel / 2,
                        handles[next++]);
    }
}

void CloseControlHandles(bool isOutput, int count, std::span<ControlHandle> handles) {
  for (int i = 0; i < count && static_cast<std::size_t>(i) < handles.size(); ++i) {
    // A zero still uses up one of the `count` positions, so gaps left by a partly failed opening
    // do no harm.
    if (handles[i] == 0) continue;
    MMRESULT r = isOutput ? waveOutClose(reinterpret_cast<HWAVEOUT>(handles[i]))
                          : waveInClose(reinterpret_cast<HWAVEIN>(handles[i]));
    if (r == MMSYSERR_NOERROR) handles[i] = 0;
  }
}

DWORD SendDriverMessage(bool isOutput, ControlHandle handle, UINT message, DWORD param1) {
  return isOutput ? waveOutMessage(reinterpret_cast<HWAVEOUT>(handle), message, param1, 0)
                  : waveInMessage(reinterpret_cast<HWAVEIN>(handle), message, param1, 0);
}

}  // namespace nuvrel::manager
