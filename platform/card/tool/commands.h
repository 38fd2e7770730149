// The commands of zentam-card, the tool that plays the card's hardware and the
// applications using it: it shows the cards and their state, sets the
// driver's states, plugs the digital input cable, changes routes, formats and
// monitoring as another application would, holds devices, chooses signals,
// rewrites the hardware description, makes the configuration entry slow,
// hang or crash, and sends Windows' removal query for a card. Tests call the
// commands in-process; the program only hands them its arguments.
#pragma once

#include <string>
#include <vector>

namespace nuvrel::card::tool {

struct CommandResult {
  int exitCode = 0;  // 0 done, 1 refused or failed, 2 wrong arguments
  std::string out;
  std::string err;
};

// Arguments without the program name, e.g. {"--json", "show"}.
CommandResult RunCommand(const std::vector<std::string>& args);

std::string Usage();

// Whether `name` is one of the commands (each of which plays the card, so
// the program needs the driver installed first).
bool IsCommand(const std::string& name);

}  // namespace nuvrel::card::tool
