// Starting the system's programs as real processes, and watching them.
//
// The programs known by their Windows file name are the project's own:
// "rundll.exe" (any case, with or without a path or the extension) is the
// rundll program, found in $NUVREL_BIN when set, else beside the running
// program, else in the installed helper folder relative to it
// (../libexec/nuvrel), else in build/bin below the current directory.
// Parameters reach the program as one argument, never through a shell.
#pragma once

#include "winbase/wintypes.h"

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;

// ShellExecute results of 32 or less.
constexpr UINT SE_ERR_FNF = 2;
constexpr UINT SE_ERR_PNF = 3;
constexpr UINT SE_ERR_ACCESSDENIED = 5;
constexpr UINT SE_ERR_OOM = 8;
constexpr UINT SE_ERR_NOASSOC = 31;

// Starts `file` with `parameters` in `directory` (null or empty: the current
// one). Operation null or "open". Above 32 when the program started; 32 or
// less when not: ERROR_FILE_NOT_FOUND (2) for a program this system does not
// know or cannot find, ERROR_PATH_NOT_FOUND (3) for a missing directory,
// SE_ERR_NOASSOC (31) for another operation.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);

constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;

// Our own form of the record: the fields the programs use, native pointers.
struct SHELLEXECUTEINFOA {
  DWORD cbSize = sizeof(SHELLEXECUTEINFOA);
  ULONG fMask = 0;
  HWND hwnd = nullptr;
  LPCSTR lpVerb = nullptr;
  LPCSTR lpFile = nullptr;
  LPCSTR lpParameters = nullptr;
  LPCSTR lpDirectory = nullptr;
  int nShow = SW_SHOWDEFAULT;
  HINSTANCE hInstApp = nullptr;  // out: the ShellExecuteA result
  HANDLE hProcess = nullptr;     // out with SEE_MASK_NOCLOSEPROCESS: the started process
};

// TRUE when started; FALSE with GetLastError otherwise (hInstApp tells the
// same as ShellExecuteA's result).
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);

// Process handles. A process ends as a zombie only until its reaper collects
// it; its exit code stays readable through the handle until CloseHandle.
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 259;

// WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT after `ms`
// milliseconds without that, WAIT_FAILED for a handle that is none.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);
// STILL_ACTIVE while it runs; then its exit status, or for a process ended by
// a signal the Windows exception code (0xC0000005 for a memory fault, ...).
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Ends the process at once; its exit code becomes `exitCode`. FALSE
// (ERROR_ACCESS_DENIED) when it has already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
BOOL CloseHandle(HANDLE handle);
// The Linux process id behind a process handle (0 for none).
DWORD GetProcessId(HANDLE process);
