// The removal query for a card's device node, handled by the hidden main
// window on the virtual card in-process (the hand-overs go through the real
// rundll): which queries act, what the driver is told, that every window and
// handle goes, and that a hung hand-over or a second query changes none of it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "card/config_store.h"
#include "card/installation.h"
#include "card/module.h"
#include "card/tool/commands.h"
#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/driver/transport.h"
#include "manager/iowindows/iowindows.h"
#include "manager/settings/settings.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/tbmainf.h"
#include "manager/shell/tests/card_machine.h"
#include "manager/shell/tests/program_windows.h"
#include "profile/profile.h"
#include "user/broadcast.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winbase/bytes.h"
#include "winbase/trace.h"
#include "winmm/driver.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using nuvrel::vcl::Application;

namespace {

class CardRemoval : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.emplace("removal");
    setenv("NUVREL_DEBUG", "+transport,+wavemsg", 1);
    setenv("NUVREL_DEBUG_FILE", (machine_->Root() + "/trace").c_str(), 1);
    trace::Reconfigure();
    trace_.clear();
    opened_ = 0;
    trace::SetSinkForTesting([this](const std::string& line) { trace_.push_back(line); });
    Tool({"add-card"});
    Tool({"add-card"});
    ClearWindowFactories();
    RegisterIoWindows();
    settings::RegisterSettingsWindow();
    program_.emplace();
    program_->Create();
  }
  void TearDown() override {
    program_.reset();
    ClearWindowFactories();
    SetConfigWaitLimitForTesting(kConfigWaitLimit);
    trace::SetSinkForTesting(nullptr);
    unsetenv("NUVREL_DEBUG");
    unsetenv("NUVREL_DEBUG_FILE");
    trace::Reconfigure();
    machine_.reset();
  }
  static void Tool(std::vector<std::string> args) { manager::testing::CardMachine::Tool(std::move(args)); }
  // The launcher shown after every box was ticked in turn: the ADAT windows
  // closed the digital ones again (a card's digital and ADAT devices exclude
  // each other), the others and the settings dialog are open. What they read
  // from the driver on the way is not counted.
  void OpenWindows() {
    program_->mixControl->Perform(WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK);
    for (WindowKind kind : {wkDigitalInputs, wkDigitalOutputs, wkAnalogInputs, wkAnalogOutputs, wkAdatInputs,
                            wkAdatOutputs, wkSettings}) {
      vcl::ui::Click(program_->mixControl->Box(kind));
      ASSERT_NE(program_->mixControl->windows[kind], nullptr) << kind;
    }
    ExpectOpen();
    opened_ = trace_.size();
  }
  void ExpectOpen() {
    for (int kind = 0; kind < wkCount; ++kind)
      EXPECT_EQ(program_->mixControl->windows[kind] != nullptr, kind != wkDigitalInputs && kind != wkDigitalOutputs)
          << kind;
  }
  LRESULT Query(WPARAM event, user::DevBroadcastDevnode record, std::size_t length = user::kDevBroadcastDevnodeSize) {
    auto bytes = user::EncodeDevBroadcastDevnode(record);
    std::vector<BYTE> payload(bytes.begin(), bytes.begin() + static_cast<long>(length));
    return program_->mainWindow->Perform(WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(payload.data()));
  }
  user::DevBroadcastDevnode NodeOf(int card) {
    return {user::kDevBroadcastDevnodeSize, DBT_DEVTYP_DEVNODE, 0, program_->cards.devNode[card]};
  }
  int RemoveMark() { return static_cast<int>(LoadLE32(card::LoadDriverConfig().block.Bytes().data())); }
  // Trace lines with `piece` since the windows were opened (or all of them).
  int Count(const std::string& piece, bool all = false) {
    int n = 0;
    for (std::size_t i = all ? 0 : opened_; i < trace_.size(); ++i) n += trace_[i].find(piece) != std::string::npos;
    return n;
  }
  bool Resident() { return !program_->exitRequested && program_->mixControl != nullptr; }

  std::optional<manager::testing::CardMachine> machine_;
  std::vector<std::string> trace_;
  std::size_t opened_ = 0;
  // Made anew for each machine (a test may set up a second one).
  std::optional<manager::testing::ProgramWindows> program_;
  user::testing::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(CardRemoval, OnlyARemovalQueryForACardsNodeActs) {
  ASSERT_EQ(program_->cards.CardCount, 3);
  OpenWindows();
  struct Case {
    const char* what;
    WPARAM event;
    user::DevBroadcastDevnode record;
    std::size_t length;
  } cases[] = {
      {"a node of no card", DBT_DEVICEQUERYREMOVE, {16, DBT_DEVTYP_DEVNODE, 0, 0x7777}, 16},
      {"arrival", DBT_DEVICEARRIVAL, NodeOf(1), 16},
      {"removal complete", DBT_DEVICEREMOVECOMPLETE, NodeOf(1), 16},
      {"another device type", DBT_DEVICEQUERYREMOVE, {16, 2, 0, program_->cards.devNode[1]}, 16},
      // A record that says it is only a header: its node field is not read,
      // even where the bytes behind it would name a card.
      {"header only", DBT_DEVICEQUERYREMOVE, {12, DBT_DEVTYP_DEVNODE, 0, program_->cards.devNode[1]}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Query(c.event, c.record, c.length), 1);
    EXPECT_TRUE(Resident());
    ExpectOpen();
  }
  EXPECT_EQ(program_->mainWindow->Perform(WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, 0), 1);
  EXPECT_TRUE(Resident());
  EXPECT_EQ(Count("verb=getconfig"), 0);
  EXPECT_EQ(RemoveMark(), 0);
}

TEST_F(CardRemoval, ACardsQueryMarksCardZeroClosesEverythingAndEnds) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "launcher with a window open" : "launcher hidden");
    if (shown) OpenWindows();
    EXPECT_EQ(Query(DBT_DEVICEQUERYREMOVE, NodeOf(2)), 1);
    EXPECT_TRUE(program_->exitRequested);
    EXPECT_EQ(program_->mixControl, nullptr);
    EXPECT_EQ(Count("verb=getconfig size=832 result=handled"), 1);
    EXPECT_EQ(Count("verb=setconfig size=832 result=handled"), 1);
    EXPECT_EQ(RemoveMark(), -1);
    // Every control handle that was opened was closed again.
    EXPECT_EQ(Count("open dir=", true), Count("close dir=", true));
    if (shown) {
      EXPECT_GT(Count("open dir=", true), 0);
      EXPECT_EQ(GetPrivateProfileIntA("Zentam", "chkAdatInputs", -1, "Nuvrelmix.ini"), 1);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(CardRemoval, AHungHandOverEndsWithinItsBoundAndStillClosesEverything) {
  OpenWindows();
  Tool({"entry", "--hang", "--verb", "getconfig"});
  SetConfigWaitLimitForTesting(std::chrono::milliseconds(300));
  EXPECT_EQ(Query(DBT_DEVICEQUERYREMOVE, NodeOf(0)), 1);
  EXPECT_EQ(Count("verb=getconfig size=832 result=timed-out"), 1);
  EXPECT_EQ(Count("verb=setconfig"), 0);
  EXPECT_EQ(RemoveMark(), 0);
  EXPECT_TRUE(program_->exitRequested);
  EXPECT_EQ(program_->mixControl, nullptr);
  EXPECT_EQ(Count("open dir=", true), Count("close dir=", true));
}

TEST_F(CardRemoval, ASecondQueryWhileTheFirstIsHandledDoesNothingTwice) {
  OpenWindows();
  // Both queries arrive through the broadcast; closing the windows lets the
  // second one run in the middle of the first.
  user::ListenForSystemBroadcasts();
  auto payload = user::EncodeDevBroadcastDevnode(NodeOf(1));
  ASSERT_EQ(user::BroadcastDeviceChange(DBT_DEVICEQUERYREMOVE, payload), 1);
  ASSERT_EQ(user::BroadcastDeviceChange(DBT_DEVICEQUERYREMOVE, payload), 1);
  // A bounded wait: a thread timer wakes the loop to look at the deadline.
  UINT_PTR tick = SetTimer(nullptr, 0, 50, nullptr);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!program_->exitRequested && std::chrono::steady_clock::now() < deadline) Application->HandleMessage();
  KillTimer(nullptr, tick);
  ASSERT_TRUE(program_->exitRequested);
  Application->ProcessMessages();
  user::StopListeningForSystemBroadcasts();
  EXPECT_EQ(Count("verb=getconfig"), 1);
  EXPECT_EQ(Count("verb=setconfig"), 1);
  EXPECT_EQ(program_->mixControl, nullptr);
  EXPECT_EQ(RemoveMark(), -1);
}
