/*
 * Checks which names count as plain Windows file names, then drives Folder over real files below
 * each test's own temporary Windows directory. The files are laid out with Linux calls, a Folder
 * is opened on one directory, and Find, ForEachLine and Delete are then used with bare entry
 * names. The deletion tests look at the disk as well as the returned code, since deleting the
 * wrong file could report success too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/files.h"
#include "files/tests/temp_windows.h"
#include "files/tests/trace_capture.h"

namespace {

using nuvrel::files::Folder;
using nuvrel::files::IsPlainFileName;
using FolderTest = nuvrel::testing::TempWindowsTest;

// Uses lstat so that a link counts by itself, even when its target is gone. Every lstat failure
// reads as absent.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

TEST(PlainFileNameTest, RefusesWhatCannotBeOneWindowsFileName) {
  // Separators, the colon, wildcards, quotes, angle brackets, the pipe and control characters are
  // refused, as are the empty name and the two dot names. A leading dot alone is fine, and so are
  // the UTF-8 bytes of a non-ASCII letter.
  const std::pair<const char*, bool> cases[] = {
      {"oem1.inf", true},      {"My Driver.inf", true},        {".hidden.inf", true}, {"a\\b.inf", false},
      {"..\\x.inf", false},    {"a/b", false},                 {"", false},           {".", false},
      {"..", false},           {"c:x.inf", false},             {"a*.inf", false},     {"a?.inf", false},
      {"a\"b\".inf", false},   {"a<b>.inf", false},            {"a|b.inf", false},    {"line\nbreak.inf", false},
      {"tab\t.inf", false},    {"\xc3\xa4rger.inf", true},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(IsPlainFileName(name), plain) << name;
}

// A file named "..\..\outside\victim.inf" on Linux is one entry of the
// folder; reading or deleting it by its name never reaches the file that
// name would lead to as a Windows path.
TEST_F(FolderTest, ANameWithBackslashesIsNeverReadAsAPath) {
  const std::string inf = WinPath("inf/other");
  std::filesystem::create_directories(inf);
  const std::string victim = root_ + "/outside/victim.inf";
  std::filesystem::create_directories(root_ + "/outside");
  WriteFile(victim, "Nuvrel.DRV");
  WriteFile(inf + "/..\\..\\..\\outside\\victim.inf", "Nuvrel.DRV");
  WriteFile(inf + "/a\\b.inf", "Nuvrel.DRV");
  WriteFile(inf + "/plain.inf", "first\r\nNuvrel.DRV\r\n");

  // In the folder's own path the backslash does separate: this opens the directory created above
  // as inf/other. Only entry names treat it as an ordinary character that gets refused.
  Folder folder(WinPath("inf\\other"));
  ASSERT_EQ(folder.error(), static_cast<DWORD>(ERROR_SUCCESS));
  std::vector<std::string> names;
  for (const auto& found : folder.Find("*.inf", FILE_ATTRIBUTE_HIDDEN)) names.push_back(found.name);
  // Find still lists the two names with backslashes; it is ForEachLine and Delete that refuse
  // them.
  EXPECT_EQ(names.size(), 3u);

  // Capture starts after opening and listing, so neither can add to the three lines counted below.
  nuvrel::testing::TraceCapture trace("+file");
  for (const char* name : {"..\\..\\..\\outside\\victim.inf", "a\\b.inf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(folder.ForEachLine(name, [](std::string_view) { return true; }), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(folder.Delete(name), static_cast<DWORD>(ERROR_INVALID_NAME));
  }
  std::vector<std::string> lines;
  EXPECT_EQ(folder.ForEachLine("plain.inf",
                               [&](std::string_view line) {
                                 lines.emplace_back(line);
                                 return true;
                               }),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "Nuvrel.DRV"}));
  EXPECT_EQ(folder.Delete("plain.inf"), static_cast<DWORD>(ERROR_SUCCESS));

  EXPECT_EQ(ReadFile(victim), "Nuvrel.DRV");
  EXPECT_TRUE(Exists(inf + "/a\\b.inf"));
  EXPECT_FALSE(Exists(inf + "/plain.inf"));
  // An ASSERT, because the next check indexes the third line and must not run on a shorter list.
  ASSERT_EQ(trace.lines().size(), 3u);
  EXPECT_NE(trace.lines()[2].find("delete path=\"" + inf + "/plain.inf\" result=ok"), std::string::npos)
      << trace.lines()[2];
}

// The folder is the one opened: renaming it away and putting a link in its
// place afterwards does not redirect a deletion.
TEST_F(FolderTest, AFolderStaysTheOneThatWasOpened) {
  const std::string inf = WinPath("inf");
  const std::string elsewhere = root_ + "/elsewhere";
  std::filesystem::create_directories(inf);
  std::filesystem::create_directories(elsewhere);
  WriteFile(inf + "/oem1.inf", "ours");
  WriteFile(elsewhere + "/oem1.inf", "not ours");
  Folder folder(WinPath("inf"));
  ASSERT_EQ(folder.error(), static_cast<DWORD>(ERROR_SUCCESS));
  // A rename leaves the directory itself unchanged, so a Folder that holds it open follows it to
  // the new name, while the old path soon leads elsewhere.
  ASSERT_EQ(rename(inf.c_str(), (root_ + "/moved").c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), inf.c_str()), 0);
  ASSERT_EQ(folder.Find("oem*.inf", FILE_ATTRIBUTE_NORMAL).size(), 1u);
  EXPECT_EQ(folder.Delete("oem1.inf"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(Exists(root_ + "/moved/oem1.inf"));
  // Both directories hold an oem1.inf, so a deletion by path would have succeeded as well; the
  // surviving contents show which one was hit.
  EXPECT_EQ(ReadFile(elsewhere + "/oem1.inf"), "not ours");
}

TEST_F(FolderTest, AMissingFolderOrALinkInItsPlaceIsNoFolder) {
  EXPECT_EQ(Folder(WinPath("absent")).error(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  std::filesystem::create_directories(root_ + "/elsewhere");
  // The link's target exists, so the error below comes from the link and not from a missing
  // directory.
  ASSERT_EQ(symlink((root_ + "/elsewhere").c_str(), WinPath("inf").c_str()), 0);
  Folder link(WinPath("inf"));
  EXPECT_NE(link.error(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(link.Find("*", FILE_ATTRIBUTE_NORMAL).empty());
}

}  // namespace
