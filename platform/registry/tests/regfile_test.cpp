/*
 * Checks the registry text parser and writer as pure functions on strings, with no file or Windows
 * call involved. Text goes through ParseRegFile into a tree of RegKey, FindKey walks that tree,
 * and FormatRegFile turns it back into text for a second parse. A failed parse is expected to give
 * no tree but a line number and a reason, so tests print both when a tree was expected. The damage
 * cases run through one parameterised test. The tests share the root description kMachine and the
 * Section helper, which builds very deep or very long key lines.
 */
#include "registry/regfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace nuvrel::registry;

// The root the files are read for, with one alias: a section under HKEY_CLASSES_ROOT lands in
// SOFTWARE\Classes of this tree. The alias therefore uses up two levels of depth.
const RootName kMachine{"HKEY_LOCAL_MACHINE", {{"HKEY_CLASSES_ROOT", {"SOFTWARE", "Classes"}}}};

// Copies by range, so zero bytes inside or at the end of the data stay in the result and take part
// in the comparison.
std::string Text(const RegValue& v) {
  return std::string(v.data.begin(), v.data.end());
}

// Mixes what hand editing leaves behind: a comment before the header, bare \n beside \r\n,
// unescaped backslashes, a continued hex line and root names in another case.
TEST(RegFileTest, ReadsEveryFormPeopleWrite) {
  ParseResult r = ParseRegFile(
      "; written by hand\n"
      "REGEDIT4\n"
      "\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Example]\r\n"
      "@=\"default\"\r\n"
      "\"Path\"=\"C:\\\\WINDOWS\\\\\\\"quoted\\\"\"\r\n"
      "\"Loose\"=\"C:\\WINDOWS\"\r\n"
      "\"Count\"=dword:0000002A\r\n"
      "\"Bytes\"=hex:01,02,\\\r\n"
      "  ff\r\n"
      "\"Multi\"=hex(7):41,00,00\r\n"
      "\"Empty\"=hex:\r\n"
      "[hkey_classes_root\\CLSID]\r\n",
      kMachine);
  ASSERT_TRUE(r.root) << r.line << ": " << r.reason;
  RegKey* key = FindKey(*r.root, {"SOFTWARE", "EXAMPLE"});
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->name, "Example");
  // The default value counts too: @, Path, Loose, Count, Bytes, Multi and Empty make seven.
  ASSERT_EQ(key->values.size(), 7u);
  EXPECT_EQ(Text(*key->Value("")), std::string("default\0", 8));
  EXPECT_EQ(Text(*key->Value("path")), std::string("C:\\WINDOWS\\\"quoted\"\0", 20));
  // A backslash before a character that needs no escape is kept as it stands, so the single one in
  // front of WINDOWS survives.
  EXPECT_EQ(Text(*key->Value("Loose")), std::string("C:\\WINDOWS\0", 11));
  EXPECT_EQ(key->Value("Count")->type, 4u);
  // The digits are a number, the data its little-endian bytes: 0000002A becomes 2A 00 00 00.
  EXPECT_EQ(key->Value("Count")->data, (std::vector<BYTE>{0x2A, 0, 0, 0}));
  EXPECT_EQ(key->Value("Bytes")->data, (std::vector<BYTE>{1, 2, 0xFF}));
  EXPECT_EQ(key->Value("Multi")->type, 7u);
  EXPECT_TRUE(key->Value("Empty")->data.empty());
  EXPECT_NE(FindKey(*r.root, {"SOFTWARE", "Classes", "CLSID"}), nullptr);
}

// Compares both ways, text with text and value with value, because a writer that lost data the
// same way twice would still produce equal texts.
TEST(RegFileTest, WrittenTextReadsBackToTheSameTree) {
  RegKey root;
  RegKey& key = root.AddSubkey("Software").AddSubkey("Grüße \"quoted\" [x]");
  key.SetValue("", 1, {'d', 0});
  key.SetValue("Text", 1, {'a', '\\', '"', 0xC3, 0xA4, 0});
  key.SetValue("Lines", 1, {'a', '\r', '\n', 'b', 0});
  // Quoted text ends at its first zero, so this value comes back whole only if it is written in
  // another form.
  key.SetValue("Inner zero", 1, {'a', 0, 'b', 0});
  key.SetValue("Dword", 4, {1, 2, 3, 4});
  // Two bytes are too few for the eight digits of a dword, yet type 4 and the length of two must
  // both survive.
  key.SetValue("Short dword", 4, {1, 2});
  key.SetValue("Binary", 3, {0, 0xFF});
  key.SetValue("Expand", 2, {'%', 'x', '%', 0});
  root.AddSubkey("Empty key");
  std::string text = FormatRegFile(root, kMachine);
  ParseResult r = ParseRegFile(text, kMachine);
  ASSERT_TRUE(r.root) << r.line << ": " << r.reason << "\n" << text;
  EXPECT_EQ(FormatRegFile(*r.root, kMachine), text);
  RegKey* back = FindKey(*r.root, {"Software", "Grüße \"quoted\" [x]"});
  ASSERT_NE(back, nullptr);
  for (const RegValue& v : key.values) {
    const RegValue* w = back->Value(v.name);
    ASSERT_NE(w, nullptr) << v.name;
    EXPECT_EQ(w->type, v.type) << v.name;
    EXPECT_EQ(w->data, v.data) << v.name;
  }
  EXPECT_NE(FindKey(*r.root, {"Empty key"}), nullptr);
  // The bytes 1, 2, 3, 4 are read as a little-endian number, so the last one supplies the leading
  // digits.
  EXPECT_NE(text.find("\"Dword\"=dword:04030201\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Text\"=\"a\\\\\\\"ä\"\r\n"), std::string::npos) << text;
  // A line break would end a quoted value early, so the string is written as hex with its type 1
  // and its closing zero, 00.
  EXPECT_NE(text.find("\"Lines\"=hex(1):61,0d,0a,62,00\r\n"), std::string::npos) << text;
}

struct DamageCase {
  // Becomes the test's name, so it must be unique in the table and hold only letters and digits.
  const char* behaviour;
  std::string text;
  // Counted from 1, with the header, blank lines and continuation lines included.
  int line;
};

// A section line naming a key `levels` deep below the root, each level `name`.
std::string Section(const char* root, int levels, const std::string& name = "k") {
  std::string line = std::string("[") + root;
  for (int i = 0; i < levels; ++i) line += "\\" + name;
  return line + "]\r\n";
}

const DamageCase kDamageCases[] = {
    {"MissingHeader", "[HKEY_LOCAL_MACHINE\\A]\r\n", 1},
    {"OtherHeader", "Windows Registry Editor Version 5.00\r\n", 1},
    {"UnclosedSection", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\A\r\n", 3},
    {"ForeignRoot", "REGEDIT4\r\n[HKEY_USERS\\A]\r\n", 2},
    {"ValueBeforeSection", "REGEDIT4\r\n\"a\"=\"b\"\r\n", 2},
    {"UnterminatedString", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=\"b\r\n", 3},
    {"BadDword", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n@=dword:12345678\r\n\"a\"=dword:xyz\r\n", 4},
    {"BadHexByte", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=hex:01,2\r\n", 3},
    {"TrailingComma", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=hex:01,\r\n", 3},
    {"Garbage", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n@=\"ok\"\r\nthis is not a value\r\n", 4},
    {"LineAfterContinuation", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"a\"=hex:01,\\\r\n 02\r\nbad\r\n", 5},
    // Windows' limits: 512 levels, names of 255 characters.
    {"KeysDeeperThan512Levels", "REGEDIT4\r\n" + Section("HKEY_LOCAL_MACHINE", 512) + Section("HKEY_LOCAL_MACHINE", 513), 3},
    {"ClassesRootCountsItsTwoLevels", "REGEDIT4\r\n" + Section("HKEY_CLASSES_ROOT", 511), 2},
    {"AHundredThousandLevels", "REGEDIT4\r\n\r\n" + Section("HKEY_LOCAL_MACHINE", 100000, "a"), 3},
    {"KeyNameOf256Characters", "REGEDIT4\r\n" + Section("HKEY_LOCAL_MACHINE", 2, std::string(256, 'n')), 2},
};

class RegFileDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(RegFileDamageTest, NamesTheFirstDamagedLine) {
  ParseResult r = ParseRegFile(GetParam().text, kMachine);
  // One damaged line costs the whole tree; what was read before it is not handed out.
  EXPECT_EQ(r.root, nullptr);
  EXPECT_EQ(r.line, GetParam().line);
  EXPECT_FALSE(r.reason.empty());
}

// At the limits the file reads, and writes back the same tree, key by key
// without recursion.
TEST(RegFileTest, KeysAtWindowsLimitsReadAndWriteBack) {
  const std::string name(255, 'n');
  // 510 levels below HKEY_CLASSES_ROOT plus SOFTWARE and Classes come to exactly 512.
  const std::string text = "REGEDIT4\r\n" + Section("HKEY_LOCAL_MACHINE", 512) +
                           Section("HKEY_CLASSES_ROOT", 510) + Section("HKEY_LOCAL_MACHINE", 3, name);
  ParseResult r = ParseRegFile(text, kMachine);
  ASSERT_TRUE(r.root) << r.line << ": " << r.reason;
  const RegKey* deepest = FindKey(*r.root, KeyPath(512, "k"));
  ASSERT_NE(deepest, nullptr);
  // No subkeys here means that the 512th level is really the last one.
  EXPECT_TRUE(deepest->subkeys.empty());
  ParseResult again = ParseRegFile(FormatRegFile(*r.root, kMachine), kMachine);
  ASSERT_TRUE(again.root) << again.line << ": " << again.reason;
  EXPECT_EQ(FormatRegFile(*again.root, kMachine), FormatRegFile(*r.root, kMachine));
  // The alias path is spelled out from the machine root, since FindKey is given the tree and not
  // the root names.
  KeyPath classes{"SOFTWARE", "Classes"};
  classes.insert(classes.end(), 510, "k");
  EXPECT_NE(FindKey(*again.root, classes), nullptr);
  EXPECT_NE(FindKey(*again.root, KeyPath(3, name)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegFileDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

}  // namespace
