/*
 * Checks a program's arguments in two passes, first for help and version requests and then for
 * words it does not take, so `--bogus --help` prints the help and gives 0.
 */
#include "winbase/command_line.h"

#include <algorithm>

#ifndef NUVREL_VERSION
#error "NUVREL_VERSION is set by the build (the project's version)"
#endif

namespace nuvrel {

std::string_view ProgramVersion() { return NUVREL_VERSION; }

std::optional<int> AnswerCommandLine(const std::vector<std::string>& args, const CommandLineOptions& options,
                                     std::ostream& out, std::ostream& err) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << options.usage << "  --help                       this text\n"
          << "  --version                    the program's version\n";
      return 0;
    }
    if (arg == "--version") {
      out << options.program << " " << ProgramVersion() << "\n";
      return 0;
    }
  }
  for (const std::string& arg : args) {
    // A lone "-" counts as a word, not an option.
    const bool option = arg.size() > 1 && arg[0] == '-';
    // With operands, `run --fast` stops at `run` and leaves `--fast` unchecked.
    if (!option && options.operands) break;
    // The whole argument must match: accepting `--port` does not accept `--port=1`.
    if (option && std::find(options.accepted.begin(), options.accepted.end(), arg) != options.accepted.end()) continue;
    if (option)
      err << options.program << ": unknown option '" << arg << "' (" << options.program << " --help lists the options)\n";
    else
      err << options.program << ": unexpected argument '" << arg << "' (" << options.program
          << " --help lists the options)\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace nuvrel
