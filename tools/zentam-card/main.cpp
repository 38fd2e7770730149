// zentam-card: plays the virtual card's hardware and the applications using it.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "card/tool/commands.h"
#include "winbase/command_line.h"
#include "winbase/windir_check.h"

namespace {

// The command the arguments name, after the options before it ("" for none).
std::string CommandOf(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg != "--json") return arg;
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Asking what the tool is, or a command line it refuses, changes nothing:
  // answered before the driver is looked at.
  const std::string usage = nuvrel::card::tool::Usage();
  if (auto answered = nuvrel::AnswerCommandLine(args, {"zentam-card", usage, {"--json"}, true}, std::cout, std::cerr))
    return *answered;
  if (!nuvrel::CheckWindowsDirectory("zentam-card")) return 1;
  nuvrel::card::RegisterDriverModule();
  // The tool plays the card, so it needs the driver: a brand-new machine gets
  // the default installation; one whose driver was removed keeps it removed.
  if (nuvrel::card::tool::IsCommand(CommandOf(args))) {
    try {
      switch (nuvrel::card::EnsureDefaultInstallation()) {
        case nuvrel::card::DriverSetup::installed: break;
        case nuvrel::card::DriverSetup::laidDown:
          std::fputs("zentam-card: no driver was installed; laid down the default installation (one ready card)\n",
                     stderr);
          break;
        case nuvrel::card::DriverSetup::notInstalled:
          std::fprintf(stderr, "zentam-card: %s\n", nuvrel::card::NotInstalledText().c_str());
          break;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zentam-card: the default installation could not be laid down: %s\n", e.what());
    }
  }
  nuvrel::card::tool::CommandResult r = nuvrel::card::tool::RunCommand(args);
  std::fputs(r.out.c_str(), stdout);
  std::fputs(r.err.c_str(), stderr);
  return r.exitCode;
}
