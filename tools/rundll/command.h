// The command tail of rundll: "MODULE,Entry arguments".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nuvrel::rundll {

struct Command {
  std::string module;  // as written, perhaps with a path
  std::string entry;
  std::string arguments;  // everything after the blank that ends the entry; may be empty
};

// None when the tail has no module, no comma or no entry name.
std::optional<Command> ParseTail(std::string_view tail);

// The module's file as Windows finds it: a path as given, otherwise in the
// current directory, the system directory or the Windows directory (names
// without regard to case). Empty when there is none.
std::string FindModuleFile(const std::string& module);

// The module's name without its path, the name its entries are registered under.
std::string ModuleName(const std::string& module);

// Runs the command as the program does; messages go to stderr. Returns the
// exit status: the entry's result, or 2 (unreadable tail), 3 (unknown module
// or no module file), 4 (unknown entry), 5 (the entry failed with an exception).
int Run(std::string_view tail);

}  // namespace nuvrel::rundll
