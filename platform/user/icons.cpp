/*
 * Hands out handles on embedded icon resources and looks them up again. LoadIconA resolves a name
 * to a resource and enters it in a locked table under a fresh handle value; IconBytes and IconName
 * read that entry until DestroyIcon erases it. The table holds only a view of the bytes, so
 * destroying an icon drops the entry and not the image.
 */
#include "user/icons.h"

#include <map>
#include <mutex>

#include "user/message_types.h"
#include "user/state.h"
#include "winbase/resources.h"
#include "winbase/text.h"

namespace nuvrel::user {
namespace {

struct Icon {
  std::string name;
  std::string_view bytes;
};

struct Icons {
  std::mutex mutex;
  std::map<std::uintptr_t, Icon> table;
};

Icons& GetIcons() {
  static Icons* icons = new Icons;
  return *icons;
}

// Returns a copy, so the caller can go on using it after the lock is released, even if another
// thread destroys the icon.
std::optional<Icon> FindIcon(HICON icon) {
  std::lock_guard lock(GetIcons().mutex);
  auto it = GetIcons().table.find(reinterpret_cast<std::uintptr_t>(icon));
  if (it == GetIcons().table.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::optional<std::string_view> IconBytes(HICON icon) {
  auto found = FindIcon(icon);
  if (!found) return std::nullopt;
  return found->bytes;
}

std::optional<std::string> IconName(HICON icon) {
  auto found = FindIcon(icon);
  if (!found) return std::nullopt;
  return found->name;
}

}  // namespace nuvrel::user

using namespace nuvrel::user;

HICON LoadIconA(HINSTANCE, LPCSTR name) {
  // Null must be caught first: IS_INTRESOURCE would accept it and the lookup would be for "#0".
  if (name == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // MAKEINTRESOURCEA(101) becomes "#101"; a text name is folded to upper case.
  std::string key =
      IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name)) : nuvrel::AsciiUpper(name);
  auto bytes = nuvrel::FindResource(key);
  if (!bytes) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto value = detail::NewHandleValue();
  std::lock_guard lock(GetIcons().mutex);
  GetIcons().table.emplace(value, Icon{key, *bytes});
  return reinterpret_cast<HICON>(value);
}

BOOL DestroyIcon(HICON icon) {
  std::lock_guard lock(GetIcons().mutex);
  if (GetIcons().table.erase(reinterpret_cast<std::uintptr_t>(icon)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
