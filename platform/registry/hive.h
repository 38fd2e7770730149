// A registry file on disk (SYSTEM.REG for HKEY_LOCAL_MACHINE, USER.REG for
// HKEY_CURRENT_USER in the Windows directory) and the one parsed copy this
// process keeps of it. Every call looks at the file under its lock and parses
// it again only when it changed; a change is written atomically under the same
// lock, so that two processes writing at once lose nothing. A damaged file
// (one beyond the limits of key names and depth too) is reported with its
// line and makes every call fail with ERROR_BADDB; it is never written over.
#pragma once

#include <functional>

#include "registry/regtree.h"
#include "winbase/wintypes.h"

namespace nuvrel::registry {

enum class HiveId { localMachine, currentUser };

const char* HiveRootName(HiveId hive);

// Runs `read` on the registry as the file holds it now; its result is the
// call's result, unless the file cannot be read (ERROR_BADDB, ...).
LONG ReadHive(HiveId hive, const std::function<LONG(const RegKey& root)>& read);

// Runs `change` on the registry; when it sets `changed` and succeeds, the file
// is replaced. A failed write leaves the file as it was and returns its error.
LONG ChangeHive(HiveId hive, const std::function<LONG(RegKey& root, bool& changed)>& change);

}  // namespace nuvrel::registry
