/*
 * Exercises TRegistry as an object with a root key and a current key: opening a key moves the
 * current one, and later reads, writes and relative paths start there. The tests build the keys
 * they need below HKEY_LOCAL_MACHINE and check both results and exceptions. A fixture closes
 * handles and drops planted deletion failures after each test.
 */
#include <gtest/gtest.h>

#include "files/tests/temp_windows.h"
#include "registry/registry.h"
#include "vcl/exceptions.h"
#include "vcl/registry.h"

namespace nuvrel::vcl {
namespace {

class RegistryClassTest : public nuvrel::testing::TempWindowsTest {
 protected:
  // Handles and planted failures are cleared while the base fixture is still set up; a failure
  // left in place could make a later test's DeleteKey return false.
  void TearDown() override {
    nuvrel::registry::testing::CloseAllHandles();
    nuvrel::registry::testing::ClearDeletionFailures();
    TempWindowsTest::TearDown();
  }
};

TEST_F(RegistryClassTest, OpensCreatesReadsAndWritesKeysAndValues) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // The second argument says whether a missing key is created, so the same path fails with false
  // and opens with true.
  EXPECT_FALSE(reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Run", false));
  ASSERT_TRUE(reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Run", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  reg.WriteString("NuvrelManager", "C:\\WINDOWS\\SYSTEM\\Nuvrel95.exe");
  reg.WriteInteger("Count", 3);
  // Value names are found regardless of case.
  EXPECT_TRUE(reg.ValueExists("nuvrelmanager"));
  EXPECT_EQ(reg.ReadString("NuvrelManager"), "C:\\WINDOWS\\SYSTEM\\Nuvrel95.exe");
  EXPECT_EQ(reg.ReadInteger("Count"), 3);
  // A missing string reads as empty, but a missing integer throws, as does reading a value of the
  // wrong type.
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_THROW(reg.ReadString("Count"), ERegistryException) << "a number is not a string";
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  EXPECT_TRUE(reg.DeleteValue("NuvrelManager"));
  EXPECT_FALSE(reg.DeleteValue("NuvrelManager"));
  EXPECT_FALSE(reg.ValueExists("NuvrelManager"));
  reg.CloseKey();
  EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException) << "no key open";
}

TEST_F(RegistryClassTest, RelativePathsStartAtTheCurrentKeyAbsoluteOnesAtTheRoot) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.CreateKey("System\\CurrentControlSet\\Control\\MediaResources\\Wave\\Nuvrel.DRV<0000>"));
  ASSERT_TRUE(reg.CreateKey("System\\CurrentControlSet\\Control\\MediaResources\\Wave\\other<0001>"));
  ASSERT_TRUE(reg.OpenKey("System\\CurrentControlSet", false));
  EXPECT_TRUE(reg.KeyExists("Control\\MediaResources"));
  // Looked up below System\CurrentControlSet, where there is no "System"; the leading backslash in
  // the next check starts at the root instead.
  EXPECT_FALSE(reg.KeyExists("System"));
  EXPECT_TRUE(reg.KeyExists("\\System\\CurrentControlSet"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("Control\\MediaResources\\Wave"));
  EXPECT_EQ(reg.CurrentPath(), "System\\CurrentControlSet\\Control\\MediaResources\\Wave");
  TStrings names;
  reg.GetKeyNames(names);
  EXPECT_EQ(names.Items(), (std::vector<std::string>{"Nuvrel.DRV<0000>", "other<0001>"}));
  // The absolute path names a child of the key now open, so the relative checks that follow look
  // for the same key.
  EXPECT_TRUE(reg.DeleteKey("\\System\\CurrentControlSet\\Control\\MediaResources\\Wave\\Nuvrel.DRV<0000>"));
  EXPECT_FALSE(reg.KeyExists("Nuvrel.DRV<0000>"));
  EXPECT_FALSE(reg.DeleteKey("Nuvrel.DRV<0000>")) << "deleting a missing key fails";
}

TEST_F(RegistryClassTest, AFailedDeletionReportsFalseAndKeepsTheKey) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.CreateKey("SOFTWARE\\ASIO\\ASIO Zentam"));
  // The key exists, so the false below comes from the planted failure and not from a missing key.
  nuvrel::registry::testing::FailDeletionOf(HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO\\ASIO Zentam");
  EXPECT_FALSE(reg.DeleteKey("SOFTWARE\\ASIO\\ASIO Zentam"));
  EXPECT_TRUE(reg.KeyExists("SOFTWARE\\ASIO\\ASIO Zentam"));
}

}  // namespace
}  // namespace nuvrel::vcl
