/*
 * Registers two module entries with a registry that outlives the test, then checks lookup in nine
 * spellings, the misses, and which modules need a file.
 */
#include "shell/rundll_entries.h"

#include <gtest/gtest.h>

using namespace nuvrel::shell;

TEST(RundllEntries, AreFoundByModuleAndEntryWithoutRegardToCase) {
  // The handler returns its argument's length, so 3 for "abc" shows that this very function was
  // found.
  RegisterRundllEntry("Case.DRV", "DriverConfig", [](const std::string& a) { return static_cast<int>(a.size()); });
  RegisterRundllEntry(
      "Own.DLL", "Run", [](const std::string&) { return 1; }, ModuleFile::notRequired);
  for (const char* module : {"Case.DRV", "case.drv", "CASE.DRV"})
    for (const char* entry : {"DriverConfig", "driverconfig", "DRIVERCONFIG"}) {
      RundllEntry found = FindRundllEntry(module, entry);
      ASSERT_TRUE(found) << module << "," << entry;
      EXPECT_EQ(found("abc"), 3);
    }
  EXPECT_FALSE(FindRundllEntry("Case.DRV", "Other"));
  EXPECT_FALSE(FindRundllEntry("Case", "DriverConfig"));
  EXPECT_TRUE(RundllModuleRegistered("case.drv"));
  EXPECT_FALSE(RundllModuleRegistered("Unknown.DRV"));
  EXPECT_TRUE(RundllModuleNeedsFile("Case.DRV"));
  EXPECT_FALSE(RundllModuleNeedsFile("own.dll"));
  // A module nobody registered counts as needing its file.
  EXPECT_TRUE(RundllModuleNeedsFile("Unknown.DRV"));
}
