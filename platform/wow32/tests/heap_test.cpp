/*
 * Drives the shared 16-bit heap through its WOW calls, block helpers and test hooks, and checks
 * the results by mapped pointers, block sizes and the live count. The exact counts rely on each
 * test starting from an empty heap. Where a second process matters, a helper program is started
 * with a command and a 16:16 address in hex; its output lines and exit status order the steps
 * between the two processes. Failures armed by the hooks last until they are cleared, so the
 * fixture clears them after each test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/tests/temp_windows.h"
#include "winbase/waits.h"
#include "winbase/windir.h"
#include "wow32/wow32.h"
#include "testsupport/process.h"

using namespace nuvrel::wow32;
namespace hooks = nuvrel::wow32::testing;

namespace {

// A run of the helper process with its stdin and stdout connected to us.
class Peer {
 public:
  explicit Peer(const std::vector<std::string>& args)
      : process_(nuvrel::testsupport::ProgramBesideThis("wow32_peer"), args,
                 nuvrel::testsupport::CurrentEnvironment(), nuvrel::testsupport::Process::Streams::kPipesWithInput) {}
  // The next line; "" at its end (or after a hang guard of 30 s).
  std::string ReadLine() { return process_.ReadLine(kHangGuard).value_or(""); }
  void CloseStdin() { process_.CloseInput(); }
  int Wait() { return process_.Wait(kHangGuard).value_or(-1); }  // exit status, or 128 + signal
  void Kill() { process_.Signal(SIGKILL); }
  // Stops the process as kill -STOP does, and returns once it is stopped.
  void Stop() { process_.Stop(); }

 private:
  // Bounds every read and wait, so a helper that hangs turns into an empty line or status -1
  // rather than blocking the run.
  static constexpr std::chrono::milliseconds kHangGuard{30000};
  nuvrel::testsupport::Process process_;
};

class HeapTest : public nuvrel::testing::TempWindowsTest {
 protected:
  // The armed failures live in process-wide state, not in the heap file, so a new Windows
  // directory alone would not remove them and they would reach the next test.
  void TearDown() override {
    hooks::ClearFailures();
    TempWindowsTest::TearDown();
  }
  // Gives nullptr when the heap refuses the mapping; the pointer is not counted as fixed.
  static BYTE* Flat(DWORD vp, DWORD size) { return static_cast<BYTE*>(WOWGetVDMPointer(vp, size, TRUE)); }
  // Eight digits with leading zeros: selector 0x000F at offset 0 becomes "000F0000".
  static std::string Hex(DWORD v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
  }
};

TEST_F(HeapTest, AllocationGivesAnLdtSelectorWithOffsetZeroAndItsHandle) {
  struct Case {
    WORD flags;
    DWORD size;
  };
  std::set<WORD> selectors;
  // 0x10000 is the largest size accepted. A 4-byte block takes a whole 16-byte paragraph, yet
  // BlockSize must report the 4 bytes asked for.
  for (Case c : {Case{0x40, 4}, Case{0x42, 8}, Case{0x00, 832}, Case{0x02, 20}, Case{0x42, 0x10000}}) {
    SCOPED_TRACE(c.size);
    WORD handle = 0;
    DWORD vp = WOWGlobalAllocLock16(c.flags, c.size, &handle);
    ASSERT_NE(vp, 0u);
    EXPECT_EQ(LOWORD(vp), 0);
    EXPECT_EQ(HIWORD(vp) & 7, 7);  // table indicator LDT, privilege 3
    EXPECT_EQ(handle, HIWORD(vp));
    EXPECT_EQ(BlockSize(vp), c.size);
    EXPECT_NE(Flat(vp, c.size), nullptr);
    EXPECT_TRUE(selectors.insert(HIWORD(vp)).second);
  }
  EXPECT_EQ(LiveBlockCount(), 5);
}

TEST_F(HeapTest, SizesOutsideOneSegmentAreRefusedAndNothingIsAllocated) {
  DWORD kept = WOWGlobalAllocLock16(0x42, 16, nullptr);
  for (DWORD size : {0u, 0x10001u, 0xFFFFFFFFu}) {
    // Preset to a nonzero value, so that reading 0 afterwards proves the refused call cleared it.
    WORD handle = 0x1234;
    EXPECT_EQ(WOWGlobalAllocLock16(0x42, size, &handle), 0u) << size;
    EXPECT_EQ(handle, 0);
  }
  EXPECT_EQ(LiveBlockCount(), 1);
  EXPECT_EQ(BlockSize(kept), 16u);
}

TEST_F(HeapTest, ZeroInitialisationClearsMemoryThatWasUsedBefore) {
  DWORD dirty = WOWGlobalAllocLock16(GMEM_MOVEABLE, 100, nullptr);
  BYTE* old = Flat(dirty, 100);
  std::memset(old, 0xAA, 100);
  ASSERT_EQ(WOWGlobalUnlockFree16(dirty), 0);
  DWORD clean = WOWGlobalAllocLock16(GMEM_MOVEABLE | GMEM_ZEROINIT, 100, nullptr);
  BYTE* p = Flat(clean, 100);
  // Holds because the search takes the first free run: 100 bytes need 7 paragraphs, and the free
  // has just reopened the same 7. Without this reuse the zero check could pass on memory that was
  // never dirty.
  ASSERT_EQ(p, old) << "the new block should reuse the dirty memory";
  // Memory is reused at once but the selector is not, since the search for one starts after the
  // last index handed out.
  EXPECT_NE(HIWORD(clean), HIWORD(dirty));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << i;
}

TEST_F(HeapTest, MappingChecksAddressAndSizeAgainstTheBlock) {
  DWORD vp = WOWGlobalAllocLock16(0x42, 16, nullptr);
  BYTE* base = Flat(vp, 16);
  ASSERT_NE(base, nullptr);
  struct Case {
    const char* what;
    DWORD vp;
    DWORD size;
    BOOL protectedMode;
    BYTE* expected;
  };
  // With 16 bytes, offset 4 leaves 12, so size 12 fits and 13 does not. Offset 16 is refused even
  // for size 0, because the start itself must lie inside the block. Adding 0x80000 raises the
  // selector by 8, which is the next table index.
  const Case cases[] = {
      {"whole block", vp, 16, TRUE, base},
      {"no size", vp, 0, TRUE, base},
      {"inner offset", vp + 4, 12, TRUE, base + 4},
      {"one byte beyond the end", vp + 4, 13, TRUE, nullptr},
      {"size beyond the block", vp, 17, TRUE, nullptr},
      {"offset at the end", vp + 16, 0, TRUE, nullptr},
      {"real mode", vp, 4, FALSE, nullptr},
      {"null address", 0, 4, TRUE, nullptr},
      {"selector never allocated", vp + 0x80000, 4, TRUE, nullptr},
      {"selector with other privilege bits", vp & ~0x00030000u, 4, TRUE, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WOWGetVDMPointer(c.vp, c.size, c.protectedMode), c.expected) << c.what;
    EXPECT_EQ(WOWGetVDMPointerFix(c.vp, c.size, c.protectedMode), c.expected) << c.what;
    // Runs for the refused cases too: a refused fix counted nothing, and the count does not go
    // below zero.
    WOWGetVDMPointerUnfix(c.vp);
  }
}

TEST_F(HeapTest, FreeReleasesOnceAndReportsTheHandleOtherwise) {
  DWORD vp = WOWGlobalAllocLock16(0x40, 8, nullptr);
  ASSERT_NE(WOWGetVDMPointerFix(vp, 8, TRUE), nullptr);
  WOWGetVDMPointerUnfix(vp);
  EXPECT_EQ(WOWGlobalUnlockFree16(vp), 0);
  EXPECT_EQ(WOWGlobalUnlockFree16(vp), HIWORD(vp));
  // 0x00FF has its low three bits set and names index 31, so it is well formed and fails only
  // because that entry is free.
  EXPECT_EQ(WOWGlobalUnlockFree16(0x00FF0000), 0x00FF);
  EXPECT_EQ(WOWGetVDMPointer(vp, 1, TRUE), nullptr);
  const BYTE one[1] = {1};
  EXPECT_FALSE(WriteBlock(vp, 0, one));
  EXPECT_EQ(LiveBlockCount(), 0);
}

TEST_F(HeapTest, AFreedSelectorIsNotHandedOutAgainSoon) {
  std::set<WORD> seen;
  // 4000 rounds stay below the 8191 usable selectors, so the round-robin search has no reason to
  // wrap and any repeat is an error.
  for (int i = 0; i < 4000; ++i) {
    DWORD vp = WOWGlobalAllocLock16(0x40, 4, nullptr);
    ASSERT_NE(vp, 0u);
    ASSERT_TRUE(seen.insert(HIWORD(vp)).second) << "selector " << std::hex << HIWORD(vp) << " again after " << i;
    ASSERT_EQ(WOWGlobalUnlockFree16(vp), 0);
  }
}

TEST_F(HeapTest, AFullHeapRefusesAndKeepsItsBlocks) {
  std::vector<DWORD> blocks;
  // The 4 MiB data area holds 64 blocks of 64 KiB, so the 65th request returns 0. The refused call
  // also tries to reclaim, but the owner of these blocks is still running.
  for (;;) {
    DWORD vp = WOWGlobalAllocLock16(0x02, 0x10000, nullptr);
    if (vp == 0) break;
    Flat(vp, 4)[0] = static_cast<BYTE>(blocks.size());
    blocks.push_back(vp);
    // Ends the loop if the heap never reports that it is full.
    ASSERT_LT(blocks.size(), 1000u);
  }
  ASSERT_GT(blocks.size(), 8u);
  for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(Flat(blocks[i], 4)[0], static_cast<BYTE>(i));
  // Opens a single hole of 4096 paragraphs in a full area; the next request fits exactly there.
  EXPECT_EQ(WOWGlobalUnlockFree16(blocks[3]), 0);
  EXPECT_NE(WOWGlobalAllocLock16(0x02, 0x10000, nullptr), 0u);
}

TEST_F(HeapTest, WriteAndReadBlockStayInsideTheBlock) {
  DWORD vp = WOWGlobalAllocLock16(0x42, 16, nullptr);
  const BYTE four[4] = {1, 2, 3, 4};
  EXPECT_TRUE(WriteBlock(vp, 12, four));
  EXPECT_TRUE(WriteBlock(vp + 8, 0, four));  // the address may carry an offset
  EXPECT_FALSE(WriteBlock(vp, 13, four));
  EXPECT_FALSE(WriteBlock(vp + 12, 1, four));
  // An offset above 0x10000 is refused outright, before any block memory is touched.
  EXPECT_FALSE(WriteBlock(vp, 0x7FFFFFFF, four));
  std::array<BYTE, 16> all{};
  ASSERT_TRUE(ReadBlock(vp, 0, all));
  // The write at offset 12 filled bytes 12 to 15, and the one through vp + 8 filled bytes 8 to 11.
  EXPECT_EQ(all, (std::array<BYTE, 16>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 1, 2, 3, 4}));
  std::array<BYTE, 17> tooMany{};
  EXPECT_FALSE(ReadBlock(vp, 0, tooMany));
}

TEST_F(HeapTest, AnotherProcessWritesABlockByItsSixteenBitAddress) {
  DWORD vp = WOWGlobalAllocLock16(0x42, 8, nullptr);
  BYTE* p = static_cast<BYTE*>(WOWGetVDMPointerFix(vp, 8, TRUE));
  ASSERT_NE(p, nullptr);
  {
    Peer peer({"write", Hex(vp), "4", "EFBEADDE"});
    EXPECT_EQ(peer.Wait(), 0);
  }
  // The pointer was taken before the helper ran; the shared mapping shows the other process's
  // bytes without mapping again.
  EXPECT_EQ(std::memcmp(p + 4, "\xEF\xBE\xAD\xDE", 4), 0);
  {
    Peer late({"write", Hex(vp), "6", "01020304"});  // beyond the end: refused, nothing written
    EXPECT_EQ(late.Wait(), 1);
  }
  EXPECT_EQ(std::memcmp(p + 4, "\xEF\xBE\xAD\xDE", 4), 0);
  WOWGetVDMPointerUnfix(vp);
  WOWGlobalUnlockFree16(vp);
  Peer afterFree({"write", Hex(vp), "0", "01"});
  EXPECT_EQ(afterFree.Wait(), 1);
}

TEST_F(HeapTest, BlocksOfAProcessThatEndedAreReclaimed) {
  Peer peer({"alloc", "64", "5A"});
  DWORD vp = static_cast<DWORD>(std::stoul(peer.ReadLine(), nullptr, 16));
  ASSERT_NE(vp, 0u);
  std::array<BYTE, 64> seen{};
  ASSERT_TRUE(ReadBlock(vp, 0, seen));  // the peer's block, reached here by its address
  EXPECT_EQ(seen[0], 0x5A);
  EXPECT_EQ(seen[63], 0x5A);
  EXPECT_EQ(ReclaimDeadProcesses(), 0);  // its owner still runs
  peer.CloseStdin();
  EXPECT_EQ(peer.Wait(), 0);
  // The owner has ended, so its start time reads as 0 and no longer matches the one stored in the
  // block.
  EXPECT_EQ(ReclaimDeadProcesses(), 1);
  EXPECT_EQ(BlockSize(vp), 0u);
}

TEST_F(HeapTest, OwnershipFollowsPidAndStartTime) {
  DWORD mine = WOWGlobalAllocLock16(0x40, 4, nullptr);
  DWORD reused = WOWGlobalAllocLock16(0x40, 4, nullptr);
  DWORD gone = WOWGlobalAllocLock16(0x40, 4, nullptr);
  // The same pid with another start time: the pid was reused by a new process.
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may itself hold spaces or parentheses, so parsing starts after
  // the last one. Skipping ") " leaves field 3 as the first.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  // Discards fields 3 to 21, which leaves field 22, the start time in clock ticks since boot.
  for (int i = 3; i < 22; ++i) fields >> field;
  unsigned long long start = 0;
  fields >> start;
  hooks::SetBlockOwner(mine, getpid(), start);  // no change: the real owner
  hooks::SetBlockOwner(reused, getpid(), start + 1);
  // This pid lies above the highest one Linux hands out, so no process can have it.
  hooks::SetBlockOwner(gone, 0x3FFFFFF0, start);
  EXPECT_EQ(ReclaimDeadProcesses(), 2);
  EXPECT_EQ(BlockSize(mine), 4u);
  EXPECT_EQ(BlockSize(reused), 0u);
  EXPECT_EQ(BlockSize(gone), 0u);
}

TEST_F(HeapTest, TheHeapRecoversWhenTheHolderOfItsLockIsKilled) {
  DWORD before = WOWGlobalAllocLock16(0x42, 32, nullptr);
  Flat(before, 32)[31] = 0x77;
  Peer holder({"hold"});
  // Waiting for this line ensures the lock is already held when the kill arrives.
  ASSERT_EQ(holder.ReadLine(), "held");
  holder.Kill();
  EXPECT_EQ(holder.Wait(), 128 + SIGKILL);
  DWORD after = WOWGlobalAllocLock16(0x42, 32, nullptr);
  EXPECT_NE(after, 0u);
  EXPECT_EQ(Flat(before, 32)[31], 0x77);
  // The first call after the death rebuilds the count from the selector table, giving 1, and the
  // new block makes it 2.
  EXPECT_EQ(LiveBlockCount(), 2);
  EXPECT_EQ(WOWGlobalUnlockFree16(before), 0);
  EXPECT_EQ(WOWGlobalUnlockFree16(after), 0);
}

// A process stopped while it holds the heap (kill -STOP) makes the calls of
// the others fail within a bound, as a heap that cannot be used does.
TEST_F(HeapTest, AHolderStoppedWithTheLockMakesCallsFailWithinTheBound) {
  DWORD before = WOWGlobalAllocLock16(0x42, 32, nullptr);
  ASSERT_NE(before, 0u);
  Peer holder({"hold"});
  ASSERT_EQ(holder.ReadLine(), "held");
  holder.Stop();
  // Shortened so that the calls below, which meet a lock nobody releases, give up quickly.
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(100));
  BYTE bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(WOWGlobalAllocLock16(0x42, 32, nullptr), 0u);
  EXPECT_EQ(WOWGetVDMPointer(before, 32, TRUE), nullptr);
  EXPECT_FALSE(WriteBlock(before, 0, bytes));
  EXPECT_EQ(BlockSize(before), 0u);
  holder.Kill();
  EXPECT_EQ(holder.Wait(), 128 + SIGKILL);
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(0));
  // Killing the stopped holder lets the robust mutex pass on, so the same write that failed above
  // now succeeds.
  EXPECT_TRUE(WriteBlock(before, 0, bytes));
  EXPECT_EQ(WOWGlobalUnlockFree16(before), 0);
}

TEST_F(HeapTest, TestHooksFailTheChosenAllocationAndMapping) {
  // The counter drops from 2 to 1 on the first call and reaches 0 on the second, which fails; at 0
  // it is disarmed, so the third call succeeds.
  hooks::FailNthAllocation(2);
  DWORD first = WOWGlobalAllocLock16(0x42, 8, nullptr);
  WORD handle = 0x1234;
  EXPECT_EQ(WOWGlobalAllocLock16(0x42, 8, &handle), 0u);
  EXPECT_EQ(handle, 0);
  DWORD third = WOWGlobalAllocLock16(0x42, 8, nullptr);
  EXPECT_NE(first, 0u);
  EXPECT_NE(third, 0u);
  EXPECT_EQ(LiveBlockCount(), 2);

  hooks::FailMapping(third);
  EXPECT_EQ(WOWGetVDMPointer(third, 8, TRUE), nullptr);
  EXPECT_EQ(WOWGetVDMPointerFix(third, 8, TRUE), nullptr);
  EXPECT_NE(WOWGetVDMPointer(third + 4, 4, TRUE), nullptr);  // only that exact address
  EXPECT_NE(WOWGetVDMPointer(first, 8, TRUE), nullptr);
  hooks::ClearFailures();
  EXPECT_NE(WOWGetVDMPointer(third, 8, TRUE), nullptr);
}

TEST_F(HeapTest, TheHeapFileIsPrivateToItsUser) {
  // Allocating first makes sure the heap file exists before its mode is read.
  ASSERT_NE(WOWGlobalAllocLock16(0x42, 8, nullptr), 0u);
  struct stat st;
  ASSERT_EQ(stat((nuvrel::RuntimeDirectory() + "/heap16").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HeapTest, EachWindowsDirectoryIsAMachineOfItsOwn) {
  DWORD vp = WOWGlobalAllocLock16(0x42, 8, nullptr);
  setenv("WINDIR", (root_ + "/OTHER").c_str(), 1);
  EXPECT_EQ(BlockSize(vp), 0u);
  EXPECT_EQ(LiveBlockCount(), 0);
  // The first machine's mapping and file were left in place, so going back finds the block
  // unchanged.
  setenv("WINDIR", windir_.c_str(), 1);
  EXPECT_EQ(BlockSize(vp), 8u);
}

TEST_F(HeapTest, ThreadsAllocatingTogetherNeverShareMemory) {
  std::vector<std::thread> threads;
  std::atomic<int> faults{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &faults] {
      for (int i = 0; i < 300; ++i) {
        // Sizes run from 16 to 215 bytes and differ between threads, so the runs of paragraphs
        // vary; i = 10, t = 1 gives 16 + 381 % 200 = 197.
        DWORD size = 16 + static_cast<DWORD>((i * 37 + t * 11) % 200);
        DWORD vp = WOWGlobalAllocLock16(0x02, size, nullptr);
        auto* p = static_cast<BYTE*>(WOWGetVDMPointer(vp, size, TRUE));
        // Also catches a failed allocation, since address 0 maps to nullptr.
        if (!p) {
          ++faults;
          continue;
        }
        std::memset(p, t + 1, size);
        // Gives the other threads a chance to write between the fill and the check; each fills
        // with its own value, so an overlap shows as a foreign byte.
        std::this_thread::yield();
        for (DWORD k = 0; k < size; ++k)
          if (p[k] != t + 1) ++faults;
        WOWGlobalUnlockFree16(vp);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(LiveBlockCount(), 0);
}

}  // namespace
