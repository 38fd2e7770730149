/*
 * Wraps the registry calls around one current key, whose handle the object owns and closes. A path
 * first goes through BaseKey, which picks the starting handle. The two open methods then replace
 * the current key through ChangeKey, while creating, testing and deleting keys leave it in place.
 * Values are read and written in the current key only, so a key must be opened first. Key
 * operations report failure by returning false and keep the code in last_error_; the integer
 * reader and both writers throw instead.
 */
#include "vcl/registry.h"

#include "registry/registry.h"
#include "vcl/exceptions.h"

namespace nuvrel::vcl {

TRegistry::TRegistry() : root_key_(HKEY_CURRENT_USER) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY key) {
  // Setting the same root again keeps the current key open. A different root closes it, because
  // its path was counted from the old root.
  if (key == root_key_) return;
  CloseKey();
  root_key_ = key;
}

void TRegistry::CloseKey() {
  if (current_key_) RegCloseKey(current_key_);
  current_key_ = nullptr;
  current_path_.clear();
}

// A leading backslash restarts at the root even while a key is open: with Software\App open,
// "Recent" starts from that key, but "\Recent" starts from the root.
HKEY TRegistry::BaseKey(const std::string& key, std::string& relative) const {
  if (!key.empty() && key[0] == '\\') {
    relative = key.substr(1);
    return root_key_;
  }
  relative = key;
  return current_key_ ? current_key_ : root_key_;
}

// Takes ownership of the handle. The caller must have opened it beforehand, because the old
// current key, closed here, may be the base it was opened from.
void TRegistry::ChangeKey(HKEY key, const std::string& path) {
  CloseKey();
  current_key_ = key;
  current_path_ = path;
}

namespace {
// Skips the separator when either side is empty, so CurrentPath never gains a stray backslash at
// the joint.
std::string JoinPath(const std::string& base, const std::string& relative) {
  if (base.empty()) return relative;
  if (relative.empty()) return base;
  return base + "\\" + relative;
}
}  // namespace

bool TRegistry::OpenKey(const std::string& key, bool can_create) {
  std::string relative;
  HKEY base = BaseKey(key, relative);
  // Worked out before ChangeKey, which clears current_path_. Below an open Software\App, "Recent"
  // becomes Software\App\Recent; from the root the relative part is already the full path.
  std::string path = base == root_key_ ? relative : JoinPath(current_path_, relative);
  HKEY opened = nullptr;
  LONG result;
  // An empty path names the base key itself, which is there already, so it is opened and never
  // created.
  if (can_create && !relative.empty())
    result = RegCreateKeyExA(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                             &opened, nullptr);
  else
    result = RegOpenKeyExA(base, relative.c_str(), 0, KEY_ALL_ACCESS, &opened);
  last_error_ = result;
  // On failure the previous key stays current, so later relative paths and value calls still refer
  // to it.
  if (result != ERROR_SUCCESS) return false;
  ChangeKey(opened, path);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  std::string relative;
  HKEY base = BaseKey(key, relative);
  std::string path = base == root_key_ ? relative : JoinPath(current_path_, relative);
  HKEY opened = nullptr;
  last_error_ = RegOpenKeyExA(base, relative.c_str(), 0, KEY_READ, &opened);
  if (last_error_ != ERROR_SUCCESS) return false;
  ChangeKey(opened, path);
  return true;
}

bool TRegistry::CreateKey(const std::string& key) {
  std::string relative;
  HKEY base = BaseKey(key, relative);
  HKEY created = nullptr;
  last_error_ = RegCreateKeyExA(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                               &created, nullptr);
  if (last_error_ != ERROR_SUCCESS) return false;
  // Only the key's existence is wanted; the handle is closed at once and the current key stays as
  // it was.
  RegCloseKey(created);
  return true;
}

bool TRegistry::KeyExists(const std::string& key) {
  std::string relative;
  HKEY base = BaseKey(key, relative);
  HKEY opened = nullptr;
  // Read access is enough here, so a key that may be read but not written still counts as
  // existing.
  last_error_ = RegOpenKeyExA(base, relative.c_str(), 0, KEY_READ, &opened);
  if (last_error_ != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::string relative;
  HKEY base = BaseKey(key, relative);
  // An empty path would mean the base key itself, which may be the open current key or the root,
  // so it is refused without calling the registry.
  last_error_ = relative.empty() ? ERROR_ACCESS_DENIED : RegDeleteKeyA(base, relative.c_str());
  return last_error_ == ERROR_SUCCESS;
}

bool TRegistry::ValueExists(const std::string& name) const {
  if (!current_key_) return false;
  DWORD type = 0, size = 0;
  // A null data pointer asks for type and size only, so the value is found whatever its type.
  last_error_ = RegQueryValueExA(current_key_, name.c_str(), nullptr, &type, nullptr, &size);
  return last_error_ == ERROR_SUCCESS;
}

bool TRegistry::DeleteValue(const std::string& name) {
  if (!current_key_) return false;
  last_error_ = RegDeleteValueA(current_key_, name.c_str());
  return last_error_ == ERROR_SUCCESS;
}

std::vector<std::string> TRegistry::KeyNames() const {
  std::vector<std::string> names;
  if (!current_key_) return names;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    DWORD size = sizeof name;
    LONG r = RegEnumKeyExA(current_key_, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS) {
      // Running out of entries is the normal end of the loop and is recorded as success; another
      // code means the list may be incomplete.
      last_error_ = r == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : r;
      break;
    }
    // On return size holds the name's length without the terminator, so it must be reset to the
    // buffer size in each round.
    names.emplace_back(name, size);
  }
  return names;
}

void TRegistry::GetKeyNames(TStrings& names) const { names.SetItems(KeyNames()); }

void TRegistry::GetValueNames(TStrings& names) const {
  std::vector<std::string> list;
  if (current_key_) {
    for (DWORD i = 0;; ++i) {
      char name[1024];
      DWORD size = sizeof name;
      if (RegEnumValueA(current_key_, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      list.emplace_back(name, size);
    }
  }
  names.SetItems(std::move(list));
}

std::string TRegistry::ReadString(const std::string& name) const {
  if (!current_key_) return {};
  DWORD type = 0, size = 0;
  // The first query gets type and size, the second fills a buffer of that size.
  last_error_ = RegQueryValueExA(current_key_, name.c_str(), nullptr, &type, nullptr, &size);
  if (last_error_ != ERROR_SUCCESS) return {};
  if (type != REG_SZ && type != REG_EXPAND_SZ)
    throw ERegistryException("Ungültiger Datentyp für '" + name + "'");
  std::string data(size, '\0');
  last_error_ = RegQueryValueExA(current_key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  if (last_error_ != ERROR_SUCCESS) return {};
  // The stored size usually counts the terminator: "abc" comes back as 4 bytes and is trimmed to 3
  // characters.
  data.resize(size);
  while (!data.empty() && data.back() == '\0') data.pop_back();
  return data;
}

int TRegistry::ReadInteger(const std::string& name) const {
  DWORD type = 0, value = 0, size = sizeof value;
  // One exception covers no open key, an absent value, data larger than four bytes and a wrong
  // type.
  if (!current_key_ || RegQueryValueExA(current_key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                        &size) != ERROR_SUCCESS || type != REG_DWORD)
    throw ERegistryException("Ungültiger Datentyp für '" + name + "'");
  return static_cast<int>(value);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  // The size includes the terminating zero, as REG_SZ data requires: "abc" is written as 4 bytes.
  if (!current_key_ || RegSetValueExA(current_key_, name.c_str(), 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(value.c_str()),
                                      static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
    throw ERegistryException("Fehler beim Setzen der Daten für '" + name + "'");
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  // Negative numbers survive the round trip: -1 is stored as 0xFFFFFFFF and ReadInteger casts it
  // back to -1.
  auto data = static_cast<DWORD>(value);
  if (!current_key_ || RegSetValueExA(current_key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                      sizeof data) != ERROR_SUCCESS)
    throw ERegistryException("Fehler beim Setzen der Daten für '" + name + "'");
}

}  // namespace nuvrel::vcl
