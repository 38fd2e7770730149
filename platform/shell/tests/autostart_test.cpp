// The manager's autostart entry: where it goes, what it runs and which paths
// it refuses. Entries are started through GLib's own desktop entry reader
// (gio launch), the one desktop sessions use, and checked with
// desktop-file-validate.
#include "shell/autostart.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/tests/temp_windows.h"
#include "testsupport/process.h"

using namespace nuvrel;
namespace fs = std::filesystem;

namespace {

struct Command {
  int status;
  std::string out;
};

Command Shell(const std::string& command) {
  testsupport::Output r = testsupport::RunProgram("/bin/sh", {"-c", command + " 2>&1"});
  return {r.status < 128 ? r.status : -1, r.out + r.err};
}

// A path as one word of a shell command of the test's own.
std::string ShellWord(const std::string& s) {
  std::string word = "'";
  for (char c : s) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// Stands in for the manager: records the WINDIR it was started with and how
// many arguments it got, the record appearing whole.
constexpr const char* kRecordingManager =
    "#!/bin/sh\n"
    "printf '%s\\n%s\\n' \"$WINDIR\" \"$#\" > \"$NUVREL_TEST_RECORD.part\" && "
    "mv \"$NUVREL_TEST_RECORD.part\" \"$NUVREL_TEST_RECORD\"\n";

class AutostartTest : public nuvrel::testing::TempWindowsTest {
 protected:
  void SetUp() override {
    TempWindowsTest::SetUp();
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    TempWindowsTest::TearDown();
  }

  std::string Manager(const std::string& folder) {
    std::string path = root_ + "/" + folder + "/Nuvrel95";
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, kRecordingManager);
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  std::vector<std::string> EntriesWritten() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root_ + "/config/autostart", ec)) names.push_back(e.path().string());
    return names;
  }

  // Starts the entry as a session would (without WINDIR of its own) and waits
  // for the record of the program it started; "" when none came.
  std::string Launch(const std::string& entry) {
    const std::string record = root_ + "/record";
    fs::remove(record);
    Command launch = Shell("cd " + ShellWord(root_) + " && env -u WINDIR NUVREL_TEST_RECORD=" + ShellWord(record) +
                           " gio launch " + ShellWord(entry));
    EXPECT_EQ(launch.status, 0) << launch.out;
    // A bounded poll: the started program runs on its own.
    for (int i = 0; i < 1000 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadFile(record);
  }
};

TEST_F(AutostartTest, TheFolderFollowsXdgConfigHomeAndIgnoresARelativeOne) {
  const char* home = std::getenv("HOME");
  const std::string previousHome = home ? home : "";
  setenv("HOME", (root_ + "/home").c_str(), 1);
  struct Case {
    const char* config;  // null: unset
    std::string folder;
  };
  const std::vector<Case> cases = {
      {"/somewhere/config", "/somewhere/config/autostart"},
      {"relative/config", root_ + "/home/.config/autostart"},
      {"", root_ + "/home/.config/autostart"},
      {nullptr, root_ + "/home/.config/autostart"},
  };
  for (const Case& c : cases) {
    if (c.config)
      setenv("XDG_CONFIG_HOME", c.config, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(autostart::Directory(), c.folder) << (c.config ? c.config : "(unset)");
  }
  if (home)
    setenv("HOME", previousHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(AutostartTest, EachWindowsDirectoryHasAnEntryOfItsOwn) {
  const std::string manager = Manager("bin");
  const std::string other = root_ + "/other/windows";
  const std::string ours = autostart::EntryPath(windir_);
  EXPECT_EQ(ours, autostart::EntryPath(windir_));
  EXPECT_NE(ours, autostart::EntryPath(other));
  EXPECT_EQ(ours.rfind(root_ + "/config/autostart/nuvrel-manager-", 0), 0u) << ours;
  EXPECT_EQ(fs::path(ours).extension(), ".desktop");

  ASSERT_FALSE(autostart::HasEntry(windir_));
  autostart::WriteEntry(manager, windir_);
  autostart::WriteEntry(manager, other);
  EXPECT_TRUE(autostart::HasEntry(windir_));
  EXPECT_EQ(EntriesWritten().size(), 2u);
  // Written again, it is replaced whole and no temporary file stays.
  autostart::WriteEntry(manager, windir_);
  EXPECT_EQ(EntriesWritten().size(), 2u);

  EXPECT_TRUE(autostart::RemoveEntry(windir_));
  EXPECT_FALSE(autostart::HasEntry(windir_));
  EXPECT_TRUE(autostart::HasEntry(other));
  EXPECT_TRUE(autostart::RemoveEntry(windir_)) << "nothing left to remove is no failure";
}

// The Windows directory comes from outside (WINDIR): whatever it holds, the
// entry runs the manager with exactly that directory and nothing else runs.
TEST_F(AutostartTest, TheEntryStartsTheManagerOnItsMachineWhateverCharactersThePathsHold) {
  const std::vector<std::string> folders = {
      "plain",
      "with space and \"double\" and 'single' quotes",
      "dollar $HOME ${HOME} $(touch canary) `touch canary`",
      "shell ;touch canary| &touch canary <in >canary #hash ~tilde *?[a] (paren)",
      "back\\slash \\\\ \\\" \\$HOME \\n",
      "percent %f %u %% %i %c %k %",
      "-dash=equals=signs",
      "Jörg's Ordner \xE2\x82\xAC \xF0\x9F\x8E\x9B",
  };
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const std::string windows = root_ + "/" + folder + "/windows";
    const std::string manager = Manager("bin " + folder.substr(0, folder.find('=')));
    autostart::WriteEntry(manager, windows);
    const std::string entry = autostart::EntryPath(windows);

    Command validate = Shell("desktop-file-validate " + ShellWord(entry));
    EXPECT_EQ(validate.status, 0) << validate.out << "\n" << ReadFile(entry);
    EXPECT_EQ(Launch(entry), windows + "\n0\n") << ReadFile(entry);
    EXPECT_FALSE(fs::exists(root_ + "/canary")) << ReadFile(entry);
  }
}

TEST_F(AutostartTest, PathsAnEntryCannotCarryAreRefusedAndNothingIsWritten) {
  const std::string manager = Manager("bin");
  struct Case {
    std::string manager, windows;
  };
  const std::vector<Case> cases = {
      {manager, root_ + "/line\nbreak"},
      {manager, root_ + "/carriage\rreturn"},
      {manager, root_ + "/tab\there"},
      {manager, root_ + "/delete\x7F"},
      {manager, root_ + "/latin1 J\xF6rg"},
      {manager, root_ + "/overlong \xC0\xAF"},
      {manager, root_ + "/cut short \xE2\x82"},
      {manager, root_ + "/surrogate \xED\xA0\x80"},
      {manager, "relative/windows"},
      {root_ + "/a=b/Nuvrel95", windir_},
      {"Nuvrel95", windir_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manager + " | " + c.windows);
    EXPECT_THROW(autostart::EntryText(c.manager, c.windows), autostart::EntryError);
    EXPECT_THROW(autostart::WriteEntry(c.manager, c.windows), autostart::EntryError);
  }
  EXPECT_TRUE(EntriesWritten().empty());
}

TEST_F(AutostartTest, RemovingDeletesALinkAtTheEntryButNotWhatItPointsTo) {
  const std::string target = root_ + "/elsewhere.desktop";
  WriteFile(target, "[Desktop Entry]\n");
  fs::create_directories(autostart::Directory());
  fs::create_symlink(target, autostart::EntryPath(windir_));
  EXPECT_TRUE(autostart::HasEntry(windir_));
  EXPECT_TRUE(autostart::RemoveEntry(windir_));
  EXPECT_FALSE(fs::is_symlink(autostart::EntryPath(windir_)));
  EXPECT_EQ(ReadFile(target), "[Desktop Entry]\n");
}

}  // namespace
