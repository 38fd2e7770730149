// Resources embedded into a program at build time (form data, icons), found by
// name. The build registers each embedded file under its base name; see
// nuvrel_resources() in cmake/Nuvrel.cmake.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel {

struct ResourceRegistration {
  ResourceRegistration(const char* name, const unsigned char* data, std::size_t size);
};

// The bytes of a resource, or nothing when no resource has that name
// (compared without regard to case, as Windows finds resource names).
std::optional<std::string_view> FindResource(std::string_view name);

// Names of all embedded resources, sorted.
std::vector<std::string> ResourceNames();

}  // namespace nuvrel
