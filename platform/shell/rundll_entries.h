// Entries that the rundll program can call, registered by module and entry
// name (both found without regard to case). A module of the card stand-in,
// for one, registers its configuration entry here.
#pragma once

#include <functional>
#include <string>

namespace nuvrel::shell {

// Called with the argument text after "MODULE,Entry "; the result becomes
// rundll's exit status.
using RundllEntry = std::function<int(const std::string& arguments)>;

enum class ModuleFile {
  required,     // the module's file must be found as Windows would find it
  notRequired,  // a module of rundll's own
};

void RegisterRundllEntry(const std::string& module, const std::string& entry, RundllEntry function,
                         ModuleFile file = ModuleFile::required);

// The entry, or an empty function when the module or entry is not registered.
RundllEntry FindRundllEntry(const std::string& module, const std::string& entry);
bool RundllModuleRegistered(const std::string& module);
bool RundllModuleNeedsFile(const std::string& module);

}  // namespace nuvrel::shell
