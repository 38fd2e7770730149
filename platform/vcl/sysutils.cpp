/*
 * Converts between numbers and text, trims, compares and formats text, and reads mnemonics from
 * captions. StrToInt and StrToIntDef share TryStrToInt as their parser and differ in how they
 * treat a refusal: one raises EConvertError, the other returns the fallback. Format hands its
 * arguments to FormatV. Nothing here keeps state between calls.
 */
#include "vcl/sysutils.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <vector>

#include "vcl/exceptions.h"
#include "winbase/text.h"

namespace nuvrel::vcl {

void Abort() { throw EAbort("Operation abgebrochen"); }

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

// digits is a minimum width: 255 with 4 digits gives 00FF, while 0x12345 with 2 digits keeps its
// five.
std::string IntToHex(std::uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

bool TryStrToInt(std::string_view text, int& value) {
  std::size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < n && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix alone, such as "-" or "$", is refused like blank text.
  if (i >= n) return false;
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    int digit;
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) {
      digit = std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    } else {
      return false;
    }
    magnitude = magnitude * base + digit;
    // Tested after each digit, so magnitude stays below 2^36 and cannot wrap in 64 bits, however
    // long the text is.
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  if (base == 16) {
    // Hexadecimal literals cover the whole 32-bit pattern ($FFFFFFFF = -1).
    std::int64_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    value = static_cast<int>(negative ? -v : v);
    if (negative && magnitude > 0x80000000ull) return false;
    return true;
  }
  std::int64_t v = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  // The sign is applied in 64 bits first, so -2147483648 passes while 2147483648 is refused.
  if (v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view text) {
  int value = 0;
  if (!TryStrToInt(text, value)) throw EConvertError("'" + std::string(text) + "' ist kein gültiger Integerwert");
  return value;
}

int StrToIntDef(std::string_view text, int fallback) {
  int value = 0;
  return TryStrToInt(text, value) ? value : fallback;
}

namespace {
// The cast matters where char is signed: bytes above 127, as in a UTF-8 umlaut, would be negative
// and count as blanks.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

std::string TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsTrimmed(text[i])) ++i;
  return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsTrimmed(text[n - 1])) --n;
  return std::string(text.substr(0, n));
}

std::string UpperCase(std::string_view text) { return AsciiUpper(text); }
std::string LowerCase(std::string_view text) { return AsciiLower(text); }

int CompareText(std::string_view a, std::string_view b) {
  std::string ua = AsciiUpper(a), ub = AsciiUpper(b);
  return ua < ub ? -1 : (ua == ub ? 0 : 1);
}

bool SameText(std::string_view a, std::string_view b) { return EqualNoCase(a, b); }

std::string FormatV(const char* format, std::va_list args) {
  std::va_list copy;
  // Measuring uses up a va_list, so the first pass works on a copy and args stays fresh for the
  // second.
  va_copy(copy, args);
  int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size < 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<std::size_t>(size));
}

std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string result = FormatV(format, args);
  va_end(args);
  return result;
}

std::string StripHotkey(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // A single & is dropped, even at the end, and a pair leaves one: "A&&B&c" gives "A&Bc".
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

char HotkeyOf(std::string_view caption) {
  // Stops one short of the end, since a closing & marks no character. "A&&B&c" skips the pair and
  // returns 'C'.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

}  // namespace nuvrel::vcl
