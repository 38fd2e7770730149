// File attributes as Windows reports them, made from what the file system
// knows: read-only is the missing owner write bit (whoever we run as), hidden
// is a name starting with '.', and a symbolic link is described by itself
// (lstat), never by what it points to, so a link to a folder is no folder.
#pragma once

#include <sys/stat.h>

#include <string_view>

#include "winbase/wintypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// INVALID_FILE_ATTRIBUTES with GetLastError when the file is missing.
DWORD GetFileAttributesA(LPCSTR fileName);

namespace nuvrel::files {

// The attributes of an entry named `name` with the lstat result `st`:
// folders DIRECTORY, regular files ARCHIVE, links ARCHIVE | REPARSE_POINT,
// anything else NORMAL; plus READONLY and HIDDEN.
DWORD AttributesFromStat(const struct stat& st, std::string_view name);

// Whether the Windows path names an existing entry that is not a folder (a
// dangling link counts: it can be deleted).
bool FileExists(std::string_view windowsPath);

}  // namespace nuvrel::files
