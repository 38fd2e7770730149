// The registry in memory: keys with their values and subkeys, in the order they
// were created. Names are found without regard to case and keep the case they
// were created with.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "winbase/wintypes.h"

namespace nuvrel::registry {

struct RegValue {
  std::string name;  // "" is the key's default value
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct RegKey {
  std::string name;
  std::vector<RegValue> values;
  std::vector<std::unique_ptr<RegKey>> subkeys;

  RegKey* Subkey(std::string_view name) const;
  // The subkey, created at the end when missing.
  RegKey& AddSubkey(std::string_view name, bool* created = nullptr);
  bool RemoveSubkey(std::string_view name);
  RegValue* Value(std::string_view name);
  const RegValue* Value(std::string_view name) const;
  // Sets or adds a value; false when it already held exactly this.
  bool SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
  bool RemoveValue(std::string_view name);
};

using KeyPath = std::vector<std::string>;

// Windows' limits: a key name has at most 255 characters, and keys nest at
// most 512 levels below the root of their file. A registry beyond them is
// neither read nor created, so nothing that walks the tree can be made to
// run out of stack or to write without end.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxKeyDepth = 512;

// Why a path (levels below the root) goes beyond the limits; "" when it does not.
std::string KeyPathProblem(const KeyPath& path);

// "Software\\Microsoft\\" -> {"Software", "Microsoft"}; empty components are skipped.
KeyPath SplitPath(std::string_view path);
std::string JoinPath(const KeyPath& path);

// The key at `path` below `root`, or nullptr.
RegKey* FindKey(const RegKey& root, const KeyPath& path);

}  // namespace nuvrel::registry
