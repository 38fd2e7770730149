/*
 * Implements the registry calls over hives that are read and changed as trees of RegKey. A handle
 * is resolved to a hive and a key path, and the path is then walked from the root that ReadHive or
 * ChangeHive passes in, so handles hold no pointers into a tree. Change callbacks report through
 * `changed` whether they altered anything, and by their return code whether the call succeeded.
 * The handle table and the list of keys that refuse deletion are the state shared across calls in
 * the process. Exceptions inside the main calls are turned into error codes by Guarded.
 */
#include "registry/registry.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "files/handletable.h"
#include "registry/hive.h"
#include "registry/regtree.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::registry {
namespace {

// What a handle names: a key path in one hive. The predefined roots are
// always there, even when their path (HKEY_CLASSES_ROOT's SOFTWARE\Classes)
// has not been created yet.
struct OpenKey {
  HiveId hive = HiveId::localMachine;
  // Names from the hive's root down, empty for the root itself. Because only the path is kept, a
  // handle whose key was deleted works again once a key exists at the same path.
  KeyPath path;
  // Set for a root, and for a handle opened on a root with an empty subkey. It decides whether a
  // missing path counts as an empty key or as a deleted one.
  bool predefined = false;
};

// Created on first use and never destroyed, so calls made while static objects are being torn down
// still find a table.
files::HandleTable<OpenKey>& Handles() {
  static auto* handles = new files::HandleTable<OpenKey>(0x100);
  return *handles;
}

// Keys whose deletion fails, for tests: hive and upper-case path.
struct Undeletables {
  std::mutex mutex;
  // Paths start at the hive's root, as JoinPath writes them, with no leading backslash.
  std::vector<std::pair<HiveId, std::string>> paths;
};

Undeletables& AllUndeletables() {
  static auto* u = new Undeletables;
  return *u;
}

// HKEY_CLASSES_ROOT maps into the local machine hive, so a key below it and the same key reached
// through HKEY_LOCAL_MACHINE are one key.
std::optional<OpenKey> Predefined(HKEY hKey) {
  switch (HandleToDword(hKey)) {
    case 0x80000000:
      return OpenKey{HiveId::localMachine, {"SOFTWARE", "Classes"}, true};
    case 0x80000001:
      return OpenKey{HiveId::currentUser, {}, true};
    case 0x80000002:
      return OpenKey{HiveId::localMachine, {}, true};
    default:
      return std::nullopt;
  }
}

// The entry is copied out, so callers go on to read or change a hive with their own OpenKey and
// not with a reference into the table.
std::optional<OpenKey> Resolve(HKEY hKey) {
  if (auto key = Predefined(hKey)) return key;
  std::optional<OpenKey> found;
  Handles().With(HandleToDword(hKey), [&](const OpenKey& key) { found = key; });
  return found;
}

HKEY NewHandle(OpenKey key) {
  return DwordToHandle<HKEY>(Handles().Add(std::move(key)));
}

// Names the key by its place in the hive: a key opened through HKEY_CLASSES_ROOT shows up with
// \SOFTWARE\Classes after the hive's root name.
std::string FullName(const OpenKey& key) {
  std::string name = HiveRootName(key.hive);
  for (const auto& part : key.path) name += "\\" + part;
  return name;
}

void Trace(const std::string& text) {
  if (trace::On(trace::Channel::registry)) trace::Line(trace::Channel::registry, text);
}

std::string Outcome(LONG result) {
  return result == ERROR_SUCCESS ? " result=ok" : " error=" + std::to_string(result);
}

// Section names and value names each have to fit on one line of the text file, so names with CR or
// LF are refused before they reach a tree.
bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// The key a handle names, for reading; an empty stand-in for a predefined root
// whose path does not exist yet.
const RegKey* KeyOf(const RegKey& root, const OpenKey& key, LONG& error) {
  static const RegKey empty;
  if (const RegKey* k = FindKey(root, key.path)) return k;
  // Set only when the path was not found; callers start with ERROR_SUCCESS and look at `error`
  // when they get nullptr.
  error = key.predefined ? ERROR_SUCCESS : ERROR_KEY_DELETED;
  return key.predefined ? &empty : nullptr;
}

// The key a handle names, for changing; a predefined root's path is created.
RegKey* KeyToChange(RegKey& root, const OpenKey& key, LONG& error, bool& changed) {
  if (RegKey* k = FindKey(root, key.path)) return k;
  if (!key.predefined) {
    error = ERROR_KEY_DELETED;
    return nullptr;
  }
  RegKey* k = &root;
  // AddSubkey returns the levels that exist and makes the rest, so with SOFTWARE present only
  // Classes is added. A root with an empty path never gets here, since FindKey returns the root
  // for it.
  for (const auto& name : key.path) k = &k->AddSubkey(name);
  changed = true;
  return k;
}

// Copies a name out under the registry's buffer rules (sizes in characters).
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD size) {
  // The size must exceed the length to leave room for the zero: "Run" needs 4, and 3 fails. On
  // failure *size keeps its old value, unlike in CopyData, which reports the size needed.
  if (*size <= name.size()) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Copies value data out: with no buffer only the size; too small, the size needed.
LONG CopyData(const RegValue& v, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  // Filled in before the size is checked, so the caller learns the type even when the result is
  // ERROR_MORE_DATA.
  if (type) *type = v.type;
  if (dataSize == nullptr) return ERROR_SUCCESS;
  auto size = static_cast<DWORD>(v.data.size());
  if (data != nullptr && *dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (data != nullptr && size > 0) std::memcpy(data, v.data.data(), size);
  *dataSize = size;
  return ERROR_SUCCESS;
}

bool Undeletable(const OpenKey& key) {
  // Upper case on both sides makes the comparison ignore ASCII case, as key lookup does.
  std::string path = AsciiUpper(JoinPath(key.path));
  auto& undeletables = AllUndeletables();
  std::lock_guard lock(undeletables.mutex);
  for (const auto& [hive, protectedPath] : undeletables.paths) {
    if (hive != key.hive) continue;
    // Deleting a key takes its subkeys along, so the keys above a protected one match too. With
    // SOFTWARE\A\B protected, SOFTWARE\A and SOFTWARE\A\B match but SOFTWARE\A\B\C does not. The
    // added backslash keeps SOFTWARE\A from matching a protected SOFTWARE\AB.
    if (protectedPath == path || protectedPath.rfind(path + "\\", 0) == 0) return true;
  }
  return false;
}

// Runs an entry point's body; nothing may escape to a caller that expects a code.
template <typename F>
LONG Guarded(F&& body) {
  try {
    return body();
  } catch (...) {
    // Exceptions of every type end in this one code, not just failed allocations.
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

// Runs `read` on the key a handle names, as the file holds it now.
LONG ReadKey(HKEY hKey, const std::function<LONG(const RegKey& key)>& read) {
  auto key = Resolve(hKey);
  if (!key) return ERROR_INVALID_HANDLE;
  return ReadHive(key->hive, [&](const RegKey& root) {
    LONG error = ERROR_SUCCESS;
    const RegKey* k = KeyOf(root, *key, error);
    // `read` does not run for a deleted key. For a root whose path is missing it gets the empty
    // key, so enumeration ends at once and queries find nothing.
    return k ? read(*k) : error;
  });
}

// Shared by opening and creating: both walk `sub` one level at a time from the base key and build
// target.path on the way. Opening stops at the first missing name, creating adds it.
LONG OpenOrCreate(HKEY hKey, LPCSTR subKey, PHKEY result, LPDWORD disposition, bool create) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  auto base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  KeyPath sub = SplitPath(subKey ? subKey : "");
  for (const auto& name : sub)
    if (HasLineBreak(name)) return ERROR_INVALID_PARAMETER;
  OpenKey target = *base;
  // Any real subkey makes this an ordinary key that can be deleted. A subkey of backslashes alone
  // splits to nothing and still names the root.
  target.predefined = base->predefined && sub.empty();
  bool created = false;
  LONG error;
  KeyPath full = base->path;
  full.insert(full.end(), sub.begin(), sub.end());
  // The limits count from the hive's root, so the base's own levels are included: below
  // HKEY_CLASSES_ROOT, which is already 2 deep, 510 more are allowed. Checking before ChangeHive
  // means no part of the path is created.
  if (create && !KeyPathProblem(full).empty()) {
    error = ERROR_INVALID_PARAMETER;  // beyond Windows' limits of name length and depth
  } else if (create) {
    error = ChangeHive(base->hive, [&](RegKey& root, bool& changed) {
      LONG e = ERROR_SUCCESS;
      RegKey* key = KeyToChange(root, *base, e, changed);
      if (!key) return e;
      for (const auto& name : sub) {
        bool made = false;
        key = &key->AddSubkey(name, &made);
        // Takes the spelling stored in the tree, not the caller's: opening "software\EXAMPLE"
        // where "Software\Example" exists yields the latter.
        target.path.push_back(key->name);
        created = created || made;
      }
      // Keeps the flag KeyToChange may have set, or a root path it had just created would go
      // unreported.
      changed = changed || created;
      return ERROR_SUCCESS;
    });
  } else {
    error = ReadHive(base->hive, [&](const RegKey& root) {
      LONG e = ERROR_SUCCESS;
      const RegKey* key = KeyOf(root, *base, e);
      if (!key) return e;
      for (const auto& name : sub) {
        key = key->Subkey(name);
        if (!key) return ERROR_FILE_NOT_FOUND;
        target.path.push_back(key->name);
      }
      return ERROR_SUCCESS;
    });
  }
  if (create) Trace("create key=" + Quoted(FullName(target)) + (created ? " new" : " existing") + Outcome(error));
  // A handle is made only after the hive call succeeded, so a failed call leaves *result and
  // *disposition untouched and no entry in the table.
  if (error != ERROR_SUCCESS) return error;
  *result = NewHandle(target);
  // `created` covers the names in `sub` only. Creating "" on HKEY_CLASSES_ROOT reports an existing
  // key even if its path had to be made.
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace nuvrel::registry

using namespace nuvrel;
using namespace nuvrel::registry;

LONG RegOpenKeyExA(HKEY hKey, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
  return Guarded([&] { return OpenOrCreate(hKey, subKey, result, nullptr, false); });
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition) {
  return Guarded([&] { return OpenOrCreate(hKey, subKey, result, disposition, true); });
}

LONG RegEnumKeyExA(HKEY hKey, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass, LPDWORD classSize,
                   PFILETIME lastWriteTime) {
  return Guarded([&]() -> LONG {
    if (name == nullptr || nameSize == nullptr) return ERROR_INVALID_PARAMETER;
    return ReadKey(hKey, [&](const RegKey& k) {
      // The index applies to the list as it is at this call, with no state between calls. Deleting
      // subkey 0 moves the old subkey 1 to 0, so a loop that deletes as it counts up would skip
      // keys.
      if (index >= k.subkeys.size()) return ERROR_NO_MORE_ITEMS;
      if (LONG r = CopyName(k.subkeys[index]->name, name, nameSize); r != ERROR_SUCCESS) return r;
      // No class is stored, so callers get an empty one, and a write time of zero.
      if (keyClass && classSize && *classSize > 0) keyClass[0] = '\0';
      if (classSize) *classSize = 0;
      if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
      return ERROR_SUCCESS;
    });
  });
}

LONG RegEnumValueA(HKEY hKey, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  return Guarded([&]() -> LONG {
    if (valueName == nullptr || valueNameSize == nullptr || (data != nullptr && dataSize == nullptr))
      return ERROR_INVALID_PARAMETER;
    return ReadKey(hKey, [&](const RegKey& k) {
      if (index >= k.values.size()) return ERROR_NO_MORE_ITEMS;
      const RegValue& v = k.values[index];
      // The name comes first; if it does not fit, type and data are left alone.
      if (LONG r = CopyName(v.name, valueName, valueNameSize); r != ERROR_SUCCESS) return r;
      // If the data does not fit, the name is already written and *valueNameSize holds its length,
      // so the caller must set it to the buffer size again before retrying.
      return CopyData(v, type, data, dataSize);
    });
  });
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                      LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                      LPDWORD securityDescriptorSize, PFILETIME lastWriteTime) {
  return Guarded([&]() -> LONG {
    return ReadKey(hKey, [&](const RegKey& k) {
      // Name lengths leave out the terminating zero, so a buffer needs one more character. Data
      // sizes are in bytes and include the zero stored with a string. All stay 0 for an empty key.
      DWORD longestKey = 0, longestName = 0, largestData = 0;
      for (const auto& s : k.subkeys) longestKey = std::max(longestKey, static_cast<DWORD>(s->name.size()));
      for (const auto& v : k.values) {
        longestName = std::max(longestName, static_cast<DWORD>(v.name.size()));
        largestData = std::max(largestData, static_cast<DWORD>(v.data.size()));
      }
      if (keyClass && classSize && *classSize > 0) keyClass[0] = '\0';
      if (classSize) *classSize = 0;
      if (subKeys) *subKeys = static_cast<DWORD>(k.subkeys.size());
      if (maxSubKeyLen) *maxSubKeyLen = longestKey;
      if (maxClassLen) *maxClassLen = 0;
      if (values) *values = static_cast<DWORD>(k.values.size());
      if (maxValueNameLen) *maxValueNameLen = longestName;
      if (maxValueLen) *maxValueLen = largestData;
      if (securityDescriptorSize) *securityDescriptorSize = 0;
      if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
      return ERROR_SUCCESS;
    });
  });
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  return Guarded([&]() -> LONG {
    if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
    return ReadKey(hKey, [&](const RegKey& k) {
      const RegValue* v = k.Value(valueName ? valueName : "");
      if (!v) return ERROR_FILE_NOT_FOUND;
      return CopyData(*v, type, data, dataSize);
    });
  });
}

LONG RegSetValueExA(HKEY hKey, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  return Guarded([&]() -> LONG {
    std::string name = valueName ? valueName : "";
    if ((data == nullptr && dataSize > 0) || HasLineBreak(name)) return ERROR_INVALID_PARAMETER;
    auto key = Resolve(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    // With null data both ends of the range are null, which gives an empty vector; null data with
    // a size was refused above.
    std::vector<BYTE> bytes(data, data + (data ? dataSize : 0));
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      // Text up to its first zero, and always with one.
      auto zero = std::find(bytes.begin(), bytes.end(), BYTE{0});
      // "ab\0cd" and "ab" without a zero both end up as the three bytes "ab\0", and empty data
      // becomes a single zero.
      bytes.erase(zero, bytes.end());
      bytes.push_back(0);
    }
    // Built before the bytes are moved into the tree below. Dropping the last byte leaves out the
    // zero, which is certain to be there for these types.
    std::string shown = type == REG_SZ || type == REG_EXPAND_SZ
                            ? Quoted(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1))
                            : std::to_string(bytes.size()) + " bytes";
    LONG result = ChangeHive(key->hive, [&](RegKey& root, bool& changed) {
      LONG e = ERROR_SUCCESS;
      RegKey* k = KeyToChange(root, *key, e, changed);
      if (!k) return e;
      // SetValue stands first so that it runs even when `changed` is already true.
      changed = k->SetValue(name, type, std::move(bytes)) || changed;
      return ERROR_SUCCESS;
    });
    Trace("set key=" + Quoted(FullName(*key)) + " value=" + Quoted(name) + " type=" + std::to_string(type) +
          " data=" + shown + Outcome(result));
    return result;
  });
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR subKey) {
  return Guarded([&]() -> LONG {
    if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
    auto base = Resolve(hKey);
    if (!base) return ERROR_INVALID_HANDLE;
    KeyPath sub = SplitPath(subKey);
    OpenKey target = *base;
    target.path.insert(target.path.end(), sub.begin(), sub.end());
    LONG result;
    // Also ensures that the path has a last name, which the parent lookup below relies on. An
    // empty subkey on an ordinary handle is allowed and deletes that handle's own key.
    if ((sub.empty() && base->predefined) || target.path.empty()) {
      result = ERROR_ACCESS_DENIED;  // a root itself
    } else {
      result = ChangeHive(base->hive, [&](RegKey& root, bool& changed) {
        LONG e = ERROR_SUCCESS;
        // Checked first so that a deleted base gives ERROR_KEY_DELETED, while a missing subkey
        // gives ERROR_FILE_NOT_FOUND. KeyOf creates nothing, unlike KeyToChange.
        const RegKey* k = KeyOf(root, *base, e);
        if (!k) return e;
        KeyPath parentPath(target.path.begin(), target.path.end() - 1);
        RegKey* parent = FindKey(root, parentPath);
        if (parent == nullptr || !parent->Subkey(target.path.back())) return ERROR_FILE_NOT_FOUND;
        // Comes after the existence check, so a protected path that is missing is still reported
        // as not found.
        if (Undeletable(target)) return ERROR_ACCESS_DENIED;
        // Dropping the parent's pointer frees the whole subtree. Open handles into it stay in the
        // table and fail when next used.
        changed = parent->RemoveSubkey(target.path.back());
        return ERROR_SUCCESS;
      });
    }
    Trace("delete-key key=" + Quoted(FullName(target)) + Outcome(result));
    return result;
  });
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR valueName) {
  return Guarded([&]() -> LONG {
    auto key = Resolve(hKey);
    if (!key) return ERROR_INVALID_HANDLE;
    std::string name = valueName ? valueName : "";
    LONG result = ChangeHive(key->hive, [&](RegKey& root, bool& changed) {
      RegKey* k = FindKey(root, key->path);
      // A root whose path does not exist merely lacks the value; for other handles the key itself
      // is gone.
      if (!k) return key->predefined ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
      changed = k->RemoveValue(name);
      return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    Trace("delete-value key=" + Quoted(FullName(*key)) + " value=" + Quoted(name) + Outcome(result));
    return result;
  });
}

LONG RegCloseKey(HKEY hKey) {
  // Roots are not in the table, so closing one does nothing and it stays usable.
  if (Predefined(hKey)) return ERROR_SUCCESS;
  return Handles().Remove(HandleToDword(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace nuvrel::registry::testing {

void FailDeletionOf(HKEY root, std::string_view subKey) {
  // Only the predefined roots are accepted; other handles are ignored without a report.
  auto base = Predefined(root);
  if (!base) return;
  for (const auto& name : SplitPath(subKey)) base->path.push_back(name);
  auto& undeletables = AllUndeletables();
  std::lock_guard lock(undeletables.mutex);
  // Stored as a path in the hive, so a key named through HKEY_CLASSES_ROOT is also protected when
  // deleted through HKEY_LOCAL_MACHINE.
  undeletables.paths.emplace_back(base->hive, AsciiUpper(JoinPath(base->path)));
}

void ClearDeletionFailures() {
  auto& undeletables = AllUndeletables();
  std::lock_guard lock(undeletables.mutex);
  undeletables.paths.clear();
}

void CloseAllHandles() {
  Handles().Clear();
}

}  // namespace nuvrel::registry::testing
