// The manager's windows through the Qt presentation, offscreen: rendered to
// PNG files under the build folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/startup.h"
#include "manager/shell/tbmainf.h"
#include "qt/session.h"
#include "user/msgbox.h"
#include "vcl/application.h"

using namespace nuvrel;
using namespace nuvrel::manager;

TEST(ManagerScreenshots, MixerControlWindowAndAboutBox) {
  manager::testing::FakeMachine machine;
  manager::testing::AddCard(0);
  user::testing::ScriptedMessageBoxes boxes;
  components::RegisterComponentClasses();
  vcl::Application->CreateForm(frmMain);
  vcl::Application->CreateForm(MixControlWnd);
  vcl::Application->CreateForm(AboutBox);
  MixControlWnd->Perform(WM_TRAYNOTIFY, 0, WM_LBUTTONDBLCLK);
  AboutBox->Show();
  vcl::Application->ProcessMessages();
  std::string dir = NUVREL_SCREENSHOT_DIR;
  qt::SaveScreenshot(MixControlWnd, dir + "/manager-mixer-control.png");
  qt::SaveScreenshot(AboutBox, dir + "/manager-about.png");
  EXPECT_GT(std::filesystem::file_size(dir + "/manager-mixer-control.png"), 500u);
  EXPECT_GT(std::filesystem::file_size(dir + "/manager-about.png"), 500u);
  EXPECT_TRUE(boxes.Boxes().empty());
  AboutBox->Free();
  MixControlWnd->Free();
  frmMain->Free();
  AboutBox = nullptr;
  MixControlWnd = nullptr;
  frmMain = nullptr;
}
