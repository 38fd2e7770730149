/*
 * Runs MnemonicOf over a table of captions: the marked letter comes back in lower case, and 0
 * means no mark, as for a lone trailing ampersand or doubled ones.
 */
#include "qt/mnemonic.h"

#include <gtest/gtest.h>

namespace nuvrel::qt {
namespace {

TEST(MnemonicOf, FindsTheMarkedCharacterAndSkipsDoubledAmpersands) {
  struct Case {
    const char* caption;
    char expected;
  } cases[] = {
      {" &Einstellungen", 'e'}, {" Immer im &Vordergrund", 'v'},
      {" P&eak Meter", 'e'},    {"designed && developed by", 0},
      {"A && &B", 'b'},         {"no marker", 0},
      {"trailing &", 0},        {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MnemonicOf(c.caption), c.expected) << c.caption;
}

}  // namespace
}  // namespace nuvrel::qt
