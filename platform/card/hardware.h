// The description of the virtual hardware: what the module file Nuvrel.DRV in
// the system directory holds in place of driver code. It is INI-like text that a
// person can read and edit (and zentam-card rewrites): the driver's states, the
// cards with their device nodes and deliberate faults, and foreign wave devices
// of other makers that share the enumeration. A file that does not parse is
// refused with the line and the reason, never guessed at.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "card/codes.h"
#include "card/records.h"

namespace nuvrel::card {

using DeviceRef = std::pair<Direction, int>;  // direction and kind of one device of a card

struct CardDescription {
  DWORD devNode = 0;
  std::vector<DeviceRef> missing;          // devices the card does not show (an incomplete card)
  int numberedAs = -1;                     // -1: names carry the card's own number; else the card index they claim
  bool noNumeral = false;                  // analog and digital names lose their Roman numeral
  bool adatNoDash = false;                 // ADAT names lose the '-' before the channel number
  std::map<DeviceRef, std::string> names;  // device names rewritten by hand

  bool Complete() const { return missing.empty(); }
  bool Shows(Direction dir, int kind) const;
};

// Where a foreign device sits in the enumeration of its direction.
constexpr int kForeignFirst = -1;
constexpr int kForeignLast = kMaxCards;

struct ForeignDevice {
  Direction direction = Direction::out;
  std::string name;
  WORD manufacturer = 1;
  WORD product = 1;
  int after = kForeignLast;  // kForeignFirst, a card index (after that card's devices), or kForeignLast
};

struct HardwareDescription {
  std::optional<std::array<std::int32_t, 5>> states;  // as set by hand; else derived from the cards
  std::vector<CardDescription> cards;                 // 0 to 4
  std::vector<ForeignDevice> foreign;

  // What "getstates" answers: the stored states, or 1 for the driver and every card present.
  StateBlock States() const;
};

class HardwareFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A decimal or 0x-hexadecimal integer with an optional sign, as the file and the tool write numbers.
std::optional<long long> ParseNumber(std::string_view text);
// "first", "last", "after-card1" to "after-card4".
std::optional<int> ParseForeignPosition(std::string_view text);

// One ready card with device node `DefaultDevNode(0)`.
HardwareDescription DefaultHardware();
DWORD DefaultDevNode(int card);

// Text <-> description. ParseHardware throws HardwareFileError naming the line.
HardwareDescription ParseHardware(std::string_view text);
std::string FormatHardware(const HardwareDescription& hw);

// The module file in the system directory (found without regard to case).
std::string HardwareFilePath();
// Reads and parses the module file; throws HardwareFileError (missing file,
// unreadable, a folder, a pipe or anything else that is no regular file,
// malformed) with the path in the message. Never blocks on what it opens.
HardwareDescription LoadHardwareFile(const std::string& nativePath);
HardwareDescription LoadHardwareFile();
// Writes the module file atomically under its lock (temporary file, then
// rename), keeping the mode of the file it replaces.
void SaveHardwareFile(const HardwareDescription& hw);
// Reads the module file, lets `edit` change the description and writes it
// back, all under the file's lock: edits of several processes at once each
// see the others' result. HardwareFileError when the file cannot be read,
// parsed, locked or written; what `edit` throws leaves the file untouched.
void EditHardwareFile(const std::function<void(HardwareDescription&)>& edit);

}  // namespace nuvrel::card
