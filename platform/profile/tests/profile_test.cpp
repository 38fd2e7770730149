/*
 * Checks the three profile functions against real files in a temporary Windows directory. Tables
 * of cases drive most of it: a parameterised fixture writes the starting file, makes one call and
 * compares the returned value, the buffer or the bytes left on disk. Single tests cover what a
 * table row cannot express, such as file permissions, missing folders, path mapping and trace
 * lines. Tests that look at the error code after a failure set it to 0 first, so that an older
 * code cannot pass for the expected one.
 */
#include "profile/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "files/tests/temp_windows.h"
#include "files/tests/trace_capture.h"

namespace {

using nuvrel::testing::TempWindowsTest;
using namespace std::string_literals;

// Shared by the read cases, which depend on its exact lines: changing a name or the order changes
// the expected lists and their lengths. Section1 returns at the end as SECTION1 with one key of
// its own, to show that the second section is not consulted.
const std::string kIni =
    "; leading comment\r\n"
    "orphan=before any section\r\n"
    "[Section1]\r\n"
    "  name1  =  value1  \r\n"
    "Name2=\"quoted value\"\r\n"
    "name3='single'\r\n"
    "name4=\"unbalanced\r\n"
    "name5=\"\"\r\n"
    ";name6=commented\r\n"
    "name7=a=b\r\n"
    "dup=first\r\n"
    "dup=second\r\n"
    "empty=\r\n"
    "umlaut=Grüße\r\n"
    "noequals\r\n"
    "\r\n"
    "[ section2 ]\r\n"
    "key=two\r\n"
    "[SECTION1]\r\n"
    "name1=from duplicate section\r\n"
    "late=only in duplicate\r\n";

// One call and its outcome. expected and result are separate because the buffer also holds the
// closing zeros, which the returned count leaves out or, in a list, includes in part.
struct ReadCase {
  const char* behaviour;
  const char* app;
  const char* key;
  const char* def;
  DWORD size;
  std::string expected;  // the buffer up to the returned length and its final zero(s)
  DWORD result;
};

// The s suffix keeps the zeros inside the literals, which a plain C string would end at. The
// lengths count bytes: Grüße is 7 because ü and ß take two each. The key list is six names of 6
// bytes, then 4 for dup, 6 for empty and 7 for umlaut, 53 together; dup counts once, and the
// commented line and the one without an equal sign are left out. At size 9 the key list keeps 7
// bytes, name1 with its zero and an N, before its two zeros.
const ReadCase kReadCases[] = {
    {"TrimsBlanksAroundKeyAndValue", "Section1", "name1", "def", 64, "value1\0"s, 6},
    {"TrimsTheKeyAsked", "Section1", "  name1 ", "def", 64, "value1\0"s, 6},
    {"IgnoresCaseOfSectionAndKey", "SECTION1", "NAME1", "def", 64, "value1\0"s, 6},
    {"TrimsBlanksInsideSectionBrackets", "section2", "KEY", "def", 64, "two\0"s, 3},
    {"RemovesOnePairOfDoubleQuotes", "Section1", "name2", "def", 64, "quoted value\0"s, 12},
    {"RemovesOnePairOfSingleQuotes", "Section1", "name3", "def", 64, "single\0"s, 6},
    {"KeepsAnUnbalancedQuote", "Section1", "name4", "def", 64, "\"unbalanced\0"s, 11},
    {"EmptyQuotesGiveAnEmptyValue", "Section1", "name5", "def", 64, "\0"s, 0},
    {"SkipsCommentLines", "Section1", ";name6", "def", 64, "def\0"s, 3},
    {"ValueKeepsLaterEqualSigns", "Section1", "name7", "def", 64, "a=b\0"s, 3},
    {"FirstOfDuplicateKeysWins", "Section1", "dup", "def", 64, "first\0"s, 5},
    {"FirstOfDuplicateSectionsWins", "section1", "late", "def", 64, "def\0"s, 3},
    {"EmptyValueIsNotTheDefault", "Section1", "empty", "def", 64, "\0"s, 0},
    {"Utf8BytesAsTheyStand", "Section1", "umlaut", "def", 64, "Grüße\0"s, 7},
    {"LineWithoutEqualSignIsNoKey", "Section1", "noequals", "def", 64, "def\0"s, 3},
    {"KeyBeforeTheFirstSectionBelongsToNone", "Section1", "orphan", "def", 64, "def\0"s, 3},
    {"MissingKeyGivesDefault", "Section1", "nokey", "fallback", 64, "fallback\0"s, 8},
    {"MissingSectionGivesDefault", "nosection", "name1", "fallback", 64, "fallback\0"s, 8},
    {"DefaultLosesTrailingBlanks", "Section1", "nokey", "  def  ", 64, "  def\0"s, 5},
    {"NullDefaultIsEmpty", "Section1", "nokey", nullptr, 64, "\0"s, 0},
    {"LongValueIsCutToSizeMinusOne", "Section1", "name1", "def", 4, "val\0"s, 3},
    {"LongDefaultIsCutToSizeMinusOne", "Section1", "nokey", "fallback", 5, "fall\0"s, 4},
    {"SectionListEndsWithExtraZero", nullptr, "ignored", "def", 64, "Section1\0section2\0\0"s, 18},
    {"SectionListCutShortEndsWithTwoZeros", nullptr, nullptr, "def", 12, "Section1\0se\0\0"s.substr(0, 10) + "\0\0"s,
     10},
    {"KeyListOfFirstSection", "section1", nullptr, "def", 128,
     "name1\0Name2\0name3\0name4\0name5\0name7\0dup\0empty\0umlaut\0\0"s, 53},
    {"KeyListCutShortEndsWithTwoZeros", "section1", nullptr, "def", 9, "name1\0N\0\0"s, 7},
    {"KeyListOfMissingSectionIsEmpty", "nosection", nullptr, "def", 64, "\0\0"s, 0},
    {"TinyBufferGetsOnlyTheZero", "Section1", "name1", "def", 1, "\0"s, 0},
    {"TinyListBufferGetsOnlyTheZero", nullptr, nullptr, "def", 1, "\0"s, 0},
};

class ProfileReadTest : public TempWindowsTest, public ::testing::WithParamInterface<ReadCase> {};

// Runs a row against kIni and checks the count, the bytes and the memory behind the buffer.
TEST_P(ProfileReadTest, ReadsAsWindowsDoes) {
  const ReadCase& c = GetParam();
  WriteFile(WinPath("test.ini"), kIni);
  // Eight bytes more than the function is told about, filled with a mark, so that a write past
  // size shows up.
  std::string buf(c.size + 8, '#');
  DWORD n = GetPrivateProfileStringA(c.app, c.key, c.def, buf.data(), c.size, "test.ini");
  EXPECT_EQ(n, c.result);
  // Compares the closing zeros too, since expected includes them; a C string comparison would stop
  // at the first one.
  EXPECT_EQ(buf.substr(0, c.expected.size()), c.expected);
  EXPECT_EQ(buf.substr(c.size), std::string(8, '#')) << "wrote past the buffer";
}

// The behaviour becomes part of the test name, so it must be unique in the table and made of
// letters and digits without blanks.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

using ProfileTest = TempWindowsTest;

// A missing file still fills the buffer, so a caller that ignores the error code gets a usable
// answer.
TEST_F(ProfileTest, MissingFileGivesDefaultAndFileNotFound) {
  char buf[32] = "xx";
  SetLastError(0);
  EXPECT_EQ(GetPrivateProfileStringA("s", "k", "def", buf, sizeof buf, "absent.ini"), 3u);
  EXPECT_STREQ(buf, "def");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "def", buf, sizeof buf, "absent.ini"), 0u);
  // The buffer held "def" from the first call, so both zeros must come from the list call.
  EXPECT_EQ(std::string(buf, 2), "\0\0"s);
  EXPECT_EQ(GetPrivateProfileIntA("s", "k", 17, "absent.ini"), 17u);
}

// Covers a null buffer with a size and a buffer with size 0; in the second case not even a closing
// zero may be written.
TEST_F(ProfileTest, NoBufferReadsNothing) {
  WriteFile(WinPath("test.ini"), kIni);
  EXPECT_EQ(GetPrivateProfileStringA("Section1", "name1", "def", nullptr, 10, "test.ini"), 0u);
  char buf[4] = "abc";
  EXPECT_EQ(GetPrivateProfileStringA("Section1", "name1", "def", buf, 0, "test.ini"), 0u);
  EXPECT_STREQ(buf, "abc");
}

// The file is created in capitals and asked for in other spellings, first as a bare name and then
// by its full Windows path; both must reach the same file. The write at the end shows that a bare
// name is also created in that directory.
TEST_F(ProfileTest, BareNameLivesInTheWindowsDirectoryAndPathsAreMapped) {
  WriteFile(WinPath("SYSTEM.INI"), "[drivers]\r\nwave=Nuvrel.DRV\r\n");
  char buf[32];
  EXPECT_EQ(GetPrivateProfileStringA("Drivers", "Wave", "", buf, sizeof buf, "system.ini"), 10u);
  EXPECT_STREQ(buf, "Nuvrel.DRV");
  EXPECT_EQ(GetPrivateProfileStringA("drivers", "wave", "", buf, sizeof buf, "C:\\WINDOWS\\System.ini"), 10u);
  ASSERT_TRUE(WritePrivateProfileStringA("Zentam", "Top", "10", "Nuvrelmix.ini"));
  EXPECT_EQ(ReadFile(WinPath("Nuvrelmix.ini")), "[Zentam]\r\nTop=10\r\n");
}

struct IntCase {
  const char* behaviour;
  const char* text;  // nullptr: the key is missing
  UINT expected;
};

// The default is 99, so a 0 can be told from it: "abc" is a value without a number and gives 0,
// while an empty value counts as missing. -5 is expected as the unsigned value with the same bits.
const IntCase kIntCases[] = {
    {"Decimal", "42", 42},
    {"HexadecimalWithPrefix", " 0x1F", 31},
    {"LeadingNumberOfMixedText", "12abc", 12},
    {"TextIsZero", "abc", 0},
    {"EmptyValueIsDefault", "", 99},
    {"MissingKeyIsDefault", nullptr, 99},
    {"NegativeNumber", "-5", static_cast<UINT>(-5)},
};

class ProfileIntTest : public TempWindowsTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(ProfileIntTest, ReadsTheLeadingNumber) {
  const IntCase& c = GetParam();
  // A null text leaves the key out altogether, whereas an empty one writes "k=" with nothing
  // behind it.
  WriteFile(WinPath("int.ini"), c.text ? "[s]\r\nk=" + std::string(c.text) + "\r\n" : "[s]\r\n");
  EXPECT_EQ(GetPrivateProfileIntA("s", "k", 99, "int.ini"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileIntTest, ::testing::ValuesIn(kIntCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

// A null value or key has the meaning it has in the call itself, delete or erase, so a row can
// describe any of the three edits.
struct WriteCase {
  const char* behaviour;
  const char* before;  // nullptr: no file
  const char* app;
  const char* key;
  const char* value;
  const char* after;  // nullptr: no file
};

// The after texts are compared byte by byte, line ends included. A replaced line is written anew,
// so "  Key = old " loses its blanks but keeps the file's spelling of the key. A new key goes
// before the blank line that closes its section. Setting a key touches the first duplicate, while
// deleting removes them all; otherwise a=3 would become the value once a=1 was gone.
const WriteCase kWriteCases[] = {
    {"CreatesFileAndSection", nullptr, "s", "k", "v", "[s]\r\nk=v\r\n"},
    {"ReplacesInPlaceKeepingCommentsAndOrder", "; c\r\n[s]\r\na=1\r\n; note\r\nb=2\r\n\r\n[t]\r\nx=9\r\n", "s", "a",
     "5", "; c\r\n[s]\r\na=5\r\n; note\r\nb=2\r\n\r\n[t]\r\nx=9\r\n"},
    {"ReplacesUnderTheFilesSpellingOfTheKey", "[S]\r\n  Key = old \r\n", "s", "KEY", "new", "[S]\r\nKey=new\r\n"},
    {"ReplacesOnlyTheFirstDuplicate", "[s]\r\na=1\r\na=2\r\n", "s", "a", "3", "[s]\r\na=3\r\na=2\r\n"},
    {"NewKeyGoesAtTheEndOfItsSection", "[s]\r\na=1\r\n\r\n[t]\r\nx=9\r\n", "S", "b", "2",
     "[s]\r\na=1\r\nb=2\r\n\r\n[t]\r\nx=9\r\n"},
    {"NewKeyGoesIntoTheFirstDuplicateSection", "[s]\r\na=1\r\n[t]\r\n[s]\r\nz=1\r\n", "s", "b", "2",
     "[s]\r\na=1\r\nb=2\r\n[t]\r\n[s]\r\nz=1\r\n"},
    {"NewSectionIsAppendedAfterABlankLine", "[s]\r\na=1\r\n", "t", "x", "1", "[s]\r\na=1\r\n\r\n[t]\r\nx=1\r\n"},
    {"KeepsTheFilesLineEnds", "[s]\nA=1\n", "s", "b", "2", "[s]\nA=1\nb=2\n"},
    {"EndsALastLineWithoutLineEnd", "[s]\r\na=1", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n"},
    // A LF alone after that CR would make a line end of it and change the value of a.
    {"KeepsACarriageReturnEndingTheLastLine", "[s]\na=1\r", "s", "b", "2", "[s]\na=1\r\r\nb=2\n"},
    {"WritesUtf8AsItStands", nullptr, "Größe", "Schlüssel", "Wert ä", "[Größe]\r\nSchlüssel=Wert ä\r\n"},
    {"NullValueDeletesTheKey", "[s]\r\na=1\r\nb=2\r\n", "S", "A", nullptr, "[s]\r\nb=2\r\n"},
    {"DeletingAKeyRemovesItsDuplicates", "[s]\r\na=1\r\nb=2\r\na=3\r\n", "s", "a", nullptr, "[s]\r\nb=2\r\n"},
    {"NullKeyErasesTheSectionWithItsKeys", "[s]\r\na=1\r\n\r\n[Nuvrel]\r\nx=1\r\n[t]\r\ny=2\r\n", "NUVREL", nullptr,
     nullptr, "[s]\r\na=1\r\n\r\n[t]\r\ny=2\r\n"},
    {"ErasingASectionErasesItsDuplicates", "[n]\r\na=1\r\n[t]\r\n[N]\r\nb=2\r\n", "n", nullptr, nullptr, "[t]\r\n"},
    {"DeletingAMissingKeyCreatesNoFile", nullptr, "s", "k", nullptr, nullptr},
    {"ErasingAMissingSectionLeavesTheFile", "; only\r\n[a]\r\n", "b", nullptr, nullptr, "; only\r\n[a]\r\n"},
};

class ProfileWriteTest : public TempWindowsTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWriteTest, EditsOnlyWhatItConcerns) {
  const WriteCase& c = GetParam();
  std::string path = WinPath("edit.ini");
  if (c.before) WriteFile(path, c.before);
  // Deleting or erasing what is not there must succeed as well, although nothing is written.
  ASSERT_TRUE(WritePrivateProfileStringA(c.app, c.key, c.value, "edit.ini"));
  struct stat st;
  // No file before and none expected after: stat has to fail, which shows that the edit did not
  // leave an empty file behind.
  if (c.after == nullptr) {
    EXPECT_NE(stat(path.c_str(), &st), 0);
    return;
  }
  EXPECT_EQ(ReadFile(path), c.after);
  // Rows with a value also have a key, so the pair can be read back; this catches a write that
  // looks right in the file but that the reader takes differently.
  if (c.value) {
    char buf[64];
    GetPrivateProfileStringA(c.app, c.key, "missing", buf, sizeof buf, "edit.ini");
    EXPECT_STREQ(buf, c.value) << "reads back what was written";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

struct BadWriteCase {
  const char* behaviour;
  const char* app;
  const char* key;
  const char* value;
};

// Each row breaks one rule and is otherwise a valid write. The value with a line break would add a
// section header to the file, and " ;k" has a leading blank to show that the key is trimmed before
// its first character is judged.
const BadWriteCase kBadWriteCases[] = {
    {"NullSection", nullptr, "k", "v"},        {"LineBreakInValue", "s", "k", "v\r\n[injected]"},
    {"LineBreakInKey", "s", "k\nx", "v"},      {"LineBreakInSection", "s\n", "k", "v"},
    {"EqualSignInKey", "s", "a=b", "v"},       {"KeyLooksLikeASection", "s", "[t]", "v"},
    {"KeyLooksLikeAComment", "s", " ;k", "v"},
};

class ProfileBadWriteTest : public TempWindowsTest, public ::testing::WithParamInterface<BadWriteCase> {};

// The file exists and is writable, so the refusal can come from the arguments alone; the unchanged
// text shows that no part of the write got through.
TEST_P(ProfileBadWriteTest, IsRefusedAndLosesNothing) {
  const BadWriteCase& c = GetParam();
  const std::string before = "[s]\r\nk=old\r\n";
  WriteFile(WinPath("bad.ini"), before);
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA(c.app, c.key, c.value, "bad.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ReadFile(WinPath("bad.ini")), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileBadWriteTest, ::testing::ValuesIn(kBadWriteCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

// Setting, deleting and erasing are each tried, because a delete also has to replace the file and
// must not get round its read-only mode.
TEST_F(ProfileTest, ReadOnlyFileIsNotWrittenAndSaysAccessDenied) {
  const std::string before = "[s]\r\nk=old\r\n";
  std::string path = WinPath("ro.ini");
  WriteFile(path, before);
  chmod(path.c_str(), 0444);
  // The cast gives both elements of the list one type; with a bare nullptr the loop would not
  // compile.
  for (const char* value : {"new", static_cast<const char*>(nullptr)}) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", value, "ro.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_FALSE(WritePrivateProfileStringA("s", nullptr, nullptr, "ro.ini"));
  EXPECT_EQ(ReadFile(path), before);
}

// Just the folder loses its write permission. Neither replacing the file in it nor creating a new
// one may work.
TEST_F(ProfileTest, ReadOnlyFolderIsNotWritten) {
  std::string dir = root_ + "/locked";
  mkdir(dir.c_str(), 0755);
  WriteFile(dir + "/x.ini", "[s]\r\nk=old\r\n");
  chmod(dir.c_str(), 0555);
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "new", (dir + "/x.ini").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "new", (dir + "/created.ini").c_str()));
  // Given back before the checks, as the files in the folder could not be removed without it if a
  // test ended here.
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(ReadFile(dir + "/x.ini"), "[s]\r\nk=old\r\n");
  struct stat st;
  EXPECT_NE(stat((dir + "/created.ini").c_str(), &st), 0);
}

// EditFile forgives a path that is not found while reading, so this error has to come from taking
// the lock or replacing the file. The folder must not appear as a side effect.
TEST_F(ProfileTest, MissingFolderIsPathNotFoundAndNotCreated) {
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", "C:\\WINDOWS\\nofolder\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  struct stat st;
  EXPECT_NE(stat(WinPath("nofolder").c_str(), &st), 0);
}

// A replacement is a new file and could come with a default mode; a private file would then become
// readable to others.
TEST_F(ProfileTest, KeepsTheModeOfTheFileItReplaces) {
  std::string path = WinPath("mode.ini");
  WriteFile(path, "[s]\r\n");
  chmod(path.c_str(), 0600);
  ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "v", "mode.ini"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits, which st_mode holds beside the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// One write, one read and one erase must give three lines in that order, each naming the full path
// and not the bare name that was passed.
TEST_F(ProfileTest, TracesOneLinePerReadAndWrite) {
  std::vector<std::string> lines;
  {
    nuvrel::testing::TraceCapture trace("+profile");
    WritePrivateProfileStringA("Zentam", "Top", "32", "Nuvrelmix.ini");
    char buf[16];
    GetPrivateProfileStringA("Zentam", "Top", "", buf, sizeof buf, "Nuvrelmix.ini");
    WritePrivateProfileStringA("Zentam", nullptr, nullptr, "Nuvrelmix.ini");
    // Copied out inside the block, while the capture still exists.
    lines = trace.lines();
  }
  ASSERT_EQ(lines.size(), 3u);
  const std::string file = "file=\"" + WinPath("Nuvrelmix.ini") + "\"";
  EXPECT_NE(lines[0].find("trace:profile:"), std::string::npos);
  for (const auto& l : lines) EXPECT_NE(l.find(file), std::string::npos) << l;
  // Strings are quoted and null pointers are the bare word NULL, so the erase line below shows
  // both arguments as null and not as text.
  EXPECT_NE(lines[0].find("write " + file + " section=\"Zentam\" key=\"Top\" value=\"32\" result=ok"),
            std::string::npos);
  EXPECT_NE(lines[1].find("read " + file + " section=\"Zentam\" key=\"Top\" result=\"32\""), std::string::npos);
  EXPECT_NE(lines[2].find("erase-section " + file + " section=\"Zentam\" key=NULL value=NULL result=ok"),
            std::string::npos);
}

}  // namespace
