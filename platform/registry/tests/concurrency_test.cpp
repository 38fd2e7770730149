/*
 * Checks that registry calls stay correct when several processes use the same files. Child
 * processes write or delete through the public functions while this process holds open handles,
 * and the parent then checks what it sees through its own calls. The children return a different
 * non-zero code for each step that can fail, so a failure can be traced to its step.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "registry/tests/registry_fixture.h"
#include "testsupport/process.h"

namespace {

using RegistryConcurrencyTest = nuvrel::testing::RegistryTest;

TEST_F(RegistryConcurrencyTest, TwoProcessesWritingAtOnceLoseNothing) {
  // The prefix keeps the two writers' names apart ("p0" and "q0"), so neither overwrites the other
  // and a missing name means a lost update.
  auto writer = [](const char* prefix) {
    return [prefix] {
      HKEY key = nullptr;
      if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return 1;
      for (DWORD i = 0; i < 100; ++i) {
        std::string name = prefix + std::to_string(i);
        if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) != ERROR_SUCCESS)
          return 2;
        // A key of its own now and then, so that structure changes race too.
        if (i % 10 == 0) RegCloseKey(Create(key, name.c_str()));
      }
      return 0;
    };
  };
  ASSERT_EQ(nuvrel::testsupport::RunInChildren({writer("p"), writer("q")}), "");
  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Shared", &key), ERROR_SUCCESS);
  DWORD values = 0, subKeys = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 200u);
  // Each writer makes a key for i = 0, 10, ..., 90, which is 10 keys, so two writers make 20.
  EXPECT_EQ(subKeys, 20u);
  for (const char* prefix : {"p", "q"})
    for (DWORD i = 0; i < 100; ++i) {
      // Starts at 0 and is compared with the loop index, so this checks that each value kept its
      // own data, which the counts alone would not show.
      DWORD v = 0, size = sizeof v;
      std::string name = prefix + std::to_string(i);
      ASSERT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
                ERROR_SUCCESS)
          << name;
      EXPECT_EQ(v, i);
    }
}

TEST_F(RegistryConcurrencyTest, KeyDeletedByAnotherProcessFailsLaterCallsOnItsHandle) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Doomed");
  ASSERT_EQ(SetString(key, "v", "x"), ERROR_SUCCESS);
  ASSERT_EQ(nuvrel::testsupport::RunInChildren(
                {[] { return RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Doomed") == ERROR_SUCCESS ? 0 : 1; }}),
            "");
  DWORD type;
  std::vector<BYTE> data;
  // The handle is still valid but its path no longer leads to a key. Reading, enumerating and
  // writing must all say so, and the write must not bring the key back.
  EXPECT_EQ(Query(key, "v", type, data), ERROR_KEY_DELETED);
  char name[16];
  DWORD size = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(SetString(key, "v", "y"), ERROR_KEY_DELETED);
  // Closing only removes the table entry and never looks for the key, so it succeeds.
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// File times come from a coarse clock, and a freed inode number is soon given
// to a new file: two quick writes by another process can leave a file that
// looks like the version this process read before. It must still be read again.
TEST_F(RegistryConcurrencyTest, ACachedVersionIsNeverTakenForALaterOne) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Versions");
  const std::string path = SystemReg();
  for (DWORD round = 0; round < 5; ++round) {
    // Each round uses its own three numbers, such as 11, 12 and 13 in round 1, so a stale read
    // shows which write it came from.
    ASSERT_EQ(SetDword(key, "v", round * 10 + 1), ERROR_SUCCESS);
    DWORD v = 0, size = sizeof v;
    // This read makes the parent hold the version that the child is about to replace.
    ASSERT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    struct stat cached;
    ASSERT_EQ(stat(path.c_str(), &cached), 0);
    ASSERT_EQ(nuvrel::testsupport::RunInChildren({[&] {
                HKEY k = nullptr;
                if (Open(HKEY_LOCAL_MACHINE, "Software\\Versions", &k) != ERROR_SUCCESS) return 1;
                if (SetDword(k, "v", round * 10 + 2) != ERROR_SUCCESS) return 2;
                if (SetDword(k, "v", round * 10 + 3) != ERROR_SUCCESS) return 3;
                // Puts back the times of the version the parent has read, so that the modification
                // time cannot reveal the two writes. This forces the case that a coarse clock
                // would produce only now and then.
                const timespec times[2] = {cached.st_atim, cached.st_mtim};
                return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : 4;
              }}),
              "");
    ASSERT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    // A parent relying on its earlier read would still see round * 10 + 1.
    EXPECT_EQ(v, round * 10 + 3) << "round " << round;
  }
}

}  // namespace
