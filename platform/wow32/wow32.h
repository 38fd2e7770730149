// The 16-bit global heap that programs share with 16-bit drivers.
//
// As on Windows 95 the heap is one for the whole machine: a block allocated by
// one process is reached by another through its 16:16 address (selector in the
// high word, offset in the low word). Each process maps the heap at its own
// flat address; the 16:16 address is the name that travels between them.
#pragma once

#include <cstddef>
#include <span>

#include "winbase/wintypes.h"

// Allocation flags of the 16-bit global heap.
constexpr WORD GMEM_FIXED = 0x0000;
constexpr WORD GMEM_MOVEABLE = 0x0002;
constexpr WORD GMEM_ZEROINIT = 0x0040;

// Allocates and locks a block of `size` bytes (1 to 65536, one segment) and
// returns its 16:16 address; the memory handle goes to *phMem when given.
// 0 when no block can be had.
DWORD WOWGlobalAllocLock16(WORD flags, DWORD size, WORD* phMem);

// This process's flat address of `size` bytes at a 16:16 address, or nullptr
// when the address is no allocated block or the range runs beyond its end.
// Only protected-mode addresses exist here; a real-mode address gives nullptr.
LPVOID WOWGetVDMPointer(DWORD vp, DWORD size, BOOL protectedMode);
// The same, and the block is fixed until WOWGetVDMPointerUnfix.
LPVOID WOWGetVDMPointerFix(DWORD vp, DWORD size, BOOL protectedMode);
void WOWGetVDMPointerUnfix(DWORD vp);

// Unlocks and frees the block: 0 on success, otherwise the block's handle.
WORD WOWGlobalUnlockFree16(DWORD vp);

namespace nuvrel::wow32 {

// Copies bytes into or out of a block by its 16:16 address (plus `offset`),
// checking under the heap lock that the block still exists and is large
// enough. Another process (a driver task answering late) uses these rather
// than a flat pointer, so that it never writes into a block that was released
// meanwhile. False, and nothing copied, when the range is not inside a block.
bool WriteBlock(DWORD vp, std::size_t offset, std::span<const BYTE> bytes);
bool ReadBlock(DWORD vp, std::size_t offset, std::span<BYTE> bytes);

// Size of the block a 16:16 address lies in, 0 when there is none.
DWORD BlockSize(DWORD vp);

// Frees the blocks of processes that have ended; returns how many. Runs by
// itself when a process first uses the heap and when the heap runs short.
int ReclaimDeadProcesses();

// Number of blocks allocated on this machine.
int LiveBlockCount();

}  // namespace nuvrel::wow32

namespace nuvrel::wow32::testing {

// The n-th next allocation of this process fails (1 = the very next one);
// 0 cancels.
void FailNthAllocation(int n);
// Mapping this 16:16 address (exactly this value) fails until ClearFailures.
void FailMapping(DWORD vp);
void ClearFailures();

// Takes the heap lock and never releases it: a child process calls this and
// is then killed, to show that the heap recovers from a holder that died.
void HoldHeapLockForever();

// Makes a block look as if it belonged to another process (pid and start time
// as /proc reports them), to exercise the reclamation rules.
void SetBlockOwner(DWORD vp, int pid, unsigned long long startTime);

}  // namespace nuvrel::wow32::testing
