#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "files/files.h"
#include "files/tests/temp_windows.h"
#include "winbase/waits.h"

namespace {

using nuvrel::files::FileLock;
using nuvrel::files::LoadedModule;
using LockTest = nuvrel::testing::TempWindowsTest;

// A child that runs `hold`, says so, and then stops as kill -STOP stops it.
template <typename Hold>
pid_t StoppedHolder(Hold hold) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    hold();
    if (write(ready[1], "x", 1) != 1) _exit(2);
    raise(SIGSTOP);
    _exit(0);
  }
  close(ready[1]);
  char c;
  bool held = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  int status = 0;
  if (!held || waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return -1;
  return pid;
}

void Reap(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A writer stopped with a file's lock held keeps the others waiting only for
// the bound: they give up with ERROR_TIMEOUT, and the file is untouched.
TEST_F(LockTest, AFileLockHeldByAStoppedProcessIsGivenUpAfterTheBound) {
  const std::string path = WinPath("system.ini");
  WriteFile(path, "[boot]\r\n");
  pid_t holder = StoppedHolder([&] {
    static FileLock* lock = new FileLock(path, FileLock::Mode::exclusive);  // held until the process ends
    (void)lock;
  });
  ASSERT_GT(holder, 0);
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(100));
  FileLock shared(path, FileLock::Mode::shared);
  EXPECT_EQ(shared.error(), static_cast<DWORD>(ERROR_TIMEOUT));
  FileLock exclusive(path, FileLock::Mode::exclusive);
  EXPECT_EQ(exclusive.error(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(nuvrel::files::ReplaceFileContents(exclusive, path, "changed"), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ReadFile(path), "[boot]\r\n");
  Reap(holder);
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(0));
  EXPECT_EQ(FileLock(path, FileLock::Mode::exclusive).error(), static_cast<DWORD>(ERROR_SUCCESS));
}

// A deletion stopped between its lock and the unlink makes the module count as
// in use for a loader, which no longer waits for it without end.
TEST_F(LockTest, AModuleWhoseDeleterIsStoppedDoesNotLoad) {
  const std::string path = WinPath("Nuvrel.DRV");
  WriteFile(path, "driver");
  pid_t holder = StoppedHolder([&] {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(3);
  });
  ASSERT_GT(holder, 0);
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(100));
  LoadedModule module(path);
  EXPECT_FALSE(module.loaded());
  EXPECT_EQ(module.error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  Reap(holder);
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(0));
  EXPECT_TRUE(LoadedModule(path).loaded());
}

}  // namespace
