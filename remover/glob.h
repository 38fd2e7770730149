// The remover's constants: every name it takes away and every text it shows.
// All names are used exactly as written here.
#pragma once

#include <array>
#include <string_view>

#include "winbase/wintypes.h"

namespace nuvrel::remover {

// The wave driver; its file is deleted first and its name marks the
// MediaResources entries and the setup information files to remove.
inline constexpr std::string_view kWaveDriver = "Nuvrel.DRV";

// Registry, HKEY_LOCAL_MACHINE.
inline constexpr std::string_view kPciKey = "ENUM\\PCI\\VEN_7A3C&DEV_5B11";
// Followed by "1" and "2".
inline constexpr std::string_view kPciSubsysKey = "ENUM\\PCI\\VEN_7A3C&DEV_5B11&SUBSYS_5B117A3C&REV_0";
inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::array<std::string_view, 2> kRunValues = {"NuvrelManager", "RunNuvrelManager"};
inline constexpr std::string_view kAsioKey = "SOFTWARE\\ASIO\\ASIO Zentam";
inline constexpr std::string_view kMediaWaveKey = "System\\CurrentControlSet\\Control\\MediaResources\\Wave";
inline constexpr std::string_view kSoftwareKeyValue = "SoftwareKey";
// A "SoftwareKey" value is only followed when it names a driver's key below
// this one; any other key (a whole branch, another device) is left alone.
inline constexpr std::string_view kDriverClassKey = "System\\CurrentControlSet\\Services\\Class";
// The roots, as a failure to read their registry file names them.
inline constexpr std::string_view kLocalMachine = "HKEY_LOCAL_MACHINE";
inline constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
// Registry, HKEY_CLASSES_ROOT.
inline constexpr std::string_view kClsidKey = "CLSID\\{5E21A7D4-9C03-4b7a-8E16-2F0B93C4D158}";
// Registry, HKEY_CURRENT_USER.
inline constexpr std::string_view kUserAsioKey = "SOFTWARE\\Orvalen\\ASIO\\Orvalen Zentam";

// INI files in the Windows directory.
inline constexpr std::string_view kSystemIni = "system.ini";
inline constexpr std::string_view kSystemIniSection = "Nuvrel";  // compared up to the first blank
inline constexpr std::string_view kControlIni = "control.ini";
inline constexpr std::string_view kControlIniSection = "MMCPL";
inline constexpr std::string_view kControlIniKey = "NuvrelApplet";

// Files in the Windows system directory, and the mixer settings file in the
// Windows directory.
inline constexpr std::array<std::string_view, 4> kCommonDriverFiles = {"Nuvrel.VXD", "nuvrcfg.dll", "nuvrdlg.dll",
                                                                       "Nuvrel95.exe"};
inline constexpr std::array<std::string_view, 2> kPrivateDriverFiles = {"nuvreld.rbt", "nuvrela.rbt"};
inline constexpr std::string_view kMixerSettingsFile = "Nuvrelmix.ini";

// Setup information: "inf\" below the Windows directory, then "other\" below that.
inline constexpr std::string_view kInfFolder = "\\inf\\";
inline constexpr std::string_view kOemInfPattern = "oem*.inf";
inline constexpr std::string_view kOtherInfFolder = "other\\";
inline constexpr std::string_view kOtherInfPattern = "*.inf";

// The message that starts the removal, posted by the window to itself.
inline constexpr UINT WM_STARTREMOVAL = 0x0400 + 1;  // WM_USER+1

// Progress bar positions and lbAction texts of the removal.
inline constexpr int kProgressSystemIni = 20;
inline constexpr int kProgressControlIni = 40;
inline constexpr int kProgressDriverFiles = 60;
inline constexpr int kProgressDriverDatabase = 80;
inline constexpr int kProgressReady = 100;
inline constexpr std::string_view kActionRegistry = "Updating registry ... ";
inline constexpr std::string_view kActionSystemIni = "Updating system.ini ... ";
inline constexpr std::string_view kActionControlIni = "Updating control.ini ... ";
inline constexpr std::string_view kActionCommonFiles = "Deleting common driver files ... ";
inline constexpr std::string_view kActionPrivateFiles = "Deleting private driver files ... ";
inline constexpr std::string_view kActionDriverDatabase = "Updating windows driver database ... ";
inline constexpr std::string_view kActionReady = "Ready.";
inline constexpr std::string_view kActionError = "Error.";

// Window and application.
inline constexpr std::string_view kApplicationTitle = "Zentam Deinstallation";
inline constexpr std::string_view kWindowCaption = "ZentamRemover";

// Message boxes.
inline constexpr std::string_view kConfirmText =
    "This program will remove all Zentam software components from your computer.\r\nDo you want to proceed?";
inline constexpr std::string_view kConfirmCaption = "Warning";
inline constexpr std::string_view kDriverInUseText =
    "Zentam Drivers are still in use. First please deactivate or remove all Zentam devices from the Device "
    "Manager or start Windows in SAFE MODE.";
inline constexpr std::string_view kErrorCaption = "Error";
inline constexpr std::string_view kInfoCaption = "Info";
inline constexpr std::string_view kRestartText =
    "Zentam components successfully removed.\r\nIt is necessary to restart windows. Do you want to do this now?";

// ERemoveError: its message is the prefix followed by the text of its code.
inline constexpr std::string_view kRemoveErrorPrefix = "Error while removing Zentam components.\r\n";
inline constexpr int kErrorRegistry = 1;
inline constexpr int kErrorDriverFiles = 2;
inline constexpr int kErrorSystemIni = 3;
inline constexpr int kErrorControlIni = 4;
inline constexpr int kErrorInfFiles = 5;
inline constexpr std::string_view kTextRegistry = "Could not remove registry entry ";  // + key + "."
inline constexpr std::string_view kTextDriverFiles =
    "Could not remove all driver files. This is not critical because this files will be overwritten by new "
    "driver files.";
inline constexpr std::string_view kTextSystemIni = "Could not update \"system.ini\".";
inline constexpr std::string_view kTextControlIni = "Could not update \"control.ini\".";
inline constexpr std::string_view kTextInfFiles = "Could not delete .inf file(s).";
inline constexpr std::string_view kTextOtherCode = "Code: ";  // + the code in decimal

}  // namespace nuvrel::remover
