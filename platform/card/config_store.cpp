/*
 * Keeps the driver's configuration as one binary registry value under HKEY_LOCAL_MACHINE. Loading
 * falls back to the defaults when nothing is stored, and sets a damaged value aside under another
 * name before replacing it. Saving always writes the whole block. Registry errors that leave the
 * outcome in doubt are thrown as ConfigStoreError, with the error number in the text.
 */
#include "card/config_store.h"

#include <vector>

#include "card/reg_key.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::card {
namespace {

std::string RegError(const char* what, LONG rc) {
  return std::string(what) + " HKEY_LOCAL_MACHINE\\" + kConfigKey + " failed (error " + std::to_string(rc) + ")";
}

bool ValueExists(HKEY key, const std::string& name) {
  DWORD type = 0, size = 0;
  // With no data buffer the call only asks for type and size, so it succeeds for an existing value
  // of any length.
  return RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

}  // namespace

StoredConfig LoadDriverConfig() {
  StoredConfig result;
  // The defaults go in first, so each early return below already carries a usable block.
  result.block = ConfigBlock::Defaults();
  // Reading creates nothing: a machine whose registry cannot be written still
  // answers with what it holds, or the defaults.
  RegKey key;
  LONG rc = key.Open(HKEY_LOCAL_MACHINE, kConfigKey, KEY_ALL_ACCESS);
  // A missing key means nothing was ever stored, which is no error; other failures must not pass
  // for defaults.
  if (rc == ERROR_FILE_NOT_FOUND) return result;
  if (rc != ERROR_SUCCESS) throw ConfigStoreError(RegError("opening", rc));

  // Read at the size it should have; only a value of another size needs a second look.
  DWORD type = 0;
  std::vector<BYTE> bytes(ConfigBlock::kSize);
  DWORD size = static_cast<DWORD>(bytes.size());
  rc = RegQueryValueExA(key.get(), kConfigValue, nullptr, &type, bytes.data(), &size);
  // Only a value longer than 832 bytes gets here, and size then holds its real length. A shorter
  // one succeeds at once with size lowered.
  if (rc == ERROR_MORE_DATA) {
    bytes.resize(size);
    rc = RegQueryValueExA(key.get(), kConfigValue, nullptr, &type, bytes.data(), &size);
  }
  if (rc == ERROR_FILE_NOT_FOUND) return result;
  if (rc != ERROR_SUCCESS) throw ConfigStoreError(RegError("reading", rc));
  // Cuts the buffer to what was read, so a 100-byte value shows up as 100 bytes in the check
  // below.
  bytes.resize(size);

  if (type == REG_BINARY && bytes.size() == ConfigBlock::kSize) {
    result.block = ConfigBlock::FromBytes(bytes.data());
    result.stored = true;
    return result;
  }

  // Damaged: keep the bytes under a free name first, then put the defaults in place.
  result.damage = type != REG_BINARY
                      ? "type " + std::to_string(type) + " instead of binary"
                      : std::to_string(bytes.size()) + " bytes instead of " + std::to_string(ConfigBlock::kSize);
  std::string aside = kDamagedConfigValue;
  // Tries the plain name, then the name with 2, 3 and so on, so an earlier damaged copy is not
  // overwritten.
  for (int n = 2; ValueExists(key.get(), aside); ++n) aside = kDamagedConfigValue + std::to_string(n);
  // The copy keeps the value's original type as well as its bytes. It must succeed before the save
  // below overwrites the only original.
  rc = RegSetValueExA(key.get(), aside.c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
  if (rc != ERROR_SUCCESS)
    throw ConfigStoreError("the stored configuration is damaged (" + result.damage +
                           ") and could not be saved aside (error " + std::to_string(rc) + "); it was left as it is");
  result.savedAs = aside;
  // The block still holds the defaults here. If this save throws, the copy set aside remains.
  SaveDriverConfig(result.block);
  result.stored = true;
  trace::Line(trace::Channel::card, "config damaged reason=" + Quoted(result.damage) + " saved_as=" + Quoted(aside) +
                                        " replaced_by=defaults");
  return result;
}

void SaveDriverConfig(const ConfigBlock& block) {
  RegKey key;
  // Unlike loading, saving creates the key when it is missing.
  LONG rc = key.Create(HKEY_LOCAL_MACHINE, kConfigKey);
  if (rc != ERROR_SUCCESS) throw ConfigStoreError(RegError("opening", rc));
  rc = RegSetValueExA(key.get(), kConfigValue, 0, REG_BINARY, block.Bytes().data(), ConfigBlock::kSize);
  if (rc != ERROR_SUCCESS) throw ConfigStoreError(RegError("writing", rc));
  trace::Line(trace::Channel::card, "config stored bytes=832");
}

std::vector<std::string> DamagedConfigCopies() {
  std::vector<std::string> names;
  RegKey key;
  // A key that cannot be opened gives an empty list rather than an exception.
  if (key.Open(HKEY_LOCAL_MACHINE, kConfigKey) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // Reset on each pass, because the call replaces it with the length of the name it returned.
    DWORD size = sizeof name;
    if (RegEnumValueA(key.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // Searching backwards from position 0 tests for a prefix, so the numbered copies match too.
    if (std::string(name).rfind(kDamagedConfigValue, 0) == 0) names.emplace_back(name);
  }
  return names;
}

}  // namespace nuvrel::card
