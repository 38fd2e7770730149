/*
 * Exercises the card state that several mappings and processes share through one file guarded by a
 * lock. Every access to the cards goes through the object Acquire returns, and the lock lasts as
 * long as that object, so the tests use scopes and temporaries to let go before the next Acquire.
 * Further tests cover a holder that dies, a file with foreign contents and the telling apart of
 * reused process ids.
 */
#include "card/shared_state.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "testsupport/machine.h"
#include "testsupport/process.h"

using namespace nuvrel::card;

TEST(SharedState, OneStatePerMachineSeenByEveryMappingAndPrivateToTheUser) {
  nuvrel::testsupport::Machine machine;
  SharedState& state = SharedState::ForMachine();
  // A second mapping of the same path, made in this process, stands in for another program.
  SharedState second(state.Path());
  {
    auto lock = state.Acquire();
    EXPECT_FALSE(lock.Recovered());
    lock->cards[2].digFormat = 0x88;
  }
  // The temporary lock ends with this statement, which leaves the state free for the next Acquire.
  EXPECT_EQ(second.Acquire()->cards[2].digFormat, 0x88u);
  struct stat st;
  ASSERT_EQ(stat(state.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A new machine starts with the hardware's defaults.
  EXPECT_EQ(second.Acquire()->cards[0].digFormat, kDigFormatConsumer);
}

TEST(SharedState, AProcessKilledWhileHoldingTheLockDoesNotStopTheOthers) {
  nuvrel::testsupport::Machine machine;
  SharedState& state = SharedState::ForMachine();
  {
    nuvrel::testsupport::Process holder(
        [&state] {
          auto lock = state.Acquire();
          lock->cards[1].cableRate = 96000;  // an update the holder finished before it died
          std::puts("x");
          // A pipe is normally fully buffered, so without the flush the parent would wait for a
          // line that never leaves the child. Its arrival proves that the lock is held and the
          // rate written.
          std::fflush(stdout);
          for (;;) pause();
          return 0;
        },
        nuvrel::testsupport::Process::Streams::kPipes);
    ASSERT_EQ(holder.ReadLine(std::chrono::seconds(30)), "x");
    holder.Kill();
  }

  auto lock = state.Acquire();
  // The next owner is told that the previous one died, yet still finds the finished update of
  // 96000.
  EXPECT_TRUE(lock.Recovered());
  EXPECT_EQ(lock->cards[1].cableRate, 96000u);
  lock->cards[1].cableRate = 48000;
}

TEST(SharedState, AFileOfAnotherBuildOrWithLooseModeIsRefusedNotUsed) {
  nuvrel::testsupport::Machine machine;
  std::string path = machine.Root() + "/foreign-state";
  {
    std::ofstream out(path);
    // The length matches the real state exactly, so size alone cannot be the reason for the
    // refusal.
    out << std::string(sizeof(SharedCard), 'Z');
  }
  chmod(path.c_str(), 0600);
  EXPECT_THROW(SharedState{path}, std::runtime_error);
  chmod(path.c_str(), 0644);
  EXPECT_THROW(SharedState{path}, std::runtime_error);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, std::string(sizeof(SharedCard), 'Z'));  // left as it was
}

TEST(SharedState, ProcessIdentityTellsEndedProcessesApart) {
  EXPECT_TRUE(ProcessAlive(getpid(), ProcessStartTime(getpid())));
  EXPECT_FALSE(ProcessAlive(getpid(), ProcessStartTime(getpid()) + 1));  // same pid, another start: reused
  nuvrel::testsupport::Process child([] { return 0; });
  // The start time is read before Wait, because once a child is reaped its pid may pass to another
  // process.
  std::uint64_t start = ProcessStartTime(child.Pid());
  child.Wait(std::chrono::seconds(30));
  EXPECT_FALSE(ProcessAlive(child.Pid(), start));
}
