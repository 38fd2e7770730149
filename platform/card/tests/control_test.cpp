/*
 * Drives CardControl over a described two-card machine and checks what its messages answer, refuse
 * and change. The tests open handles, write simulated conditions such as signals, cables and held
 * devices straight into the SharedState that CardControl works on, send messages, and read the
 * answers back from 16-bit memory blocks. Time stands still unless a test moves the manual clock,
 * so peak values do not depend on how fast a test runs. The state is shared between processes and
 * guarded by one lock, which a test has to release before it calls CardControl again. Two tests
 * start a child process to check handle ownership and the bounded wait for that lock.
 */
#include "card/control.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>

#include "card/audiofile.h"
#include "card/records.h"
#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "winbase/bytes.h"
#include "winbase/waits.h"
#include "wow32/wow32.h"

using namespace nuvrel;
using namespace nuvrel::card;

namespace {

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two cards let a test show that a change on one leaves the other alone.
    hw_.cards = {CardDescription{}, CardDescription{}};
    hw_.cards[0].devNode = DefaultDevNode(0);
    // Differs from the default numbering, so the device node test can tell a described value from
    // a computed one.
    hw_.cards[1].devNode = 0xABCD0001;
    control_ = std::make_unique<CardControl>(SharedState::ForMachine(), SystemBlockMemory(), hw_);
    // A whole multiple of the 1000 ms period used by the patterns, so a pattern starts its cycle
    // here and has its top at 10500.
    SetClock(10000);
  }

  // Uses EXPECT because ASSERT needs a function returning void. A failed open is therefore
  // reported, but the test goes on with whatever is in id.
  HandleId Open(Direction dir, int card, int kind) {
    HandleId id;
    EXPECT_EQ(control_->Open(dir, card, kind, &id), MMSYSERR_NOERROR);
    return id;
  }
  // Returns the 16-bit address of a zero-filled block, the form in which get-messages take their
  // destination. Because of the zero fill, a word that still reads 0 after a refusal shows that
  // nothing was written.
  DWORD Block(DWORD size) {
    DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, size, nullptr);
    EXPECT_NE(vp, 0u);
    return vp;
  }
  // Takes the first byte as the lowest: a block holding 1, 2, 3, 4 reads as 0x04030201.
  DWORD Word(DWORD vp) {
    BYTE b[4] = {};
    EXPECT_TRUE(wow32::ReadBlock(vp, 0, b));
    return LoadLE32(b);
  }
  // Reading changes what is measured: the next read covers only the time after this one. A test
  // must not add a call just to look at the value.
  PeakPair Peak(HandleId h, UINT msg) {
    DWORD vp = Block(8);
    EXPECT_EQ(control_->Message(h, msg, vp), MMSYSERR_NOERROR);
    BYTE b[8];
    EXPECT_TRUE(wow32::ReadBlock(vp, 0, b));
    WOWGlobalUnlockFree16(vp);
    return PeakPair::Decode(b);
  }
  // Answer of a get-message as a 32-bit word.
  DWORD Get(HandleId h, UINT msg) {
    DWORD vp = Block(4);
    EXPECT_EQ(control_->Message(h, msg, vp), MMSYSERR_NOERROR);
    DWORD v = Word(vp);
    WOWGlobalUnlockFree16(vp);
    return v;
  }
  void SetClock(std::int64_t ms) {
    // The guard is released when this function returns, before the test sends its next message,
    // which needs the same lock.
    auto lock = SharedState::ForMachine().Acquire();
    lock->manualClock = 1;
    lock->clockMs = ms;
  }
  // The peak of one whole second from now: every pattern of these tests repeats within it.
  PeakPair PeakOfNextSecond(HandleId h, UINT msg) {
    // This first read is thrown away. It ends the interval that was running, so the second read
    // covers exactly the 1000 ms in between and not a signal, route or volume set up earlier.
    Peak(h, msg);
    SetClock(Clock() + 1000);
    return Peak(h, msg);
  }
  // The guard is a temporary that is gone once the value is returned. SetClock(Clock() + 1000)
  // therefore takes the lock twice in turn and never while still holding it.
  std::int64_t Clock() { return SharedState::ForMachine().Acquire()->clockMs; }
  template <typename F>
  void Change(F f) {
    // f runs under the lock, so it should touch only the state it is given. Calls to control_,
    // Clock or SetClock belong outside, since they acquire the same state.
    auto lock = SharedState::ForMachine().Acquire();
    f(*lock);
  }

  // Members are destroyed in reverse order, so declaring machine_ first makes it outlive control_,
  // which works on that machine's state.
  nuvrel::testsupport::Machine machine_;
  HardwareDescription hw_;
  std::unique_ptr<CardControl> control_;
};

// Builds a signal that climbs to level in the middle of its period and falls again. With period
// 1000 and a clock starting at 10000, the tops lie at 10500, 11500 and so on. The level has to fit
// 16 unsigned bits.
SignalSpec Pattern(int level, int period) {
  SignalSpec s{};
  s.kind = SignalKind::pattern;
  s.level = static_cast<std::uint16_t>(level);
  s.periodMs = static_cast<std::uint32_t>(period);
  return s;
}

}  // namespace

TEST_F(ControlTest, GetMessagesAnswerHowTheHardwareComesUp) {
  struct Case {
    Direction dir;
    int card, kind;
    UINT msg;
    // A source word holds, from the lowest byte up, the source, the left ADAT channel, the right
    // ADAT channel and the analog input count, with channels counted from 0. 0x00010000 is thus
    // source 0 with channels 0 and 1. An input setup word holds connector, monitoring output and
    // monitoring time in the same way, so 0x00000101 is connector 1, monitored on output 1, at
    // time 0.
    DWORD expected;
  } cases[] = {
      {Direction::out, 0, kAnalog, WODM_GETVOLUME, 0xFFFFFFFF},
      {Direction::out, 0, kAnalog, WODM_GETMUTE, 0},
      {Direction::out, 0, kAnalog, WODM_GETSOURCE, 0x00010000},  // the program; ADAT channels 1 and 2
      {Direction::out, 1, kDigital, WODM_GETSOURCE, 0x00010000},
      {Direction::out, 0, kDigital, WODM_GETDIGFORMAT, kDigFormatConsumer},
      {Direction::out, 0, kAnalog, WODM_GETDEVNODE, DefaultDevNode(0)},
      {Direction::out, 1, kAnalog, WODM_GETDEVNODE, 0xABCD0001},
      {Direction::in, 0, kAnalog, WIDM_GETINPUTSETUP, 0x00000100},   // monitored on the analog output, never
      {Direction::in, 1, kDigital, WIDM_GETINPUTSETUP, 0x00000101},  // optical connector
      {Direction::in, 0, kDigital, WIDM_GETINPUTRATE, 44100},
  };
  for (const auto& c : cases) {
    HandleId h = Open(c.dir, c.card, c.kind);
    EXPECT_EQ(Get(h, c.msg), c.expected) << "message 0x" << std::hex << c.msg << " card " << c.card;
    control_->Close(h);
  }
}

// Two handles on card 1 show that a setting belongs to the device and not to the handle that sent
// it; the one on card 0 shows that it stays on its card. The values differ from byte to byte where
// possible, so swapped halves would be noticed: 0x00050302 is source 2 with channels 3 and 5. Its
// top byte is 0 because the driver fills in the count there, and nothing uses the analog input in
// this test.
TEST_F(ControlTest, SetMessagesAreReadBackWholeAndStayWithTheirCard) {
  struct Case {
    Direction dir;
    int kind;
    UINT set, get;
    DWORD value;
  } cases[] = {
      {Direction::out, kAnalog, WODM_SETVOLUME, WODM_GETVOLUME, 0x1234ABCD},
      {Direction::out, kAnalog, WODM_SETMUTE, WODM_GETMUTE, 0xFFFF0000},
      {Direction::out, kAnalog, WODM_SETSOURCE, WODM_GETSOURCE, 0x00050302},
      {Direction::out, kDigital, WODM_SETDIGFORMAT, WODM_GETDIGFORMAT, 0x88},
      {Direction::in, kAnalog, WIDM_SETINPUTSETUP, WIDM_GETINPUTSETUP, 0x7F020100},  // reserved byte kept
      {Direction::in, kDigital, WIDM_SETINPUTSETUP, WIDM_GETINPUTSETUP, 0x00010202},
  };
  for (const auto& c : cases) {
    HandleId first = Open(c.dir, 1, c.kind);
    HandleId second = Open(c.dir, 1, c.kind);
    HandleId other = Open(c.dir, 0, c.kind);
    // Read before the set-message, so the later comparison does not depend on a particular
    // default.
    DWORD before = Get(other, c.get);
    EXPECT_EQ(control_->Message(first, c.set, c.value), MMSYSERR_NOERROR);
    EXPECT_EQ(Get(second, c.get), c.value) << std::hex << c.set;  // every handle of the device sees it
    EXPECT_EQ(Get(other, c.get), before) << std::hex << c.set;
    for (HandleId h : {first, second, other}) control_->Close(h);
  }
}

TEST_F(ControlTest, AnswersGoOnlyIntoALiveBlockLargeEnough) {
  HandleId out = Open(Direction::out, 0, kAnalog);
  HandleId in = Open(Direction::in, 0, kAdat12);
  // With measuring on, the peak request further down has a real answer to deliver, and only the
  // size of the block stands in its way.
  control_->Message(in, WIDM_STARTPEAK, 0);
  DWORD small = Block(2);
  DWORD freed = Block(4);
  ASSERT_EQ(WOWGlobalUnlockFree16(freed), 0);
  DWORD four = Block(4);
  wow32::WriteBlock(small, 0, std::array<BYTE, 2>{0x5A, 0x5A});
  wow32::WriteBlock(four, 0, std::array<BYTE, 4>{1, 2, 3, 4});
  // In order: null, an address no block was given, a block already freed, a block of 2 bytes for a
  // 4-byte answer, and an address inside a good block with only 4 - 2 = 2 bytes left after it. The
  // last one shows that the room is counted from the address and not from the start of the block.
  const DWORD bad[] = {0, 0x12345678, freed, small, four + 2};
  for (DWORD vp : bad) {
    EXPECT_EQ(control_->Message(out, WODM_GETVOLUME, vp), MMSYSERR_INVALPARAM) << std::hex << vp;
    EXPECT_EQ(control_->Message(out, WODM_GETSOURCE, vp), MMSYSERR_INVALPARAM) << std::hex << vp;
  }
  EXPECT_EQ(control_->Message(in, WIDM_GETPEAK, four), MMSYSERR_INVALPARAM);  // a PeakPair needs 8 bytes
  // A refused answer must not be written in part either, so both live blocks still hold their fill
  // bytes.
  std::array<BYTE, 2> s{};
  wow32::ReadBlock(small, 0, s);
  EXPECT_EQ(s, (std::array<BYTE, 2>{0x5A, 0x5A}));
  EXPECT_EQ(Word(four), 0x04030201u);
}

// Keeps two refusals apart: a live handle whose device lacks the message gets
// MMSYSERR_NOTSUPPORTED, while a closed handle gets MMSYSERR_INVALHANDLE even for a message its
// device has.
TEST_F(ControlTest, MessagesADeviceDoesNotHaveAndClosedHandlesAreRefused) {
  HandleId analogOut = Open(Direction::out, 0, kAnalog);
  HandleId adatOut = Open(Direction::out, 0, kAdat34);
  HandleId analogIn = Open(Direction::in, 0, kAnalog);
  DWORD vp = Block(4);
  EXPECT_EQ(control_->Message(analogOut, WODM_GETDIGFORMAT, vp), MMSYSERR_NOTSUPPORTED);
  EXPECT_EQ(control_->Message(adatOut, WODM_GETSOURCE, vp), MMSYSERR_NOTSUPPORTED);
  // A set-message carries its value in the parameter itself, so 0x02 is a source here and not an
  // address.
  EXPECT_EQ(control_->Message(adatOut, WODM_SETSOURCE, 0x02), MMSYSERR_NOTSUPPORTED);
  EXPECT_EQ(control_->Message(analogIn, WIDM_GETINPUTRATE, vp), MMSYSERR_NOTSUPPORTED);
  EXPECT_EQ(control_->Message(analogIn, WODM_GETPEAK, vp), MMSYSERR_NOTSUPPORTED);  // an output message
  EXPECT_EQ(control_->Message(analogOut, 0x4FFF, vp), MMSYSERR_NOTSUPPORTED);
  // The one zero-filled block was offered to the refused get-messages above; still being 0 proves
  // that none of them wrote to it.
  EXPECT_EQ(Word(vp), 0u);
  EXPECT_EQ(control_->Close(analogOut), MMSYSERR_NOERROR);
  EXPECT_EQ(control_->Message(analogOut, WODM_GETVOLUME, vp), MMSYSERR_INVALHANDLE);
  // A second close is an error and is not silently accepted.
  EXPECT_EQ(control_->Close(analogOut), MMSYSERR_INVALHANDLE);
}

// In the numbers below, the first measuring handle of the analog input is free and further ones
// count, as does an application holding the input. Three meters give 2, an application makes it 3,
// and one remaining meter with the application gives 1.
TEST_F(ControlTest, AnalogInCountCountsARecordingApplicationAndAnOutputsSourceMeter) {
  HandleId out0 = Open(Direction::out, 0, kAnalog);
  HandleId dig1 = Open(Direction::out, 1, kDigital);
  // Asks through an output handle, so the card of that handle decides whose analog input is
  // counted.
  auto count = [&](HandleId h) { return OutputSource::FromValue(Get(h, WODM_GETSOURCE)).analogInCount; };
  // Control handles that measure nothing, and an input window's single meter, are no use of the input.
  HandleId inputMeter = Open(Direction::in, 0, kAnalog);
  // The handle is dropped on purpose: it stays open without measuring, which alone must not count.
  Open(Direction::in, 0, kAnalog);
  EXPECT_EQ(control_->Message(inputMeter, WIDM_STARTPEAK, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(count(out0), 0);
  // An output window metering the analog input as its source: both channels' handles.
  HandleId left = Open(Direction::in, 0, kAnalog);
  HandleId right = Open(Direction::in, 0, kAnalog);
  control_->Message(left, WIDM_STARTPEAK, 0);
  control_->Message(right, WIDM_STARTPEAK, 0);
  HandleId digitalMeter = Open(Direction::in, 0, kDigital);  // another input: not counted
  control_->Message(digitalMeter, WIDM_STARTPEAK, 0);
  EXPECT_EQ(count(out0), 2);
  EXPECT_EQ(count(dig1), 0) << "another card";
  // Index 0 of held is the input direction. Writing the entry directly takes the place of an
  // application that opened the device.
  Change([](SharedCard& s) { s.cards[0].held[0][kAnalog] = 1; });
  EXPECT_EQ(count(out0), 3) << "an application records from the input";
  // One meter ends by a stop-message and the other by closing its handle; both ways have to lower
  // the count.
  control_->Message(right, WIDM_STOPPEAK, 0);
  control_->Close(left);
  EXPECT_EQ(count(out0), 1) << "the source meter stopped; the input window's meter alone is no use";
  Change([](SharedCard& s) { s.cards[0].held[0][kAnalog] = 0; });
  EXPECT_EQ(count(out0), 0);
  // The count is the driver's: a set-message cannot change it.
  EXPECT_EQ(control_->Message(out0, WODM_SETSOURCE, 0x09010000), MMSYSERR_NOERROR);
  EXPECT_EQ(count(out0), 0);
}

TEST_F(ControlTest, HandlesBelongToTheirProcessAndGoWhenItEnds) {
  HandleId mine = Open(Direction::out, 0, kAnalog);
  // The child starts after mine was opened, so it knows a handle value that is valid in the parent
  // and can try to use it.
  nuvrel::testsupport::Process child(
      [&] {
        HandleId id;
        // Three measuring handles, of which the first is free, so the parent should see a count of
        // 2.
        for (int i = 0; i < 3; ++i) {
          if (control_->Open(Direction::in, 0, kAnalog, &id) != MMSYSERR_NOERROR) return 3;
          if (control_->Message(id, WIDM_STARTPEAK, 0) != MMSYSERR_NOERROR) return 3;
        }
        // The parent's handle is not this process's.
        std::puts(control_->Message(mine, WODM_SETVOLUME, 0) == MMSYSERR_INVALHANDLE ? "y" : "n");
        // Output to a pipe is buffered. Without the flush the verdict would stay in the child,
        // which then waits for input while the parent waits for the line.
        std::fflush(stdout);
        char c;
        // Keeps the child alive with its handles open until the parent has read the count and
        // sends one byte.
        if (read(STDIN_FILENO, &c, 1) != 1) return 5;
        return 0;  // ends without closing its handles
      },
      nuvrel::testsupport::Process::Streams::kPipesWithInput);
  auto verdict = child.ReadLine(std::chrono::seconds(30));
  // Stops the test when no line came, for instance because the child returned 3, since the next
  // line reads the value.
  ASSERT_TRUE(verdict);
  EXPECT_EQ(*verdict, "y");
  EXPECT_EQ(OutputSource::FromValue(Get(mine, WODM_GETSOURCE)).analogInCount, 2) << "the child's source meter";
  ASSERT_TRUE(child.Write("x"));
  // The child has to be gone before the count is read again, because it is the end of the process
  // that releases its handles.
  child.Wait(std::chrono::seconds(30));
  EXPECT_EQ(OutputSource::FromValue(Get(mine, WODM_GETSOURCE)).analogInCount, 0);
  EXPECT_EQ(Get(mine, WODM_GETVOLUME), 0xFFFFFFFFu);  // the child's attempt changed nothing
}

// A requested source is judged against the source of the other output and the devices that
// applications hold. While the digital output plays source 2, for example, the analog output is
// refused source 1 but may take source 2 itself.
TEST_F(ControlTest, RoutesFollowTheCardsExclusionRules) {
  struct Case {
    const char* what;
    // Source numbers: 0 the program, 1 the other output, 2 the analog input, 3 the digital input,
    // 4 the ADAT input.
    int analog, digital;          // current sources of the analog and digital output
    std::vector<DeviceRef> held;  // devices applications hold
    // Kept apart from held because metering the analog input does not block a route, while an
    // application recording from it does.
    int analogInMeters;           // control handles measuring the analog input
    int output;                   // 0 analog, 1 digital
    int wanted;
    bool accepted;
  } cases[] = {
      {"program to analog input", 0, 0, {}, 0, 0, 2, true},
      {"ADAT monitoring on a free card", 0, 0, {}, 0, 0, 4, true},
      {"digital input on a free card", 0, 0, {}, 0, 0, 3, true},
      {"digital output while it plays the analog input", 0, 2, {}, 0, 0, 1, false},
      {"ADAT while the digital output plays the analog input", 0, 2, {}, 0, 0, 4, false},
      {"analog input stays possible then", 0, 2, {}, 0, 0, 2, true},
      {"ADAT while an application records analog", 0, 0, {{Direction::in, kAnalog}}, 0, 0, 4, false},
      {"digital input while an application records analog", 0, 0, {{Direction::in, kAnalog}}, 0, 0, 3, false},
      {"digital output while an application records analog", 0, 0, {{Direction::in, kAnalog}}, 0, 0, 1, false},
      {"program while an application records analog", 2, 0, {{Direction::in, kAnalog}}, 0, 0, 0, true},
      {"ADAT while the analog input is metered", 2, 0, {}, 2, 0, 4, true},
      {"digital input while the analog input is metered", 0, 0, {}, 1, 0, 3, true},
      {"ADAT while an application plays on the analog output", 0, 0, {{Direction::out, kAnalog}}, 0, 0, 4, false},
      {"ADAT while an application records digital", 0, 0, {{Direction::in, kDigital}}, 0, 0, 4, false},
      {"ADAT while the digital output plays the digital input", 0, 3, {}, 0, 0, 4, false},
      {"digital input while an application uses ADAT", 0, 0, {{Direction::out, kAdat56}}, 0, 0, 3, false},
      {"digital output while an application records ADAT", 0, 0, {{Direction::in, kAdat12}}, 0, 0, 1, false},
      {"analog input while an application uses ADAT", 0, 0, {{Direction::in, kAdat12}}, 0, 0, 2, true},
      {"digital: analog input while analog plays ADAT", 4, 0, {}, 0, 1, 2, false},
      {"digital: analog input while analog plays the digital output", 1, 0, {}, 0, 1, 2, false},
      {"digital: analog input while analog plays the analog input", 2, 0, {}, 0, 1, 2, true},
      {"digital: digital input while analog plays ADAT", 4, 0, {}, 0, 1, 3, false},
      {"digital: analog output while analog plays ADAT", 4, 0, {}, 0, 1, 1, true},
      {"digital: digital input while an application uses ADAT", 0, 0, {{Direction::in, kAdat78}}, 0, 1, 3, false},
      {"no such source on the analog output", 0, 0, {}, 0, 0, 5, false},
      {"no such source on the digital output", 0, 0, {}, 0, 1, 4, false},
  };
  for (const auto& c : cases) {
    Change([&](SharedCard& s) {
      // The reset comes first, so a case starts from a fresh card and its own sources and holds
      // are then written over that. Doing it under one lock shows no half-prepared state to
      // others.
      ResetCardRuntime(s.cards[0], 0);
      s.cards[0].outputSource[0][0] = static_cast<std::uint8_t>(c.analog);
      // The first index picks the output, 0 analog and 1 digital; element 0 of the entry is its
      // source.
      s.cards[0].outputSource[1][0] = static_cast<std::uint8_t>(c.digital);
      for (const auto& [dir, kind] : c.held) s.cards[0].held[static_cast<int>(dir)][kind] = 1;
    });
    std::vector<HandleId> inputs;
    for (int i = 0; i < c.analogInMeters; ++i) {
      inputs.push_back(Open(Direction::in, 0, kAnalog));
      control_->Message(inputs.back(), WIDM_STARTPEAK, 0);
    }
    HandleId h = Open(Direction::out, 0, c.output == 0 ? kAnalog : kDigital);
    OutputSource before = OutputSource::FromValue(Get(h, WODM_GETSOURCE));
    // Copies the current word and replaces only the source, so the channels stay valid and a
    // refusal can only come from the route.
    OutputSource wanted = before;
    wanted.source = static_cast<std::uint8_t>(c.wanted);
    DWORD result = control_->Message(h, WODM_SETSOURCE, wanted.Value());
    OutputSource after = OutputSource::FromValue(Get(h, WODM_GETSOURCE));
    if (c.accepted) {
      EXPECT_EQ(result, MMSYSERR_NOERROR) << c.what;
      EXPECT_EQ(after.source, c.wanted) << c.what;
    } else {
      // Any error will do: the table settles whether a route is refused, not with which code.
      EXPECT_NE(result, MMSYSERR_NOERROR) << c.what;
      EXPECT_EQ(after.Value(), before.Value()) << c.what << ": a refused route changes nothing";
    }
    control_->Close(h);
    // Meters left open would still be measuring in the next case, since their handles are not part
    // of what a case sets up.
    for (HandleId i : inputs) control_->Close(i);
  }
}

TEST_F(ControlTest, ChangingOnlyTheAdatChannelsIsAlwaysAccepted) {
  Change([](SharedCard& s) {
    // Written straight into the state, because a set-message for this route would be refused once
    // the hold below is in place.
    s.cards[0].outputSource[0][0] = kSourceAdatInput;
    s.cards[0].held[1][kAnalog] = 1;  // would refuse a new ADAT route
  });
  HandleId h = Open(Direction::out, 0, kAnalog);
  EXPECT_EQ(control_->Message(h, WODM_SETSOURCE, OutputSource{4, 6, 7, 0}.Value()), MMSYSERR_NOERROR);
  EXPECT_EQ(Get(h, WODM_GETSOURCE), (OutputSource{4, 6, 7, 0}.Value()));
  // Channels run from 0 to 7, so 8 is the first value out of range. The source is unchanged here
  // too, which shows that the channels are still checked.
  EXPECT_NE(control_->Message(h, WODM_SETSOURCE, OutputSource{4, 8, 7, 0}.Value()), MMSYSERR_NOERROR);
}

TEST_F(ControlTest, PeaksAreTheLargestLevelSinceThePreviousReadWhileMeasuring) {
  Change([](SharedCard& s) { s.cards[0].input[kAnalog] = Pattern(20000, 1000); });
  HandleId h = Open(Direction::in, 0, kAnalog);
  // Passes the top at 10500, so a handle that was measuring would report 20000 here.
  SetClock(10600);
  EXPECT_EQ(Peak(h, WIDM_GETPEAK).left, 0) << "nothing is measured before the start";

  // Back to the start of the cycle, so that measuring begins before the top.
  SetClock(10000);
  EXPECT_EQ(control_->Message(h, WIDM_STARTPEAK, 0), MMSYSERR_NOERROR);
  SetClock(10600);
  EXPECT_EQ(Peak(h, WIDM_GETPEAK).left, 20000);  // the top at 10500 lies in the interval
  SetClock(10700);
  // Covers 10600 to 10700, where the signal only falls. The largest level is the one at 10600,
  // below the top but above the level at 10700 that the next read returns.
  PeakPair falling = Peak(h, WIDM_GETPEAK);
  EXPECT_GT(falling.left, 0);
  EXPECT_LT(falling.left, 20000) << "the top before the previous read is not counted again";
  std::int32_t momentary = Peak(h, WIDM_GETPEAK).left;  // no time passed: the level of this moment
  EXPECT_GT(momentary, 0);
  EXPECT_LT(momentary, falling.left);

  // Another handle of the device reads too while one handle measures.
  HandleId other = Open(Direction::in, 0, kAnalog);
  // The next top, 1000 ms after the one at 10500. It lies exactly on the end of the interval,
  // which therefore has to be included.
  SetClock(11500);
  EXPECT_EQ(Peak(other, WIDM_GETPEAK).left, 20000);
  EXPECT_EQ(control_->Message(h, WIDM_STOPPEAK, 0), MMSYSERR_NOERROR);
  // Again the moment of a top, so a zero peak can only come from the stop.
  SetClock(12500);
  EXPECT_EQ(Peak(other, WIDM_GETPEAK), PeakPair{}) << "stopped: no measuring";
}

TEST_F(ControlTest, OutputPeaksFollowRouteVolumeAndMute) {
  Change([](SharedCard& s) {
    CardRuntime& c = s.cards[0];
    // The levels all differ, so the peak tells which signal came through, and they share one
    // period so that each has a top in the second measured.
    c.playback[kAnalog] = Pattern(20000, 1000);
    c.input[kAdat34] = Pattern(8000, 1000);
    c.input[kAdat78] = Pattern(30000, 1000);
    c.input[kAnalog] = Pattern(12000, 1000);
  });
  HandleId out = Open(Direction::out, 0, kAnalog);
  HandleId dig = Open(Direction::out, 0, kDigital);
  control_->Message(out, WODM_STARTPEAK, 0);
  control_->Message(dig, WODM_STARTPEAK, 0);
  EXPECT_EQ(PeakOfNextSecond(out, WODM_GETPEAK), (PeakPair{20000, 20000}));

  control_->Message(out, WODM_SETVOLUME, MAKELONG(0x8000, 0xFFFF));
  control_->Message(out, WODM_SETMUTE, MAKELONG(0, 0xFFFF));
  // The low word is the left side and the high word the right. Left is scaled by 0x8000 of 0xFFFF,
  // about half, so 20000 becomes 10000; right has full volume but is muted.
  EXPECT_EQ(PeakOfNextSecond(out, WODM_GETPEAK), (PeakPair{10000, 0}));
  // Undoes mute and volume, so the next peaks show the bare levels of the ADAT inputs.
  control_->Message(out, WODM_SETMUTE, 0);
  control_->Message(out, WODM_SETVOLUME, 0xFFFFFFFF);

  // ADAT channel 4 (pair 3-4, right side) on the left, channel 7 (pair 7-8, left side) on the right.
  ASSERT_EQ(control_->Message(out, WODM_SETSOURCE, OutputSource{4, 3, 6, 0}.Value()), MMSYSERR_NOERROR);
  // Channels counted from 0 fall into pairs by halving: 3 / 2 = 1 is the pair 3-4 with level 8000,
  // and 6 / 2 = 3 is the pair 7-8 with level 30000.
  EXPECT_EQ(PeakOfNextSecond(out, WODM_GETPEAK), (PeakPair{8000, 30000}));

  // The digital output plays the analog output's signal, volume included.
  control_->Message(out, WODM_SETVOLUME, MAKELONG(0xFFFF, 0x8000));
  ASSERT_EQ(control_->Message(dig, WODM_SETSOURCE, OutputSource{1, 0, 0, 0}.Value()), MMSYSERR_NOERROR);
  // The signal passes two steps: the analog output mixes 8000 and 30000 from ADAT, and its volume
  // halves the right side to 15000 before the digital output takes it over.
  EXPECT_EQ(PeakOfNextSecond(dig, WODM_GETPEAK), (PeakPair{8000, 15000}));

  // Each output playing the other carries nothing.
  ASSERT_EQ(control_->Message(out, WODM_SETSOURCE, OutputSource{1, 0, 0, 0}.Value()), MMSYSERR_NOERROR);
  // Both routes were accepted, so it is the peak calculation that has to end the circle instead of
  // following one output to the other for ever.
  EXPECT_EQ(PeakOfNextSecond(dig, WODM_GETPEAK), PeakPair{});
}

// Lock needs three things at once: a cable, plugged into the connector that the setup selects, and
// a rate other than 0. An electrical cable with the optical connector selected therefore gives
// rate 0 and peak 0, although the signal is there throughout.
TEST_F(ControlTest, DigitalInputReadsNothingWithoutLock) {
  Change([](SharedCard& s) { s.cards[0].input[kDigital] = Pattern(16000, 1000); });
  HandleId in = Open(Direction::in, 0, kDigital);
  control_->Message(in, WIDM_STARTPEAK, 0);
  struct Case {
    int cable, connector;
    DWORD rate;
    bool locked;
  } cases[] = {
      {kConnectorOptical, kConnectorOptical, 48000, true},
      {kConnectorNone, kConnectorOptical, 48000, false},
      {kConnectorElectrical, kConnectorOptical, 48000, false},
      {kConnectorElectrical, kConnectorElectrical, 96000, true},
      {kConnectorElectrical, kConnectorElectrical, 0, false},
  };
  for (const auto& c : cases) {
    // Cable and rate are conditions outside the driver and go into the state; the connector is a
    // driver setting and goes through a message.
    Change([&](SharedCard& s) {
      s.cards[0].cable = static_cast<std::uint8_t>(c.cable);
      s.cards[0].cableRate = c.rate;
    });
    control_->Message(in, WIDM_SETINPUTSETUP, InputSetup{static_cast<std::uint8_t>(c.connector), 1, 0, 0}.Value());
    EXPECT_EQ(Get(in, WIDM_GETINPUTRATE), c.locked ? c.rate : 0) << c.cable << "/" << c.connector;
    EXPECT_EQ(PeakOfNextSecond(in, WIDM_GETPEAK).left, c.locked ? 16000 : 0) << c.cable << "/" << c.connector;
  }
}

TEST_F(ControlTest, AMonitoredInputIsHeardOnItsOutputOnlyWhileRecording) {
  Change([](SharedCard& s) {
    CardRuntime& c = s.cards[0];
    // Silence from the program leaves the monitored input as the only thing that can raise the
    // digital output's peak.
    c.playback[kDigital] = SignalSpec{SignalKind::silence, 0, 1, {}, {}, {}};
    c.input[kAnalog] = Pattern(9000, 1000);
  });
  HandleId in = Open(Direction::in, 0, kAnalog);
  HandleId dig = Open(Direction::out, 0, kDigital);
  control_->Message(dig, WODM_STARTPEAK, 0);
  struct Case {
    // target is the output that plays the input, 1 analog and 2 digital; when is 0 for never, 1
    // for recording and 2 for punch recording.
    std::uint8_t target, when;
    bool recording;
    std::int32_t heard;
  } cases[] = {
      {2, 1, true, 9000},  // on the digital output while recording
      {2, 2, true, 9000},  // punch recording
      {2, 1, false, 0},    // nobody records
      {2, 0, true, 0},     // never
      {1, 1, true, 0},     // monitored on the analog output instead
  };
  for (const auto& c : cases) {
    control_->Message(in, WIDM_SETINPUTSETUP, InputSetup{0, c.target, c.when, 0}.Value());
    Change([&](SharedCard& s) { s.cards[0].held[0][kAnalog] = c.recording; });
    EXPECT_EQ(PeakOfNextSecond(dig, WODM_GETPEAK).left, c.heard)
        << int(c.target) << "/" << int(c.when) << "/" << c.recording;
  }
}

// A process stopped while it holds the card's state (kill -STOP) makes the
// calls of the others fail after a bounded wait instead of stopping them too;
// once it is gone, everything works again.
TEST_F(ControlTest, AProcessStoppedWhileHoldingTheStateMakesCallsFailWithinTheBound) {
  // Handle and block are made before the child takes the lock, because opening would fail
  // afterwards.
  HandleId h = Open(Direction::in, 0, kAnalog);
  DWORD vp = Block(8);
  nuvrel::testsupport::Process child(
      [] {
        auto lock = SharedState::ForMachine().Acquire();
        // Printed only once the lock is held, so the parent's read of this line proves that the
        // state is taken.
        std::puts("x");
        std::fflush(stdout);
        raise(SIGSTOP);
        // Keeps the lock even if the process is continued: the loop never ends, so the guard is
        // never destroyed.
        for (;;) pause();
        return 0;
      },
      nuvrel::testsupport::Process::Streams::kPipes);
  ASSERT_EQ(child.ReadLine(std::chrono::seconds(30)), "x");
  ASSERT_TRUE(child.Stop());
  // A short bound, as each of the four calls below waits it out in full: about 0.4 seconds
  // together.
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(100));

  HandleId other;
  EXPECT_EQ(control_->Open(Direction::out, 0, kAnalog, &other), MMSYSERR_ERROR);
  EXPECT_EQ(control_->Message(h, WIDM_GETPEAK, vp), MMSYSERR_ERROR);
  EXPECT_EQ(control_->Message(h, WIDM_GETINPUTSETUP, vp), MMSYSERR_ERROR);
  // Acquire itself reports the timeout by throwing; the calls above turned the same failure into
  // MMSYSERR_ERROR for their callers.
  EXPECT_THROW(SharedState::ForMachine().Acquire(), SharedState::LockTimeout);

  child.Kill();
  // The bound is set outside the fixture and would otherwise carry over to later tests.
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(0));
  // The killed process never released the lock, so this call works only if a lock left by a dead
  // owner is taken over.
  EXPECT_EQ(control_->Open(Direction::out, 0, kAnalog, &other), MMSYSERR_NOERROR);
  EXPECT_EQ(control_->Message(h, WIDM_GETPEAK, vp), MMSYSERR_NOERROR);
  WOWGlobalUnlockFree16(vp);
}

// A stand-in for the audio file library that looks, while it "decodes", at
// whether the card's state is free: a peak read must not hold it meanwhile.
namespace decoding {
// Global because the library table holds plain function pointers, which cannot carry a test's own
// variables.
bool stateWasFree = false;
int reads = 0;
SNDFILE* Open(const char*, int, SF_INFO* info) {
  try {
    // The guard is dropped at once. If the caller held the state, this would throw when the bound
    // runs out and the flag would become false.
    SharedState::ForMachine().Acquire();
    stateWasFree = true;
  } catch (const std::exception&) {
    stateWasFree = false;
  }
  *info = SF_INFO{};
  info->channels = 1;
  info->samplerate = 1000;
  info->frames = 1;
  reads = 0;
  return reinterpret_cast<SNDFILE*>(&reads);
}
int Close(SNDFILE*) { return 0; }
sf_count_t Read(SNDFILE*, short* buffer, sf_count_t) {
  buffer[0] = 12000;
  // One frame on the first call and 0 afterwards, which marks the end of the data. Open sets the
  // counter back, so opening again delivers the frame again.
  return reads++ == 0 ? 1 : 0;
}
const char* Error(SNDFILE*) { return "stand-in"; }
}  // namespace decoding

TEST_F(ControlTest, AWavSignalIsDecodedWithoutHoldingTheCardsState) {
  AudioFileLibrary library{&decoding::Open, &decoding::Close, &decoding::Read, &decoding::Error};
  nuvrel::card::testing::UseAudioFileLibrary(&library);
  const std::string wav = machine_.Root() + "/signal.wav";
  std::ofstream(wav) << "RIFF";
  Change([&](SharedCard& s) {
    SignalSpec& in = s.cards[0].input[kAnalog];
    in = SignalSpec{};
    in.kind = SignalKind::wav;
    // At full level the sample of 12000 comes through unscaled.
    in.level = 32767;
    // copy adds no terminating zero. The zeros from SignalSpec{} together with the one byte left
    // out here provide it, and a longer path would be cut.
    wav.copy(in.wavPath, sizeof in.wavPath - 1);
  });
  HandleId h = Open(Direction::in, 0, kAnalog);
  ASSERT_EQ(control_->Message(h, WIDM_STARTPEAK, 0), MMSYSERR_NOERROR);
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(50));
  SetClock(10100);
  EXPECT_EQ(Peak(h, WIDM_GETPEAK).left, 12000);
  nuvrel::testing::SetLockWaitBound(std::chrono::milliseconds(0));
  // library is a local object, so the pointer to it has to be withdrawn before the test returns.
  nuvrel::card::testing::UseAudioFileLibrary(nullptr);
  EXPECT_TRUE(decoding::stateWasFree);
}
