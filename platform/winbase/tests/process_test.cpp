// Reading a process's state and start time from the system.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "winbase/process.h"

namespace nuvrel {
namespace {

TEST(ProcessTest, TellsStateAndStartTimeAndNothingForAMissingProcess) {
  // A command name with blanks and a parenthesis must not shift the fields.
  char name[16] = {};
  prctl(PR_GET_NAME, name);
  // A scan that stopped at the first ')' would take the 'n' of "name" for the state.
  prctl(PR_SET_NAME, "odd) name (x");
  auto self = ReadProcessInfo(getpid());
  // Put back before the first ASSERT, which could leave the test early.
  prctl(PR_SET_NAME, name);
  ASSERT_TRUE(self.has_value());
  // The process is running while it reads its own entry, hence 'R'.
  EXPECT_EQ(self->state, 'R');
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::string rest = text.substr(text.rfind(')') + 2);
  std::size_t pos = 0;
  // `rest` starts at field 3, so 19 steps, each to just past the next blank, lead to field 22.
  for (int field = 3; field < 22; ++field) pos = rest.find(' ', pos) + 1;
  EXPECT_EQ(self->startTime, std::stoull(rest.substr(pos)));

  pid_t child = fork();
  if (child == 0) _exit(0);
  siginfo_t info{};
  // WNOWAIT waits for the child's end without collecting it, so its /proc entry remains as a
  // zombie. The waitpid below collects it, and only then does the entry vanish.
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  auto zombie = ReadProcessInfo(child);
  ASSERT_TRUE(zombie.has_value());
  EXPECT_EQ(zombie->state, 'Z') << "ended, not yet collected";
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(ReadProcessInfo(child).has_value());
  EXPECT_FALSE(ReadProcessInfo(0).has_value());
  EXPECT_FALSE(ReadProcessInfo(-5).has_value());
}

}  // namespace
}  // namespace nuvrel
