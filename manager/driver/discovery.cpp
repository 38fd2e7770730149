/*
 * Builds the card table by listing the wave inputs, then the outputs, and turning the product
 * number and name of each matching device into a slot. The card count follows from how many
 * devices were placed. Only then are the device nodes read, since that step opens each card's
 * analog output through the slots just filled. An error on the way passes to the caller with the
 * table partly filled.
 */
#include "manager/driver/discovery.h"

#include <algorithm>
#include <climits>

#include "manager/driver/block16.h"
#include "manager/driver/messages.h"
#include "winmm/wave.h"
#include "vcl/exceptions.h"
#include "vcl/sysutils.h"

namespace nuvrel::manager {

namespace {

bool IsBlank(char c) { return c == ' '; }

// Slot of a device from its product identifier and name; -1 for none.
int SlotOf(int productId, const std::string& name, int analogProduct, int digitalProduct, int adatProduct) {
  if (productId == analogProduct) return DeviceSlot(DevNameToCardId(name), kKindAnalog);
  if (productId == digitalProduct) return DeviceSlot(DevNameToCardId(name), kKindDigital);
  if (productId == adatProduct) {
    int pair = 0;
    // "9-10" gives card 1 and pair 0, so slot 6 + 2 + 0 = 8. "33-34" gives card 4 and slot 26,
    // past the last slot 23, and is turned away.
    std::int64_t slot = std::int64_t{DevNameChannelPairToCardId(name, 8, pair)} * kKindsPerCard + kKindAdat + pair;
    return slot >= 0 && slot < kSlotCount ? static_cast<int>(slot) : -1;
  }
  return -1;
}

// Stops at 31 characters, so a name field without a terminator is not read past its 32 bytes.
std::string NameOf(const char* szPname) {
  std::size_t n = 0;
  while (n < 31 && szPname[n] != '\0') ++n;
  return std::string(szPname, n);
}

void ReadDeviceNodes(CardTableData& table) {
  Block16 block(4, Block16::Kind::query);
  // Without a usable block the nodes keep the "not set" value that DiscoverCards filled in.
  if (!block.Usable()) return;
  for (int card = 0; card < table.CardCount; ++card) {
    ControlHandle handle = 0;
    OpenControlHandle(table, true, nullptr, DeviceSlot(card, kKindAnalog), handle);  // silent abort ends discovery
    SendDriverMessage(true, handle, WODM_GETDEVNODE, block.Address());
    table.devNode[card] = block.Read32();
    ControlHandle one[1] = {handle};
    CloseControlHandles(true, 1, one);
  }
}

}  // namespace

int DevNameToCardId(const std::string& name) {
  std::size_t end = name.size();
  while (end > 0 && IsBlank(name[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && !IsBlank(name[start - 1])) --start;
  // The cut to three characters makes "IIII" read as "III", card 2, while "IVX" matches no numeral
  // and falls back to card 0.
  std::string word = name.substr(start, std::min<std::size_t>(end - start, 3));
  static const char* const kNumerals[] = {"I", "II", "III", "IV"};
  for (int i = 0; i < 4; ++i)
    if (word == kNumerals[i]) return i;
  return 0;
}

int DevNameChannelPairToCardId(const std::string& name, int channelsPerCard, int& outPair) {
  auto dash = name.rfind('-');
  if (dash == std::string::npos) throw vcl::EConvertError("DevNameChannelPairToCardId: Separator not found.");
  // Wider than int: a name may carry any 32-bit number ("-$80000000").
  const std::int64_t upper = std::int64_t{vcl::StrToInt(vcl::Trim(name.substr(dash + 1)))} - 2;
  // Taking off 2 gives the pair's lower channel counted from 0. For "7-8" that is 6, so pair 3 of
  // card 0; for "9-10" it is 8, so pair 0 of card 1.
  outPair = static_cast<int>((upper % channelsPerCard) / 2);
  return static_cast<int>(std::clamp<std::int64_t>(upper / channelsPerCard, INT_MIN, INT_MAX));
}

void DiscoverCards(CardTableData& table) {
  table.waveInId.fill(-1);
  table.waveOutId.fill(-1);
  table.devNode.fill(0xFFFFFFFFu);
  table.DriverPresent = true;
  table.inFound = 0;
  table.outFound = 0;
  try {
    UINT ins = waveInGetNumDevs();
    for (UINT id = 0; id < ins; ++id) {
      WAVEINCAPSA caps{};
      if (waveInGetDevCapsA(id, &caps, sizeof caps) != MMSYSERR_NOERROR || caps.wMid != kManufacturerId) continue;
      int slot = SlotOf(caps.wPid, NameOf(caps.szPname), kProductAnalogIn, kProductDigitalIn, kProductAdatIn);
      if (slot >= 0 && slot < kSlotCount) {
        // A second device for the same slot replaces the first id but is counted as well.
        table.waveInId[slot] = static_cast<std::int32_t>(id);
        ++table.inFound;
      }
    }
    UINT outs = waveOutGetNumDevs();
    for (UINT id = 0; id < outs; ++id) {
      WAVEOUTCAPSA caps{};
      if (waveOutGetDevCapsA(id, &caps, sizeof caps) != MMSYSERR_NOERROR || caps.wMid != kManufacturerId) continue;
      int slot = SlotOf(caps.wPid, NameOf(caps.szPname), kProductAnalogOut, kProductDigitalOut, kProductAdatOut);
      if (slot >= 0 && slot < kSlotCount) {
        table.waveOutId[slot] = static_cast<std::int32_t>(id);
        ++table.outFound;
      }
    }
  } catch (...) {
    // A discovery stopped by a device name keeps what it recorded, but never
    // claims a driver without a card: DriverPresent follows CardCount.
    table.DriverPresent = table.CardCount >= 1;
    throw;
  }
  // A complete card has six inputs and six outputs. The division drops the rest: 11 devices are no
  // card, 25 are two.
  table.CardCount = (table.inFound + table.outFound) / 12;
  if (table.CardCount == 0) {
    table.DriverPresent = false;
    return;
  }
  ReadDeviceNodes(table);
}

}  // namespace nuvrel::manager
