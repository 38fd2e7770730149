// The commands of zentam-setup, as a library so that tests run them in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nuvrel::setup {

// Exit statuses.
inline constexpr int kOk = 0;              // laid down; or --check found something present
inline constexpr int kNothingPresent = 1;  // --check: no item of an installation is there
inline constexpr int kFailed = 1;          // the installation could not be laid down
inline constexpr int kUsage = 2;           // bad arguments

// Runs zentam-setup with the arguments after the program name:
//   (none)            lay down the complete installation and the manager's
//                     autostart entry, then list what is present
//   --keep-hardware   ... keeping a usable Nuvrel.DRV that is already there
//   --check           list what of an installation is present, item by item
//   --help            usage
// Results go to `out`, errors to `err`. `manager` is the program the autostart
// entry starts; by default the Nuvrel95 beside the running program.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const std::string& manager);

// The help text.
std::string Usage();

// The Nuvrel95 in the folder of the running program (installed programs sit
// together, and so do those of a build).
std::string ManagerBesideThisProgram();

}  // namespace nuvrel::setup
