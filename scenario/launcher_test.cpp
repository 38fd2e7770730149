// The launcher as a person uses it, on a real X server: the manager started on
// an emulated machine of its own, its tray icon (or the icon's stand-in
// window) double-clicked, " ADAT Inputs" ticked with the mouse, the window
// found on the display at its size, the program ended by SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>

#include "scenario/display.h"
#include "scenario/machine.h"
#include "scenario/manager_windows.h"
#include "scenario/xserver.h"

using namespace nuvrel::scenario;
using namespace std::chrono_literals;

TEST(LauncherOnX, TickingAdatInputsOpensItsWindowAndTheLauncherKeepsItsState) {
  XServer x;
  Display display(x.Display());
  Machine machine(x.Display());
  auto manager = machine.Start("Nuvrel95");
  ASSERT_TRUE(machine.WaitForTrace({"Nuvrel95", "tray-add", "result=1"}, 30s));
  auto tray = display.WaitForWindow(kTrayTitle, 30s);
  ASSERT_TRUE(tray) << "no tray icon stand-in on the display";

  display.DoubleClick(*tray, kTrayIconCentre, kTrayIconCentre);
  auto launcher = display.WaitForWindow(kLauncherTitle, kLauncherWidth, kLauncherHeight, 30s);
  ASSERT_TRUE(launcher) << "the mixer control window did not show at its size";

  display.Click(*launcher, kAdatInputsBox.x, kAdatInputsBox.y);
  auto adat = display.WaitForWindow(kAdatInputsLook.title, kAdatInputsLook.ClientWidth(),
                                    kAdatInputsLook.ClientHeight(), 30s);
  ASSERT_TRUE(adat) << "the ADAT input window did not show at its size";

  manager->Signal(SIGTERM);
  EXPECT_EQ(manager->Wait(30s), std::optional<int>(0));
  EXPECT_TRUE(machine.WaitForTrace({"Nuvrel95", "tray-delete"}, 1s));

  // The launcher closed on the way out and kept what was open and where.
  EXPECT_EQ(machine.Ini("Nuvrelmix.ini", "Zentam", "chkAdatInputs"), "1");
  EXPECT_EQ(machine.Ini("Nuvrelmix.ini", "Zentam", "chkAdatOutputs"), "0");
  EXPECT_EQ(machine.Ini("Nuvrelmix.ini", "Zentam", "Left"), std::to_string(launcher->x));
  EXPECT_EQ(machine.Ini("Nuvrelmix.ini", "Zentam", "Top"), std::to_string(launcher->y));
  EXPECT_EQ(machine.Ini("Nuvrelmix.ini", "Zentam", "Width"), "167");
  EXPECT_EQ(machine.Ini("Nuvrelmix.ini", "Zentam", "Height"), "195");
  EXPECT_EQ(machine.Ini("Nuvrelmix.ini", "ADAT Inputs", "chkPeakMeter"), "1");
  EXPECT_EQ(machine.Ini("Nuvrelmix.ini", "ADAT Inputs", "Left"), std::to_string(adat->x));
  EXPECT_EQ(machine.Ini("Nuvrelmix.ini", "ADAT Inputs", "Width"), std::to_string(kAdatInputsLook.width));
  EXPECT_TRUE(machine.Leftovers().empty());
}
