/*
 * Tests the Windows registry calls from the outside: what they return, what SYSTEM.REG and
 * USER.REG hold afterwards, and what is traced. A test usually creates a key through the
 * RegistryTest helpers, changes it, then looks at it again through a handle, another path or the
 * file's text. HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT share SYSTEM.REG, while HKEY_CURRENT_USER
 * has USER.REG. Several tests replace, lock or damage a file between calls, so the order of steps
 * inside a test matters. Two tables drive the value formats and the damaged files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/tests/trace_capture.h"
#include "registry/tests/registry_fixture.h"

namespace {

using nuvrel::testing::RegistryTest;
using Bytes = std::vector<BYTE>;

// A plain literal stops at its first zero, so B("abc") is three bytes without a terminator. Data
// with zeros in it must come as a string_view with an explicit length.
Bytes B(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// One value on its way through the registry: the bytes handed in, the line they become in the
// file, and the bytes read back from that line.
struct ValueCase {
  const char* behaviour;
  const char* name;  // nullptr: the default value
  DWORD type;
  Bytes given;
  // Differs from given where a string is tidied: "abc" without a zero gains one, and "ab\0zz\0\0"
  // is cut to "ab\0".
  Bytes stored;
  const char* line;  // as the file holds it
};

// Lengths count bytes, not letters: "Grüße" takes 7 in UTF-8 and 8 with its zero. The dword bytes
// 2A 00 00 80 are written as 8000002a, which also covers the top bit. A string with a line break
// falls back to hex(1), as a quoted value cannot run over a line's end.
const ValueCase kValueCases[] = {
    {"String", "Name", REG_SZ, B(std::string_view("text\0", 5)), B(std::string_view("text\0", 5)), "\"Name\"=\"text\""},
    {"StringEscapes", "Path", REG_SZ, B(std::string_view("C:\\\"x\"\0", 7)), B(std::string_view("C:\\\"x\"\0", 7)),
     "\"Path\"=\"C:\\\\\\\"x\\\"\""},
    {"StringUtf8", "Größe", REG_SZ, B(std::string_view("Grüße\0", 8)), B(std::string_view("Grüße\0", 8)),
     "\"Größe\"=\"Grüße\""},
    {"StringWithoutZeroGetsOne", "NoZero", REG_SZ, B("abc"), B(std::string_view("abc\0", 4)), "\"NoZero\"=\"abc\""},
    {"StringEndsAtItsFirstZero", "Padded", REG_SZ, B(std::string_view("ab\0zz\0\0", 7)), B(std::string_view("ab\0", 3)),
     "\"Padded\"=\"ab\""},
    {"StringWithLineBreak", "Lines", REG_SZ, B(std::string_view("a\r\nb\0", 5)), B(std::string_view("a\r\nb\0", 5)),
     "\"Lines\"=hex(1):61,0d,0a,62,00"},
    {"DefaultValue", nullptr, REG_SZ, B(std::string_view("def\0", 4)), B(std::string_view("def\0", 4)), "@=\"def\""},
    {"Dword", "Count", REG_DWORD, Bytes{0x2A, 0, 0, 0x80}, Bytes{0x2A, 0, 0, 0x80}, "\"Count\"=dword:8000002a"},
    {"Binary", "Bytes", REG_BINARY, Bytes{0, 1, 0xFE}, Bytes{0, 1, 0xFE}, "\"Bytes\"=hex:00,01,fe"},
    {"EmptyBinary", "None", REG_BINARY, Bytes{}, Bytes{}, "\"None\"=hex:"},
    {"MultiString", "Multi", REG_MULTI_SZ, B(std::string_view("a\0b\0\0", 5)), B(std::string_view("a\0b\0\0", 5)),
     "\"Multi\"=hex(7):61,00,62,00,00"},
};

// Takes only the parameter interface, because TestWithParam would bring in a second
// ::testing::Test base beside the one of RegistryTest.
class RegistryValueTest : public RegistryTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(RegistryValueTest, RoundTripsThroughTheFile) {
  const ValueCase& c = GetParam();
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Example");
  ASSERT_EQ(RegSetValueExA(key, c.name, 0, c.type, c.given.data(), static_cast<DWORD>(c.given.size())), ERROR_SUCCESS);
  std::string text = ReadFile(SystemReg());
  // Compares the whole file, so header, blank lines and the order of sections are fixed as well.
  // The parent key gets a section of its own although it has no values.
  EXPECT_EQ(text, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Example]\r\n" +
                      std::string(c.line) + "\r\n\r\n");
  // A new file with the same text, as another process or a person would leave it.
  std::remove(SystemReg().c_str());
  // Being a new file, it has to be read and parsed again, so the query below tests the text and
  // not a tree kept in memory. The handle was opened before the swap and must still find its key.
  WriteFile(SystemReg(), text);
  DWORD type = 0;
  Bytes data;
  ASSERT_EQ(Query(key, c.name, type, data), ERROR_SUCCESS);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(data, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryValueTest, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

// The size argument works both ways: it brings in the room in the buffer and takes out the bytes
// the value needs, also when the room was too small.
TEST_F(RegistryTest, QueryBufferRules) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Example");
  ASSERT_EQ(SetString(key, "Name", "value"), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // Without a buffer the call succeeds and reports the size, 5 letters and a zero. The name is
  // given in another case on purpose.
  EXPECT_EQ(RegQueryValueExA(key, "name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(type, REG_SZ);
  // One byte less than the value needs, so the text would fit only without its zero.
  char small[5] = "####";
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  char exact[6];
  size = sizeof exact;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), &size), ERROR_SUCCESS);
  EXPECT_STREQ(exact, "value");
  // A buffer without a size is refused, since the call could not know how much it may write.
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A null name asks for the default value, which does not exist until it is set.
  EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // With no outputs the call only tests whether the value exists.
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_NE(ReadFile(UserReg()).find("[HKEY_CURRENT_USER\\Software\\Example]\r\n\"Name\"=\"value\""),
            std::string::npos);
  struct stat st;
  // Using the user's root must not create the machine's file as a side effect.
  EXPECT_NE(stat(SystemReg().c_str(), &st), 0) << "HKEY_CURRENT_USER lives in USER.REG only";
}

TEST_F(RegistryTest, EnumeratesInCreationOrderUnderTheBufferRules) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\List");
  for (const char* name : {"Zeta", "alpha", "Middle"}) RegCloseKey(Create(key, name));
  ASSERT_EQ(SetDword(key, "Second", 2), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, nullptr, "default"), ERROR_SUCCESS);
  // If the change removed and added the value again, "Second" would move behind the default value
  // and the indexes below would be wrong.
  ASSERT_EQ(SetDword(key, "Second", 3), ERROR_SUCCESS);  // changed in place, keeps its position

  std::vector<std::string> names;
  char name[16];
  DWORD size = sizeof name;
  // The size goes in as room including the zero and comes out as length without it. It must be
  // reset after a call, or the next longer name would be refused: after "Zeta" it is 4, too little
  // for "alpha".
  for (DWORD i = 0; RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i) {
    EXPECT_EQ(size, std::strlen(name));
    names.push_back(name);
    size = sizeof name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "alpha", "Middle"}));
  size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(key, 3, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  size = 6;  // "Middle" needs 7 with its zero
  EXPECT_EQ(RegEnumKeyExA(key, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  size = 7;
  EXPECT_EQ(RegEnumKeyExA(key, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // 7 went in as the room, 6 comes out as the length.
  EXPECT_EQ(size, 6u);

  DWORD type = 0, dataSize = 0;
  size = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 0, name, &size, nullptr, &type, nullptr, &dataSize), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Second");
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(dataSize, 4u);
  BYTE data[8];
  // "default" needs 8 bytes with its zero. The name has room enough, so it is the data alone that
  // causes ERROR_MORE_DATA.
  dataSize = 3;
  size = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 1, name, &size, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 8u);
  dataSize = sizeof data;
  size = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 1, name, &size, nullptr, &type, data, &dataSize), ERROR_SUCCESS);
  // The default value takes part in the enumeration under an empty name, at the place where it was
  // first set.
  EXPECT_STREQ(name, "");
  EXPECT_EQ(size, 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "default");
  size = sizeof name;
  EXPECT_EQ(RegEnumValueA(key, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
  // The longest names are counted without their zero, "Middle" and "Second" with 6 each, but the
  // longest data counts every stored byte, so "default" gives 8.
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  EXPECT_EQ(maxSubKey, 6u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxName, 6u);
  EXPECT_EQ(maxData, 8u);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  DWORD disposition = 0;
  HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Example", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // Another case and a trailing backslash still name the same key, so nothing is created and the
  // spelling in the tree stays.
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, "software\\EXAMPLE\\", &disposition));
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  ASSERT_EQ(SetString(key, "Value", "x"), ERROR_SUCCESS);
  HKEY again = nullptr;
  // A leading backslash is accepted too.
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "\\software\\example", &again), ERROR_SUCCESS);
  DWORD type;
  Bytes data;
  EXPECT_EQ(Query(again, "VALUE", type, data), ERROR_SUCCESS);
  char name[32];
  DWORD size = sizeof name;
  HKEY software = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "software", &software), ERROR_SUCCESS);
  // Index 0 is enough: had the second spelling made its own key, it would come after this one.
  ASSERT_EQ(RegEnumKeyExA(software, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Example");
  HKEY missing = nullptr;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Absent", &missing), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubkeysAndItsHandlesFail) {
  // Creates the missing levels in between as well, so a single deletion of Vendor has three keys
  // to take away.
  HKEY deep = Create(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Product\\Deep");
  ASSERT_EQ(SetString(deep, "v", "x"), ERROR_SUCCESS);
  HKEY sibling = Create(HKEY_LOCAL_MACHINE, "Software\\Other");
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\vendor"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Vendor", &gone), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadFile(SystemReg()).find("Vendor"), std::string::npos);
  DWORD type;
  Bytes data;
  // The handle is still open but its key is gone, which is a different error from a path that is
  // not found.
  EXPECT_EQ(Query(deep, "v", type, data), ERROR_KEY_DELETED);
  // A write through an old handle must fail and not create the path again; the open after it
  // checks this.
  EXPECT_EQ(SetString(deep, "v", "again"), ERROR_KEY_DELETED);
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Vendor", &gone), ERROR_FILE_NOT_FOUND) << "not brought back";
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Vendor"), ERROR_FILE_NOT_FOUND);
  // Deleting one branch leaves handles into its neighbour working.
  EXPECT_EQ(SetString(sibling, "still", "here"), ERROR_SUCCESS);
  // An empty path means the key itself, here a root, which cannot be deleted. A null path is a bad
  // argument instead.
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, DeletingValues) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  ASSERT_EQ(SetString(key, "Manager", "C:\\x.exe"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "Keep", "C:\\y.exe"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key, "MANAGER"), ERROR_SUCCESS);
  // The first call ignored the case of the name, so the value is already gone under its own
  // spelling.
  EXPECT_EQ(RegDeleteValueA(key, "Manager"), ERROR_FILE_NOT_FOUND);
  DWORD type;
  Bytes data;
  EXPECT_EQ(Query(key, "Manager", type, data), ERROR_FILE_NOT_FOUND);
  // The other value of the same key must not go with it.
  EXPECT_EQ(Query(key, "Keep", type, data), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ClassesRootIsSoftwareClassesOfTheMachine) {
  HKEY root = nullptr;
  // A null path opens the root itself. This has to work in an empty registry, where
  // SOFTWARE\Classes has not been written yet.
  ASSERT_EQ(Open(HKEY_CLASSES_ROOT, nullptr, &root), ERROR_SUCCESS) << "there before anything is created";
  char name[64];
  DWORD size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(HKEY_CLASSES_ROOT, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(root, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS)
      << "a handle on the root itself works before its path exists";
  // The rule for roots also holds through an opened handle, not just for the predefined one.
  EXPECT_EQ(RegDeleteKeyA(root, ""), ERROR_ACCESS_DENIED);
  // The handle was opened before SOFTWARE\Classes existed; creating below it has to make those
  // levels first.
  HKEY clsid = Create(root, "CLSID\\{1234}");
  ASSERT_EQ(SetString(clsid, nullptr, "Driver"), ERROR_SUCCESS);
  HKEY viaMachine = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{1234}", &viaMachine), ERROR_SUCCESS);
  DWORD type;
  Bytes data;
  ASSERT_EQ(Query(viaMachine, nullptr, type, data), ERROR_SUCCESS);
  EXPECT_EQ(data, B(std::string_view("Driver\0", 7)));
  // The file holds one copy, under the machine's name, so both roots see the same keys.
  EXPECT_NE(ReadFile(SystemReg()).find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{1234}]"), std::string::npos);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{1234}"), ERROR_SUCCESS);
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{1234}", &viaMachine), ERROR_FILE_NOT_FOUND);
}

// Some callers must cope with a key that cannot be deleted; the hook forces that result for one
// chosen key until it is cleared.
TEST_F(RegistryTest, FailureHookKeepsTheKeyAndItsParents) {
  HKEY key = Create(HKEY_CLASSES_ROOT, "CLSID\\{Locked}\\Inner");
  RegCloseKey(Create(HKEY_CLASSES_ROOT, "CLSID\\{Free}"));
  // Names the key in lower case and through the alias, while the next deletion uses the machine
  // path: the hook goes by the key meant, not by how it is written.
  nuvrel::registry::testing::FailDeletionOf(HKEY_CLASSES_ROOT, "clsid\\{locked}");
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{Locked}"), ERROR_ACCESS_DENIED);
  // Refused as a whole: {Free} and Inner are both still there, as the next two deletions show.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID"), ERROR_ACCESS_DENIED) << "a parent takes the key with it";
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{Locked}\\Inner"), ERROR_SUCCESS) << "a subkey is not locked";
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{Free}"), ERROR_SUCCESS);
  HKEY still = nullptr;
  EXPECT_EQ(Open(HKEY_CLASSES_ROOT, "CLSID\\{Locked}", &still), ERROR_SUCCESS);
  nuvrel::registry::testing::ClearDeletionFailures();
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{Locked}"), ERROR_SUCCESS);
  // The handle was on Inner, which was deleted on its own above, before {Locked} went.
  EXPECT_EQ(SetString(key, "x", "y"), ERROR_KEY_DELETED);
}

TEST_F(RegistryTest, ReadOnlyFileFailsTheChangeAndKeepsTheOldState) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Example");
  ASSERT_EQ(SetString(key, "v", "old"), ERROR_SUCCESS);
  std::string before = ReadFile(SystemReg());
  // Takes write permission from the file alone; its folder is left as it is.
  chmod(SystemReg().c_str(), 0444);
  EXPECT_EQ(SetString(key, "v", "new"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Example"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadFile(SystemReg()), before);
  DWORD type;
  Bytes data;
  // The refused value must not linger in memory either: a query after the failed write has to
  // agree with the file.
  ASSERT_EQ(Query(key, "v", type, data), ERROR_SUCCESS);
  EXPECT_EQ(data, B(std::string_view("old\0", 4)));
}

TEST_F(RegistryTest, KeysBeyondWindowsLimitsAreNotCreated) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software");
  std::string deep;
  // The depth counts from the root and not from the handle: Software is 1, the 510 k's reach 511,
  // and "last" makes 512.
  for (int i = 0; i < 510; ++i) deep += "k\\";  // with "Software" and "last": 512 levels
  HKEY out = nullptr;
  ASSERT_EQ(RegCreateKeyExA(key, (deep + "last").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
            ERROR_SUCCESS);
  std::string before = ReadFile(SystemReg());
  const std::string tooLong(256, 'n');
  const std::string tooDeep = "one more";
  // Two names of 256 characters, one alone and one in the middle of a path, then level 513 reached
  // twice: by one step from the deepest handle, and by a whole path from Software.
  for (const auto& [base, sub] : {std::pair{key, tooLong}, std::pair{key, "a\\" + tooLong + "\\b"},
                                  std::pair{out, tooDeep}, std::pair{key, deep + "last\\" + tooDeep}}) {
    HKEY made = nullptr;
    EXPECT_EQ(RegCreateKeyExA(base, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_INVALID_PARAMETER)
        << sub.size();
    EXPECT_EQ(made, nullptr);
  }
  // Also shows that nothing is created halfway: the "a" in front of the overlong name must not be
  // left behind.
  EXPECT_EQ(ReadFile(SystemReg()), before);
  HKEY name = nullptr;
  // 255 characters is the longest name allowed, so the limit refuses nothing too early.
  EXPECT_EQ(RegCreateKeyExA(key, std::string(255, 'n').c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &name, nullptr),
            ERROR_SUCCESS);
}

TEST_F(RegistryTest, BadArgumentsAreRefusedAndChangeNothing) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Example");
  std::string before = ReadFile(SystemReg());
  HKEY out = nullptr;
  // A name with a line break could not be written on one line of the file, so it is refused before
  // anything changes. The key name below follows the same rule.
  EXPECT_EQ(SetString(key, "line\nbreak", "x"), ERROR_INVALID_PARAMETER);
  // Null data is wrong only together with a size; an empty value with size 0 is allowed.
  EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyExA(key, "a\r\nb", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExA(key, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SetString(DwordToHandle<HKEY>(0x7777), "x", "y"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(ReadFile(SystemReg()), before);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A closed handle is no longer known, so closing it twice is an error. The predefined roots are
  // not opened by anyone, and closing them succeeds without effect.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

// A SYSTEM.REG that cannot be read, with the line, counted from 1, that the report must name.
struct DamagedCase {
  const char* behaviour;
  std::string text;
  int line;
};

// 20 000 levels of one-letter keys: beyond the depth Windows allows.
std::string TooDeep() {
  std::string text = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE";
  for (int i = 0; i < 20000; ++i) text += "\\a";
  return text + "]\r\n";
}

// ForeignRoot is well-formed text, but HKEY_CURRENT_USER has no place in the machine's file.
const DamagedCase kDamagedCases[] = {
    {"NoHeader", "[HKEY_LOCAL_MACHINE\\Software]\r\n", 1},
    {"KeysTooDeep", TooDeep(), 3},
    {"BrokenValue", "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n\"a\"=dword:zz\r\n", 4},
    {"ForeignRoot", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n", 3},
};

class RegistryDamagedTest : public RegistryTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(RegistryDamagedTest, IsReportedWithItsLineAndNeverOverwritten) {
  const DamagedCase& c = GetParam();
  // Written before the first registry call, so that the damaged text is what the registry meets
  // when it first reads.
  WriteFile(SystemReg(), c.text);
  nuvrel::testing::TraceCapture trace("+registry");
  ::testing::internal::CaptureStderr();
  HKEY key = nullptr;
  // Reading, creating, deleting and setting all have to stop with the same error. Treating the
  // file as empty instead would let the next change replace what a person could still repair.
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software", &key), ERROR_BADDB);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BADDB);
  // HKEY_CLASSES_ROOT lives in the same file and so fails with it.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "x"), ERROR_BADDB);
  EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "x", 1), ERROR_BADDB);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(SystemReg()), c.text);
  // The form path:line: lets a person go straight to the damaged place.
  std::string where = SystemReg() + ":" + std::to_string(c.line) + ":";
  EXPECT_NE(err.find(where), std::string::npos) << err;
  // Other trace lines may surround the report, so one match anywhere is enough.
  bool traced = false;
  for (const auto& l : trace.lines())
    traced =
        traced || l.find("damaged file=\"" + SystemReg() + "\" line=" + std::to_string(c.line)) != std::string::npos;
  EXPECT_TRUE(traced);
  // The other file is not concerned.
  EXPECT_EQ(SetDword(HKEY_CURRENT_USER, "x", 1), ERROR_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryDamagedTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

TEST_F(RegistryTest, TracesChanges) {
  nuvrel::testing::TraceCapture trace("+registry");
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Traced");
  SetString(key, "Name", "value");
  RegDeleteValueA(key, "Name");
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Traced");
  const auto& lines = trace.lines();
  // One line for each call: creating Software\Traced makes two keys but is traced once, under the
  // full path.
  ASSERT_EQ(lines.size(), 4u);
  // Backslashes are doubled inside the quotes of a trace line, and once more here for C++.
  const std::string key_ = "key=\"HKEY_LOCAL_MACHINE\\\\Software\\\\Traced\"";
  EXPECT_NE(lines[0].find("create " + key_ + " new result=ok"), std::string::npos) << lines[0];
  // Type 1 is REG_SZ, and its closing zero is left out of the traced text.
  EXPECT_NE(lines[1].find("set " + key_ + " value=\"Name\" type=1 data=\"value\" result=ok"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("delete-value " + key_ + " value=\"Name\" result=ok"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("delete-key " + key_ + " result=ok"), std::string::npos) << lines[3];
}

}  // namespace
