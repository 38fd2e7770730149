/*
 * Keeps a table from upper-cased names to views of the registered bytes. Registering and finding
 * fold the name the same way, which is what makes lookups case-blind.
 */
#include "winbase/resources.h"

#include <algorithm>
#include <map>

#include "winbase/text.h"

namespace nuvrel {
namespace {
std::map<std::string, std::string_view>& Table() {
  // Built on first use, so a registration run during static initialisation finds it ready.
  static std::map<std::string, std::string_view> table;
  return table;
}
}  // namespace

ResourceRegistration::ResourceRegistration(const char* name, const unsigned char* data, std::size_t size) {
  // Only a view is kept, so the bytes must outlive every lookup. A repeated name replaces the
  // earlier entry.
  Table()[AsciiUpper(name)] = std::string_view(reinterpret_cast<const char*>(data), size);
}

std::optional<std::string_view> FindResource(std::string_view name) {
  auto it = Table().find(AsciiUpper(std::string(name)));
  if (it == Table().end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> ResourceNames() {
  std::vector<std::string> names;
  for (const auto& [name, data] : Table()) names.push_back(name);
  return names;
}

}  // namespace nuvrel
