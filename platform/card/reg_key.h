// An open registry key that closes itself.
#pragma once

#include "registry/registry.h"

namespace nuvrel::card {

class RegKey {
 public:
  RegKey() = default;
  ~RegKey() {
    if (h_) RegCloseKey(h_);
  }
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  // ERROR_SUCCESS or the registry's error.
  LONG Open(HKEY root, const char* path, REGSAM access = KEY_READ) { return RegOpenKeyExA(root, path, 0, access, &h_); }
  LONG Create(HKEY root, const char* path) {
    return RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h_, nullptr);
  }
  HKEY get() const { return h_; }

 private:
  HKEY h_ = nullptr;
};

}  // namespace nuvrel::card
