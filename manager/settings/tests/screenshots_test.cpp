// The settings dialog through the Qt presentation, offscreen: each of its four
// pages rendered to a PNG file under the build folder (screenshots/) for a
// person to look at. The record shown switches on what the pages can show
// (manual latency, restricted format and device, the sync bus), so that every
// control appears in its enabled state somewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "manager/components/audioctl32.h"
#include "manager/settings/frmCfg.h"
#include "qt/session.h"
#include "user/msgbox.h"
#include "vcl/application.h"

using namespace nuvrel;
using namespace nuvrel::settings;

TEST(SettingsScreenshots, AllFourPages) {
  components::RegisterComponentClasses();
  user::testing::ScriptedMessageBoxes boxes;
  ConfigBlock block{};
  CardConfig c;
  c.Master = kOn;
  c.MsgRate = kOn;
  c.Dig.InpClock = kDigitalInputClock;
  c.Adat.InpClock = kClock2;
  c.Adat.OutAllSynchron = kOn;
  c.Adat.InpAllSynchron = kOn;
  c.Dig.OutSyncBus = kOn;
  c.DefaultRate1 = 44100;
  c.DefaultRate2 = 48000;
  c.Latency = 40;
  c.RestrictedRate = 48000;
  c.RestrictedRes = 2;
  c.RestrictedDev = kOn;
  c.AvailableDevice = 1;
  c.Kerning = 1;
  c.Preload = 10;
  WriteCardConfig(block, 1, c);
  manager::ProgramContext program;
  auto* dialog = new TdlgCfg(nullptr, program, block, 1, 2);
  dialog->Show();
  const std::string dir = NUVREL_SCREENSHOT_DIR;
  const char* names[] = {"clock", "devices", "directsound", "misc"};
  for (int page = 0; page < 4; ++page) {
    dialog->PageControl1->SetActivePageIndex(page);
    vcl::Application->ProcessMessages();
    std::string file = dir + "/settings-" + names[page] + ".png";
    qt::SaveScreenshot(dialog, file);
    EXPECT_GT(std::filesystem::file_size(file), 2000u) << file;
  }
  EXPECT_TRUE(boxes.Boxes().empty());
  dialog->Free();
}
