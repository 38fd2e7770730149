// zentam-setup: lays down the Zentam driver installation in the emulated
// Windows directory, or reports what of one is present.
#include <iostream>

#include "setup.h"
#include "winbase/command_line.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Asking what the tool is, or a command line it refuses, changes nothing.
  const std::string usage = nuvrel::setup::Usage();
  if (auto answered =
          nuvrel::AnswerCommandLine(args, {"zentam-setup", usage, {"--check", "--keep-hardware"}}, std::cout, std::cerr))
    return *answered;
  return nuvrel::setup::Run(args, std::cout, std::cerr);
}
