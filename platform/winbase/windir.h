// The emulated Windows directory and how Windows paths map onto it.
//
// The Windows directory is $WINDIR when set, else $XDG_DATA_HOME/nuvrel/windows
// (~/.local/share/nuvrel/windows), created on first use; the system directory is
// "system" below it. One Windows directory is one emulated machine: the 16-bit
// heap, the card's shared state and the broadcast sockets live in a runtime
// directory of their own per Windows directory.
#pragma once

#include <string>
#include <string_view>

#include "winbase/wintypes.h"

namespace nuvrel {

// Native absolute paths, without a trailing slash. Both are created when missing.
std::string WindowsDirectory();
std::string SystemDirectory();

// Maps a Windows path onto the native file system:
// - backslashes become slashes;
// - "X:\..." is relative to the emulated drive root, the folder that holds the
//   Windows directory; "\..." likewise;
// - a native absolute path stays as it is; other relative paths are relative
//   to the current directory, as on Windows;
// - every component that exists under another case is found as it exists
//   ("Nuvrel.DRV" finds NUVREL.DRV); the others keep their spelling.
std::string NativePath(std::string_view windowsPath);

// Per-machine runtime directory for sockets, locks and shared memory, mode 0700:
// $NUVREL_RUNTIME_DIR, else $XDG_RUNTIME_DIR/nuvrel, else /tmp/nuvrel-<uid>,
// each with a folder per Windows directory below it. Folders missing are made
// with mode 0700. Refuses (throws std::runtime_error) a folder that is a link,
// belongs to another user, or exists already open to others (a home folder
// named by mistake): such a folder is never changed.
std::string RuntimeDirectory();

// Creates a folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path, unsigned mode = 0755);

}  // namespace nuvrel

// Windows' buffer rules: on success the length without the terminating zero;
// when the buffer is too small, the size needed including it, and the buffer is
// left alone.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
