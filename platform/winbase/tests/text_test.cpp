/*
 * Checks the text helpers and the byte-record helpers against fixed expected values: wildcard
 * matching from a table of cases, quoting of control, quote and UTF-8 bytes, and integers and
 * fixed-size strings stored and loaded back.
 */
#include <gtest/gtest.h>

#include "winbase/bytes.h"
#include "winbase/text.h"

using namespace nuvrel;

TEST(Wildcards, MatchLikeWindowsWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"oem*.inf", "OEM12.INF", true}, {"oem*.inf", "oem.inf", true},  {"oem*.inf", "xoem1.inf", false},
      {"*.inf", "a.inf", true},        {"*.inf", "a.inf.bak", false}, {"?.inf", "ab.inf", false},
      {"*", "", true},                 {"a*b*c", "aXXbYYc", true},    {"a*b*c", "aXXbYY", false},
      // Found by the wildcard fuzz target: a '*' of the pattern stayed a wildcard
      // only until it met a '*' in the name, which Linux names may hold.
      {"*.*", "a.*x", true},           {"a*", "a*b", true},           {"*b", "*xb", true},
  };
  for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Quoting, EscapesControlCharactersForOneLine) {
  EXPECT_EQ(Quoted("Karte #1\r\nNext \"x\" \\"), "\"Karte #1\\r\\nNext \\\"x\\\" \\\\\"");
  // The hex escape ends at 'z', which is no hex digit, so the input is three bytes.
  EXPECT_EQ(Quoted(std::string("a\x01z")), "\"a\\x01z\"");
  EXPECT_EQ(Quoted("für"), "\"für\"");
}

TEST(ByteRecords, RoundTripLittleEndianFields) {
  unsigned char b[8] = {};
  // -21 is 0xFFFFFFEB in two's complement; the lowest byte, 0xEB, comes first and the sign fills
  // b[3] with 0xFF.
  StoreLE32s(b, -21);
  StoreLE16(b + 4, 0xBEEF);
  EXPECT_EQ(b[0], 0xEB);
  EXPECT_EQ(b[3], 0xFF);
  EXPECT_EQ(LoadLE32s(b), -21);
  EXPECT_EQ(LoadLE16(b + 4), 0xBEEF);
  char tip[8];
  // Eight bytes hold seven characters and the closing zero, so the text is cut to "Einstel".
  StoreFixedString(tip, sizeof tip, "Einstellungen");
  EXPECT_EQ(LoadFixedString(tip, sizeof tip), "Einstel");
  EXPECT_EQ(tip[7], '\0');
}
