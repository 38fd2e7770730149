/*
 * Tests how files are split into lines and which paths may be opened for it. ReadLines is checked
 * for the whole list it collects, ForEachLine for the lines it hands to a callback and when it
 * stops. Both report failure through a returned Windows error code, so the tests compare that code
 * together with what was delivered.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/files.h"
#include "files/tests/temp_windows.h"

namespace {

using nuvrel::files::ForEachLine;
using nuvrel::files::Links;
using nuvrel::files::ReadLines;
using nuvrel::testing::TempWindowsTest;
using Lines = std::vector<std::string>;

// The behaviour text becomes part of the test's name, so it must be unique among the cases and use
// only letters, digits or underscores.
struct LinesCase {
  const char* behaviour;
  std::string text;
  Lines expected;
};

// In EmptyLinesCount the first CR LF ends "a", the second CR LF and the lone LF each end an empty
// line, and "b" ends with the file: four lines.
const LinesCase kLinesCases[] = {
    {"CrLfLineEnds", "a\r\nb\r\n", {"a", "b"}},
    {"LfLineEnds", "a\nb\n", {"a", "b"}},
    {"LastLineWithoutLineEnd", "a\r\nb", {"a", "b"}},
    {"EmptyLinesCount", "a\r\n\r\n\nb", {"a", "", "", "b"}},
    {"EmptyFileHasNoLines", "", {}},
    {"LoneCrStaysInTheLine", "x\ry\r\n", {"x\ry"}},
    {"LongLinesAcrossReads",
     std::string(70000, 'x') + "\r\n" + std::string(70000, 'y'),
     {std::string(70000, 'x'), std::string(70000, 'y')}},
};

class LinesTest : public TempWindowsTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(LinesTest, SplitsAtLineEnds) {
  const LinesCase& c = GetParam();
  WriteFile(WinPath("text.inf"), c.text);
  // The old entry must be gone afterwards, even for the empty file, which shows that ReadLines
  // replaces the list.
  Lines lines{"stale"};
  // The file was written as text.inf, so this also needs the Windows path to be matched without
  // regard to case.
  EXPECT_EQ(ReadLines("C:\\WINDOWS\\TEXT.INF", lines), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(lines, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinesTest, ::testing::ValuesIn(kLinesCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

using LineReadingTest = TempWindowsTest;

TEST_F(LineReadingTest, StopsAtTheFirstMatch) {
  WriteFile(WinPath("oem1.inf"), "[Version]\r\nCopyFiles=nuvrel.drv\r\nNext=NUVREL.DRV\r\nlast\r\n");
  Lines seen;
  EXPECT_EQ(ForEachLine(WinPath("oem1.inf"),
                        [&](std::string_view line) {
                          seen.emplace_back(line);
                          // Returning false ends the reading. The matching line is recorded first,
                          // so it is the last one seen.
                          return line.find("nuvrel.drv") == std::string_view::npos;
                        }),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(seen, (Lines{"[Version]", "CopyFiles=nuvrel.drv"}));
}

TEST_F(LineReadingTest, RefusedLinkIsNeverFollowed) {
  std::string outside = root_ + "/outside.txt";
  WriteFile(outside, "secret\r\n");
  ASSERT_EQ(symlink(outside.c_str(), WinPath("link.inf").c_str()), 0);
  int calls = 0;
  auto count = [&](std::string_view) { return ++calls, true; };
  EXPECT_EQ(ForEachLine(WinPath("link.inf"), count, Links::refuse), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(calls, 0);
  Lines lines;
  EXPECT_EQ(ReadLines(WinPath("link.inf"), lines, Links::follow), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(lines, Lines{"secret"});
}

TEST_F(LineReadingTest, WhatIsNoFileIsAnErrorAndNeverBlocks) {
  Lines lines;
  EXPECT_EQ(ReadLines(WinPath("absent.inf"), lines), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(ReadLines(windir_, lines), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
  // blocking open would hang the test.
  ASSERT_EQ(mkfifo(WinPath("pipe.inf").c_str(), 0644), 0);
  EXPECT_EQ(ReadLines(WinPath("pipe.inf"), lines), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(lines.empty());
}

}  // namespace
