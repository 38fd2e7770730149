// The driver installation as it sits on a Windows machine: registry keys and
// values (PCI enumeration, autostart of the manager, ASIO driver, wave driver
// resources with their software key), the driver's lines in system.ini and
// control.ini, the driver files in the system directory and the OEM setup
// information files that name the driver. The remover takes exactly these
// away; the manager runs on them. One piece of code lays it all down in the
// emulated Windows directory and reports what of it is present.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "card/hardware.h"

namespace nuvrel::card {

// Names of the installation.
inline constexpr const char* kPciKey = "ENUM\\PCI\\VEN_7A3C&DEV_5B11";
inline constexpr const char* kPciRevisionKeyPrefix = "ENUM\\PCI\\VEN_7A3C&DEV_5B11&SUBSYS_5B117A3C&REV_0";
inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kRunValues[] = {"NuvrelManager", "RunNuvrelManager"};
inline constexpr const char* kAsioKey = "SOFTWARE\\ASIO\\ASIO Zentam";
inline constexpr const char* kAsioClsid = "{5E21A7D4-9C03-4b7a-8E16-2F0B93C4D158}";
inline constexpr const char* kUserAsioKey = "SOFTWARE\\Orvalen\\ASIO\\Orvalen Zentam";
inline constexpr const char* kMediaWaveKey = "System\\CurrentControlSet\\Control\\MediaResources\\Wave";
inline constexpr const char* kMediaWaveEntry = "Nuvrel.DRV<0000>";
inline constexpr const char* kDriverFiles[] = {"Nuvrel.DRV",  "Nuvrel.VXD",  "nuvrcfg.dll", "nuvrdlg.dll",
                                               "nuvreld.rbt", "nuvrela.rbt", "Nuvrel95.exe"};
inline constexpr const char* kOtherInfName = "ZENTAM.INF";

struct InstallOptions {
  // What Nuvrel.DRV describes: one ready card unless told otherwise.
  HardwareDescription hardware = DefaultHardware();
  // Keep a Nuvrel.DRV that is already there and usable (a hand-edited machine).
  bool keepExistingHardware = false;
};

class InstallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Lays down the complete installation; parts already present are brought up
// to date, nothing else of the machine is touched. Throws InstallError naming
// the part that could not be written.
void Install(const InstallOptions& options = {});

struct InstallItem {
  std::string what;  // "registry HKLM\\ENUM\\PCI\\VEN_7A3C&DEV_5B11", "file Nuvrel.VXD", ...
  bool present = false;
  std::string detail;  // why it counts as missing, or what was found
};
// What of an installation is present, item by item.
std::vector<InstallItem> CheckInstallation();

// Whether system.ini names the driver as a wave driver and its module file exists.
bool DriverInstalled();

// What a program that needs the driver found on the machine.
enum class DriverSetup {
  installed,     // the driver was there
  laidDown,      // a brand-new machine: the default installation was laid down
  notInstalled,  // the machine has no driver (it was removed, or never installed)
};
// The first program that needs the driver on a brand-new machine (no
// system.ini yet) lays down the default installation (one ready card), as the
// machine's first start would. A machine that already exists is left as it is:
// a driver taken off it stays off. Throws InstallError when laying down fails.
DriverSetup EnsureDefaultInstallation();

// "the Zentam driver is not installed in <Windows directory>; install it with
// zentam-setup": what a program that needs the driver says when it has none.
std::string NotInstalledText();

}  // namespace nuvrel::card
