/*
 * Runs real rundll processes through both ShellExecute calls and checks what comes back: exit
 * codes, error results, trace lines and memory written by the child. The fixture hands out 16-bit
 * blocks whose addresses travel to the child as text in the parameters, and the tests read the
 * blocks back here. Most tests go through RunToEnd, which starts, waits, reads the code and
 * closes, in that order; the others take these steps singly to see the states in between.
 */
#include "shell/execute.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "files/tests/temp_windows.h"
#include "files/tests/trace_capture.h"
#include "winbase/bytes.h"
#include "winbase/trace.h"
#include "wow32/wow32.h"

using namespace nuvrel;

namespace {

// rundll's own diagnostic module "Probe.DLL" stands in for a driver module:
// its entries write into 16-bit blocks, end with a code, crash or hang.
class ExecuteTest : public nuvrel::testing::TempWindowsTest {
 protected:
  void TearDown() override {
    // Freed here rather than in the tests, so a test that stops at a failed ASSERT still gives its
    // blocks back.
    for (DWORD vp : blocks_) WOWGlobalUnlockFree16(vp);
    TempWindowsTest::TearDown();
  }
  DWORD Block(DWORD size) {
    DWORD vp = WOWGlobalAllocLock16(0x40, size, nullptr);
    EXPECT_NE(vp, 0u);
    blocks_.push_back(vp);
    return vp;
  }
  // Writes a block address the way the probe entries take it: 0x00FF0000 becomes "$00FF0000".
  static std::string Address(DWORD vp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%08X", vp);
    return buf;
  }
  // Starts rundll with the tail and returns its process handle.
  static HANDLE Start(const std::string& tail) {
    SHELLEXECUTEINFOA info{};
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = "rundll.exe";
    info.lpParameters = tail.c_str();
    EXPECT_TRUE(ShellExecuteExA(&info)) << tail;
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(info.hInstApp), 32u);
    return info.hProcess;
  }
  static DWORD RunToEnd(const std::string& tail) {
    HANDLE process = Start(tail);
    // The wait has to come before the query, which would otherwise give STILL_ACTIVE for a running
    // child. The odd start value of the code keeps a failed query from passing as exit code 0.
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0xDEAD;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_TRUE(CloseHandle(process));
    return code;
  }
  std::vector<DWORD> blocks_;
};

TEST_F(ExecuteTest, RundllRunsAnEntryInAnotherProcessThatWritesOurBlock) {
  DWORD vp = Block(4);
  EXPECT_EQ(RunToEnd("Probe.DLL,WriteDword " + Address(vp) + " 0x12345678"), 0u);
  BYTE value[4];
  ASSERT_TRUE(wow32::ReadBlock(vp, 0, value));
  EXPECT_EQ(LoadLE32(value), 0x12345678u);

  // The plain call, as the configuration transport makes it: started, then
  // the block is watched until the entry has written it.
  DWORD flag = Block(4);
  HINSTANCE result = ShellExecuteA(nullptr, nullptr, "RunDll.EXE",
                                   ("Probe.DLL,WriteDword " + Address(flag) + " 1").c_str(), "", SW_SHOWDEFAULT);
  ASSERT_GT(reinterpret_cast<std::uintptr_t>(result), 32u);
  // Another process changes this byte, so volatile makes each pass read memory again. The value 1
  // is stored low byte first, which puts the 1 in seen[0].
  volatile BYTE* seen = static_cast<BYTE*>(WOWGetVDMPointer(flag, 4, TRUE));
  while (seen[0] == 0) std::this_thread::yield();
  EXPECT_EQ(seen[0], 1);
}

TEST_F(ExecuteTest, ParametersArriveAsOneArgumentWithoutShellInterpretation) {
  DWORD vp = Block(256);
  // A shell would expand or split nearly all of this; even the double space before "end" would
  // shrink to one.
  const std::string text = "a;b $(echo x) `id` \"q\" 'z' | > /dev/null * ~ \\ && exit 9  end";
  EXPECT_EQ(RunToEnd("Probe.DLL,WriteText " + Address(vp) + " " + text), 0u);
  char written[256] = {};
  ASSERT_TRUE(wow32::ReadBlock(vp, 0, std::span(reinterpret_cast<BYTE*>(written), sizeof written)));
  EXPECT_EQ(std::string(written), text);
}

TEST_F(ExecuteTest, ExitCodesOfEntriesAndOfRundllItself) {
  struct Case {
    const char* tail;
    DWORD code;
  };
  // Codes 2, 3 and 4 are rundll's own answers to a malformed tail, an unknown module and an
  // unknown entry. The crash ends by a signal, which the process code turns into 0xC0000005.
  const Case cases[] = {
      {"Probe.DLL,Exit 0", 0},
      {"probe.dll,exit 7", 7},
      {"Probe.DLL,Crash", 0xC0000005},          // a memory fault, as Windows reports it
      {"Probe.DLL,WriteDword $00FF0000 1", 1},  // no such block
      {"garbage without comma", 2},
      {"Nowhere.DLL,Entry", 3},
      {"Probe.DLL,NoSuchEntry", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(RunToEnd(c.tail), c.code) << c.tail;
}

TEST_F(ExecuteTest, AProcessIsWatchedTerminatedAndCollected) {
  HANDLE process = Start("Probe.DLL,Hang");
  pid_t pid = static_cast<pid_t>(GetProcessId(process));
  ASSERT_GT(pid, 0);
  // A timeout of 0 only asks for the state and returns at once.
  EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(TerminateProcess(process, 99));
  // TerminateProcess just notes the 99 and sends SIGKILL; this wait collects the child. The noted
  // code then wins over the 137 (128 + 9) that the signal alone would give.
  EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, 99u);
  EXPECT_FALSE(TerminateProcess(process, 1));  // it has ended
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Signal 0 only probes the pid. A zombie would still answer with 0, so ESRCH shows that the wait
  // collected it.
  EXPECT_EQ(kill(pid, 0), -1);  // collected: no zombie is left
  EXPECT_EQ(errno, ESRCH);
  EXPECT_TRUE(CloseHandle(process));

  // Handle values are not used again, so the closed one stays invalid in each call below.
  EXPECT_FALSE(CloseHandle(process));
  EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_FAILED);
  EXPECT_FALSE(GetExitCodeProcess(process, &code));
  EXPECT_FALSE(TerminateProcess(process, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ExecuteTest, WhatCannotBeStartedIsReportedAndStartsNothing) {
  struct Case {
    const char* operation;
    const char* file;
    const char* directory;
    UINT expected;
  };
  // The operation is checked first, then the program, then the directory. "rundll32.exe" is
  // refused because the name without its extension must be exactly "rundll".
  const Case cases[] = {
      {nullptr, "notepad.exe", nullptr, SE_ERR_FNF},    {nullptr, "", nullptr, SE_ERR_FNF},
      {nullptr, nullptr, nullptr, SE_ERR_FNF},          {nullptr, "rundll32.exe", nullptr, SE_ERR_FNF},
      {"print", "rundll.exe", nullptr, SE_ERR_NOASSOC}, {nullptr, "rundll.exe", "/nonexistent/folder", SE_ERR_PNF},
  };
  for (const Case& c : cases) {
    auto result = reinterpret_cast<std::uintptr_t>(
        ShellExecuteA(nullptr, c.operation, c.file, "Probe.DLL,Exit 0", c.directory, SW_SHOWDEFAULT));
    EXPECT_EQ(result, c.expected) << (c.file ? c.file : "(null)");
    SHELLEXECUTEINFOA info{};
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = c.operation;
    info.lpFile = c.file;
    info.lpDirectory = c.directory;
    EXPECT_FALSE(ShellExecuteExA(&info));
    // The extended call reports the same number through GetLastError that the plain call returns.
    EXPECT_EQ(GetLastError(), c.expected);
    EXPECT_EQ(info.hProcess, nullptr);
  }
  EXPECT_FALSE(ShellExecuteExA(nullptr));
}

TEST_F(ExecuteTest, AProgramPathAndAStartDirectoryAreAccepted) {
  SHELLEXECUTEINFOA info{};
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  // The folder part is dropped and the rest lower-cased without its extension, so this too becomes
  // "rundll"; the Windows path itself is not looked up.
  info.lpFile = "C:\\WINDOWS\\RUNDLL.EXE";
  info.lpParameters = "Probe.DLL,Exit 6";
  info.lpDirectory = root_.c_str();
  ASSERT_TRUE(ShellExecuteExA(&info));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  EXPECT_EQ(code, 6u);
  CloseHandle(info.hProcess);
}

TEST_F(ExecuteTest, EveryStartIsTraced) {
  nuvrel::testing::TraceCapture capture("+shell");
  DWORD code = RunToEnd("Probe.DLL,Exit 0");
  ShellExecuteA(nullptr, nullptr, "missing.exe", "x y", nullptr, SW_SHOW);
  const std::vector<std::string>& lines = capture.lines();
  EXPECT_EQ(code, 0u);
  // One line for each start, the failed one included; waiting and closing add none.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("exec file=\"rundll.exe\" parameters=\"Probe.DLL,Exit 0\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" result=42 pid="), std::string::npos);
  // A decimal pid has no leading zero, so " pid=0" can only match when no process was started.
  EXPECT_EQ(lines[0].find(" pid=0"), std::string::npos);
  EXPECT_NE(lines[1].find("exec file=\"missing.exe\" parameters=\"x y\" directory=\"\" result=2 pid=0"),
            std::string::npos)
      << lines[1];
}

}  // namespace
