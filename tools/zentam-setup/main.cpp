// zentam-setup: lays down the Zentam driver installation in the emulated
// Windows directory, or reports what of one is present.
#include <iostream>

#include "setup.h"

int main(int argc, char** argv) {
  return nuvrel::setup::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
