// The private-profile functions: INI files read and written as Windows does.
//
// A bare file name lives in the Windows directory, any other path goes through
// NativePath (a NULL name means win.ini). Sections and keys are found without
// regard to case; blanks around names and values are trimmed and one pair of
// quotes around a value removed; ';' starts a comment line; the first of
// duplicate sections or keys counts. Writes replace the file atomically under a
// cross-process lock and leave every other line as it was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "winbase/wintypes.h"

// app NULL: the section names; key NULL: the keys of the section. Lists hold
// zero-terminated names followed by one more zero. Returns the count of bytes
// copied without the final zero: size - 1 when a value was cut short, size - 2
// when a list was. A missing file, section or key gives the default (trailing
// blanks removed); a missing file also sets ERROR_FILE_NOT_FOUND.
DWORD GetPrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR def, LPSTR ret, DWORD size, LPCSTR file);

// value NULL deletes the key, key NULL erases the section with its keys. The
// file and section are created when needed. FALSE with GetLastError when the
// file cannot be written (read-only file or folder, missing folder), and
// ERROR_INVALID_PARAMETER for what a line cannot hold (a line break anywhere, a
// key with '=' or starting with '[' or ';').
BOOL WritePrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR value, LPCSTR file);

// The leading decimal (or 0x hexadecimal) number of the value; the default when
// the key is missing or empty, 0 when the value does not start with a number.
UINT GetPrivateProfileIntA(LPCSTR app, LPCSTR key, INT def, LPCSTR file);

// For a program that reads or writes many keys of one file at a time: the
// file is read (and parsed) once instead of once per key, with the same
// lookups and edits as the functions above.
namespace nuvrel::profile {

// The path a profile file name leads to (a bare name: the Windows directory).
std::string ProfilePath(LPCSTR file);

// The file's text, read once. A file of more than `limit` bytes is not read
// (files::kErrorFileTooLarge, no text); a missing one gives no text and
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND.
DWORD ReadProfile(LPCSTR file, std::size_t limit, std::string& text);

struct ProfileWrite {
  std::string section;
  std::string key;
  std::string value;
};

// The writes in order with one replacement of the file, leaving it as that
// many WritePrivateProfileStringA calls would. A write that a line cannot hold
// stops them (ERROR_INVALID_PARAMETER) with those before it written; a file
// that cannot be written gives its error and none; a file of more than
// `limit` bytes is left as it is (files::kErrorFileTooLarge).
DWORD WriteProfileStrings(LPCSTR file, const std::vector<ProfileWrite>& writes, std::size_t limit);

}  // namespace nuvrel::profile
