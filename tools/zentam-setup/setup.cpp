/*
 * Turns the arguments into an installation or a report, and the outcome into an exit status. The
 * three-argument Run adds the manager beside the program and calls the four-argument one, which
 * reads the whole command line before it touches the machine. Installing and --check share Report,
 * so both list the machine as it then is, not what was meant to be written.
 */
#include "setup.h"

#include <unistd.h>

#include <exception>

#include "card/installation.h"
#include "shell/autostart.h"
#include "winbase/windir.h"

namespace nuvrel::setup {
namespace {

constexpr const char* kUsageText =
    "usage: zentam-setup [--keep-hardware]   lay down the Zentam driver installation\n"
    "       zentam-setup --check             report what of an installation is present\n"
    "The installation goes into the emulated Windows directory ($WINDIR); the autostart\n"
    "entry that starts the manager on it with the session into $XDG_CONFIG_HOME/autostart.\n";

// One line per item: "present" or "missing", what, and the detail in brackets.
// Returns how many items are present.
int Report(std::ostream& out) {
  // Counted per item in the loop; the autostart entry counts like the driver's own items, in both
  // numbers of the last line.
  int present = 0;
  const std::string windows = WindowsDirectory();
  std::vector<card::InstallItem> items = card::CheckInstallation();
  // The Run key's twin on the Linux desktop.
  items.push_back({"autostart entry", autostart::HasEntry(windows), autostart::EntryPath(windows)});
  for (const card::InstallItem& item : items) {
    out << (item.present ? "present  " : "missing  ") << item.what;
    if (!item.detail.empty()) out << "  (" << item.detail << ")";
    out << "\n";
    if (item.present) ++present;
  }
  out << present << " of " << items.size() << " items present in " << windows << "\n";
  return present;
}

}  // namespace

std::string Usage() { return kUsageText; }

std::string ManagerBesideThisProgram() {
  char self[4096];
  // readlink writes no terminating zero, so the string below is built from the length it returns.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "Nuvrel95";
  std::string path(self, static_cast<std::size_t>(n));
  // The slash is kept: "/opt/zentam/bin/zentam-setup" becomes "/opt/zentam/bin/" and then
  // "/opt/zentam/bin/Nuvrel95".
  return path.substr(0, path.rfind('/') + 1) + "Nuvrel95";
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(args, out, err, ManagerBesideThisProgram());
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const std::string& manager) {
  bool check = false;
  card::InstallOptions options;
  for (const std::string& arg : args) {
    if (arg == "--check") {
      check = true;
    } else if (arg == "--keep-hardware") {
      options.keepExistingHardware = true;
    } else if (arg == "--help" || arg == "-h") {
      out << kUsageText;
      return kOk;
    } else {
      err << "zentam-setup: unknown argument '" << arg << "'\n" << kUsageText;
      return kUsage;
    }
  }
  // Tested after the loop, so the pair is refused in either order.
  if (check && options.keepExistingHardware) {
    err << "zentam-setup: --keep-hardware lays down an installation and cannot go with --check\n" << kUsageText;
    return kUsage;
  }

  try {
    // One present item is enough for kOk, so a partial installation passes too.
    if (check) return Report(out) > 0 ? kOk : kNothingPresent;
    const std::string windows = WindowsDirectory();
    // A path the entry cannot carry stops the setup before anything is laid down.
    autostart::EntryText(manager, windows);
    card::Install(options);
    // Written after the driver: when Install throws, no entry is left that would start a manager
    // without it.
    autostart::WriteEntry(manager, windows);
    Report(out);
    return kOk;
  } catch (const std::exception& error) {
    err << "zentam-setup: " << error.what() << "\n";
    return kFailed;
  }
}

}  // namespace nuvrel::setup
