// The driver's configuration (the ConfigBlock of all four card positions)
// kept across restarts as a REG_BINARY value under the driver's software key
// in the emulated registry. A stored value that is not an 832-byte binary is
// damaged: it is copied aside under a name of its own before the defaults take
// its place, so nothing is ever lost silently.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "card/config_block.h"

namespace nuvrel::card {

// The driver's software key (HKEY_LOCAL_MACHINE), named by the installation's
// MediaResources entries, and the key and value of the configuration below it.
inline constexpr const char* kDriverSoftwareKey = "System\\CurrentControlSet\\Services\\Class\\Media\\0001";
inline constexpr const char* kConfigKey = "System\\CurrentControlSet\\Services\\Class\\Media\\0001\\Nuvrel";
inline constexpr const char* kConfigValue = "Config";
inline constexpr const char* kDamagedConfigValue = "ConfigDamaged";

class ConfigStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StoredConfig {
  ConfigBlock block;
  bool stored = false;  // false: nothing was stored yet, the block holds the defaults
  std::string damage;   // why the stored value was unusable; empty when it was sound
  std::string savedAs;  // the value the damaged bytes were copied to
};

// Reads the stored configuration. Throws ConfigStoreError when the registry
// cannot be read or the damaged value cannot be saved aside; nothing is
// replaced then.
StoredConfig LoadDriverConfig();
// Stores the whole block. Throws ConfigStoreError.
void SaveDriverConfig(const ConfigBlock& block);
// Names of the values that hold saved-aside damaged configurations.
std::vector<std::string> DamagedConfigCopies();

}  // namespace nuvrel::card
