// TRegistry: the registry functions behind an object with a current key.
// Key paths are relative to the current key, or to the root key when they
// begin with a backslash (or when no key is open).
#pragma once

#include <string>
#include <vector>

#include "vcl/strings.h"

namespace nuvrel::vcl {

class TRegistry : public TObject {
 public:
  TRegistry();
  ~TRegistry() override;

  HKEY RootKey() const { return root_key_; }
  // Closes the current key first.
  void SetRootKey(HKEY key);
  HKEY CurrentKey() const { return current_key_; }
  // The path of the current key below the root, without leading backslash.
  const std::string& CurrentPath() const { return current_path_; }

  // Opens the key (creating it when `can_create`) and makes it the current
  // key; false when it does not exist or cannot be opened.
  bool OpenKey(const std::string& key, bool can_create);
  bool OpenKeyReadOnly(const std::string& key);
  bool CreateKey(const std::string& key);
  bool KeyExists(const std::string& key);
  // Deletes the key with everything below it; false when that failed.
  bool DeleteKey(const std::string& key);
  void CloseKey();

  bool ValueExists(const std::string& name) const;
  bool DeleteValue(const std::string& name);
  void GetKeyNames(TStrings& names) const;
  void GetValueNames(TStrings& names) const;
  std::vector<std::string> KeyNames() const;

  // The registry's code of the last call that asked it something: tells a
  // key or value that is not there (ERROR_FILE_NOT_FOUND) from a registry
  // that could not be read (ERROR_BADDB, ERROR_ACCESS_DENIED, ...) after a
  // call answered false or nothing. After KeyNames, ERROR_SUCCESS when every
  // name was listed.
  LONG LastError() const { return last_error_; }

  // An absent value reads as ""; a value of another type raises ERegistryException.
  std::string ReadString(const std::string& name) const;
  int ReadInteger(const std::string& name) const;  // ERegistryException when absent or not a DWORD
  bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }
  // Raise ERegistryException when the value cannot be written.
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, int value);
  void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

 private:
  // The key a path starts from and the path below it.
  HKEY BaseKey(const std::string& key, std::string& relative) const;
  void ChangeKey(HKEY key, const std::string& path);

  HKEY root_key_;
  HKEY current_key_ = nullptr;
  std::string current_path_;
  mutable LONG last_error_ = ERROR_SUCCESS;
};

}  // namespace nuvrel::vcl
