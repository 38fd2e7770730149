// Reading and writing many keys of one file at a time: the read-only view
// answers as the document does, a batch of writes leaves the file as that
// many single writes would, and a file beyond the size limit is neither read
// nor written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "files/replace.h"
#include "files/tests/temp_windows.h"
#include "profile/inidocument.h"
#include "profile/iniview.h"
#include "profile/profile.h"

namespace nuvrel::profile {
namespace {

using nuvrel::testing::TempWindowsTest;

// Texts that trip a reader: blanks, quotes, duplicates, line ends of every
// kind, headers without a closing bracket, keys before any section.
const char* const kTexts[] = {
    "",
    "orphan=1\r\n[a]\r\nk=1\r\n",
    "; c\r\n[ S 1 ]\r\n  name  =  v 1  \r\nName=\"q\"\r\nn3='s'\r\nn4=\"open\r\nn5=\"\"\r\n;x=1\r\nn7=a=b\r\n",
    "[s]\r\ndup=first\r\ndup=second\r\n[t]\r\nk=t\r\n[S]\r\ndup=third\r\nlate=only\r\n",
    "[s]\nA=1\n\n[t]\nx=9",
    "[s]\na=1\r",
    "[s]\ra=1\r\nb=2\r\r\n",
    "[open\nk=1\n[ ]\nk=2\n  [x] tail\nk=3\n[y]]\nk=4\n",
    "[s]\n=empty key\n  =  \nk\n==\n[t]\n\tk\t=\tv\t\n",
    "[s]\n[s]\nk=second\n[S]\nk=third\n",
    "\n\n\n[Zentam]\r\nchkAnalogInputs=1\r\nTop=0x20\r\n",
    "[s]\r\nk=v\r\n[t]",
    "[",
    " [a\r[b]\nk=1\n[c]\rk=2\n",
};

// Takes IniDocument as the reference and asks both readers the same questions, so a text added to
// kTexts needs no expected values of its own.
TEST(IniViewTest, AnswersAsTheDocumentDoes) {
  for (const char* text : kTexts) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    const IniDocument doc(text);
    const IniView view(text);
    ASSERT_EQ(view.SectionNames(), doc.SectionNames());
    std::vector<std::string> sections = doc.SectionNames();
    // Names the list would not supply: absent, empty, with blanks around it, and one that a text
    // spells with blanks inside its brackets.
    for (const char* other : {"missing", "", " s ", "S 1"}) sections.push_back(other);
    for (const std::string& section : sections) {
      SCOPED_TRACE(section);
      // Compared before value_or is applied, so a section that is missing and one that has no keys
      // still count as different answers.
      ASSERT_EQ(view.KeyNames(section), doc.KeyNames(section));
      std::vector<std::string> keys = doc.KeyNames(section).value_or(std::vector<std::string>{});
      for (const char* other : {"missing", "", " NAME "}) keys.push_back(other);
      // EXPECT rather than ASSERT, so one wrong key does not hide the others of the same section.
      for (const std::string& key : keys) EXPECT_EQ(view.Value(section, key), doc.Value(section, key)) << key;
    }
  }
}

// Supplies the expected text by running the single-key function, which ties the batch to that
// function instead of to a text written out by hand.
class ManyKeysTest : public TempWindowsTest {
 protected:
  // The file after the writes one by one with the single-key function.
  std::string OneByOne(const std::string& before, const std::vector<ProfileWrite>& writes) {
    WriteFile(WinPath("single.ini"), before);
    for (const ProfileWrite& w : writes)
      EXPECT_TRUE(WritePrivateProfileStringA(w.section.c_str(), w.key.c_str(), w.value.c_str(), "single.ini"));
    return ReadFile(WinPath("single.ini"));
  }
};

// The writes spell one section in three ways and set Top to 20 and then 30, so the order has to be
// kept and the later value has to win. A value with blanks and quotes, and an empty one in a new
// section, go through as well.
TEST_F(ManyKeysTest, WritesLeaveTheFileAsThatManySingleWritesWould) {
  const std::vector<ProfileWrite> writes = {
      {"Zentam", "chkAnalogInputs", "1"}, {"zentam", "Top", "20"},
      {"Analog Input", "pnChecks", "0"},  {"ZENTAM", "top", "30"},
      {"Analog Input", "Name", " 'x' "},  {"Neu", "k", ""},
  };
  // An empty file, one with a comment and a duplicate key, and one with bare LF line ends whose
  // last line has none.
  const char* const befores[] = {
      "",
      "; kept\r\n[Zentam]\r\nTop=5\r\nTop=6\r\n\r\n[Other]\r\nx=1\r\n",
      "[zentam]\nchkAnalogInputs=1\n[Analog Input]\npnChecks=0",
  };
  for (const char* before : befores) {
    SCOPED_TRACE(before);
    std::string expected = OneByOne(before, writes);
    WriteFile(WinPath("many.ini"), before);
    EXPECT_EQ(WriteProfileStrings("many.ini", writes, 1 << 20), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ReadFile(WinPath("many.ini")), expected);
  }
}

// The second write holds a line break. The first is kept, and the third is dropped although a line
// could hold it.
TEST_F(ManyKeysTest, AWriteALineCannotHoldStopsThereWithThoseBeforeItWritten) {
  WriteFile(WinPath("many.ini"), "[s]\r\nk=old\r\n");
  std::vector<ProfileWrite> writes = {{"s", "a", "1"}, {"s", "b", "2\r\n[injected]"}, {"s", "c", "3"}};
  EXPECT_EQ(WriteProfileStrings("many.ini", writes, 1 << 20), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ReadFile(WinPath("many.ini")), "[s]\r\nk=old\r\na=1\r\n");
}

// Both writes are valid, so the error comes from the file, and neither of them may show up in it.
TEST_F(ManyKeysTest, AFileThatCannotBeWrittenGetsNoneOfTheWrites) {
  const std::string before = "[s]\r\nk=old\r\n";
  WriteFile(WinPath("ro.ini"), before);
  ASSERT_EQ(chmod(WinPath("ro.ini").c_str(), 0444), 0);
  EXPECT_EQ(WriteProfileStrings("ro.ini", {{"s", "k", "new"}, {"s", "a", "1"}}, 1 << 20),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadFile(WinPath("ro.ini")), before);
}

// The text is 5 + 2 + 100 + 2 = 109 bytes long: a limit of 109 reads it, 108 does not.
TEST_F(ManyKeysTest, AFileBeyondTheLimitIsNeitherReadNorWritten) {
  const std::string fits = "[s]\r\nk=" + std::string(100, 'v') + "\r\n";
  WriteFile(WinPath("big.ini"), fits);
  std::string text;
  EXPECT_EQ(ReadProfile("big.ini", fits.size(), text), static_cast<DWORD>(ERROR_SUCCESS)) << "exactly the limit";
  EXPECT_EQ(text, fits);
  EXPECT_EQ(ReadProfile("big.ini", fits.size() - 1, text), static_cast<DWORD>(files::kErrorFileTooLarge));
  // text still held the whole file from the call before, so this shows that a refused read clears
  // it.
  EXPECT_EQ(text, "");
  // The edited file would be just 10 bytes long; what counts is the size of the file as it stands
  // before the edit.
  EXPECT_EQ(WriteProfileStrings("big.ini", {{"s", "k", "1"}}, fits.size() - 1),
            static_cast<DWORD>(files::kErrorFileTooLarge));
  EXPECT_EQ(ReadFile(WinPath("big.ini")), fits) << "left as it is";

  // For a read a missing file is an error, whereas a write starts from an empty text.
  EXPECT_EQ(ReadProfile("absent.ini", 10, text), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace nuvrel::profile
