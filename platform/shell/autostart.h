// The Linux twin of the manager's Run key: an XDG autostart entry that starts
// the manager on one emulated machine (its Windows directory, WINDIR) when the
// desktop session starts. Each Windows directory has an entry of its own, so
// that setting up a scratch machine never replaces the entry of the user's own.
#pragma once

#include <stdexcept>
#include <string>

namespace nuvrel::autostart {

// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart (a relative
// XDG_CONFIG_HOME is ignored, as the XDG rules say).
std::string Directory();

// The entry of the machine in `windowsDirectory` (native, absolute):
// "nuvrel-manager-" + 16 hex digits naming the directory + ".desktop", in Directory().
std::string EntryPath(const std::string& windowsDirectory);

// A path that a desktop entry cannot carry: a control character, bytes that
// are not UTF-8, a relative path, or (for the manager) a '=' that env would
// take for a variable.
class EntryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The entry's text. Its Exec line runs `manager` through env with WINDIR set
// to `windowsDirectory`; both are quoted by the desktop entry rules, so no
// character of either changes what the line runs. Throws EntryError.
std::string EntryText(const std::string& manager, const std::string& windowsDirectory);

// Writes the entry of `windowsDirectory` whole (a new file renamed over the old
// one), creating the autostart folder when missing. Throws EntryError, or
// std::runtime_error naming the file when it cannot be written.
void WriteEntry(const std::string& manager, const std::string& windowsDirectory);

// Whether the machine in `windowsDirectory` has an entry (a link counts).
bool HasEntry(const std::string& windowsDirectory);

// Deletes the entry of `windowsDirectory` (a link there is deleted, not what it
// points to); true when none is left.
bool RemoveEntry(const std::string& windowsDirectory);

}  // namespace nuvrel::autostart
