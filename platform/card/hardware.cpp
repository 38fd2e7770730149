/*
 * Turns the INI-style text of the hardware file into a HardwareDescription and back, and reads and
 * replaces that file. Loading runs from ReadHardwareText to ParseHardware; saving runs from
 * FormatHardware to a replacement of the file under an exclusive lock, and EditHardwareFile does
 * both under one lock. Card numbers and positions count from 1 in the text and from 0 in memory,
 * so parser and formatter must shift them in opposite directions. Whatever is refused on the way
 * is thrown as HardwareFileError.
 */
#include "card/hardware.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <charconv>
#include <cstring>
#include <sstream>

#include "files/errors.h"
#include "files/replace.h"
#include "winbase/text.h"
#include "winbase/windir.h"

namespace nuvrel::card {
namespace {

std::string Lower(std::string_view s) {
  return AsciiLower(s);
}

// Never returns, so callers may use a checked value right after the call and YesNo needs no final
// return.
[[noreturn]] void Fail(int line, const std::string& why) {
  throw HardwareFileError("line " + std::to_string(line) + ": " + why);
}

// Blank items are dropped, so "in:analog,,out:digital," gives two. After a trailing comma start
// equals the size, which substr still accepts, and the loop ends on an empty item.
std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= value.size()) {
    auto comma = value.find(',', start);
    std::string_view item =
        TrimBlanks(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (!item.empty()) items.emplace_back(item);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

}  // namespace

// Accepts one sign, then decimal digits or 0x and hex digits, and nothing after them. A leading
// zero does not mean octal: "010" is 10. A bare "0x" stays in base 10, stops at the x and is
// refused.
std::optional<long long> ParseNumber(std::string_view s) {
  s = TrimBlanks(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // The magnitude alone, unsigned: a second sign ("--5", "0x-5") is no digit,
  // and the most negative value is formed without overflowing.
  unsigned long long magnitude = 0;
  // from_chars stops at the first character that is no digit and still reports success, so "12ab"
  // is caught only by comparing ptr with the end.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  constexpr unsigned long long kLowest = 1ull << 63;  // magnitude of LLONG_MIN
  if (magnitude > (negative ? kLowest : kLowest - 1)) return std::nullopt;
  // The magnitude 2^63 does not fit a long long, so it cannot be cast and negated like the others.
  if (negative) return magnitude == kLowest ? LLONG_MIN : -static_cast<long long>(magnitude);
  return static_cast<long long>(magnitude);
}

namespace {

// Callers pass the range of the type they store into, which is what keeps their narrowing casts
// from changing the value.
long long IntegerIn(int line, std::string_view key, std::string_view value, long long lo, long long hi) {
  auto v = ParseNumber(value);
  if (!v || *v < lo || *v > hi)
    Fail(line, std::string(key) + " must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi) +
                   ", not \"" + std::string(value) + "\"");
  return *v;
}

// Expects a value already trimmed by ParseHardware; only the case of the letters is evened out
// here.
bool YesNo(int line, std::string_view key, std::string_view value) {
  std::string v = Lower(value);
  if (v == "yes" || v == "true" || v == "1") return true;
  if (v == "no" || v == "false" || v == "0") return false;
  Fail(line, std::string(key) + " must be yes or no, not \"" + std::string(value) + "\"");
}

// "in:adat7-8" -> device reference.
std::optional<DeviceRef> ParseDeviceRef(std::string_view text) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  auto dir = ParseDirection(AsciiLower(TrimBlanks(text.substr(0, colon))));
  auto kind = ParseKind(AsciiLower(TrimBlanks(text.substr(colon + 1))));
  if (!dir || !kind) return std::nullopt;
  return DeviceRef{*dir, *kind};
}

// Writes what ParseDeviceRef reads; the two must change together or a saved Missing list cannot be
// loaded again.
std::string DeviceRefText(const DeviceRef& d) {
  return std::string(DirectionName(d.first)) + ":" + KindName(d.second);
}

// The inverse of ParseForeignPosition: 0 becomes "after-card1".
std::string PositionText(int after) {
  if (after == kForeignFirst) return "first";
  if (after == kForeignLast) return "last";
  return "after-card" + std::to_string(after + 1);
}

}  // namespace

std::optional<int> ParseForeignPosition(std::string_view text) {
  std::string t = Lower(TrimBlanks(text));
  if (t == "first") return kForeignFirst;
  if (t == "last") return kForeignLast;
  // The prefix has 10 characters, so a length of 11 leaves exactly one digit. "after-card3" gives
  // 2, the card index that EnumerateDevices compares with.
  if (t.rfind("after-card", 0) == 0 && t.size() == 11 && t[10] >= '1' && t[10] <= '4') return t[10] - '1';
  return std::nullopt;
}

namespace {

char Hex(unsigned v) {
  return "0123456789ABCDEF"[v & 0xF];
}

std::string Hex8(DWORD v) {
  std::string s = "0x";
  // Goes from the highest four bits to the lowest, so the width is always eight digits: 0x1001 is
  // written as 0x00001001, which ParseNumber reads back.
  for (int shift = 28; shift >= 0; shift -= 4) s += Hex(v >> shift);
  return s;
}

enum class SectionKind { none, driver, card, foreign };

// N of a section named "foreignN": decimal digits only, from 1 to INT_MAX.
std::optional<int> ForeignNumber(std::string_view name) {
  if (name.rfind("foreign", 0) != 0) return std::nullopt;
  std::string_view digits = name.substr(7);
  // ParseNumber alone would also take a sign, blanks or a 0x prefix, so "foreign+3" and
  // "foreign0x10" are turned away before it is asked. The name must already be in lower case.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  auto n = ParseNumber(digits);
  if (!n || *n < 1 || *n > INT_MAX) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

bool CardDescription::Shows(Direction dir, int kind) const {
  return std::find(missing.begin(), missing.end(), DeviceRef{dir, kind}) == missing.end();
}

// States given in the file win as a whole. Otherwise they follow the cards: with two cards entries
// 0, 1 and 2 are set to 1, and the rest keep the initial value of StateBlock.
StateBlock HardwareDescription::States() const {
  StateBlock block;
  if (states) {
    block.states = *states;
  } else {
    block.states[0] = 1;
    for (std::size_t i = 0; i < cards.size() && i < 4; ++i) block.states[i + 1] = 1;
  }
  return block;
}

// Gives each card position a node of its own: index 0 gets 0x1001, index 3 gets 0x1004.
DWORD DefaultDevNode(int card) {
  return 0x00001001u + static_cast<DWORD>(card);
}

HardwareDescription DefaultHardware() {
  HardwareDescription hw;
  CardDescription card;
  card.devNode = DefaultDevNode(0);
  hw.cards.push_back(card);
  return hw;
}

// Works in two steps. The loop over the lines fills maps keyed by section number, so sections may
// stand in any order; the checks that need a whole section or all cards follow after the loop. The
// first error ends the parse, and no partial description is returned.
HardwareDescription ParseHardware(std::string_view text) {
  HardwareDescription hw;
  std::map<int, CardDescription> cards;
  std::map<int, ForeignDevice> foreign;
  // Keeps the header's line, because a missing Name is noticed only after the loop, when lineNo
  // has moved on.
  std::map<int, int> foreignLine;
  std::map<std::string, int> sectionsSeen;  // normalised name -> line of its header
  std::map<std::string, int> keysSeen;      // key of the current section -> its line
  SectionKind section = SectionKind::none;
  int index = 0;  // card or foreign number of the current section
  // Complete is only noted while reading, since Missing may come later in the same section. No
  // entry means the key was not given.
  std::map<int, bool> completeGiven;

  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    auto nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // One past the end stops the loop after a last line without a newline. Text that ends in a
    // newline yields one more empty line, which is skipped.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = TrimBlanks(raw);
    // Only a whole line can be a comment; a ';' after a value becomes part of that value.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;

    if (line.front() == '[') {
      // A lone "[" fails here too, so the size minus 2 below cannot go under zero.
      if (line.back() != ']') Fail(lineNo, "section header without closing ']'");
      const std::string written(TrimBlanks(line.substr(1, line.size() - 2)));
      std::string name = Lower(written);
      // Keys must be unique within a section only; every card may have its own DevNode.
      keysSeen.clear();
      if (name == "driver") {
        section = SectionKind::driver;
      } else if (name.size() == 5 && name.rfind("card", 0) == 0 && name[4] >= '1' && name[4] <= '4') {
        section = SectionKind::card;
        index = name[4] - '1';
      } else if (auto number = ForeignNumber(name)) {
        section = SectionKind::foreign;
        index = *number;
        name = "foreign" + std::to_string(index);  // [Foreign01] is [Foreign1]
      } else {
        Fail(lineNo, "unknown section [" + written + "] (expected [Driver], [Card1] to [Card4] or [ForeignN], N from 1 to " +
                         std::to_string(INT_MAX) + ")");
      }
      // emplace leaves an existing entry alone, so seen still holds the line of the first header.
      // This depends on the name having been normalised above.
      if (auto [seen, added] = sectionsSeen.emplace(name, lineNo); !added)
        Fail(lineNo, "section [" + written + "] repeats the section of line " + std::to_string(seen->second));
      // The lookup creates the entry, so a section without keys still counts as a card.
      if (section == SectionKind::card) cards[index];
      if (section == SectionKind::foreign) {
        foreign[index];
        foreignLine[index] = lineNo;
      }
      continue;
    }

    // Splits at the first '=', so a device name may itself contain one.
    auto eq = line.find('=');
    if (eq == std::string_view::npos)
      Fail(lineNo, "expected key=value or [section], found \"" + std::string(line) + "\"");
    std::string keyText(TrimBlanks(line.substr(0, eq)));
    std::string key = Lower(keyText);
    std::string_view value = TrimBlanks(line.substr(eq + 1));
    if (section == SectionKind::none) Fail(lineNo, "key " + keyText + " outside of a section");
    if (auto [seen, added] = keysSeen.emplace(key, lineNo); !added)
      Fail(lineNo, "key " + keyText + " appears twice in its section (first in line " + std::to_string(seen->second) + ")");

    if (section == SectionKind::driver) {
      if (key != "states") Fail(lineNo, "unknown key " + keyText + " in [Driver] (expected States)");
      auto items = SplitList(value);
      if (items.empty() || items.size() > 5)
        Fail(lineNo, "States takes 1 to 5 integers: the driver's state, then cards 1 to 4");
      // Starts at zero, so cards left off the end get state 0: "States=1,1" is stored as
      // 1,1,0,0,0. Leaving the key out altogether is different, as States() then derives the
      // values from the cards.
      std::array<std::int32_t, 5> s{};
      for (std::size_t i = 0; i < items.size(); ++i)
        s[i] = static_cast<std::int32_t>(IntegerIn(lineNo, "States", items[i], INT32_MIN, INT32_MAX));
      hw.states = s;
    } else if (section == SectionKind::card) {
      CardDescription& card = cards[index];
      if (key == "devnode") {
        card.devNode = static_cast<DWORD>(IntegerIn(lineNo, "DevNode", value, 0, 0xFFFFFFFFll));
      } else if (key == "complete") {
        bool complete = YesNo(lineNo, "Complete", value);
        completeGiven[index] = complete;
      } else if (key == "missing") {
        for (const auto& item : SplitList(value)) {
          auto ref = ParseDeviceRef(item);
          if (!ref)
            Fail(lineNo,
                 "Missing lists devices as in:KIND or out:KIND (KIND: analog, digital, adat1-2, "
                 "adat3-4, adat5-6, adat7-8), not \"" +
                     item + "\"");
          // A device listed twice is kept once, as Shows already answers false for it.
          if (card.Shows(ref->first, ref->second)) card.missing.push_back(*ref);
        }
      } else if (key == "numberedas") {
        // NumberedAs=3 is stored as 2, the index DeviceName uses for the numeral III. A negative
        // value is left to mean that the card's own position counts.
        card.numberedAs = static_cast<int>(IntegerIn(lineNo, "NumberedAs", value, 1, 4)) - 1;
      } else if (key == "faults") {
        for (const auto& item : SplitList(value)) {
          std::string f = Lower(item);
          if (f == "no-numeral") {
            card.noNumeral = true;
          } else if (f == "adat-no-dash") {
            card.adatNoDash = true;
          } else {
            Fail(lineNo, "unknown fault \"" + item + "\" (expected no-numeral, adat-no-dash)");
          }
        }
      } else if (key.rfind("name.", 0) == 0) {
        // The key is already in lower case. Its "out.analog" is rewritten to "out:analog", so that
        // ParseDeviceRef can check it by the same rules as Missing.
        std::string rest = key.substr(5);
        auto dot = rest.find('.');
        auto ref =
            dot == std::string::npos ? std::nullopt : ParseDeviceRef(rest.substr(0, dot) + ":" + rest.substr(dot + 1));
        if (!ref) Fail(lineNo, "a rewritten name is written Name.DIRECTION.KIND (Name.out.analog), not " + keyText);
        // The length is counted in bytes, after trimming; the letters of the value keep their
        // case.
        if (value.empty() || value.size() > 31) Fail(lineNo, keyText + " must have 1 to 31 characters");
        card.names[*ref] = std::string(value);
      } else {
        Fail(lineNo, "unknown key " + keyText + " in [Card" + std::to_string(index + 1) +
                         "] (expected DevNode, Complete, Missing, NumberedAs, Faults, Name.DIR.KIND)");
      }
    } else {
      ForeignDevice& dev = foreign[index];
      if (key == "direction") {
        auto dir = ParseDirection(Lower(value));
        if (!dir) Fail(lineNo, "Direction must be in or out, not \"" + std::string(value) + "\"");
        dev.direction = *dir;
      } else if (key == "name") {
        if (value.empty() || value.size() > 31) Fail(lineNo, "Name must have 1 to 31 characters");
        dev.name = std::string(value);
      } else if (key == "manufacturer") {
        dev.manufacturer = static_cast<WORD>(IntegerIn(lineNo, "Manufacturer", value, 0, 0xFFFF));
      } else if (key == "product") {
        dev.product = static_cast<WORD>(IntegerIn(lineNo, "Product", value, 0, 0xFFFF));
      } else if (key == "position") {
        auto p = ParseForeignPosition(value);
        if (!p)
          Fail(lineNo,
               "Position must be first, last or after-card1 to after-card4, not \"" + std::string(value) + "\"");
        dev.after = *p;
      } else {
        Fail(lineNo, "unknown key " + keyText +
                         " in a foreign device (expected Direction, Name, Manufacturer, "
                         "Product, Position)");
      }
    }
  }

  // Cards must be numbered 1, 2, ... without gaps.
  int expected = 0;
  // The map runs in ascending order, so the first mismatch is the gap: with Card1 and Card3, i is
  // 2 while expected is 1, and Card2 is reported. Passing this check makes the index in hw.cards
  // equal to the section number minus one.
  for (auto& [i, card] : cards) {
    if (i != expected)
      throw HardwareFileError("[Card" + std::to_string(expected + 1) + "] is missing before [Card" +
                              std::to_string(i + 1) + "]");
    ++expected;
    auto given = completeGiven.find(i);
    if (given != completeGiven.end()) {
      if (given->second && !card.missing.empty())
        throw HardwareFileError("[Card" + std::to_string(i + 1) + "] says Complete=yes but lists Missing devices");
      // Complete=no without a list stands for a missing in:adat7-8. When Missing names devices,
      // that list is kept as it is.
      if (!given->second && card.missing.empty()) card.missing.push_back({Direction::in, kAdat78});
    }
    hw.cards.push_back(card);
  }
  // Gaps are allowed here. Ascending section numbers set the order in hw.foreign, which is also
  // the order in which devices sharing a position are enumerated.
  for (auto& [i, dev] : foreign) {
    if (dev.name.empty())
      throw HardwareFileError("line " + std::to_string(foreignLine[i]) + ": [Foreign" + std::to_string(i) +
                              "] needs a Name");
    hw.foreign.push_back(dev);
  }
  return hw;
}

// Writes text that ParseHardware can read again. Values go out as they stand, so callers keep them
// within the parser's limits, such as 1 to 31 bytes for a name. Comments added by hand have no
// place in the description and are not carried over.
std::string FormatHardware(const HardwareDescription& hw) {
  std::ostringstream out;
  out << "; Nuvrel.DRV: the virtual Zentam hardware of this machine.\r\n"
         "; Edit by hand or with zentam-card. Faults: no-numeral, adat-no-dash;\r\n"
         "; Missing=in:adat7-8,...; NumberedAs=N; Name.out.analog=...\r\n";
  // Written only when set explicitly; writing derived states would freeze them, and they would no
  // longer follow a card added later.
  if (hw.states) {
    out << "\r\n[Driver]\r\nStates=";
    for (std::size_t i = 0; i < hw.states->size(); ++i) out << (i ? "," : "") << (*hw.states)[i];
    out << "\r\n";
  }
  for (std::size_t i = 0; i < hw.cards.size(); ++i) {
    const CardDescription& c = hw.cards[i];
    out << "\r\n[Card" << i + 1 << "]\r\nDevNode=" << Hex8(c.devNode) << "\r\n";
    // The parser refuses Complete=yes together with a Missing list, so just one of the two is
    // written. A card read from Complete=no therefore comes back as Missing=in:adat7-8.
    if (c.missing.empty()) {
      out << "Complete=yes\r\n";
    } else {
      out << "Missing=";
      for (std::size_t m = 0; m < c.missing.size(); ++m) out << (m ? "," : "") << DeviceRefText(c.missing[m]);
      out << "\r\n";
    }
    if (c.numberedAs >= 0) out << "NumberedAs=" << c.numberedAs + 1 << "\r\n";
    if (c.noNumeral || c.adatNoDash) {
      out << "Faults=";
      if (c.noNumeral) out << "no-numeral" << (c.adatNoDash ? "," : "");
      if (c.adatNoDash) out << "adat-no-dash";
      out << "\r\n";
    }
    for (const auto& [ref, name] : c.names)
      out << "Name." << DirectionName(ref.first) << "." << KindName(ref.second) << "=" << name << "\r\n";
  }
  // Numbers are given anew from 1: Foreign2 and Foreign7 become Foreign1 and Foreign2, in the same
  // order.
  for (std::size_t i = 0; i < hw.foreign.size(); ++i) {
    const ForeignDevice& d = hw.foreign[i];
    out << "\r\n[Foreign" << i + 1 << "]\r\nDirection=" << DirectionName(d.direction) << "\r\nName=" << d.name
        << "\r\nManufacturer=" << d.manufacturer << "\r\nProduct=" << d.product
        << "\r\nPosition=" << PositionText(d.after) << "\r\n";
  }
  return out.str();
}

std::string HardwareFilePath() {
  return NativePath(SystemDirectory() + "/" + kDriverModule);
}

namespace {

// The file's text, read without following it anywhere it could block: a
// folder, a pipe or a device at the name is refused as the file is.
std::string ReadHardwareText(const std::string& path) {
  // Without O_NONBLOCK, opening a pipe for reading would wait until some process opens it for
  // writing.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw HardwareFileError(path + ": cannot be read (" + std::strerror(errno) + ")");
  struct stat st;
  std::string text;
  DWORD error = ERROR_SUCCESS;
  // Asks about the open descriptor, not the path, so the file that was checked is the one read
  // even if the name is replaced meanwhile.
  if (fstat(fd, &st) != 0) {
    error = files::ErrorFromErrno(errno);
  } else if (!S_ISREG(st.st_mode)) {
    // The descriptor is a plain int that no destructor closes, so it must be closed before the
    // throw.
    close(fd);
    throw HardwareFileError(path + (S_ISDIR(st.st_mode) ? ": is a folder" : ": is not a regular file") +
                            ", not the hardware description");
  } else {
    error = files::ReadOpenFile(fd, text);
  }
  // Taken before close(), which may overwrite errno.
  int readErrno = errno;
  close(fd);
  if (error != ERROR_SUCCESS) throw HardwareFileError(path + ": cannot be read (" + std::strerror(readErrno) + ")");
  return text;
}

// Replaces the file with the lock held: the old file's mode stays, and the
// temporary file of a writer that was killed is cleared away.
void WriteLocked(const files::FileLock& lock, const std::string& path, const HardwareDescription& hw) {
  // The whole text is formatted before the replacement starts, so an exception while formatting
  // leaves the file untouched.
  if (DWORD error = files::ReplaceFileContents(lock, path, FormatHardware(hw)); error != ERROR_SUCCESS)
    throw HardwareFileError(path + ": cannot be written (Windows error " + std::to_string(error) + ")");
}

}  // namespace

HardwareDescription LoadHardwareFile(const std::string& nativePath) {
  std::string text = ReadHardwareText(nativePath);
  try {
    return ParseHardware(text);
  } catch (const HardwareFileError& e) {
    throw HardwareFileError(nativePath + ": " + e.what());
  }
}

HardwareDescription LoadHardwareFile() {
  return LoadHardwareFile(HardwareFilePath());
}

// Overwrites the file without looking at its present content. A change that builds on what is
// stored belongs in EditHardwareFile, or an edit made in between is lost.
void SaveHardwareFile(const HardwareDescription& hw) {
  std::string path = HardwareFilePath();
  files::FileLock lock(path, files::FileLock::Mode::exclusive);
  if (lock.error() != ERROR_SUCCESS)
    throw HardwareFileError(path + ": cannot be locked for writing (Windows error " + std::to_string(lock.error()) + ")");
  WriteLocked(lock, path, hw);
}

// The file must exist and parse, as no default takes its place. If loading fails or edit throws,
// the exception passes on before anything is written.
void EditHardwareFile(const std::function<void(HardwareDescription&)>& edit) {
  std::string path = HardwareFilePath();
  // Read, change and write under one lock, so that two edits at once both count.
  files::FileLock lock(path, files::FileLock::Mode::exclusive);
  if (lock.error() != ERROR_SUCCESS)
    throw HardwareFileError(path + ": cannot be locked for editing (Windows error " + std::to_string(lock.error()) + ")");
  HardwareDescription hw = LoadHardwareFile(path);
  edit(hw);
  WriteLocked(lock, path, hw);
}

}  // namespace nuvrel::card
