// The removal steps, each on its own so that the window can report progress
// between them. Steps raise ERemoveError for the failures the remover reports
// itself; other failures (an INI file that cannot be written) escape as the
// class library's exceptions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::vcl {
class TRegistry;
}

namespace nuvrel::remover {

// The Windows system directory and the Windows directory as the platform
// reports them, read in full whatever their length.
std::string ReadSystemDirectory();
std::string ReadWindowsDirectory();

// Whether a system.ini section belongs to the driver: its name up to the
// first blank is "Nuvrel", without regard to case.
bool IsDriverSection(std::string_view section);

// The key a MediaResources entry's "SoftwareKey" value names, as a path from
// the root; empty when the value is empty or names anything but one driver's
// key below the device class keys.
std::string DriverSoftwareKey(std::string_view value);

class Removal {
 public:
  // Reads what the steps read before anything is changed: the registry files
  // and system.ini. A damaged or unreadable one raises the ERemoveError of
  // its step (1 naming the root key, or 3), so that nothing is removed on
  // the strength of a registry or an INI file that could not be read.
  static void CheckReadable();

  // `systemDirectory`: read at program start; the private driver files step
  // replaces it by the Windows directory, as the later steps need.
  explicit Removal(std::string systemDirectory) : directory_(std::move(systemDirectory)) {}

  // The card's keys, the autostart values, the ASIO keys and the wave
  // driver's MediaResources entries. ERemoveError 1 names the key that
  // could not be deleted, or whose presence could not be read.
  void RemoveRegistryEntries();
  // The Run key's twin on the Linux desktop: the manager's autostart entry
  // for this Windows directory. Like the Run values, one that is missing or
  // stays does no harm.
  void RemoveAutostartEntry();
  // Erases the driver's sections of system.ini; ERemoveError 3 when the file
  // is there but cannot be read.
  void UpdateSystemIni();
  // Deletes the control panel entry of control.ini; a failure is ignored.
  void UpdateControlIni();
  // Files that may stay: failures are ignored.
  void DeleteCommonDriverFiles();
  // The private driver files and the mixer settings file; returns how many
  // could not be deleted.
  int DeletePrivateDriverFiles();
  // The setup information files in inf\ and inf\other\ that mention the wave
  // driver. A link there is read through, never written through: one that
  // names the driver is deleted itself, its target stays; one that cannot be
  // read names nothing. Every entry is tried; ERemoveError 5 afterwards when
  // a file could not be read or deleted.
  void DeleteSetupInformationFiles();

  const std::string& Directory() const { return directory_; }

 private:
  static void DeleteKeyIfPresent(vcl::TRegistry& registry, const std::string& key);
  // ERemoveError 1 naming `key` when the registry's last answer was not
  // "there is no such key" but a failure to read it.
  static void RequireReadable(const vcl::TRegistry& registry, const std::string& key);
  static std::vector<std::string> SystemIniSections();
  // False when a file could not be read or deleted.
  bool DeleteMentioningFiles(std::string_view pattern);

  std::string directory_;
};

}  // namespace nuvrel::remover
