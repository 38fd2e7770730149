// Where the manager's windows land on a real X server. Saved places a person
// could never reach again: a Nuvrelmix.ini from a larger set of monitors (the
// launcher at 32767,32767) and one written at scale 1 read at
// QT_SCALE_FACTOR=2 (the ADAT input window at 850,400 on a 1600 x 1200
// screen, 800 x 600 logical pixels): both windows come up whole on the
// screen. A first run (no Nuvrelmix.ini) opening both input and both output
// windows: without a window manager they stand beside the launcher, none
// over another; with openbox it places them, not the program.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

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

// The four windows a first run opens here, in this order (digital and ADAT
// windows exclude each other).
const std::pair<LauncherBox, IoWindowLook> kFirstRun[] = {
    {kAnalogInputsBox, kAnalogInputsLook},
    {kDigitalInputsBox, kDigitalInputsLook},
    {kAnalogOutputsBox, kAnalogOutputsLook},
    {kDigitalOutputsBox, kDigitalOutputsLook},
};

// A window's outer rectangle with the frame a window manager would draw:
// `x`, `y` are its client area's (without a window manager, its X geometry).
struct Outer {
  int left, top, right, bottom;
};
Outer Frame(const Window& w) {
  const int side = kFrameWidth / 2, caption = kFrameHeight - side;
  return Outer{w.x - side, w.y - caption, w.x + w.width + side, w.y + w.height + side};
}
bool Cover(const Outer& a, const Outer& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Starts the manager on a machine without Nuvrelmix.ini, opens the launcher
// from the tray and the four windows from its boxes; the launcher and the
// windows as the display shows them (empty when one did not come).
std::vector<Window> FirstRun(Display& display, Machine& machine, std::unique_ptr<Process>& manager,
                             const std::function<std::optional<Window>(const std::string&)>& find) {
  manager = machine.Start("Nuvrel95");
  if (!machine.WaitForTrace({"Nuvrel95", "tray-add", "result=1"}, 30s)) {
    std::string trace;
    for (const std::string& line : machine.Trace()) trace += "\n  " + line;
    std::ifstream out(machine.Root() + "/Nuvrel95.out");
    std::stringstream output;
    output << out.rdbuf();
    ADD_FAILURE() << "no tray icon added; the trace:" << trace << "\nthe output:\n" << output.str();
    return {};
  }
  auto tray = find(kTrayTitle);
  if (!tray) return {};
  // Clicks relative to the window itself: with a window manager the X
  // geometry xdotool reports for a client in its frame may be off by the frame.
  auto click = [&](const Window& w, int x, int y, const char* times) {
    display.Xdotool({"mousemove", "--window", std::to_string(w.id), std::to_string(x), std::to_string(y), "click",
                     "--repeat", times, "--delay", "60", "1"});
  };
  click(*tray, kTrayIconCentre, kTrayIconCentre, "2");
  auto launcher = find(kLauncherTitle);
  if (!launcher) return {};
  std::vector<Window> shown{*launcher};
  for (const auto& [box, look] : kFirstRun) {
    click(*launcher, box.x, box.y, "1");
    auto window = find(look.title);
    if (!window) return {};
    shown.push_back(*window);
  }
  return shown;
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

TEST(PlacementOnX, FirstRunWithoutAWindowManagerStandsTheWindowsBesideTheLauncher) {
  XServer x(kScreenWidth, kScreenHeight);
  Display display(x.Display());
  Machine machine(x.Display());
  std::unique_ptr<Process> manager;
  auto shown = FirstRun(display, machine, manager,
                        [&](const std::string& title) { return display.WaitForWindow(title, 30s); });
  ASSERT_EQ(shown.size(), 5u) << "the launcher and four windows did not all show";
  // A window shows before it is placed (its restore runs once it is shown):
  // the places are read again until none covers another, at most 10 s.
  auto apart = [&] {
    for (Window& w : shown)
      if (auto now = display.WaitForWindow(w.name, 1s)) w = *now;
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (Cover(Frame(shown[i]), Frame(shown[j]))) return false;
    return true;
  };
  WaitUntil(apart, 10s, 50ms);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(OnScreen(shown[i])) << Describe(shown[i]);
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(Cover(Frame(shown[i]), Frame(shown[j]))) << Describe(shown[i]) << " covers " << Describe(shown[j]);
  }
  std::filesystem::create_directories(NUVREL_SCREENSHOT_DIR);
  EXPECT_TRUE(display.Screenshot(std::string(NUVREL_SCREENSHOT_DIR) + "/scenario-first-run-without-window-manager.png"));

  manager->Signal(SIGTERM);
  EXPECT_EQ(manager->Wait(30s), std::optional<int>(0));
  EXPECT_TRUE(machine.Leftovers().empty());
}

namespace {

// The window named exactly `title` wherever it is in the window tree (a
// window manager reparents the programs' windows into its frames), its client
// area in root coordinates; none while there is none.
std::optional<Window> ClientWindow(const Display& display, const std::string& title) {
  std::string out;
  try {
    out = display.Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$", "getwindowgeometry", "--shell", "%@"});
  } catch (const std::exception&) {
    return std::nullopt;  // not (yet) there
  }
  Window w{0, title};
  int fields = 0;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    auto value = [&](const char* key) { return std::stoi(line.substr(std::string(key).size())); };
    if (line.rfind("WINDOW=", 0) == 0) {
      if (fields == 5) break;  // the first window found is enough
      w.id = std::stoul(line.substr(7));
      fields = 1;
    } else if (line.rfind("X=", 0) == 0) {
      w.x = value("X=");
      ++fields;
    } else if (line.rfind("Y=", 0) == 0) {
      w.y = value("Y=");
      ++fields;
    } else if (line.rfind("WIDTH=", 0) == 0) {
      w.width = value("WIDTH=");
      ++fields;
    } else if (line.rfind("HEIGHT=", 0) == 0) {
      w.height = value("HEIGHT=");
      ++fields;
    }
  }
  if (fields != 5) return std::nullopt;
  return w;
}

}  // namespace

TEST(PlacementOnX, FirstRunWithOpenboxLeavesThePlacesToTheWindowManager) {
  if (!std::filesystem::exists("/usr/bin/openbox")) GTEST_SKIP() << "openbox is not installed (./dev installs it)";
  XServer x(kScreenWidth, kScreenHeight);
  Display display(x.Display());
  Machine machine(x.Display());
  // openbox runs its start-up command once it manages the screen.
  const std::string started = machine.Root() + "/openbox-started";
  Process openbox("/usr/bin/openbox", {"--startup", "touch " + started}, machine.Env());
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(started); }, 20s)) << "openbox did not start";

  std::unique_ptr<Process> manager;
  auto find = [&](const std::string& title) {
    std::optional<Window> w;
    // Counted once openbox has taken it into its frame: until then its place is not yet its own.
    auto managed = [&] {
      try {
        display.Xdotool({"search", "--maxdepth", "1", "--name", "^" + title + "$"});
        return false;  // still a child of the root window
      } catch (const std::exception&) {
        return true;
      }
    };
    WaitUntil([&] { return (w = ClientWindow(display, title)).has_value() && managed(); }, 30s, 50ms);
    if (w) w = ClientWindow(display, title);
    if (!w) ADD_FAILURE() << "no window \"" << title << "\" managed by openbox";
    return w;
  };
  auto shown = FirstRun(display, machine, manager, find);
  ASSERT_EQ(shown.size(), 5u) << "the launcher and four windows did not all show";
  // openbox places a new window where it covers least: the second window of
  // each pair does not land where the first stands (both have the same design
  // place). Only relative places are compared: the root coordinates xdotool
  // reports for a client inside a frame can be off by the frame.
  std::vector<Window> windows;
  for (const auto& [box, look] : kFirstRun) {
    auto now = ClientWindow(display, look.title);
    ASSERT_TRUE(now) << look.title;
    windows.push_back(*now);
  }
  for (const Window& w : windows) EXPECT_TRUE(OnScreen(w)) << Describe(w);
  EXPECT_FALSE(windows[0].x == windows[1].x && windows[0].y == windows[1].y)
      << Describe(windows[0]) << " and " << Describe(windows[1]);
  EXPECT_FALSE(windows[2].x == windows[3].x && windows[2].y == windows[3].y)
      << Describe(windows[2]) << " and " << Describe(windows[3]);
  std::filesystem::create_directories(NUVREL_SCREENSHOT_DIR);
  EXPECT_TRUE(display.Screenshot(std::string(NUVREL_SCREENSHOT_DIR) + "/scenario-first-run-with-openbox.png"));

  manager->Signal(SIGTERM);
  EXPECT_EQ(manager->Wait(30s), std::optional<int>(0));
  openbox.Signal(SIGTERM);
  EXPECT_TRUE(openbox.Wait(20s).has_value()) << "openbox did not end";
  EXPECT_TRUE(machine.Leftovers().empty());
}
