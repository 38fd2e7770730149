// Searching a folder with Windows wildcards ('*' any run, '?' one character,
// without regard to case; "*.*" also matches names without a dot), in the
// order the file system returns the entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/filetime.h"
#include "winbase/wintypes.h"

// Our own record of one match; the programs read the attributes, the size and
// the name.
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[260];
  CHAR cAlternateFileName[14];
};

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches,
// ERROR_PATH_NOT_FOUND when the folder is missing.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
// FALSE with ERROR_NO_MORE_FILES after the last match.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

namespace nuvrel::files {

struct FoundFile {
  std::string name;
  DWORD attributes = 0;
  std::uint64_t size = 0;
  FILETIME lastWrite{};
};

// Whether a name matches a Windows wildcard pattern.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The matches of a pattern ("C:\WINDOWS\INF\oem*.inf") in the manner of the
// class library's FindFirst: normal, archive and read-only files always pass;
// hidden and system files and folders only when `attributes` asks for them.
// A missing folder gives no matches and, when `error` is given, its code.
std::vector<FoundFile> FindFiles(std::string_view windowsPattern, DWORD attributes, DWORD* error = nullptr);
// The same in the open folder `folder`, for a pattern without a path.
std::vector<FoundFile> FindFilesAt(int folder, std::string_view pattern, DWORD attributes, DWORD* error = nullptr);

}  // namespace nuvrel::files
