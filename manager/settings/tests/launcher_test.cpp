// The launcher's settings box on the virtual card, in-process: ticking it
// reads the configuration and opens the dialog on card 0 of the cards found;
// unticking it, the dialog's own closing and the launcher's closing all end
// with the box clear and the dialog gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "card/tests/machine.h"
#include "card/tool/commands.h"
#include "manager/settings/frmCfg.h"
#include "manager/settings/settings.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/tests/program_windows.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winmm/driver.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using nuvrel::settings::TdlgCfg;
using nuvrel::vcl::Application;
namespace ui = nuvrel::vcl::ui;

namespace {

class SettingsBox : public ::testing::Test {
 protected:
  void SetUp() override {
    card::RegisterDriverModule();
    card::Install();
    winmm::UnloadDriversForTesting();
    Tool({"add-card"});
    ClearWindowFactories();
    settings::RegisterSettingsWindow();
    program_.Create();
    program_.ShowLauncher();
  }
  void TearDown() override {
    program_.Destroy();
    ClearWindowFactories();
    winmm::UnloadDriversForTesting();
  }
  void Tool(std::vector<std::string> args) {
    auto r = card::tool::RunCommand(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  std::string StoredMaster() {
    auto r = card::tool::RunCommand({"config", "1"});
    auto at = r.out.find("  Master = ");
    return at == std::string::npos ? "" : r.out.substr(at + 11, r.out.find('\n', at) - at - 11);
  }
  TdlgCfg* Dialog() const { return MixControlWnd->Window<TdlgCfg>(wkSettings); }
  vcl::TCheckBox* SettingsCheck() const { return MixControlWnd->chkSettings; }

  cardtest::TempMachine machine_;
  manager::testing::ProgramWindows program_;
  user::testing::ScriptedMessageBoxes boxes_;
};

}  // namespace

TEST_F(SettingsBox, OpensTheDialogOnTheFirstOfTheCardsFoundAndClosesItAgain) {
  ASSERT_TRUE(ui::Click(SettingsCheck()));
  TdlgCfg* d = Dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->Visible());
  EXPECT_FALSE(d->Modal());
  EXPECT_EQ(d->Owner(), MixControlWnd);
  EXPECT_EQ(d->Card(), 0);
  EXPECT_EQ(d->CardCount(), 2);
  EXPECT_EQ(d->Caption(), "Nuvrel Einstellungen Karte #1");
  EXPECT_TRUE(d->btnNext->Enabled());
  EXPECT_TRUE(d->chkMaster->Checked()) << "filled from the block the launcher read";

  ASSERT_TRUE(ui::Click(SettingsCheck()));
  EXPECT_EQ(Dialog(), nullptr);
  Application->ProcessMessages();  // the dialog's closing notice finds no window
  EXPECT_FALSE(SettingsCheck()->Checked());
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(SettingsBox, TheDialogsOwnClosingClearsTheBox) {
  struct Case {
    const char* name;
    vcl::TButton* (*button)(TdlgCfg*);
    const char* master;  // stored afterwards
  } cases[] = {
      {"Cancel", [](TdlgCfg* d) -> vcl::TButton* { return d->btnCancel; }, "-1"},
      {"OK", [](TdlgCfg* d) -> vcl::TButton* { return d->btnOk; }, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ui::Click(SettingsCheck()));
    TdlgCfg* d = Dialog();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(ui::Click(d->chkMaster));
    ASSERT_TRUE(ui::Click(c.button(d)));
    Application->ProcessMessages();
    EXPECT_FALSE(SettingsCheck()->Checked());
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(StoredMaster(), c.master);
  }
  EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(SettingsBox, ClosingTheLauncherClosesTheDialogWithoutApplying) {
  ASSERT_TRUE(ui::Click(SettingsCheck()));
  ASSERT_NE(Dialog(), nullptr);
  ASSERT_TRUE(ui::Click(Dialog()->chkMaster));
  MixControlWnd->Close();
  Application->ProcessMessages();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_FALSE(SettingsCheck()->Checked());
  EXPECT_EQ(StoredMaster(), "-1");
  EXPECT_TRUE(boxes_.Boxes().empty());
}
