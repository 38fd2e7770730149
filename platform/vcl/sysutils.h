// String and number helpers the programs use.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace nuvrel::vcl {

std::string IntToStr(std::int64_t value);
std::string IntToHex(std::uint32_t value, int digits);
// Decimal, or hexadecimal with a leading '$' (also "0x"/"0X"); blanks around the
// number are allowed. Raises EConvertError "'%s' ist kein gültiger Integerwert".
int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int fallback);
// The same rules without raising: false when the text is not a 32-bit integer.
bool TryStrToInt(std::string_view text, int& value);
std::string Trim(std::string_view text);       // control characters and blanks at both ends
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);  // ASCII letters only
std::string LowerCase(std::string_view text);
int CompareText(std::string_view a, std::string_view b);  // ASCII case-insensitive, <0, 0, >0
bool SameText(std::string_view a, std::string_view b);
// printf-style formatting.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, std::va_list args);

// The caption without mnemonic markers: "&Ok" -> "Ok", "&&" -> "&".
std::string StripHotkey(std::string_view caption);
// The mnemonic character of a caption (upper-cased), or 0 when it has none.
char HotkeyOf(std::string_view caption);

}  // namespace nuvrel::vcl
