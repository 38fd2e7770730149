// The private-profile functions: INI files read and written as Windows does.
//
// A bare file name lives in the Windows directory, any other path goes through
// NativePath (a NULL name means win.ini). Sections and keys are found without
// regard to case; blanks around names and values are trimmed and one pair of
// quotes around a value removed; ';' starts a comment line; the first of
// duplicate sections or keys counts. Writes replace the file atomically under a
// cross-process lock and leave every other line as it was.
#pragma once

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
