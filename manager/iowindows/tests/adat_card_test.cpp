// The ADAT windows on the virtual card, in-process: the meters follow the
// card's signals (moving patterns, silence) and survive a card that goes away
// while they are open. The card's clock and the windows' timers stand still
// until the test moves them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "card/tool/commands.h"
#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/iowindows/Adatinp.h"
#include "manager/iowindows/Adatout.h"
#include "manager/iowindows/iowindows.h"
#include "manager/iowindows/tests/windows_on_card.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/tbmainf.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winmm/driver.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using nuvrel::vcl::Application;

namespace {

class AdatOnCard : public manager::testing::WindowsOnCard {
 protected:
  AdatOnCard() : WindowsOnCard("adat", 2) {}
  // One poll of the window's meters at the card's time `ms`.
  std::vector<int> LevelsAt(TIOWindow* w, int ms) {
    Tool({"clock", std::to_string(ms)});
    clock.Advance(std::chrono::milliseconds(100));
    Application->ProcessMessages();
    std::vector<int> levels;
    for (auto* m : w->Meters()) levels.push_back(m->Level());
    return levels;
  }

};

}  // namespace

TEST_F(AdatOnCard, MetersFollowTheCardsSignalsAndDropWhenSilenced) {
  ASSERT_EQ(program.cards.CardCount, 2);
  for (const char* dir : {"in", "out"})
    for (int card : {1, 2})
      for (const char* kind : {"adat1-2", "adat3-4", "adat5-6", "adat7-8"})
        Tool({"signal", std::to_string(card), dir, kind, "pattern", "--period", "700"});
  for (WindowKind kind : {wkAdatInputs, wkAdatOutputs}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(kind)));
    auto* w = program.mixControl->Window<TAdatWindow>(kind);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Meters().size(), 16u);
    std::vector<int> first = LevelsAt(w, 1100);
    std::vector<int> second = LevelsAt(w, 1350);
    EXPECT_NE(first, second) << "a moving pattern changes between polls";
    int lit = 0;
    for (int v : second) lit += v > 0;
    EXPECT_EQ(lit, 16);

    // Silence on the second card's channels 3-4 drops exactly those meters.
    std::string dir = kind == wkAdatInputs ? "in" : "out";
    Tool({"signal", "2", dir, "adat3-4", "silence"});
    std::vector<int> third = LevelsAt(w, 1600);
    for (int i = 0; i < 16; ++i) {
      if (i == 8 + 2 || i == 8 + 3)
        EXPECT_EQ(third[i], 0) << i;
      else
        EXPECT_GT(third[i], 0) << i;
    }
    Tool({"signal", "2", dir, "adat3-4", "pattern", "--period", "700"});
    ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(kind)));
  }
}

TEST_F(AdatOnCard, ACardThatVanishesWhileTheWindowIsOpenLeavesTheLoopRunning) {
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(wkAdatInputs)));
  auto* w = program.mixControl->Window<TfrmAdatInp>(wkAdatInputs);
  ASSERT_NE(w, nullptr);
  Tool({"remove-card"});
  for (int ms = 2000; ms < 3000; ms += 100) LevelsAt(w, ms);
  EXPECT_TRUE(w->MeteringRunning());
  ASSERT_TRUE(vcl::ui::Click(program.mixControl->Box(wkAdatInputs)));
  EXPECT_EQ(program.mixControl->windows[wkAdatInputs], nullptr);
  EXPECT_EQ(winmm::testing::LiveTimerCount(), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}
