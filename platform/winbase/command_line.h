// The options every program of the project answers before it does anything
// else: --help and --version on standard output, and an option the program
// does not take as an error naming it. Answering reads and writes nothing
// else, so that asking a program what it is changes no machine.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel {

struct CommandLineOptions {
  std::string_view program;  // the name in messages, e.g. "Nuvrel95"
  std::string_view usage;    // the help text, each line ending in a newline
  // Options the program takes itself (besides --help, -h and --version).
  std::vector<std::string_view> accepted = {};
  // Whether the program takes words of its own (commands, values). Its
  // options after the first such word are its own to check.
  bool operands = false;
};

// The project's version (the build's project version), e.g. "4.01".
std::string_view ProgramVersion();

// `args` without the program name. Nothing: the program goes on with its
// arguments. Otherwise the exit status after answering: 0 for --help or
// --version (wherever they stand), 2 for an option the program does not take
// or, without operands, any word at all.
std::optional<int> AnswerCommandLine(const std::vector<std::string>& args, const CommandLineOptions& options,
                                     std::ostream& out, std::ostream& err);

}  // namespace nuvrel
