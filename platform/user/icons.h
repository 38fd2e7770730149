// Icons: handles on the PNG resources embedded in the program (see
// winbase/resources.h). Each LoadIconA gives a handle of its own, valid until
// DestroyIcon; the presentation reads an icon's bytes by its handle.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "winbase/wintypes.h"

// Integer resource names (MAKEINTRESOURCE): values below 0x10000 in the pointer.
inline LPCSTR MAKEINTRESOURCEA(WORD id) {
  return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
  return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// Finds the embedded resource `name` (case does not matter; an integer name n
// is looked up as "#n"). Null when there is none (ERROR_RESOURCE_NAME_NOT_FOUND).
// The module handle is not looked at: a program has one module.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// FALSE for a bad or already destroyed handle.
BOOL DestroyIcon(HICON icon);

namespace nuvrel::user {

// The icon's PNG bytes (they live as long as the program); none for a bad handle.
std::optional<std::string_view> IconBytes(HICON icon);
// The resource name the icon was loaded by, upper case; none for a bad handle.
std::optional<std::string> IconName(HICON icon);

}  // namespace nuvrel::user
