#include "winbase/windir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "testsupport/machine.h"
#include "winbase/windir_check.h"

using namespace nuvrel;

namespace {
class WindowsDirectoryTest : public ::testing::Test {
 protected:
  // The folder's spelling is what these tests look at: WINDOWS in capitals,
  // and no runtime folder until a test sets one.
  void SetUp() override {
    machine_.emplace("windir");
    root_ = machine_->Root();
    machine_->SetEnv("WINDIR", root_ + "/WINDOWS");
    machine_->UnsetEnv("NUVREL_RUNTIME_DIR");
  }
  void TearDown() override { machine_.reset(); }
  std::optional<testsupport::Machine> machine_;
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

namespace {
// Every entry below `root`, links not followed, as "path type".
std::vector<std::string> Listing(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<std::string> entries;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    entries.push_back(it->path().string() + (it->is_symlink() ? " link" : it->is_directory() ? " folder" : " file"));
  std::sort(entries.begin(), entries.end());
  return entries;
}
}  // namespace

// Windows paths read a backslash as a separator, so a folder with one in its
// name would be reached as another folder ("p\q" as "p/q", "p\..\..\x" as
// "x"): such a WINDIR, given so or reached through a link, is refused with a
// one-line error before anything is made or touched.
TEST_F(WindowsDirectoryTest, AWindirWithABackslashIsRefusedBeforeAnythingIsMade) {
  namespace fs = std::filesystem;
  fs::create_directories(root_ + "/p/q/system");  // another machine
  std::ofstream(root_ + "/p/q/system.ini") << "[drivers]\nwave=Nuvrel.DRV\n";
  fs::create_directories(root_ + "/a\\b");
  fs::create_symlink(root_ + "/a\\b", root_ + "/link");
  const struct {
    std::string windir;
    const char* shown;
  } cases[] = {
      {root_ + "/p\\q", "its path"},
      {root_ + "/p\\..\\p\\q", "its path"},
      {root_ + "/a\\b", "its path"},
      {root_ + "/link", "the folder it leads to"},
      {root_ + "/link/windows", "the folder it leads to"},
      {root_ + "/link/new/../windows", "the folder it leads to"},
  };
  const auto before = Listing(root_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windir);
    setenv("WINDIR", c.windir.c_str(), 1);
    try {
      WindowsDirectory();
      ADD_FAILURE() << "used";
    } catch (const WindowsDirectoryError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind("WINDIR " + c.windir + " cannot be used: ", 0), 0u) << text;
      EXPECT_NE(text.find(c.shown), std::string::npos) << text;
      EXPECT_NE(text.find("backslash"), std::string::npos) << text;
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
    EXPECT_THROW(SystemDirectory(), WindowsDirectoryError);
    EXPECT_THROW(NativePath("C:\\WINDOWS\\system.ini"), WindowsDirectoryError);
    EXPECT_FALSE(CheckWindowsDirectory("test"));
    EXPECT_EQ(Listing(root_), before);
  }
}

// One folder is one machine whatever its spelling: the same Windows
// directory, hence the same runtime directory (its card state and locks).
TEST_F(WindowsDirectoryTest, EverySpellingOfOneFolderIsOneMachine) {
  namespace fs = std::filesystem;
  setenv("NUVREL_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
  const std::string canonical = WindowsDirectory();
  EXPECT_EQ(canonical, root_ + "/WINDOWS");
  const std::string runtime = RuntimeDirectory();
  fs::create_directories(root_ + "/x");
  fs::create_symlink(root_ + "/WINDOWS", root_ + "/link");
  fs::create_symlink(root_, root_ + "/rootlink");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(root_.c_str()), 0);
  for (const std::string& spelling :
       {root_ + "//WINDOWS", root_ + "/WINDOWS/.", root_ + "/./WINDOWS", root_ + "/WINDOWS//", root_ + "/x/../WINDOWS",
        root_ + "/link", root_ + "/rootlink/WINDOWS", std::string("WINDOWS"), std::string("./x/../link/")}) {
    SCOPED_TRACE(spelling);
    setenv("WINDIR", spelling.c_str(), 1);
    EXPECT_EQ(WindowsDirectory(), canonical);
    EXPECT_EQ(RuntimeDirectory(), runtime);
    EXPECT_EQ(SystemDirectory(), canonical + "/system");
  }
  ASSERT_EQ(chdir(cwd), 0);
  unsetenv("NUVREL_RUNTIME_DIR");
}
