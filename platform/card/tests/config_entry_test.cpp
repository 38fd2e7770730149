/*
 * Exercises DriverConfig, mostly in-process and towards the end through a separate rundll process.
 * A test allocates global blocks for data and flag, puts their addresses as hex into a command
 * tail, runs the verb and reads the blocks back; a non-zero flag is the sign of success. Stored
 * configuration passes through the registry file in the test machine's Windows directory, while
 * faults and device handles go through SharedState, where a child process sees them as well. Tests
 * that damage or lock the registry file restore it before they check what is stored.
 */
#include "card/config_entry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>

#include "card/config_block.h"
#include "card/config_store.h"
#include "card/installation.h"
#include "card/module.h"
#include "card/records.h"
#include "card/reg_key.h"
#include "card/shared_state.h"
#include "files/replace.h"
#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "winbase/bytes.h"
#include "winbase/trace.h"
#include "wow32/wow32.h"

using namespace nuvrel;
using namespace nuvrel::card;

namespace {

// Eight digits with leading zeros, as the tail needs them: the bad-tail test shows that seven are
// refused.
std::string Hex8(DWORD v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

class ConfigEntryTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(); }

  // Zeroed, so a flag block reads as unset until a verb writes it.
  DWORD Block(DWORD size) { return WOWGlobalAllocLock16(GMEM_ZEROINIT, size, nullptr); }
  std::vector<BYTE> Read(DWORD vp, std::size_t size) {
    std::vector<BYTE> b(size);
    EXPECT_TRUE(wow32::ReadBlock(vp, 0, b));
    return b;
  }
  DWORD Flag(DWORD vp) { return LoadLE32(Read(vp, 4).data()); }
  // Data 0x1234 and flag 0x10 with the verb getstates give: getstates $00001234 #00000010
  std::string Tail(const std::string& verb, DWORD data, DWORD flag) {
    return verb + " $" + Hex8(data) + " #" + Hex8(flag);
  }
  struct Outcome {
    int result = 0;
    bool flagSet = false;
    std::vector<BYTE> data;  // the block's bytes afterwards
  };
  // Runs a verb in-process on a fresh data block filled with `in`.
  Outcome Run(const std::string& verb, const std::vector<BYTE>& in) {
    DWORD data = Block(static_cast<DWORD>(in.size()));
    DWORD flag = Block(4);
    wow32::WriteBlock(data, 0, in);
    Outcome o;
    o.result = DriverConfig(Tail(verb, data, flag));
    // Both blocks are copied out before they are freed; a released address no longer names a
    // block.
    o.flagSet = Flag(flag) != 0;
    o.data = Read(data, in.size());
    WOWGlobalUnlockFree16(data);
    WOWGlobalUnlockFree16(flag);
    return o;
  }
  // Runs a verb that must succeed; the block's bytes afterwards.
  std::vector<BYTE> Call(const std::string& verb, const std::vector<BYTE>& in, int* result = nullptr) {
    // Checks the flag but not the result, which a caller gets through the pointer. A failed check
    // does not stop the test, so the returned bytes may be those of a failed verb.
    Outcome o = Run(verb, in);
    if (result) *result = o.result;
    EXPECT_TRUE(o.flagSet) << verb;
    return o.data;
  }
  // Starts the entry as Windows would: rundll, a process of its own.
  static std::unique_ptr<testsupport::Process> StartRundll(const std::string& tail, bool traceTransport = false) {
    testsupport::Environment env = testsupport::CurrentEnvironment();
    // Set in the copy handed to the child, so this process's own tracing stays as it is.
    if (traceTransport) env["NUVREL_DEBUG"] = "+transport";
    return std::make_unique<testsupport::Process>(testsupport::ProgramPath("rundll"),
                                                  std::vector<std::string>{"Nuvrel.DRV,DriverConfig " + tail}, env,
                                                  testsupport::Process::Streams::kPipes);
  }
  // Runs the entry to its end: its exit status (128 + signal when killed); its stderr comes through `*err`.
  static int Rundll(const std::string& tail, std::string* err = nullptr) {
    testsupport::Output o = StartRundll(tail)->Finish(std::chrono::seconds(60));
    if (err) *err = o.err;
    return o.status;
  }
  // The faults live in shared state, so a rundll process started later meets them. Old settings
  // are cleared first. An empty verb leaves the fault open to whichever verb runs, which the hang
  // test relies on.
  void SetFaults(EntryFault mode, std::uint32_t delay = 0, const char* verb = "") {
    auto lock = SharedState::ForMachine().Acquire();
    lock->faults = {};
    lock->faults.mode = mode;
    lock->faults.delayMs = delay;
    std::strncpy(lock->faults.verb, verb, sizeof lock->faults.verb - 1);
  }

  testsupport::Machine machine_;
};

std::vector<BYTE> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<BYTE> b(n);
  for (auto& x : b) x = static_cast<BYTE>(rng());
  return b;
}

}  // namespace

TEST_F(ConfigEntryTest, GetstatesAnswersTheStatesOfTheHardwareDescription) {
  HardwareDescription hw = DefaultHardware();
  hw.cards.push_back(CardDescription{0x2002, {}, -1, false, false, {}});
  SaveHardwareFile(hw);
  // Filled with 0xEE so that the zeros expected in the last two states must have been written by
  // the verb.
  auto b = Call("getstates", std::vector<BYTE>(20, 0xEE));
  EXPECT_EQ(StateBlock::Decode(b.data()).states, (std::array<std::int32_t, 5>{1, 1, 1, 0, 0}));
  // States given outright take the place of those worked out from the cards; -21 also checks that
  // the sign survives.
  hw.states = std::array<std::int32_t, 5>{-21, -21, 0, 0, 0};
  SaveHardwareFile(hw);
  b = Call("getstates", std::vector<BYTE>(20, 0));
  EXPECT_EQ(StateBlock::Decode(b.data()).states[1], -21);
}

TEST_F(ConfigEntryTest, SetconfigKeepsEveryByteAndGetconfigGivesItBack) {
  // Must run before setconfig, as it relies on nothing being stored.
  auto defaults = Call("getconfig", std::vector<BYTE>(832, 0));
  EXPECT_EQ(0, std::memcmp(defaults.data(), ConfigBlock::Defaults().Bytes().data(), 832)) << "nothing stored yet";
  auto mine = RandomBytes(832, 7);  // reserved fields included
  int rc = -1;
  Call("setconfig", mine, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Call("getconfig", std::vector<BYTE>(832, 0)), mine);
  EXPECT_TRUE(LoadDriverConfig().stored);
}

TEST_F(ConfigEntryTest, OnTheFlyValuesReachEveryCardAndNothingElse) {
  auto mine = RandomBytes(832, 9);
  Call("setconfig", mine);
  // Of the twelve 32-bit values only the last two are set: offset 40 is expected in Kerning and 44
  // in Preload. The ten zeros before them must leave no trace in the stored block.
  std::vector<BYTE> fly(48, 0);
  StoreLE32(fly.data() + 40, 3);
  StoreLE32(fly.data() + 44, 40);
  Call("setconfig_onthefly", fly);
  auto after = Call("getconfig", std::vector<BYTE>(832, 0));
  for (int card = 0; card < 4; ++card)
    for (std::size_t i = 0; i < CardConfig::kSize; ++i) {
      std::size_t at = card * CardConfig::kSize + i;
      // These 8 bytes hold the two changed values, checked further down; the card's other bytes
      // must equal what setconfig stored.
      if (i >= cfg::Kerning && i < cfg::Kerning + 8) continue;
      ASSERT_EQ(after[at], mine[at]) << "byte " << at;
    }
  ConfigBlock block = ConfigBlock::FromBytes(after.data());
  for (int card = 0; card < 4; ++card) {
    EXPECT_EQ(block.Card(card).Get(cfg::Kerning), 3);
    EXPECT_EQ(block.Card(card).Get(cfg::Preload), 40);
  }
}

TEST_F(ConfigEntryTest, ReconfigurableOnlyWhileNoApplicationHoldsADevice) {
  // Runs the verb afresh each time, so the answer reflects the shared state at that moment;
  // non-zero means yes.
  auto answer = [&] { return LoadLE32(Call("reconfigurable", std::vector<BYTE>(4, 0)).data()); };
  EXPECT_NE(answer(), 0u);
  {
    // Control handles of a manager do not count.
    auto lock = SharedState::ForMachine().Acquire();
    // The handle names this very process by pid and start time, so it has a live owner and still
    // must not count.
    lock->handles[0].pid = getpid();
    lock->handles[0].pidStart = ProcessStartTime(getpid());
  }
  EXPECT_NE(answer(), 0u);
  // The temporary lock is released at the end of the statement, before the verb runs.
  SharedState::ForMachine().Acquire()->cards[1].held[0][kAdat56] = 1;
  EXPECT_EQ(answer(), 0u);
  SharedState::ForMachine().Acquire()->cards[1].held[0][kAdat56] = 0;
  EXPECT_NE(answer(), 0u);
}

TEST_F(ConfigEntryTest, ABadTailTouchesNoDataSaysWhyAndLeavesTheFlagUnset) {
  DWORD data = Block(832);
  DWORD small = Block(16);
  DWORD flag = Block(4);
  // Allocated and released at once to get an address that no longer names a block.
  DWORD freed = Block(832);
  WOWGlobalUnlockFree16(freed);
  wow32::WriteBlock(data, 0, std::vector<BYTE>(832, 0xAB));
  wow32::WriteBlock(small, 0, std::vector<BYTE>(16, 0xCD));
  // In the entry with small + 8, just 8 of the block's 16 bytes remain, where getstates needs 20.
  const std::string tails[] = {
      "getsettings $" + Hex8(data) + " #" + Hex8(flag),          // unknown verb
      "getconfig $" + Hex8(data).substr(1) + " #" + Hex8(flag),  // seven digits
      "getconfig " + Hex8(data) + " #" + Hex8(flag),             // no marker
      "getconfig $12G45678 #" + Hex8(flag),                      // no hex digit
      "getconfig $" + Hex8(freed) + " #" + Hex8(flag),           // block released
      "getconfig $" + Hex8(small) + " #" + Hex8(flag),           // block too small
      "getstates $" + Hex8(small + 8) + " #" + Hex8(flag),       // runs past the block's end
      "getconfig $" + Hex8(data) + " #" + Hex8(freed),           // flag block missing
      "getconfig $" + Hex8(data),                                // flag part missing
      "getconfig $" + Hex8(data) + " #" + Hex8(flag) + " extra",
      "",
  };
  for (const auto& tail : tails) {
    testing::internal::CaptureStderr();
    int rc = DriverConfig(tail);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, 0) << tail;
    EXPECT_NE(err.find("DriverConfig"), std::string::npos) << tail;
    // The flag must stay 0 even for tails that name its block correctly, since a caller takes any
    // other value as success.
    EXPECT_EQ(Flag(flag), 0u) << tail;
    EXPECT_EQ(Read(data, 832), std::vector<BYTE>(832, 0xAB)) << tail;
    EXPECT_EQ(Read(small, 16), std::vector<BYTE>(16, 0xCD)) << tail;
  }
}

// Every verb against a registry that cannot be read and one that cannot be
// written: a verb that needs the store then fails without its flag, touches no
// data and changes nothing stored; the others are carried out.
TEST_F(ConfigEntryTest, AVerbThatCannotUseTheStoredConfigurationFailsWithoutItsFlag) {
  const auto mine = RandomBytes(832, 5);
  // Stored while the registry is intact; after each spoiled state this same block must come back.
  Call("setconfig", mine);
  const std::string hive = machine_.WinDir() + "/SYSTEM.REG";
  std::string sound;
  ASSERT_EQ(files::ReadWholeFile(hive, sound), static_cast<DWORD>(ERROR_SUCCESS));
  // The stream is a temporary, closed at the end of the statement, so the whole text is in the
  // file before a verb runs.
  auto write = [&](const std::string& text) {
    std::ofstream(hive, std::ios::binary | std::ios::trunc) << text;
  };
  // The verbs expected to fail when the store cannot be read, then those that fail when it can
  // only be read. getstates and reconfigurable are in neither set and must succeed throughout.
  const std::set<std::string> all = {"getconfig", "setconfig", "setconfig_onthefly"};
  const std::set<std::string> writers = {"setconfig", "setconfig_onthefly"};
  // Pairs the step that spoils the registry with the one that undoes it; mend must run before the
  // next entry, which starts from an intact file.
  struct Store {
    const char* what;
    std::function<void()> spoil, mend;
    std::set<std::string> failing;
  } stores[] = {
      {"damaged", [&] { write(sound + "this is no registry line\n"); }, [&] { write(sound); }, all},
      {"a folder", [&] { ASSERT_EQ(rename(hive.c_str(), (hive + ".kept").c_str()), 0); mkdir(hive.c_str(), 0755); },
       [&] { rmdir(hive.c_str()); ASSERT_EQ(rename((hive + ".kept").c_str(), hive.c_str()), 0); }, all},
      {"read-only", [&] { chmod(hive.c_str(), 0444); }, [&] { chmod(hive.c_str(), 0644); }, writers},
  };
  // No input is all zeros, so zeroing or answering into the block in spite of a failure would
  // show.
  const std::pair<std::string, std::vector<BYTE>> requests[] = {
      {"getstates", std::vector<BYTE>(20, 0xEE)},      {"reconfigurable", std::vector<BYTE>(4, 0xEE)},
      {"getconfig", std::vector<BYTE>(832, 0xEE)},     {"setconfig", RandomBytes(832, 6)},
      {"setconfig_onthefly", std::vector<BYTE>(48, 3)},
  };
  for (const Store& store : stores) {
    store.spoil();
    for (const auto& [verb, in] : requests) {
      SCOPED_TRACE(std::string(store.what) + " " + verb);
      testing::internal::CaptureStderr();
      Outcome o = Run(verb, in);
      std::string err = testing::internal::GetCapturedStderr();
      if (store.failing.count(verb)) {
        EXPECT_NE(o.result, 0);
        EXPECT_FALSE(o.flagSet);
        EXPECT_EQ(o.data, in);
        EXPECT_NE(err.find("DriverConfig " + verb + ": "), std::string::npos) << err;
      } else {
        EXPECT_EQ(o.result, 0) << err;
        EXPECT_TRUE(o.flagSet);
      }
    }
    store.mend();
    // Shows that the failed setconfig, which carried other bytes, left nothing behind.
    EXPECT_EQ(Call("getconfig", std::vector<BYTE>(832, 0)), mine) << store.what;
  }

  // A damaged stored value that cannot be saved aside is left as it is.
  const std::string text = "not a configuration";
  {
    RegKey key;
    ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, kConfigKey, KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key.get(), kConfigValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
  }
  // Made read-only after the damaged value is in place. getconfig would first have to save that
  // value, cannot, and so must fail instead of answering with defaults.
  chmod(hive.c_str(), 0444);
  testing::internal::CaptureStderr();
  Outcome o = Run("getconfig", std::vector<BYTE>(832, 0xEE));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(o.flagSet);
  EXPECT_EQ(o.data, std::vector<BYTE>(832, 0xEE));
  EXPECT_NE(err.find("could not be saved aside"), std::string::npos) << err;
  chmod(hive.c_str(), 0644);
  EXPECT_TRUE(DamagedConfigCopies().empty());
}

// Nothing stored and a registry that cannot be written: reading still answers
// with the defaults and writes nothing.
TEST_F(ConfigEntryTest, GetconfigNeedsNoWritableRegistry) {
  const std::string hive = machine_.WinDir() + "/SYSTEM.REG";
  std::string before, after;
  ASSERT_EQ(files::ReadWholeFile(hive, before), static_cast<DWORD>(ERROR_SUCCESS));
  chmod(hive.c_str(), 0444);
  auto b = Call("getconfig", std::vector<BYTE>(832, 0));
  chmod(hive.c_str(), 0644);
  EXPECT_EQ(0, std::memcmp(b.data(), ConfigBlock::Defaults().Bytes().data(), 832));
  ASSERT_EQ(files::ReadWholeFile(hive, after), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(after, before);
}

TEST_F(ConfigEntryTest, ADamagedStoredConfigurationIsSavedAsideBeforeDefaultsReplaceIt) {
  const std::string damagedText = "not a configuration";
  {
    RegKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, kConfigKey), ERROR_SUCCESS);
    RegSetValueExA(key.get(), kConfigValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(damagedText.c_str()),
                   static_cast<DWORD>(damagedText.size() + 1));
  }
  testing::internal::CaptureStderr();
  // Here the registry is writable and the copy can be made, so the verb succeeds with defaults and
  // only warns.
  auto b = Call("getconfig", std::vector<BYTE>(832, 0));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(0, std::memcmp(b.data(), ConfigBlock::Defaults().Bytes().data(), 832));
  EXPECT_NE(err.find("damaged"), std::string::npos) << err;

  RegKey key;
  ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, kConfigKey), ERROR_SUCCESS);
  char buf[64] = {};
  DWORD type = 0, size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(key.get(), kDamagedConfigValue, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::string(buf), damagedText);

  // A second damage does not overwrite the first copy.
  std::vector<BYTE> shortBlock(100, 1);
  RegSetValueExA(key.get(), kConfigValue, 0, REG_BINARY, shortBlock.data(), 100);
  // Loading has an effect: it saves the value under the name with 2 appended, as the first is
  // taken, and stores defaults in its place, so the last load below finds no damage.
  StoredConfig again = LoadDriverConfig();
  EXPECT_EQ(again.savedAs, std::string(kDamagedConfigValue) + "2");
  EXPECT_EQ(again.damage, "100 bytes instead of 832");
  EXPECT_EQ(DamagedConfigCopies().size(), 2u);
  EXPECT_FALSE(LoadDriverConfig().damage.size()) << "the defaults now stored are sound";
}

TEST_F(ConfigEntryTest, EachVerbIsTracedWithResultAndDuration) {
  // The variable takes effect at Reconfigure(), which is why each change to it is followed by that
  // call.
  setenv("NUVREL_DEBUG", "+transport", 1);
  trace::Reconfigure();
  std::vector<std::string> lines;
  trace::SetSinkForTesting([&](const std::string& l) { lines.push_back(l); });
  Call("reconfigurable", std::vector<BYTE>(4, 0));
  testing::internal::CaptureStderr();
  DriverConfig("nonsense $00000000 #00000000");
  testing::internal::GetCapturedStderr();
  // The sink refers to the local vector, so it is taken out before that goes out of scope.
  trace::SetSinkForTesting(nullptr);
  unsetenv("NUVREL_DEBUG");
  trace::Reconfigure();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("DriverConfig verb=reconfigurable result=ok duration_ms="), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("result=\"unknown verb"), std::string::npos) << lines[1];
}

TEST_F(ConfigEntryTest, RundllRunsEveryVerbInAProcessOfItsOwn) {
  DWORD data = Block(832);
  DWORD flag = Block(4);
  auto mine = RandomBytes(832, 11);
  // Written here and read by the child: the blocks are shared between processes, and so are the
  // answers read back below.
  wow32::WriteBlock(data, 0, mine);
  EXPECT_EQ(Rundll(Tail("setconfig", data, flag)), 0);
  EXPECT_NE(Flag(flag), 0u);

  // A new process reads what the last one stored.
  DWORD data2 = Block(832);
  DWORD flag2 = Block(4);
  EXPECT_EQ(Rundll(Tail("getconfig", data2, flag2)), 0);
  EXPECT_NE(Flag(flag2), 0u);
  EXPECT_EQ(Read(data2, 832), mine);

  DWORD states = Block(20);
  DWORD flag3 = Block(4);
  EXPECT_EQ(Rundll(Tail("getstates", states, flag3)), 0);
  EXPECT_EQ(StateBlock::Decode(Read(states, 20).data()).states[0], 1);

  DWORD answer = Block(4), flag5 = Block(4);
  EXPECT_EQ(Rundll(Tail("reconfigurable", answer, flag5)), 0);
  EXPECT_NE(LoadLE32(Read(answer, 4).data()), 0u);

  std::vector<BYTE> fly(48, 0);
  StoreLE32(fly.data() + 40, 2);
  StoreLE32(fly.data() + 44, 7);
  DWORD gsif = Block(48), flag6 = Block(4);
  wow32::WriteBlock(gsif, 0, fly);
  EXPECT_EQ(Rundll(Tail("setconfig_onthefly", gsif, flag6)), 0);
  EXPECT_NE(Flag(flag6), 0u);
  // Read in this process from what the child stored; the last card shows that the value went
  // further than the first.
  EXPECT_EQ(LoadDriverConfig().block.Card(3).Get(cfg::Preload), 7);

  std::string err;
  DWORD flag4 = Block(4);
  // The 20-byte states block doubles as one too small for getconfig; its first state is checked
  // afterwards to be unchanged.
  EXPECT_NE(Rundll(Tail("getconfig", states, flag4), &err), 0);  // 20 bytes are too few
  EXPECT_NE(err.find("no block of 832 bytes"), std::string::npos) << err;
  EXPECT_EQ(Flag(flag4), 0u);
  EXPECT_EQ(StateBlock::Decode(Read(states, 20).data()).states[0], 1);
}

TEST_F(ConfigEntryTest, CrashFaultEndsTheTaskWithoutTheFlag) {
  SetFaults(EntryFault::crash, 0, "getconfig");
  DWORD data = Block(832), flag = Block(4);
  std::string err;
  // An aborted child gives 128 + 6 = 134; the crash must come before data or flag is written.
  EXPECT_EQ(Rundll(Tail("getconfig", data, flag), &err), 128 + SIGABRT);
  EXPECT_EQ(Flag(flag), 0u);
  EXPECT_EQ(Read(data, 832), std::vector<BYTE>(832, 0));
  // The fault is limited to its verb.
  DWORD states = Block(20), flag2 = Block(4);
  EXPECT_EQ(Rundll(Tail("getstates", states, flag2)), 0);
  EXPECT_NE(Flag(flag2), 0u);
}

TEST_F(ConfigEntryTest, HangFaultNeverSetsTheFlag) {
  SetFaults(EntryFault::hang);
  DWORD data = Block(4), flag = Block(4);
  // Transport tracing is switched on because the wait below looks for the hang line on the child's
  // stderr.
  auto task = StartRundll(Tail("reconfigurable", data, flag), true);
  // The task says it hangs just before it stops for good.
  ASSERT_TRUE(task->WaitForLine("result=hang", std::chrono::seconds(60), testsupport::Process::Stream::kErr))
      << "the task ended";
  EXPECT_TRUE(task->Running()) << "still running";
  EXPECT_EQ(Flag(flag), 0u);
  // The hung task does not end by itself. The flag is read once more because the kill must not set
  // it either.
  task->Kill();
  EXPECT_EQ(Flag(flag), 0u);
}
