/*
 * Pins down the text helpers with fixed inputs and results: number parsing with its error message,
 * trimming, case, formatting, hotkey marks and the line list. The tests share no state and need no
 * fixture.
 */
#include <gtest/gtest.h>

#include "vcl/exceptions.h"
#include "vcl/strings.h"
#include "vcl/sysutils.h"

namespace nuvrel::vcl {
namespace {

TEST(SysUtilsTest, StrToIntAcceptsDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    bool valid;
    int value;
  };
  // Hexadecimal fills all 32 bits, so $FFFFFFFF is -1, while decimal 2147483648 is one past the
  // largest int and is refused. The smallest int is written as a subtraction because 2147483648
  // does not fit an int literal.
  for (const Case& c : {Case{"44100", true, 44100}, Case{" -12 ", true, -12}, Case{"+7", true, 7},
                        Case{"$FF", true, 255}, Case{"0x1F", true, 31}, Case{"0X1f", true, 31},
                        Case{"$FFFFFFFF", true, -1}, Case{"2147483647", true, 2147483647},
                        Case{"-2147483648", true, -2147483647 - 1}, Case{"2147483648", false, 0},
                        Case{"", false, 0}, Case{"12a", false, 0}, Case{"1 2", false, 0}, Case{"$", false, 0},
                        Case{"0x", false, 0}, Case{"$1FFFFFFFF", false, 0}}) {
    SCOPED_TRACE(c.text);
    if (c.valid) {
      EXPECT_EQ(StrToInt(c.text), c.value);
      // No row has the value 99, so a default returned by mistake would show.
      EXPECT_EQ(StrToIntDef(c.text, 99), c.value);
    } else {
      EXPECT_EQ(StrToIntDef(c.text, 99), 99);
      try {
        StrToInt(c.text);
        ADD_FAILURE() << "accepted";
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + std::string(c.text) + "' ist kein gültiger Integerwert");
      }
    }
  }
}

TEST(SysUtilsTest, TextHelpers) {
  EXPECT_EQ(Trim("\t abc \r\n"), "abc");
  // Only ASCII letters are raised; the umlaut stays.
  EXPECT_EQ(UpperCase("Nuvrel.drv ä"), "NUVREL.DRV ä");
  EXPECT_EQ(IntToStr(-27), "-27");
  EXPECT_EQ(Format("Karte #%d: %s", 2, "ok"), "Karte #2: ok");
  // A single & disappears, even at the end, and a doubled one becomes a literal &.
  EXPECT_EQ(StripHotkey(" P&eak && &&Meter&"), " Peak & &Meter");
  // The doubled & is passed over, and the hotkey comes back in upper case.
  EXPECT_EQ(HotkeyOf(" &&x &einstellen"), 'E');
  EXPECT_EQ(HotkeyOf("none"), 0);
  EXPECT_EQ(CompareText("abc", "ABD"), -1);
}

TEST(SysUtilsTest, StringListSplitsAndJoinsLines) {
  TStrings list;
  // All three line endings split, but Text() ends each line, the last too, with "\r\n".
  list.SetText("a\r\nb\nc\rd");
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(list.IndexOf("C"), 2);
  EXPECT_THROW(list.Strings(4), EListError);
  EXPECT_THROW(list.Insert(6, "x"), EListError);
  EXPECT_EQ(list.Count(), 4) << "a refused insert changes nothing";
}

}  // namespace
}  // namespace nuvrel::vcl
