// Saved places a person could never reach again, on a real X server: a
// Nuvrelmix.ini from a larger set of monitors (the launcher at 32767,32767)
// and one written at scale 1 read at QT_SCALE_FACTOR=2 (the ADAT input window
// at 850,400 on a 1600 x 1200 screen, 800 x 600 logical pixels). Both windows
// must come up whole on the screen, as the X server places them.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "scenario/display.h"
#include "scenario/machine.h"
#include "scenario/manager_windows.h"
#include "scenario/xserver.h"

using namespace nuvrel::scenario;
using namespace std::chrono_literals;

namespace {

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;

bool OnScreen(const Window& w) {
  return w.x >= 0 && w.y >= 0 && w.x + w.width <= kScreenWidth && w.y + w.height <= kScreenHeight;
}

std::string Describe(const Window& w) {
  return w.name + " at " + std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.width) + "x" +
         std::to_string(w.height);
}

}  // namespace

TEST(PlacementOnX, SavedPlacesOffTheScreenComeOntoItAtScaleTwo) {
  XServer x(kScreenWidth, kScreenHeight);
  Display display(x.Display());
  Machine machine(x.Display());
  machine.Env()["QT_SCALE_FACTOR"] = "2";
  std::filesystem::create_directories(machine.WinDir());
  std::ofstream(machine.WinDir() + "/Nuvrelmix.ini")
      << "[Zentam]\r\nchkAdatInputs=1\r\nTop=32767\r\nLeft=32767\r\nWidth=167\r\nHeight=195\r\n"
      << "[ADAT Inputs]\r\nTop=400\r\nLeft=850\r\n";
  auto manager = machine.Start("Nuvrel95");
  ASSERT_TRUE(machine.WaitForTrace({"Nuvrel95", "tray-add", "result=1"}, 30s));
  auto tray = display.WaitForWindow(kTrayTitle, 30s);
  ASSERT_TRUE(tray) << "no tray icon stand-in on the display";
  display.DoubleClick(*tray, 2 * kTrayIconCentre, 2 * kTrayIconCentre);

  auto launcher = display.WaitForWindow(kLauncherTitle, 30s);
  ASSERT_TRUE(launcher) << "the mixer control window did not show";
  EXPECT_TRUE(OnScreen(*launcher)) << Describe(*launcher);
  EXPECT_EQ(launcher->width, 2 * kLauncherWidth) << "the size is kept, at scale 2";
  auto adat = display.WaitForWindow(kAdatInputsLook.title, 30s);
  ASSERT_TRUE(adat) << "the launcher did not reopen the ADAT input window";
  EXPECT_TRUE(OnScreen(*adat)) << Describe(*adat);
  EXPECT_EQ(adat->width, 2 * kAdatInputsLook.ClientWidth()) << Describe(*adat);

  manager->Signal(SIGTERM);
  EXPECT_EQ(manager->Wait(30s), std::optional<int>(0));
  EXPECT_TRUE(machine.Leftovers().empty());
}
