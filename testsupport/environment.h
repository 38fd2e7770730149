// Environment variables changed for a scope: every variable set or unset
// through it gets its earlier value back (or goes again) on destruction.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nuvrel::testsupport {

// The environment a child process gets, by variable name.
using Environment = std::map<std::string, std::string>;
// This process's own environment.
Environment CurrentEnvironment();

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);

 private:
  void Remember(const std::string& name);
  // Each variable's value before its first change, in the order first changed.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace nuvrel::testsupport
