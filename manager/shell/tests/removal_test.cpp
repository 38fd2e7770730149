// The removal query for a card's device node, handled by the hidden main
// window on the virtual card in-process (the hand-overs go through the real
// rundll): which queries act, what the driver is told, that every window and
// handle goes, and that a hung hand-over or a second query changes none of it.
#include <gtest/gtest.h>
#include <stdlib.h>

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
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/startup.h"
#include "manager/shell/tbmainf.h"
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
    char tmpl[] = "/tmp/nuvrel-removal-XXXXXX";
    root_ = mkdtemp(tmpl);
    setenv("WINDIR", (root_ + "/windows").c_str(), 1);
    setenv("NUVREL_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    setenv("NUVREL_DEBUG", "+transport,+wavemsg", 1);
    setenv("NUVREL_DEBUG_FILE", (root_ + "/trace").c_str(), 1);
    trace::Reconfigure();
    trace_.clear();
    trace::SetSinkForTesting([this](const std::string& line) { trace_.push_back(line); });
    card::RegisterDriverModule();
    card::Install();
    winmm::UnloadDriversForTesting();
    Tool({"add-card"});
    Tool({"add-card"});
    components::RegisterComponentClasses();
    CardTable.Clear();
    ClearWindowFactories();
    RegisterIoWindows();
    ExitRequested = false;
    Application->CreateForm(frmMain);
    Application->CreateForm(MixControlWnd);
    Application->CreateForm(AboutBox);
  }
  void TearDown() override {
    for (vcl::TForm* f : std::initializer_list<vcl::TForm*>{AboutBox, MixControlWnd, frmMain})
      if (f) f->Free();
    AboutBox = nullptr;
    MixControlWnd = nullptr;
    frmMain = nullptr;
    ExitRequested = false;
    Application->ResetTerminated();
    ClearWindowFactories();
    winmm::UnloadDriversForTesting();
    SetConfigWaitLimitForTesting(kConfigWaitLimit);
    trace::SetSinkForTesting(nullptr);
    unsetenv("NUVREL_DEBUG");
    unsetenv("NUVREL_DEBUG_FILE");
    trace::Reconfigure();
    std::string cmd = "rm -rf '" + root_ + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
  }
  void Tool(std::vector<std::string> args) {
    auto r = card::tool::RunCommand(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  // The launcher shown with the ADAT input window open.
  void OpenWindows() {
    MixControlWnd->Perform(WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK);
    vcl::ui::Click(MixControlWnd->Box(wkAdatInputs));
    ASSERT_NE(MixControlWnd->windows[wkAdatInputs], nullptr);
  }
  LRESULT Query(WPARAM event, user::DevBroadcastDevnode record, std::size_t length = user::kDevBroadcastDevnodeSize) {
    auto bytes = user::EncodeDevBroadcastDevnode(record);
    std::vector<BYTE> payload(bytes.begin(), bytes.begin() + static_cast<long>(length));
    return frmMain->Perform(WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(payload.data()));
  }
  static user::DevBroadcastDevnode NodeOf(int card) {
    return {user::kDevBroadcastDevnodeSize, DBT_DEVTYP_DEVNODE, 0, CardTable.devNode[card]};
  }
  int RemoveMark() { return static_cast<int>(LoadLE32(card::LoadDriverConfig().block.Bytes().data())); }
  int Count(const std::string& piece) {
    int n = 0;
    for (const auto& l : trace_) n += l.find(piece) != std::string::npos;
    return n;
  }
  bool Resident() { return !ExitRequested && MixControlWnd != nullptr; }

  std::string root_;
  std::vector<std::string> trace_;
  user::testing::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(CardRemoval, OnlyARemovalQueryForACardsNodeActs) {
  ASSERT_EQ(CardTable.CardCount, 3);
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
      {"another device type", DBT_DEVICEQUERYREMOVE, {16, 2, 0, CardTable.devNode[1]}, 16},
      // A record that says it is only a header: its node field is not read,
      // even where the bytes behind it would name a card.
      {"header only", DBT_DEVICEQUERYREMOVE, {12, DBT_DEVTYP_DEVNODE, 0, CardTable.devNode[1]}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Query(c.event, c.record, c.length), 1);
    EXPECT_TRUE(Resident());
    EXPECT_NE(MixControlWnd->windows[wkAdatInputs], nullptr);
  }
  EXPECT_EQ(frmMain->Perform(WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, 0), 1);
  EXPECT_TRUE(Resident());
  EXPECT_EQ(Count("verb=getconfig"), 0);
  EXPECT_EQ(RemoveMark(), 0);
}

TEST_F(CardRemoval, ACardsQueryMarksCardZeroClosesEverythingAndEnds) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "launcher with a window open" : "launcher hidden");
    if (shown) OpenWindows();
    EXPECT_EQ(Query(DBT_DEVICEQUERYREMOVE, NodeOf(2)), 1);
    EXPECT_TRUE(ExitRequested);
    EXPECT_EQ(MixControlWnd, nullptr);
    EXPECT_EQ(Count("verb=getconfig size=832 result=handled"), 1);
    EXPECT_EQ(Count("verb=setconfig size=832 result=handled"), 1);
    EXPECT_EQ(RemoveMark(), -1);
    // Every control handle that was opened was closed again.
    EXPECT_EQ(Count("open dir="), Count("close dir="));
    if (shown) {
      EXPECT_GT(Count("open dir="), 0);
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
  EXPECT_TRUE(ExitRequested);
  EXPECT_EQ(MixControlWnd, nullptr);
  EXPECT_EQ(Count("open dir="), Count("close dir="));
}

TEST_F(CardRemoval, ASecondQueryWhileTheFirstIsHandledDoesNothingTwice) {
  OpenWindows();
  // Both queries arrive through the broadcast; closing the windows lets the
  // second one run in the middle of the first.
  user::ListenForSystemBroadcasts();
  auto payload = user::EncodeDevBroadcastDevnode(NodeOf(1));
  ASSERT_EQ(user::BroadcastDeviceChange(DBT_DEVICEQUERYREMOVE, payload), 1);
  ASSERT_EQ(user::BroadcastDeviceChange(DBT_DEVICEQUERYREMOVE, payload), 1);
  while (!ExitRequested) Application->HandleMessage();
  Application->ProcessMessages();
  user::StopListeningForSystemBroadcasts();
  EXPECT_EQ(Count("verb=getconfig"), 1);
  EXPECT_EQ(Count("verb=setconfig"), 1);
  EXPECT_EQ(MixControlWnd, nullptr);
  EXPECT_EQ(RemoveMark(), -1);
}
