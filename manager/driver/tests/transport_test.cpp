/*
 * Checks the configuration hand-over from end to end: a request goes through shared memory to a
 * real rundll task, and the tests look at the outcome, the caller's buffer and the number of
 * blocks still allocated. The fixture gives each test a machine with the card installed and puts
 * process-wide settings back afterwards. The card's command tool makes the driver's entry delay,
 * crash or hang. Buffers prefilled with a marker byte show whether a failed request left them
 * untouched.
 */
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "card/tool/commands.h"
#include "manager/driver/transport.h"
#include "testsupport/machine.h"
#include "user/messages.h"
#include "user/session.h"
#include "winbase/trace.h"
#include "wow32/wow32.h"

using namespace nuvrel;
using namespace nuvrel::manager;

TEST(ConfigCommandTail, WritesEightUpperCaseDigitsPerAddress) {
  EXPECT_EQ(ConfigCommandTail("getconfig", 0x00470000, 0x0A2F0000),
            "Nuvrel.DRV,DriverConfig getconfig $00470000 #0A2F0000");
  EXPECT_EQ(ConfigCommandTail(ConfigVerb(kSetConfigOnTheFly), 0x1A2F0000, 0x1A370000),
            "Nuvrel.DRV,DriverConfig setconfig_onthefly $1A2F0000 #1A370000");
  EXPECT_EQ(std::string(ConfigVerb(kSetConfigOnTheFly)).size(), 18u);
  EXPECT_EQ(ConfigVerb(0x4006), nullptr);
}

namespace {

// A machine with the default installation of the virtual card; the hand-overs
// run the real rundll program from the build.
class Transport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The machine comes first, since its root is read next and the installation goes into its
    // Windows directory.
    machine_.emplace("transport");
    root_ = machine_->Root();
    card::RegisterDriverModule();
    card::Install();
    SetConfigWaitLimitForTesting(kConfigWaitLimit);
  }
  void TearDown() override {
    wow32::testing::ClearFailures();
    trace::SetSinkForTesting(nullptr);
    // The variable is removed before Reconfigure, so that tracing is set up again without it and
    // does not carry over into later tests of this process.
    unsetenv("NUVREL_DEBUG");
    trace::Reconfigure();
    SetConfigWaitLimitForTesting(kConfigWaitLimit);
    machine_.reset();
  }
  void Tool(std::vector<std::string> args) {
    auto r = card::tool::RunCommand(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  std::optional<testsupport::Machine> machine_;
  std::string root_;
};

std::array<unsigned char, 832> Filled(unsigned char value) {
  std::array<unsigned char, 832> b;
  b.fill(value);
  return b;
}

}  // namespace

TEST_F(Transport, GetStatesDeliversWhatTheDriverReports) {
  Tool({"states", "1", "-21", "1"});
  unsigned char block[20] = {};
  // 20 bytes hold five 32-bit states; -21 checks that the sign survives, and the fourth state, not
  // given to the tool, reads 0.
  ASSERT_EQ(CallDriverConfig(kGetStates, block, sizeof block), 1);
  std::int32_t states[5];
  std::memcpy(states, block, sizeof block);
  EXPECT_EQ(states[0], 1);
  EXPECT_EQ(states[1], -21);
  EXPECT_EQ(states[2], 1);
  EXPECT_EQ(states[3], 0);
}

TEST_F(Transport, ASlowDriverAnswersWithTheNewBlock) {
  auto expected = Filled(0);
  ASSERT_EQ(CallDriverConfig(kGetConfig, expected.data(), expected.size()), 1);
  Tool({"entry", "--delay", "50"});
  // The hand-over first copies these 0xAB bytes into shared memory, so a wait that ended too early
  // would bring 0xAB back instead of the expected block.
  auto block = Filled(0xAB);
  EXPECT_EQ(HandOverDriverConfig(kGetConfig, block.data(), block.size()), ConfigOutcome::handled);
  EXPECT_EQ(block, expected);
}

TEST_F(Transport, SetConfigIsReadBackByGetConfig) {
  auto block = Filled(0);
  ASSERT_EQ(CallDriverConfig(kGetConfig, block.data(), block.size()), 1);
  block[4] = 0x5A;  // a reserved field of card 0 travels as it is
  // One card's part is 208 bytes, so this is byte 376 of 832; the change shows that the block
  // travels beyond card 0.
  block[208 + 168] = 42;  // Latency of card 1
  ASSERT_EQ(CallDriverConfig(kSetConfig, block.data(), block.size()), 1);
  auto again = Filled(0);
  ASSERT_EQ(CallDriverConfig(kGetConfig, again.data(), again.size()), 1);
  EXPECT_EQ(again, block);
}

TEST_F(Transport, ACodeWithoutVerbStartsNothingAndKeepsTheBuffer) {
  // With the shell channel on, starting rundll would leave a trace line, so an empty list means
  // that nothing was started.
  std::vector<std::string> lines;
  setenv("NUVREL_DEBUG", "+shell", 1);
  trace::Reconfigure();
  trace::SetSinkForTesting([&](const std::string& l) { lines.push_back(l); });
  auto block = Filled(0x11);
  EXPECT_EQ(HandOverDriverConfig(0x4006, block.data(), block.size()), ConfigOutcome::noVerb);
  EXPECT_EQ(block, Filled(0x11));
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(Transport, AnEntryThatCrashesEndsTheWaitAtOnce) {
  Tool({"entry", "--crash"});
  auto block = Filled(0x22);
  // The 1 ms wait on the process notices its end while the flag is still 0, hence taskEnded and
  // not timedOut.
  EXPECT_EQ(HandOverDriverConfig(kGetConfig, block.data(), block.size()), ConfigOutcome::taskEnded);
  EXPECT_EQ(block, Filled(0x22));
}

TEST_F(Transport, AnEntryThatNeverFinishesIsEndedAtTheLimitAndItsBlocksAreFreed) {
  Tool({"entry", "--hang"});
  SetConfigWaitLimitForTesting(std::chrono::milliseconds(300));
  auto before = wow32::LiveBlockCount();
  auto block = Filled(0x33);
  EXPECT_EQ(HandOverDriverConfig(kGetConfig, block.data(), block.size()), ConfigOutcome::timedOut);
  EXPECT_EQ(block, Filled(0x33));
  // Both blocks are released only after the task was terminated and its end waited for, so it
  // cannot write into freed memory.
  EXPECT_EQ(wow32::LiveBlockCount(), before);
}

// The end of the session while the entry hangs: the wait handles no
// messages, yet gives up at once (long before the limit), ends the task and
// reports nothing as handled. The signal may come before or during the wait.
TEST_F(Transport, TheEndOfTheSessionEndsTheWaitForAHungEntry) {
  Tool({"entry", "--hang"});
  // keepRunning lets the test process live on after the SIGTERM it sends itself below.
  user::InstallEndOfSession(user::AfterEndOfSession::keepRunning);
  auto before = wow32::LiveBlockCount();
  auto block = Filled(0x55);
  // raise returns only after the handler has run, so the first check for the session's end, after
  // one pause of at most 1 ms, stops the wait.
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(HandOverDriverConfig(kGetConfig, block.data(), block.size()), ConfigOutcome::sessionEnding);
  EXPECT_EQ(block, Filled(0x55));
  EXPECT_EQ(wow32::LiveBlockCount(), before);
  errno = 0;
  // Without any child left, waitpid gives -1 and ECHILD; a task still running would give 0, and an
  // uncollected one its process id.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "the entry's task was ended and collected";
  EXPECT_EQ(errno, ECHILD);
  // The end of the session itself follows through the queue, as it does in the program.
  MSG msg;
  while (!user::SessionEnded() && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  user::UninstallEndOfSession();
}

TEST_F(Transport, NoSixteenBitMemoryMeansNothingIsStarted) {
  auto before = wow32::LiveBlockCount();
  // When the second allocation fails the flag block is already held, so the block count checks
  // that it is given back.
  for (int failing : {1, 2}) {  // the flag block, then the data block
    wow32::testing::FailNthAllocation(failing);
    auto block = Filled(0x44);
    EXPECT_EQ(HandOverDriverConfig(kGetConfig, block.data(), block.size()), ConfigOutcome::noMemory) << failing;
    EXPECT_EQ(block, Filled(0x44));
    EXPECT_EQ(wow32::LiveBlockCount(), before) << failing;
  }
}

// A verb the driver cannot carry out (its stored configuration cannot be read
// or written) is a failure: seen when the task ends without its flag, long
// before the wait limit, with the caller's buffer as it was.
TEST_F(Transport, AVerbTheDriverCannotCarryOutFailsAtOnceAndKeepsTheBuffer) {
  const std::string hive = root_ + "/windows/SYSTEM.REG";
  std::string sound;
  {
    std::ifstream in(hive, std::ios::binary);
    sound.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(sound.empty());
  // The temporary stream closes at the end of the statement, so the next task reads a complete
  // file.
  auto write = [&](const std::string& text) { std::ofstream(hive, std::ios::binary | std::ios::trunc) << text; };
  // These verbs need the stored configuration: a damaged hive fails all three, while a read-only
  // one still lets getconfig read.
  const std::set<std::uint32_t> all = {kGetConfig, kSetConfig, kSetConfigOnTheFly};
  struct Store {
    const char* what;
    std::function<void()> spoil, mend;
    std::set<std::uint32_t> failing;
  } stores[] = {
      {"damaged", [&] { write(sound + "this is no registry line\n"); }, [&] { write(sound); }, all},
      {"read-only", [&] { chmod(hive.c_str(), 0444); }, [&] { chmod(hive.c_str(), 0644); },
       {kSetConfig, kSetConfigOnTheFly}},
  };
  const std::pair<std::uint32_t, std::size_t> requests[] = {
      {kGetStates, 20}, {kReconfigurable, 4}, {kGetConfig, 832}, {kSetConfig, 832}, {kSetConfigOnTheFly, 48}};
  auto before = wow32::LiveBlockCount();
  for (const Store& store : stores) {
    store.spoil();
    for (const auto& [code, size] : requests) {
      SCOPED_TRACE(std::string(store.what) + " " + ConfigVerb(code));
      // Both stores refuse the two set verbs, so the 0x5C filler never becomes a stored
      // configuration.
      std::vector<unsigned char> buffer(size, 0x5C);
      ConfigOutcome outcome = HandOverDriverConfig(code, buffer.data(), buffer.size());
      if (store.failing.count(code)) {
        EXPECT_EQ(outcome, ConfigOutcome::taskEnded) << ConfigOutcomeName(outcome);
        EXPECT_EQ(buffer, std::vector<unsigned char>(size, 0x5C));
        EXPECT_EQ(CallDriverConfig(code, buffer.data(), buffer.size()), 0);
      } else {
        EXPECT_EQ(outcome, ConfigOutcome::handled) << ConfigOutcomeName(outcome);
      }
    }
    // The read-only case needs an intact hive, so the damage is undone before the next store is
    // tried.
    store.mend();
  }
  // Ten hand-overs and a repeat of each of the five expected failures make 15, with two blocks
  // apiece, and none may remain.
  EXPECT_EQ(wow32::LiveBlockCount(), before);
}
