// Numbers the card's wave driver and its callers agree on: device kinds,
// capability identifiers, private driver messages and result codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "winbase/wintypes.h"
#include "winmm/wave.h"  // the MMSYSERR_ and WAVERR_ result codes

namespace nuvrel::card {

constexpr int kMaxCards = 4;
constexpr int kKindsPerCard = 6;  // analog, digital, ADAT 1-2, 3-4, 5-6, 7-8
constexpr int kAdatChannelsPerCard = 8;

enum class Direction : std::uint8_t { in = 0, out = 1 };

// Device kinds of one card, in the order the card presents its devices.
enum Kind : int { kAnalog = 0, kDigital = 1, kAdat12 = 2, kAdat34 = 3, kAdat56 = 4, kAdat78 = 5 };

constexpr WORD kManufacturer = 190;
// Product identifiers: wave-out analog 13, digital 15, ADAT 17; wave-in one above.
constexpr WORD ProductId(Direction dir, int kind) {
  WORD base = kind == kAnalog ? 13 : kind == kDigital ? 15 : 17;
  return dir == Direction::out ? base : static_cast<WORD>(base + 1);
}

// "in"/"out" and "analog", "digital", "adat1-2", ... as people and the hardware file write them.
const char* DirectionName(Direction dir);
const char* KindName(int kind);
std::optional<Direction> ParseDirection(std::string_view text);
std::optional<int> ParseKind(std::string_view text);

// Standard volume messages and the card's private messages.
constexpr UINT WODM_GETVOLUME = 0x0010;
constexpr UINT WODM_SETVOLUME = 0x0011;
constexpr UINT WODM_GETMUTE = 0x4001;
constexpr UINT WODM_SETMUTE = 0x4002;
constexpr UINT WODM_STARTPEAK = 0x4007;
constexpr UINT WODM_STOPPEAK = 0x4008;
constexpr UINT WODM_GETPEAK = 0x4009;
constexpr UINT WODM_GETSOURCE = 0x400A;
constexpr UINT WODM_SETSOURCE = 0x400B;
constexpr UINT WODM_GETDIGFORMAT = 0x400D;
constexpr UINT WODM_SETDIGFORMAT = 0x400E;
constexpr UINT WODM_GETDEVNODE = 0x4011;
constexpr UINT WIDM_GETINPUTSETUP = 0x4034;
constexpr UINT WIDM_SETINPUTSETUP = 0x4035;
constexpr UINT WIDM_STARTPEAK = 0x4038;
constexpr UINT WIDM_STOPPEAK = 0x4039;
constexpr UINT WIDM_GETPEAK = 0x403A;
constexpr UINT WIDM_GETINPUTRATE = 0x403F;

// Output sources of the analog and digital outputs.
constexpr int kSourceProgram = 0;
constexpr int kSourceOtherOutput = 1;  // analog: the digital output's signal; digital: the analog output's
constexpr int kSourceAnalogInput = 2;
constexpr int kSourceDigitalInput = 3;
constexpr int kSourceAdatInput = 4;  // analog output only

// Connectors of the digital input.
constexpr int kConnectorNone = 0;
constexpr int kConnectorOptical = 1;
constexpr int kConnectorElectrical = 2;

// Digital output format bits.
constexpr DWORD kDigFormatConsumer = 0x20;
constexpr DWORD kDigFormatProfessional = 0x80;
constexpr DWORD kDigFormatAudio = 0x08;

// Name of the driver module and of its configuration entry.
inline constexpr const char* kDriverModule = "Nuvrel.DRV";
inline constexpr const char* kConfigEntry = "DriverConfig";

}  // namespace nuvrel::card
