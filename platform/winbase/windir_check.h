// Which folders WindowsDirectory() (winbase/windir.h) accepts, and how a
// program refuses one it cannot use.
//
// The Windows directory is canonical: every spelling of one folder ("a//b",
// "a/./b", "x/../b", a link to it) gives the same path, so one machine has one
// runtime directory and one autostart entry; it is resolved once per spelling.
// A folder whose native path holds a backslash cannot be a Windows directory:
// every Windows path reads the backslash as a separator, so "p\q" would be
// reached as "p/q", another folder. WindowsDirectory() then throws
// WindowsDirectoryError before creating anything, and a program that calls
// CheckWindowsDirectory first reads and writes nothing.
#pragma once

#include <stdexcept>
#include <string_view>

namespace nuvrel {

// The text is one line naming WINDIR and why it cannot be used.
class WindowsDirectoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a program does first: false, after "<program>: <why>" on standard
// error, when the Windows directory cannot be used.
bool CheckWindowsDirectory(std::string_view program);

}  // namespace nuvrel
