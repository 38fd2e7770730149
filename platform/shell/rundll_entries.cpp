/*
 * Keeps one process-wide table of callable functions by module and entry name. Names are
 * upper-cased on storing and on lookup, so case never matters. One mutex guards the table, and a
 * lookup hands back a copy of the function, so the caller runs it without holding the lock.
 */
#include "shell/rundll_entries.h"

#include <map>
#include <mutex>

#include "winbase/text.h"

namespace nuvrel::shell {
namespace {

struct Module {
  ModuleFile file = ModuleFile::required;
  std::map<std::string, RundllEntry> entries;  // by upper-case name
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, Module> modules;  // by upper-case name
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterRundllEntry(const std::string& module, const std::string& entry, RundllEntry function, ModuleFile file) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  Module& m = r.modules[AsciiUpper(module)];
  // The latest registration decides for the whole module, so each entry of a notRequired module
  // has to pass that value.
  m.file = file;
  m.entries[AsciiUpper(entry)] = std::move(function);
}

RundllEntry FindRundllEntry(const std::string& module, const std::string& entry) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  auto m = r.modules.find(AsciiUpper(module));
  if (m == r.modules.end()) return {};
  auto e = m->second.entries.find(AsciiUpper(entry));
  return e == m->second.entries.end() ? RundllEntry{} : e->second;
}

bool RundllModuleRegistered(const std::string& module) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  return r.modules.count(AsciiUpper(module)) != 0;
}

bool RundllModuleNeedsFile(const std::string& module) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  auto m = r.modules.find(AsciiUpper(module));
  // An unregistered module counts as needing its file.
  return m == r.modules.end() || m->second.file == ModuleFile::required;
}

}  // namespace nuvrel::shell
