#include "setup.h"

#include <exception>

#include "card/installation.h"
#include "winbase/windir.h"

namespace nuvrel::setup {
namespace {

constexpr const char* kUsageText =
    "usage: zentam-setup [--keep-hardware]   lay down the Zentam driver installation\n"
    "       zentam-setup --check             report what of an installation is present\n"
    "The installation goes into the emulated Windows directory ($WINDIR).\n";

// One line per item: "present" or "missing", what, and the detail in brackets.
// Returns how many items are present.
int Report(std::ostream& out) {
  int present = 0;
  const std::vector<card::InstallItem> items = card::CheckInstallation();
  for (const card::InstallItem& item : items) {
    out << (item.present ? "present  " : "missing  ") << item.what;
    if (!item.detail.empty()) out << "  (" << item.detail << ")";
    out << "\n";
    if (item.present) ++present;
  }
  out << present << " of " << items.size() << " items present in " << WindowsDirectory() << "\n";
  return present;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
  if (check && options.keepExistingHardware) {
    err << "zentam-setup: --keep-hardware lays down an installation and cannot go with --check\n" << kUsageText;
    return kUsage;
  }

  try {
    if (check) return Report(out) > 0 ? kOk : kNothingPresent;
    card::Install(options);
    Report(out);
    return kOk;
  } catch (const std::exception& error) {
    err << "zentam-setup: " << error.what() << "\n";
    return kFailed;
  }
}

}  // namespace nuvrel::setup
