#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "files/files.h"
#include "files/tests/temp_windows.h"
#include "testsupport/process.h"
#include "winbase/waits.h"

namespace {

using nuvrel::files::FileLock;
using nuvrel::files::LoadedModule;
using LockTest = nuvrel::testing::TempWindowsTest;

// A child that runs `hold`, says so, and then stops as kill -STOP stops it;
// killed when the test lets it go.
template <typename Hold>
std::unique_ptr<nuvrel::testsupport::Process> StoppedHolder(Hold hold) {
  auto child = std::make_unique<nuvrel::testsupport::Process>(
      [hold] {
        hold();
        std::puts("held");
        std::fflush(stdout);
        raise(SIGSTOP);
        return 0;
      },
      nuvrel::testsupport::Process::Streams::kPipes);
  if (child->ReadLine(std::chrono::seconds(30)) != "held" || !child->Stop()) return nullptr;
  return child;
}

// A writer stopped with a file's lock held keeps the others waiting only for
// the bound: they give up with ERROR_TIMEOUT, and the file is untouched.
TEST_F(LockTest, AFileLockHeldByAStoppedProcessIsGivenUpAfterTheBound) {
  const std::string path = WinPath("system.ini");
  WriteFile(path, "[boot]\r\n");
  auto holder = StoppedHolder([&] {
    static FileLock* lock = new FileLock(path, FileLock::Mode::exclusive);  // held until the process ends
    (void)lock;
  });
  ASSERT_TRUE(holder);
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(100));
  FileLock shared(path, FileLock::Mode::shared);
  EXPECT_EQ(shared.error(), static_cast<DWORD>(ERROR_TIMEOUT));
  FileLock exclusive(path, FileLock::Mode::exclusive);
  EXPECT_EQ(exclusive.error(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(nuvrel::files::ReplaceFileContents(exclusive, path, "changed"), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ReadFile(path), "[boot]\r\n");
  holder.reset();
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(0));
  EXPECT_EQ(FileLock(path, FileLock::Mode::exclusive).error(), static_cast<DWORD>(ERROR_SUCCESS));
}

// A deletion stopped between its lock and the unlink makes the module count as
// in use for a loader, which no longer waits for it without end.
TEST_F(LockTest, AModuleWhoseDeleterIsStoppedDoesNotLoad) {
  const std::string path = WinPath("Nuvrel.DRV");
  WriteFile(path, "driver");
  auto holder = StoppedHolder([&] {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(3);
  });
  ASSERT_TRUE(holder);
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(100));
  LoadedModule module(path);
  EXPECT_FALSE(module.loaded());
  EXPECT_EQ(module.error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  holder.reset();
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(0));
  EXPECT_TRUE(LoadedModule(path).loaded());
}

}  // namespace
