/*
 * Checks wildcard searches, the attribute filter of FindFiles and GetFileAttributesA against one
 * INF folder that FindTest builds anew for each test. Its entries differ in case, extension,
 * leading dot, mode and kind, so that each rule has a name to accept and one to reject. Expected
 * names are kept as sets and put into the folder's own order before comparing, since results are
 * expected unsorted. An entry added to the folder must also be added to the set of each pattern or
 * filter it matches.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/tests/temp_windows.h"

namespace {

using nuvrel::files::FindFiles;
using nuvrel::testing::TempWindowsTest;

class FindTest : public TempWindowsTest {
 protected:
  // This override hides the base's SetUp from the test framework, so it has to call it itself,
  // before any path is used.
  void SetUp() override {
    TempWindowsTest::SetUp();
    inf_ = WinPath("INF");
    mkdir(inf_.c_str(), 0755);
    for (const char* name : {"OEM1.INF", "oem2.inf", "Oem10.Inf", "oemx.txt", "other.inf", ".oem5.inf", "README"})
      WriteFile(inf_ + "/" + name, name);
    // The text is 9 bytes long, the size FillsAttributesSizeAndName expects; the mode is changed
    // only after writing.
    WriteFile(inf_ + "/oem6.inf", "read-only");
    chmod((inf_ + "/oem6.inf").c_str(), 0444);
    // A folder with a file's extension: the patterns match it, so only the attribute filter can
    // leave it out.
    mkdir((inf_ + "/oem4.inf").c_str(), 0755);
    mkdir((inf_ + "/OTHER").c_str(), 0755);
  }

  // The names of `wanted` in the order the file system lists the folder.
  std::vector<std::string> InDirectoryOrder(const std::set<std::string>& wanted) const {
    // Reads the folder with readdir and keeps the wanted names. The order is whatever the file
    // system gives, which may differ between machines, so it cannot be written into the tables.
    std::vector<std::string> names;
    DIR* d = opendir(inf_.c_str());
    while (dirent* e = readdir(d))
      if (wanted.count(e->d_name)) names.push_back(e->d_name);
    closedir(d);
    return names;
  }

  static std::vector<std::string> FindAll(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already filled `data` with the first match, so the name is taken before
    // the next one is asked for.
    do names.push_back(data.cFileName);
    while (FindNextFileA(h, &data));
    // Read before FindClose, which might change the last error; it shows that the search ended for
    // lack of matches and not through a failure.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    return names;
  }

  std::string inf_;
};

struct PatternCase {
  const char* behaviour;
  const char* pattern;
  std::set<std::string> expected;
};

// "OEM?.INF" leaves out Oem10.Inf, because "10" is two characters where the mark stands for one.
// "*.*" takes README and OTHER although they have no dot, and also the entries "." and "..".
// oemx.txt appears only there, as the other patterns ask for .inf or for a different name.
const PatternCase kPatternCases[] = {
    {"StarPrefixIgnoresCase",
     "C:\\WINDOWS\\inf\\oem*.inf",
     {"OEM1.INF", "oem2.inf", "Oem10.Inf", "oem6.inf", "oem4.inf"}},
    {"QuestionMarkIsOneCharacter", "C:\\WINDOWS\\INF\\OEM?.INF", {"OEM1.INF", "oem2.inf", "oem6.inf", "oem4.inf"}},
    {"StarExtension",
     "C:\\WINDOWS\\INF\\*.inf",
     {"OEM1.INF", "oem2.inf", "Oem10.Inf", "other.inf", ".oem5.inf", "oem6.inf", "oem4.inf"}},
    {"StarDotStarTakesNamesWithoutDot",
     "C:\\WINDOWS\\INF\\*.*",
     {".", "..", "OEM1.INF", "oem2.inf", "Oem10.Inf", "oemx.txt", "other.inf", ".oem5.inf", "README", "oem6.inf",
      "oem4.inf", "OTHER"}},
    {"PlainNameFindsItselfUnderAnyCase", "C:\\WINDOWS\\INF\\readme", {"README"}},
};

class FindPatternTest : public FindTest, public ::testing::WithParamInterface<PatternCase> {};

// Compares whole lists, so a missing, extra, repeated or misplaced name fails the test.
TEST_P(FindPatternTest, ListsTheMatchesInDirectoryOrder) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(FindAll(c.pattern), InDirectoryOrder(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, FindPatternTest, ::testing::ValuesIn(kPatternCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

TEST_F(FindTest, FillsAttributesSizeAndName) {
  WIN32_FIND_DATAA data;
  // A path without wildcards has one match, so the first FindNextFileA already reports the end.
  HANDLE h = FindFirstFileA((inf_ + "/oem6.inf").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "oem6.inf");
  EXPECT_EQ(data.nFileSizeLow, 9u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  // FILETIME counts 100 ns steps from 1601, and its upper half becomes nonzero after about 430
  // seconds, so any present-day time passes while an unfilled zero does not.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  // `h` keeps its old value after closing; both closing it again and searching on must be refused
  // as an invalid handle.
  SetLastError(0);
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FindTest, NothingFoundSaysWhy) {
  WIN32_FIND_DATAA data;
  // One reset is enough: each search below expects a code different from the one before, so a
  // stale value would be noticed.
  SetLastError(0);
  EXPECT_EQ(FindFirstFileA("C:\\WINDOWS\\INF\\nomatch*.inf", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileA("C:\\WINDOWS\\INF\\missing\\*.inf", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD error = 0;
  // FindFiles returns a list instead of a handle, so an empty list alone does not say why; the
  // reason comes through the pointer.
  EXPECT_TRUE(FindFiles("C:\\WINDOWS\\INF\\missing\\*.inf", FILE_ATTRIBUTE_ARCHIVE, &error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

struct FilterCase {
  const char* behaviour;
  DWORD attributes;
  std::set<std::string> expected;
};

// Read-only and archive files pass even with no flags, as oem6.inf shows in the second row. Hidden
// files and folders need their flag: .oem5.inf appears only in the first row, oem4.inf only in the
// third. Asking for folders adds them to the files and does not replace these.
const FilterCase kFilterCases[] = {
    {"RemoversFilterTakesAllFilesButNoFolders",
     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
     {"OEM1.INF", "oem2.inf", "Oem10.Inf", "other.inf", ".oem5.inf", "oem6.inf"}},
    {"NoFlagsTakesNormalAndReadOnlyFiles", 0, {"OEM1.INF", "oem2.inf", "Oem10.Inf", "other.inf", "oem6.inf"}},
    {"FoldersOnlyWhenAsked",
     FILE_ATTRIBUTE_DIRECTORY,
     {"OEM1.INF", "oem2.inf", "Oem10.Inf", "other.inf", "oem6.inf", "oem4.inf"}},
};

class FindFilterTest : public FindTest, public ::testing::WithParamInterface<FilterCase> {};

// The pattern stays the same and only the flags change, so differences between the cases come from
// the filter.
TEST_P(FindFilterTest, PassesOnlyTheAskedKinds) {
  const FilterCase& c = GetParam();
  std::vector<std::string> names;
  for (const auto& f : FindFiles("C:\\WINDOWS\\INF\\*.inf", c.attributes)) names.push_back(f.name);
  EXPECT_EQ(names, InDirectoryOrder(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, FindFilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

struct AttributeCase {
  const char* behaviour;
  const char* name;
  DWORD expected;
};

// Names are relative to C:\WINDOWS. The link to a folder is described as the link itself: it
// carries the reparse flag and lacks the directory flag.
const AttributeCase kAttributeCases[] = {
    {"FileIsArchive", "INF\\OEM1.INF", FILE_ATTRIBUTE_ARCHIVE},
    {"ReadOnlyFromTheOwnerWriteBit", "inf\\oem6.inf", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
    {"DotNameIsHidden", "INF\\.oem5.inf", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
    {"Folder", "INF\\OTHER", FILE_ATTRIBUTE_DIRECTORY},
    {"LinkToAFolderIsNoFolder", "folderlink", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT},
    {"Missing", "INF\\absent.inf", INVALID_FILE_ATTRIBUTES},
};

class AttributeTest : public FindTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(AttributeTest, ReportsWhatTheFileSystemKnows) {
  const AttributeCase& c = GetParam();
  // Made in every case, though only "folderlink" uses it; it lies outside INF and leaves that
  // folder's entries as they were.
  ASSERT_EQ(symlink(inf_.c_str(), WinPath("folderlink").c_str()), 0);
  SetLastError(0);
  std::string path = std::string("C:\\WINDOWS\\") + c.name;
  EXPECT_EQ(GetFileAttributesA(path.c_str()), c.expected);
  if (c.expected == INVALID_FILE_ATTRIBUTES) {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  }
  // INVALID_FILE_ATTRIBUTES has all bits set, so it is ruled out by name before single bits are
  // tested. By this rule the link to a folder counts as an existing file, and FileExists must
  // agree.
  bool isFile = c.expected != INVALID_FILE_ATTRIBUTES && (c.expected & FILE_ATTRIBUTE_DIRECTORY) == 0;
  EXPECT_EQ(nuvrel::files::FileExists(path), isFile);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttributeTest, ::testing::ValuesIn(kAttributeCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

}  // namespace
