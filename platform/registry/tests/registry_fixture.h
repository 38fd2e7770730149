// A fresh registry per test, with small helpers around the Windows calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/tests/temp_windows.h"
#include "registry/registry.h"

namespace nuvrel::testing {

// Builds on TempWindowsTest, whose WinPath gives the places of the registry files. The helpers are
// static where they need no path, and those returning LONG hand the call's result back so that
// tests can expect failures too.
class RegistryTest : public TempWindowsTest {
 protected:
  // Open handles and forced deletion failures belong to the process, not to the fixture object, so
  // they would reach the next test if they were not cleared here. The base class goes last.
  void TearDown() override {
    registry::testing::CloseAllHandles();
    registry::testing::ClearDeletionFailures();
    TempWindowsTest::TearDown();
  }

  // A failure is recorded but does not stop the test; the caller then gets nullptr.
  static HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, disposition),
        ERROR_SUCCESS)
        << path;
    return key;
  }

  static LONG Open(HKEY root, const char* path, HKEY* key) { return RegOpenKeyExA(root, path, 0, KEY_READ, key); }

  static LONG SetString(HKEY key, const char* name, const std::string& text) {
    // The size includes the closing zero, as REG_SZ data should: "value" is passed as 6 bytes.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  }

  static LONG SetDword(HKEY key, const char* name, DWORD v) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  }

  // The value's type and bytes, or the error.
  static LONG Query(HKEY key, const char* name, DWORD& type, std::vector<BYTE>& data) {
    // Asks twice: first without a buffer to learn the size, then with one of that size. On an
    // error in the first call data keeps its old content.
    DWORD size = 0;
    LONG r = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    if (r != ERROR_SUCCESS) return r;
    // The filler is not zero, so a byte that the second call fails to write shows up in a
    // comparison.
    data.assign(size, 0xCC);
    return RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
  }

  std::string SystemReg() const { return WinPath("SYSTEM.REG"); }
  std::string UserReg() const { return WinPath("USER.REG"); }
};

}  // namespace nuvrel::testing
