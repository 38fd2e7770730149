/*
 * Copies the process environment into a map and undoes scoped changes to it by noting each
 * variable's value before its first change.
 */
#include "testsupport/environment.h"

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace nuvrel::testsupport {

Environment CurrentEnvironment() {
  Environment env;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    // Splits at the first '=', so "A=b=c" gives A the value "b=c".
    if (eq != nullptr) env[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
  }
  return env;
}

ScopedEnvironment::~ScopedEnvironment() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
}

// Only the first call for a name records anything; after Set to 1 and then 2, the value from
// before both comes back. An unset variable is kept as nullopt, distinct from an empty one.
void ScopedEnvironment::Remember(const std::string& name) {
  for (const auto& entry : saved_)
    if (entry.first == name) return;
  const char* value = std::getenv(name.c_str());
  saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
  Remember(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::Unset(const std::string& name) {
  Remember(name);
  unsetenv(name.c_str());
}

}  // namespace nuvrel::testsupport
