/*
 * Checks two ways of working with ini files in a temporary Windows directory: one whose writes
 * reach the file at once, and one that reads the file a single time and collects writes until
 * UpdateFile. Raw file text is compared beside the values, so order, spacing and line ends count
 * too. Write failures are provoked with file permissions, which do not bind root, so these tests
 * need an ordinary user.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files/tests/temp_windows.h"
#include "vcl/exceptions.h"
#include "vcl/inifile.h"

namespace nuvrel::vcl {
namespace {

using IniFileTest = nuvrel::testing::TempWindowsTest;

TEST_F(IniFileTest, WritesAndReadsBackValuesOfEveryKind) {
  TIniFile ini("Nuvrelmix.ini");
  ini.WriteBool("Zentam", "chkAnalogInputs", true);
  ini.WriteBool("Zentam", "chkStayOnTop", false);
  ini.WriteInteger("Zentam", "Top", -12);
  ini.WriteString("Analog Input", "Name", "Karte #1");
  // Booleans are stored as 1 and 0, lines end in CR LF, and a blank line precedes a new section.
  // The # in a value starts no comment.
  EXPECT_EQ(ReadFile(WinPath("Nuvrelmix.ini")),
            "[Zentam]\r\nchkAnalogInputs=1\r\nchkStayOnTop=0\r\nTop=-12\r\n\r\n[Analog Input]\r\nName=Karte #1\r\n");
  EXPECT_TRUE(ini.ReadBool("Zentam", "chkAnalogInputs", false));
  EXPECT_FALSE(ini.ReadBool("Zentam", "chkStayOnTop", true));
  EXPECT_EQ(ini.ReadInteger("Zentam", "Top", 0), -12);
  // Lookups ignore case, while the lists below return names as they were written.
  EXPECT_EQ(ini.ReadString("analog input", "NAME", ""), "Karte #1");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Zentam", "Analog Input"}));
  EXPECT_EQ(ini.SectionKeys("Zentam"), (std::vector<std::string>{"chkAnalogInputs", "chkStayOnTop", "Top"}));
  EXPECT_TRUE(ini.ValueExists("Zentam", "top"));
  EXPECT_TRUE(ini.SectionExists("analog input"));
}

TEST_F(IniFileTest, ReadIntegerTakesDecimalOrHexWithTheDefaultForEverythingElse) {
  WriteFile(WinPath("t.ini"), "[s]\r\na=42\r\nb=0x1F\r\nc=0X10\r\nd=abc\r\ne=\r\nf=$10\r\ng= 7 \r\nh=-3\r\n");
  TIniFile ini("t.ini");
  struct Case {
    const char* key;
    int value;
  };
  // Hexadecimal needs the 0x prefix: 0x1F gives 31, but $10 falls back to the default 5, as do
  // text and an empty value. Blanks around 7 are dropped.
  for (const Case& c : {Case{"a", 42}, Case{"b", 31}, Case{"c", 16}, Case{"d", 5}, Case{"e", 5}, Case{"f", 5},
                        Case{"g", 7}, Case{"h", -3}, Case{"missing", 5}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.ReadInteger("s", c.key, 5), c.value);
  }
  // 0x1F is read as a number, and any number but zero counts as true.
  EXPECT_TRUE(ini.ReadBool("s", "b", false));
  EXPECT_TRUE(ini.ReadBool("s", "d", true)) << "not a number: the default";
  EXPECT_EQ(TIniFile("none.ini").ReadInteger("s", "a", 9), 9) << "a missing file gives the default";
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  WriteFile(WinPath("system.ini"), "[Nuvrel]\r\na=1\r\n[drivers]\r\nwave=Nuvrel.DRV\r\nmidi=x\r\n");
  TIniFile ini("system.ini");
  ini.EraseSection("NUVREL");
  ini.DeleteKey("drivers", "wave");
  // Deleting a key that is not there passes without an error.
  ini.DeleteKey("drivers", "absent");
  TStrings sections, keys;
  ini.ReadSections(sections);
  ini.ReadSection("drivers", keys);
  EXPECT_EQ(sections.Items(), (std::vector<std::string>{"drivers"}));
  EXPECT_EQ(keys.Items(), (std::vector<std::string>{"midi"}));
}

TEST_F(IniFileTest, AFailedWriteRaisesTheWriteErrorAndKeepsWhatWasWritten) {
  TIniFile ini("Nuvrelmix.ini");
  ini.WriteString("Zentam", "Top", "10");
  ASSERT_EQ(chmod(WinPath("Nuvrelmix.ini").c_str(), 0444), 0);
  // The directory is locked as well, because a read-only file could still be replaced by a new one
  // in a writable directory.
  ASSERT_EQ(chmod(windir_.c_str(), 0555), 0);
  try {
    ini.WriteString("Zentam", "Left", "20");
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "nach Nuvrelmix.ini kann nicht geschrieben werden");
  }
  EXPECT_THROW(ini.EraseSection("Zentam"), EIniFileException);
  // Unlocked again so that the fixture can clear the directory away.
  chmod(windir_.c_str(), 0755);
  EXPECT_EQ(ini.ReadString("Zentam", "Top", ""), "10");
  EXPECT_EQ(ini.ReadString("Zentam", "Left", "none"), "none");
}

TEST_F(IniFileTest, AFileReadOnceAnswersAsTheFileDoesAndWritesItsKeysInOneGo) {
  // The section appears twice, as s and S; lookups under either spelling must answer alike in both
  // classes. The quoted value checks that they treat quotes the same way.
  WriteFile(WinPath("t.ini"), "[s]\r\na=42\r\nb=0x1F\r\nd=abc\r\ne=\r\nf=$10\r\ng= 7 \r\nq=' x '\r\n[S]\r\na=1\r\n");
  TIniFile single("t.ini");
  TMemIniFile once("t.ini");
  EXPECT_FALSE(once.TooLarge());
  for (const char* key : {"a", "b", "d", "e", "f", "g", "q", "missing"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(once.ReadInteger("S", key, 5), single.ReadInteger("S", key, 5));
    EXPECT_EQ(once.ReadBool("s", key, true), single.ReadBool("s", key, true));
    EXPECT_EQ(once.ReadString(" s ", key, "def  "), single.ReadString(" s ", key, "def  "));
  }

  once.WriteInteger("s", "a", 7);
  once.WriteBool("Neu", "b", true);
  once.WriteString("s", "z", "Karte #1");
  EXPECT_EQ(once.ReadInteger("s", "a", 0), 42) << "reads answer from the file as it was read";
  EXPECT_EQ(single.ReadInteger("s", "a", 0), 42) << "nothing written before UpdateFile";
  once.UpdateFile();
  // The changed key keeps its place, the new key goes to the end of the first matching section,
  // before [S], and the new section follows at the end. Untouched lines keep their blanks and
  // quotes.
  EXPECT_EQ(ReadFile(WinPath("t.ini")),
            "[s]\r\na=7\r\nb=0x1F\r\nd=abc\r\ne=\r\nf=$10\r\ng= 7 \r\nq=' x '\r\nz=Karte #1\r\n"
            "[S]\r\na=1\r\n\r\n[Neu]\r\nb=1\r\n");
}

TEST_F(IniFileTest, AFileReadOnceThatCannotBeWrittenOrIsTooLargeRaisesAndStaysAsItWas) {
  const std::string before = "[Zentam]\r\nTop=10\r\n";
  WriteFile(WinPath("Nuvrelmix.ini"), before);
  {
    // A limit one byte below the file's size. The write is accepted here, and the error comes only
    // with UpdateFile.
    TMemIniFile small("Nuvrelmix.ini", before.size() - 1);
    EXPECT_TRUE(small.TooLarge());
    EXPECT_EQ(small.ReadInteger("Zentam", "Top", 3), 3) << "nothing read: the default";
    small.WriteInteger("Zentam", "Top", 20);
    try {
      small.UpdateFile();
      ADD_FAILURE() << "no error";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), "Nuvrelmix.ini ist beschädigt (größer als " + std::to_string(before.size() - 1) +
                                 " Bytes) und wird weder gelesen noch geschrieben");
    }
    EXPECT_EQ(TMemIniFile("Nuvrelmix.ini", 4 * 1024 * 1024).TooLargeMessage(),
              "Nuvrelmix.ini ist beschädigt (größer als 4 MB) und wird weder gelesen noch geschrieben");
  }
  ASSERT_EQ(chmod(WinPath("Nuvrelmix.ini").c_str(), 0444), 0);
  TMemIniFile ini("Nuvrelmix.ini");
  EXPECT_EQ(ini.ReadInteger("Zentam", "Top", 3), 10);
  // Two writes are pending, and after the failure neither may have reached the file.
  ini.WriteInteger("Zentam", "Top", 20);
  ini.WriteInteger("Zentam", "Left", 30);
  try {
    ini.UpdateFile();
    ADD_FAILURE() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "nach Nuvrelmix.ini kann nicht geschrieben werden");
  }
  EXPECT_EQ(ReadFile(WinPath("Nuvrelmix.ini")), before);
}

}  // namespace
}  // namespace nuvrel::vcl
