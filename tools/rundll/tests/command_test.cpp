/*
 * Tests how a tail is split and how Run turns it into a call or an exit status. The fixture works
 * in a temporary Windows tree, with a current directory of its own, and registers two entries for
 * Fake.DRV: Echo records its arguments in seen_, and Throw fails. The tests create and remove the
 * module's file themselves, since whether and where it exists decides the outcome.
 */
#include "rundll/command.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "files/tests/temp_windows.h"
#include "shell/rundll_entries.h"
#include "winbase/windir.h"

using namespace nuvrel;
using rundll::ParseTail;

namespace {

TEST(RundllTail, IsReadAsModuleCommaEntryBlankArguments) {
  struct Case {
    const char* tail;
    const char* module;
    const char* entry;
    const char* arguments;
  };
  const Case cases[] = {
      {"Nuvrel.DRV,DriverConfig getconfig $1A2F0000 #1A370000", "Nuvrel.DRV", "DriverConfig",
       "getconfig $1A2F0000 #1A370000"},
      {"Probe.DLL,Hang", "Probe.DLL", "Hang", ""},
      {"  Probe.DLL,Exit 3  ", "Probe.DLL", "Exit", "3"},
      {"C:\\WINDOWS\\SYSTEM\\X.DRV,Entry a  b", "C:\\WINDOWS\\SYSTEM\\X.DRV", "Entry", "a  b"},
      {"x.dll,Entry\targ", "x.dll", "Entry", "arg"},
  };
  for (const Case& c : cases) {
    auto command = ParseTail(c.tail);
    // An assertion that stops the test, because the lines below dereference the optional.
    ASSERT_TRUE(command) << c.tail;
    EXPECT_EQ(command->module, c.module);
    EXPECT_EQ(command->entry, c.entry);
    EXPECT_EQ(command->arguments, c.arguments);
  }
  // The last one fails because the entry ends at the first blank, which here follows the comma
  // directly and leaves the name empty.
  for (const char* bad : {"", "   ", "NoComma Entry", ",Entry", "Module,", "Module, Entry"})
    EXPECT_FALSE(ParseTail(bad)) << '"' << bad << '"';
}

class RundllRun : public nuvrel::testing::TempWindowsTest {
 protected:
  void SetUp() override {
    TempWindowsTest::SetUp();
    char cwd[4096];
    oldCwd_ = getcwd(cwd, sizeof cwd);
    MakeDirectories(root_ + "/work");
    ASSERT_EQ(chdir((root_ + "/work").c_str()), 0);
    // The lambda writes to this fixture's seen_, so it may be called only while the fixture lives.
    shell::RegisterRundllEntry("Fake.DRV", "Echo", [this](const std::string& a) {
      seen_ = a;
      // Lies outside Run's own statuses 2 to 5, so it can only have come from the entry.
      return 17;
    });
    // The return type must be spelled out: a body that only throws would be deduced as void, which
    // does not fit an entry returning int.
    shell::RegisterRundllEntry("Fake.DRV", "Throw",
                               [](const std::string&) -> int { throw std::runtime_error("no card"); });
  }
  void TearDown() override {
    // Leaves the work folder before the base class tears down the tree that holds it.
    ASSERT_EQ(chdir(oldCwd_.c_str()), 0);
    TempWindowsTest::TearDown();
  }
  std::string oldCwd_, seen_;
};

TEST_F(RundllRun, TheModuleFileIsFoundWhereWindowsLooksWithoutRegardToCase) {
  EXPECT_EQ(rundll::FindModuleFile("Fake.DRV"), "");
  struct Case {
    std::string folder;
    std::string file;
  };
  const Case cases[] = {
      {root_ + "/work", "FAKE.DRV"}, {SystemDirectory(), "fake.drv"}, {WindowsDirectory(), "Fake.drv"}};
  for (const Case& c : cases) {
    std::string path = c.folder + "/" + c.file;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // lookup.
    std::ofstream(path) << "x";
    EXPECT_EQ(rundll::FindModuleFile("Fake.DRV"), path);
    EXPECT_EQ(rundll::Run("Fake.DRV,Echo one two"), 17);
    EXPECT_EQ(seen_, "one two");
    // Without this the file in the work folder, searched first, would hide those of the later
    // rounds.
    std::remove(path.c_str());
  }
  std::ofstream(SystemDirectory() + "/FAKE.DRV") << "x";
  EXPECT_EQ(rundll::FindModuleFile("C:\\WINDOWS\\SYSTEM\\fake.drv"), SystemDirectory() + "/FAKE.DRV");
  // The lower-case "echo" reaches the entry registered as "Echo", so entry names are matched
  // without regard to case too.
  EXPECT_EQ(rundll::Run("C:\\WINDOWS\\SYSTEM\\fake.drv,echo"), 17);  // entries by the module's name
  // Without a blank after the entry the arguments are empty, and the call replaces the earlier
  // "one two".
  EXPECT_EQ(seen_, "");
}

TEST_F(RundllRun, FailuresEndWithTheirOwnStatusAndCallNothing) {
  // The file must exist, or the missing entry and the throwing one would both end with 3 before
  // being looked up.
  std::ofstream(SystemDirectory() + "/Fake.DRV") << "x";
  struct Case {
    const char* tail;
    int status;
  };
  const Case cases[] = {
      {"Fake.DRV Echo", 2},       // no comma
      {"Unknown.DRV,Echo x", 3},  // no such module
      {"Fake.DRV,Missing x", 4},  // no such entry
      {"Fake.DRV,Throw", 5},      // the entry failed
  };
  for (const Case& c : cases) {
    // Echo would overwrite this even with empty arguments, so an unchanged value proves that it
    // was not called.
    seen_ = "untouched";
    EXPECT_EQ(rundll::Run(c.tail), c.status) << c.tail;
    EXPECT_EQ(seen_, "untouched");
  }
  std::remove((SystemDirectory() + "/Fake.DRV").c_str());
  EXPECT_EQ(rundll::Run("Fake.DRV,Echo x"), 3);  // registered, but its file is gone
  EXPECT_EQ(seen_, "untouched");
}

}  // namespace
