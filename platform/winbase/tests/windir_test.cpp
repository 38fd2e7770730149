#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "winbase/windir.h"

using namespace nuvrel;

namespace {
class WindowsDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/nuvrel-windir-XXXXXX";
    root_ = mkdtemp(tmpl);
    setenv("WINDIR", (root_ + "/WINDOWS").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("WINDIR");
    std::string cmd = "rm -rf '" + root_ + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
  }
  std::string root_;
};
}  // namespace

TEST_F(WindowsDirectoryTest, IsCreatedOnFirstUseWithItsSystemDirectory) {
  EXPECT_EQ(WindowsDirectory(), root_ + "/WINDOWS");
  EXPECT_EQ(SystemDirectory(), root_ + "/WINDOWS/system");
  struct stat st;
  EXPECT_EQ(stat((root_ + "/WINDOWS/system").c_str(), &st), 0);
}

TEST_F(WindowsDirectoryTest, BufferRulesOfGetWindowsDirectory) {
  std::string expected = root_ + "/WINDOWS";
  char small[4] = "abc";
  EXPECT_EQ(GetWindowsDirectoryA(small, sizeof small), expected.size() + 1);
  EXPECT_STREQ(small, "abc");  // left alone
  char buf[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof buf), expected.size());
  EXPECT_EQ(std::string(buf), expected);
  EXPECT_EQ(GetSystemDirectoryA(buf, sizeof buf), expected.size() + 7);
}

TEST_F(WindowsDirectoryTest, WindowsPathsFindExistingNamesWithoutRegardToCase) {
  std::string sys = SystemDirectory();
  std::ofstream(sys + "/NUVREL.DRV") << "x";
  MakeDirectories(root_ + "/WINDOWS/INF/Other");
  EXPECT_EQ(NativePath(sys + "\\Nuvrel.DRV"), sys + "/NUVREL.DRV");
  EXPECT_EQ(NativePath("C:\\windows\\system\\nuvrel.drv"), sys + "/NUVREL.DRV");
  EXPECT_EQ(NativePath("\\Windows\\inf\\other\\x.inf"), root_ + "/WINDOWS/INF/Other/x.inf");
  EXPECT_EQ(NativePath(root_ + "/WINDOWS/inf\\new.inf"), root_ + "/WINDOWS/INF/new.inf");
}

TEST_F(WindowsDirectoryTest, RuntimeDirectoryIsPrivateAndPerWindowsDirectory) {
  setenv("NUVREL_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
  std::string a = RuntimeDirectory();
  struct stat st;
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  setenv("WINDIR", (root_ + "/other").c_str(), 1);
  EXPECT_NE(RuntimeDirectory(), a);
  unsetenv("NUVREL_RUNTIME_DIR");
}

// A folder named that exists already is used only when it is as private as
// one made here; a home folder named by mistake is refused and keeps its mode.
TEST_F(WindowsDirectoryTest, AnExistingRuntimeFolderOpenToOthersIsRefusedAndLeftAsItIs) {
  const struct {
    const char* name;
    mode_t mode;
    bool used;
  } cases[] = {{"home", 0755, false}, {"shared", 0770, false}, {"private", 0700, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = root_ + "/" + c.name;
    ASSERT_EQ(mkdir(folder.c_str(), c.mode), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    setenv("NUVREL_RUNTIME_DIR", folder.c_str(), 1);
    if (c.used) {
      EXPECT_EQ(RuntimeDirectory().rfind(folder + "/", 0), 0u);
    } else {
      try {
        RuntimeDirectory();
        ADD_FAILURE() << "used";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(folder + " is open to other users"), std::string::npos) << e.what();
      }
    }
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
  unsetenv("NUVREL_RUNTIME_DIR");
}
