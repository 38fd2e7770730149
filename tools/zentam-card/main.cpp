// zentam-card: plays the virtual card's hardware and the applications using it.
#include <cstdio>
#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "card/tool/commands.h"

int main(int argc, char** argv) {
  nuvrel::card::RegisterDriverModule();
  // The tool plays the card, so it needs the driver: a machine without one gets the default installation.
  try {
    if (nuvrel::card::EnsureDefaultInstallation())
      std::fputs("zentam-card: no driver was installed; laid down the default installation (one ready card)\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zentam-card: the default installation could not be laid down: %s\n", e.what());
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  nuvrel::card::tool::CommandResult r = nuvrel::card::tool::RunCommand(args);
  std::fputs(r.out.c_str(), stdout);
  std::fputs(r.err.c_str(), stderr);
  return r.exitCode;
}
