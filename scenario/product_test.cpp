// The whole product as a person uses it, on a real X server: a fresh machine
// with two cards, the manager from the tray, every window opened and placed, a
// fader, a route, a monitoring target and a default rate changed, the windows
// reopened after a restart, a card's removal query, the remover answered
// Yes, Yes, and nothing of the driver left. Each step checks what the user
// sees (windows and their sizes, box texts in the trace) and what the driver
// holds (zentam-card, zentam-setup --check).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>

#include "scenario/display.h"
#include "scenario/machine.h"
#include "scenario/manager_windows.h"
#include "scenario/xserver.h"

using namespace nuvrel::scenario;
using namespace std::chrono_literals;

namespace {

constexpr auto kBound = 30s;  // what only a broken program reaches

// The windows that stay open, where the person puts them; the digital ones
// open first and go again when the ADAT ones open (a card's digital and ADAT
// devices exclude each other).
struct Placed {
  LauncherBox box;
  IoWindowLook look;
  int x, y;
};
const Placed kAnalogInputs{kAnalogInputsBox, kAnalogInputsLook, 0, 0};
const Placed kAnalogOutputs{kAnalogOutputsBox, kAnalogOutputsLook, 160, 0};
const Placed kAdatInputs{kAdatInputsBox, kAdatInputsLook, 370, 0};
const Placed kAdatOutputs{kAdatOutputsBox, kAdatOutputsLook, 370, 300};
const Placed kKept[] = {kAnalogInputs, kAnalogOutputs, kAdatInputs, kAdatOutputs};
const Placed kSettings{kSettingsBox, kSettingsLook, 700, 320};
constexpr int kLauncherX = 1100, kLauncherY = 10;

// One card's lines of `zentam-card show` (card 1 is the first).
std::string CardLines(const std::string& show, int card) {
  std::size_t from = show.find("Card " + std::to_string(card) + ":");
  if (from == std::string::npos) return "";
  std::size_t to = show.find("\nCard ", from + 1);
  return show.substr(from, to == std::string::npos ? std::string::npos : to - from);
}
// The value of "NAME = VALUE" in `zentam-card config CARD`.
std::string ConfigValue(const std::string& config, const std::string& name) {
  std::istringstream lines(config);
  for (std::string line; std::getline(lines, line);) {
    std::size_t at = line.find(name + " = ");
    if (at != std::string::npos && line.find_first_not_of(' ') == at) return line.substr(at + name.size() + 3);
  }
  return "";
}
// The "present" items of a zentam-setup --check report.
std::vector<std::string> Present(const std::string& report) {
  std::vector<std::string> present;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("present  ", 0) == 0) present.push_back(line.substr(9, line.find("  (") - 9));
  return present;
}

class Product : public ::testing::Test {
 protected:
  Product() : display_(x_.Display()), machine_(x_.Display()) {}

  // Starts the manager and opens its launcher from the tray.
  std::optional<Window> StartAndOpenLauncher() {
    manager_ = machine_.Start("Nuvrel95");
    auto tray = display_.WaitForWindow(kTrayTitle, kBound);
    if (!tray) return std::nullopt;
    display_.DoubleClick(*tray, kTrayIconCentre, kTrayIconCentre);
    return display_.WaitForWindow(kLauncherTitle, kLauncherWidth, kLauncherHeight, kBound);
  }
  // The window `look` shown at (x, y) with its client size.
  std::optional<Window> At(const IoWindowLook& look, int x, int y) {
    return display_.WaitForWindow(
        look.title,
        [&](const Window& w) {
          return w.x == x && w.y == y && w.width == look.ClientWidth() && w.height == look.ClientHeight();
        },
        kBound);
  }
  // Ticks the launcher's box for `look`; the window that shows at its size.
  std::optional<Window> Open(const Window& launcher, const LauncherBox& box, const IoWindowLook& look) {
    display_.Click(launcher, box.x, box.y);
    return display_.WaitForWindow(look.title, look.ClientWidth(), look.ClientHeight(), kBound);
  }
  // Opens the window and puts it in its place.
  std::optional<Window> OpenAndPlace(const Window& launcher, const Placed& p) {
    auto w = Open(launcher, p.box, p.look);
    if (!w) return std::nullopt;
    display_.Move(*w, p.x, p.y);
    return At(p.look, p.x, p.y);
  }
  // What is on the display, for failure messages.
  std::string Listing() {
    std::string out;
    for (const Window& w : display_.Windows())
      out += "\n  \"" + w.name + "\" at " + std::to_string(w.x) + "," + std::to_string(w.y) + " size " +
             std::to_string(w.width) + "x" + std::to_string(w.height);
    return out;
  }
  std::string Show(int card) { return CardLines(machine_.Card({"show"}).out, card); }
  void Shot(const std::string& name) {
    std::string dir = std::string(NUVREL_SCREENSHOT_DIR);
    std::filesystem::create_directories(dir);
    std::string path = dir + "/" + name + ".png";
    EXPECT_TRUE(display_.Screenshot(path)) << path;
  }

  XServer x_;
  Display display_;
  Machine machine_;
  std::unique_ptr<Process> manager_;
};

}  // namespace

TEST_F(Product, FromTheTrayToTheRemoverOnAFreshMachineWithTwoCards) {
  // A fresh machine: the installation laid down by setup, a second card.
  ASSERT_EQ(machine_.Run("zentam-setup", {}).status, 0);
  ASSERT_EQ(machine_.Card({"add-card"}).status, 0);
  const std::string fresh = Show(1);
  ASSERT_NE(fresh.find("analog out:  program, volume 0xFFFFFFFF"), std::string::npos) << fresh;
  ASSERT_NE(fresh.find("analog in:   monitor on analog-out"), std::string::npos) << fresh;
  ASSERT_EQ(ConfigValue(machine_.Card({"config", "1"}).out, "DefaultRate2"), "48000");

  // The tray, the launcher out of the way of the windows it opens.
  auto launcher = StartAndOpenLauncher();
  ASSERT_TRUE(launcher) << "no mixer control window";
  display_.Move(*launcher, kLauncherX, kLauncherY);
  launcher = display_.WaitForWindow(
      kLauncherTitle, [](const Window& w) { return w.x == kLauncherX && w.y == kLauncherY; }, kBound);
  ASSERT_TRUE(launcher);

  // Every window the launcher opens: the digital ones first, which the ADAT
  // ones then close; the others stay, each put in its place.
  ASSERT_TRUE(Open(*launcher, kDigitalInputsBox, kDigitalInputsLook)) << "no digital input window";
  ASSERT_TRUE(Open(*launcher, kDigitalOutputsBox, kDigitalOutputsLook)) << "no digital output window";
  for (const Placed& p : kKept) ASSERT_TRUE(OpenAndPlace(*launcher, p)) << p.look.title << Listing();
  EXPECT_TRUE(display_.WaitForNoWindow(kDigitalInputsLook.title, kBound));
  EXPECT_TRUE(display_.WaitForNoWindow(kDigitalOutputsLook.title, kBound));
  std::size_t mark = machine_.TraceMark();
  auto settings = OpenAndPlace(*launcher, kSettings);
  ASSERT_TRUE(settings) << "no settings dialog" << Listing();
  EXPECT_TRUE(machine_.WaitForTrace({"Nuvrel95", "verb=getconfig", "result=handled"}, kBound, mark));

  // The person's changes, each reaching the driver.
  auto inputs = At(kAnalogInputsLook, kAnalogInputs.x, kAnalogInputs.y);
  auto outputs = At(kAnalogOutputsLook, kAnalogOutputs.x, kAnalogOutputs.y);
  ASSERT_TRUE(inputs && outputs);
  display_.Click(*inputs, kMonitorDigitalOut.x, kMonitorDigitalOut.y);
  EXPECT_TRUE(WaitUntil([&] { return Show(1).find("analog in:   monitor on digital-out") != std::string::npos; },
                        kBound))
      << Show(1);
  display_.Click(*outputs, kPlaybackAnalogIn.x, kPlaybackAnalogIn.y);
  EXPECT_TRUE(WaitUntil([&] { return Show(1).find("analog out:  analog-in") != std::string::npos; }, kBound))
      << Show(1);
  display_.Drag(*outputs, kLeftFaderTop.x, kLeftFaderTop.y, kLeftFaderTop.x, kLeftFaderTop.y + 60);
  EXPECT_TRUE(WaitUntil([&] { return Show(1).find("volume 0xFFFFFFFF") == std::string::npos; }, kBound))
      << Show(1);
  const std::string changed = Show(1);
  mark = machine_.TraceMark();
  display_.Click(*settings, kDefaultRate2.x, kDefaultRate2.y);
  display_.Key("ctrl+a");
  display_.Type("96000");
  display_.Click(*settings, kApplyButton.x, kApplyButton.y);
  EXPECT_TRUE(machine_.WaitForTrace({"Nuvrel95", "verb=setconfig", "result=handled"}, kBound, mark));
  EXPECT_EQ(ConfigValue(machine_.Card({"config", "1"}).out, "DefaultRate2"), "96000");
  Shot("scenario-launcher-with-windows");

  // Closing the launcher closes its windows; the program stays in the tray.
  ASSERT_TRUE(display_.Close(*launcher, kLauncherQuietX, kLauncherQuietY, kBound));
  for (const Placed& p : kKept) EXPECT_TRUE(display_.WaitForNoWindow(p.look.title, kBound)) << p.look.title;
  EXPECT_TRUE(display_.WaitForNoWindow(kSettingsLook.title, kBound));
  EXPECT_TRUE(manager_->Running());
  manager_->Signal(SIGTERM);
  ASSERT_EQ(manager_->Wait(kBound), std::optional<int>(0));
  ASSERT_TRUE(display_.WaitForNoWindow(kTrayTitle, kBound));

  // Started again: the same windows come back at their places (the settings
  // dialog never reopens by itself), and the driver still holds the changes.
  launcher = StartAndOpenLauncher();
  ASSERT_TRUE(launcher);
  EXPECT_TRUE(display_.WaitForWindow(
      kLauncherTitle, [](const Window& w) { return w.x == kLauncherX && w.y == kLauncherY; }, kBound));
  for (const Placed& p : kKept) EXPECT_TRUE(At(p.look, p.x, p.y)) << p.look.title << " not back in its place" << Listing();
  EXPECT_FALSE(display_.WaitForWindow(kSettingsLook.title, 0ms));
  EXPECT_EQ(Show(1), changed);
  EXPECT_EQ(ConfigValue(machine_.Card({"config", "1"}).out, "DefaultRate2"), "96000");

  // Windows asks to remove the second card: the manager lets go and ends.
  mark = machine_.TraceMark();
  auto query = machine_.Card({"remove-query", "2"});
  ASSERT_EQ(query.status, 0) << query.err;
  EXPECT_NE(query.out.find("sent to 1 program"), std::string::npos) << query.out;
  ASSERT_EQ(manager_->Wait(kBound), std::optional<int>(0));
  EXPECT_TRUE(machine_.WaitForTrace({"Nuvrel95", "verb=getconfig", "result=handled"}, 1s, mark));
  EXPECT_TRUE(machine_.WaitForTrace({"Nuvrel95", "verb=setconfig", "result=handled"}, 1s, mark));
  EXPECT_TRUE(machine_.WaitForTrace({"Nuvrel95", "tray-delete"}, 1s, mark));
  EXPECT_TRUE(display_.WaitForNoWindow(kTrayTitle, kBound));
  for (const Placed& p : kKept) EXPECT_TRUE(display_.WaitForNoWindow(p.look.title, kBound)) << p.look.title;
  const std::string config = machine_.Card({"config", "1"}).out;
  EXPECT_EQ(ConfigValue(config, "RemoveMark"), "-1") << config;
  EXPECT_EQ(ConfigValue(config, "DefaultRate2"), "96000") << "the block went back as it came";
  EXPECT_NE(Show(1).find("held by applications: none"), std::string::npos);
  // The launcher's close on the way kept what was open.
  for (const Placed& p : kKept) EXPECT_EQ(machine_.Ini("Nuvrelmix.ini", "Zentam", p.box.key), "1") << p.box.key;

  // The remover, answered Yes (remove) and Yes (restart).
  mark = machine_.TraceMark();
  machine_.Env()["NUVREL_MSGBOX"] = "yes,yes";
  auto remover = machine_.Start("Nuvrelui");
  EXPECT_EQ(remover->Wait(kBound), std::optional<int>(0));
  EXPECT_TRUE(machine_.WaitForTrace(
      {"Nuvrelui", "MessageBoxA", "This program will remove all Zentam software components", "answer=6"}, 1s, mark));
  EXPECT_TRUE(
      machine_.WaitForTrace({"Nuvrelui", "MessageBoxA", "successfully removed", "answer=6"}, 1s, mark));

  // Nothing of the driver is left but the [drivers] line of system.ini, which
  // the remover keeps on purpose; no program of this machine runs.
  auto check = machine_.Run("zentam-setup", {"--check"});
  EXPECT_EQ(Present(check.out), std::vector<std::string>{"system.ini [drivers] wave line"}) << check.out;
  EXPECT_TRUE(WaitUntil([&] { return machine_.Leftovers().empty(); }, kBound));
}
