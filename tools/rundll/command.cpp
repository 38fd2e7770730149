/*
 * Turns a command tail into a call of a registered entry. Run parses the tail, checks that the
 * module is registered, looks for its file if it needs one, and then looks up the entry; the first
 * step that fails sets the exit status and nothing is called. The registry is asked for the bare
 * module name, while the file search gets the module as written.
 */
#include "rundll/command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "shell/rundll_entries.h"
#include "winbase/text.h"
#include "winbase/windir.h"

namespace nuvrel::rundll {
namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::optional<Command> ParseTail(std::string_view tail) {
  tail = TrimBlanks(tail);
  auto comma = tail.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  Command c;
  // Blanks around the module are dropped but not those before the entry, so "Module, Entry" yields
  // an empty entry and is refused below.
  c.module = std::string(TrimBlanks(tail.substr(0, comma)));
  std::string_view rest = tail.substr(comma + 1);
  auto blank = rest.find_first_of(" \t");
  c.entry = std::string(rest.substr(0, blank));
  // Only the one blank that ends the entry is dropped: "Entry a  b" passes on "a  b" with both
  // inner blanks.
  if (blank != std::string_view::npos) c.arguments = std::string(rest.substr(blank + 1));
  if (c.module.empty() || c.entry.empty()) return std::nullopt;
  return c;
}

std::string ModuleName(const std::string& module) {
  auto slash = module.find_last_of("\\/");
  return slash == std::string::npos ? module : module.substr(slash + 1);
}

std::string FindModuleFile(const std::string& module) {
  // A name with a separator or colon is looked up at that one place, without falling back to the
  // directories below.
  if (module.find_first_of("\\/:") != std::string::npos) {
    std::string path = NativePath(module);
    return IsFile(path) ? path : "";
  }
  char cwd[4096];
  // The order matters, as the first match wins. "." stands in when getcwd fails, for example on a
  // path longer than the buffer.
  std::string dirs[] = {getcwd(cwd, sizeof cwd) ? cwd : ".", SystemDirectory(), WindowsDirectory()};
  for (const std::string& dir : dirs) {
    std::string path = NativePath(dir + "/" + module);
    if (IsFile(path)) return path;
  }
  return "";
}

int Run(std::string_view tail) {
  std::optional<Command> command = ParseTail(tail);
  if (!command) {
    // A string_view need not end in a zero byte, so the length is passed along.
    std::fprintf(stderr, "rundll: cannot read the command \"%.*s\"; expected MODULE,Entry [arguments]\n",
                 static_cast<int>(tail.size()), tail.data());
    return 2;
  }
  std::string name = ModuleName(command->module);
  if (!shell::RundllModuleRegistered(name)) {
    std::fprintf(stderr, "rundll: unknown module \"%s\"\n", command->module.c_str());
    return 3;
  }
  if (shell::RundllModuleNeedsFile(name) && FindModuleFile(command->module).empty()) {
    std::fprintf(stderr, "rundll: module file \"%s\" not found in the current, system or Windows directory\n",
                 command->module.c_str());
    return 3;
  }
  shell::RundllEntry entry = shell::FindRundllEntry(name, command->entry);
  if (!entry) {
    std::fprintf(stderr, "rundll: module \"%s\" has no entry \"%s\"\n", command->module.c_str(),
                 command->entry.c_str());
    return 4;
  }
  try {
    // The result is passed on unchanged, so an entry's own 5 differs from a thrown exception only
    // by the message on stderr.
    return entry(command->arguments);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rundll: %s,%s failed: %s\n", command->module.c_str(), command->entry.c_str(), e.what());
    return 5;
  }
}

}  // namespace nuvrel::rundll
