// The registry functions, kept in REGEDIT4 text files in the Windows directory:
// SYSTEM.REG holds HKEY_LOCAL_MACHINE (HKEY_CLASSES_ROOT is its
// SOFTWARE\Classes, as on Windows 95), USER.REG holds HKEY_CURRENT_USER.
//
// Handles belong to the process and name a key path; a key deleted meanwhile
// (by this or another process) makes later calls on its handle fail with
// ERROR_KEY_DELETED. Key and value names are found without regard to case and
// keep the case they were created with; enumeration follows creation order.
// Access masks, classes, security and options are accepted and ignored.
#pragma once

#include <string_view>

#include "files/filetime.h"
#include "winbase/wintypes.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using PFILETIME = FILETIME*;

inline HKEY const HKEY_CLASSES_ROOT = DwordToHandle<HKEY>(0x80000000);
inline HKEY const HKEY_CURRENT_USER = DwordToHandle<HKEY>(0x80000001);
inline HKEY const HKEY_LOCAL_MACHINE = DwordToHandle<HKEY>(0x80000002);

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// subKey NULL or "" opens a new handle to hKey itself.
LONG RegOpenKeyExA(HKEY hKey, LPCSTR subKey, DWORD options, REGSAM samDesired, PHKEY result);
// Creates every missing key of the path; disposition: REG_CREATED_NEW_KEY or
// REG_OPENED_EXISTING_KEY. ERROR_INVALID_PARAMETER, and nothing created, for
// a key name longer than 255 characters or a key deeper than 512 levels.
LONG RegCreateKeyExA(HKEY hKey, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM samDesired,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// Name buffers count characters: in, the buffer size; out, the length without
// the zero. ERROR_MORE_DATA when the name does not fit, ERROR_NO_MORE_ITEMS
// past the last key.
LONG RegEnumKeyExA(HKEY hKey, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classSize, PFILETIME lastWriteTime);
// As RegEnumKeyExA for the name; data as RegQueryValueExA.
LONG RegEnumValueA(HKEY hKey, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize);
LONG RegQueryInfoKeyA(HKEY hKey, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen,
                      LPDWORD maxValueLen, LPDWORD securityDescriptorSize, PFILETIME lastWriteTime);
// name NULL or "" is the default value. With data NULL only the size is
// returned; a buffer too small gives ERROR_MORE_DATA and the size needed.
LONG RegQueryValueExA(HKEY hKey, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
// REG_SZ and REG_EXPAND_SZ keep the text up to its first zero (adding the
// zero when the data lacks it); other types keep their bytes as given.
LONG RegSetValueExA(HKEY hKey, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
// Deletes the key with all its subkeys, as Windows 95 does.
LONG RegDeleteKeyA(HKEY hKey, LPCSTR subKey);
LONG RegDeleteValueA(HKEY hKey, LPCSTR valueName);
LONG RegCloseKey(HKEY hKey);

namespace nuvrel::registry::testing {

// From now on, deleting the key at root\subKey (or a key above it) fails with
// ERROR_ACCESS_DENIED and deletes nothing, for this process.
void FailDeletionOf(HKEY root, std::string_view subKey);
void ClearDeletionFailures();

// Forgets every open handle, as a new process would start.
void CloseAllHandles();

}  // namespace nuvrel::registry::testing
