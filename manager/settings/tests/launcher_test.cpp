// The launcher's settings box on the virtual card, in-process: ticking it
// reads the configuration and opens the dialog on card 0 of the cards found;
// unticking it, the dialog's own closing and the launcher's closing all end
// with the box clear and the dialog gone, also when the program lets go of its
// windows while a further card's dialog is modal or an Apply waits for a hung
// configuration entry.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "card/tool/commands.h"
#include "manager/driver/transport.h"
#include "manager/settings/frmCfg.h"
#include "manager/settings/settings.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/tests/program_windows.h"
#include "testsupport/machine.h"
#include "user/broadcast.h"
#include "user/menus.h"
#include "user/msgbox.h"
#include "user/session.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winbase/trace.h"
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
  TdlgCfg* Dialog() const { return program_.mixControl->Window<TdlgCfg>(wkSettings); }
  // The settings dialogs that exist, of any card.
  static int DialogCount() {
    int n = 0;
    for (int i = 0; i < vcl::Screen->FormCount(); ++i) n += dynamic_cast<TdlgCfg*>(vcl::Screen->Forms(i)) != nullptr;
    return n;
  }
  static TdlgCfg* ModalDialog() {
    for (int i = 0; i < vcl::Screen->FormCount(); ++i)
      if (auto* d = dynamic_cast<TdlgCfg*>(vcl::Screen->Forms(i)); d != nullptr && d->Modal()) return d;
    return nullptr;
  }
  // Runs the queue until the end of the session handed to this thread has run.
  static void UntilTheSessionHasEnded() {
    MSG msg;
    while (!user::SessionEnded() && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    Application->ProcessMessages();
  }
  vcl::TCheckBox* SettingsCheck() const { return program_.mixControl->chkSettings; }

  testsupport::Machine machine_;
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
  EXPECT_EQ(d->Owner(), program_.mixControl);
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
  program_.mixControl->Close();
  Application->ProcessMessages();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_FALSE(SettingsCheck()->Checked());
  EXPECT_EQ(StoredMaster(), "-1");
  EXPECT_TRUE(boxes_.Boxes().empty());
}

namespace {

// The end of the session as the program has it, for the test's time; the
// test program keeps running after it.
struct SessionInTest {
  SessionInTest() { user::InstallEndOfSession(user::AfterEndOfSession::keepRunning); }
  ~SessionInTest() { user::UninstallEndOfSession(); }
  SessionInTest(const SessionInTest&) = delete;
  SessionInTest& operator=(const SessionInTest&) = delete;
};

// Chooses the tray menu's entry with the given text.
class ChooseEntry : public user::MenuPresenter {
 public:
  explicit ChooseEntry(std::string text) : text_(std::move(text)) { previous_ = user::SetMenuPresenter(this); }
  ~ChooseEntry() override { user::SetMenuPresenter(previous_); }
  UINT Track(HMENU menu, int, int, HWND) override {
    for (const auto& e : user::MenuEntries(menu).value_or(std::vector<user::MenuEntry>{}))
      if (e.text == text_) return e.id;
    return 0;
  }

 private:
  std::string text_;
  user::MenuPresenter* previous_;
};

}  // namespace

// Card 2's dialog runs modally inside card 1's when the program lets go of its
// windows: the end of the session, a removal query, or Exit in the tray menu.
// Its loop ends first, and both dialogs go once it has returned out of them.
TEST_F(SettingsBox, LettingGoOfTheWindowsWhileAFurtherCardsDialogIsModalEndsThatDialogFirst) {
  struct Case {
    const char* name;
    std::function<void()> letGo;  // run inside card 2's modal loop
    bool launcherGoes;
  } cases[] = {
      {"end of the session", [] { ExitWindowsEx(EWX_LOGOFF | EWX_FORCE, 0); }, false},
      {"Exit in the tray menu",
       [this] {
         ChooseEntry exit("Beenden");
         program_.mixControl->Perform(WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
       },
       false},
      {"removal query",
       [this] {
         auto header = user::EncodeDevBroadcastDevnode(
             {user::kDevBroadcastDevnodeSize, DBT_DEVTYP_DEVNODE, 0, program_.cards.devNode[1]});
         program_.mainWindow->Perform(WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, reinterpret_cast<LPARAM>(header.data()));
       },
       true},
  };
  const int forms = vcl::Screen->FormCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionInTest session;
    ASSERT_TRUE(ui::Click(SettingsCheck()));
    TdlgCfg* first = Dialog();
    ASSERT_NE(first, nullptr);
    int card = -1;
    ui::Later([&] {
      if (TdlgCfg* modal = ModalDialog()) card = modal->Card();
      c.letGo();
    });
    ASSERT_TRUE(ui::Click(first->btnNext));  // returns once card 2's loop has ended
    EXPECT_EQ(card, 1) << "card 2's dialog was modal when the program let go";
    Application->ProcessMessages();
    EXPECT_TRUE(program_.exitRequested);
    EXPECT_EQ(DialogCount(), 0);
    EXPECT_EQ(program_.mixControl == nullptr, c.launcherGoes);
    EXPECT_EQ(vcl::Screen->FormCount(), forms - (c.launcherGoes ? 1 : 0)) << "nothing else stays behind";
    EXPECT_TRUE(boxes_.Boxes().empty());
    // The next case starts from a resident program again.
    program_.Destroy();
    program_.exitRequested = false;
    program_.Create();
    program_.ShowLauncher();
  }
}

// Apply while the configuration entry hangs, and the session ends meanwhile:
// the hand-over gives up at once, nothing counts as applied, no box waits, and
// the end of the session then closes the dialog.
TEST_F(SettingsBox, TheEndOfTheSessionDuringAHungApplyEndsItWithoutApplyingOrAsking) {
  std::vector<std::string> traced;
  setenv("NUVREL_DEBUG", "+transport,+msgbox", 1);
  trace::Reconfigure();
  trace::SetSinkForTesting([&](const std::string& line) { traced.push_back(line); });
  ASSERT_TRUE(ui::Click(SettingsCheck()));
  ASSERT_NE(Dialog(), nullptr);
  ASSERT_TRUE(ui::Click(Dialog()->chkMaster));
  Tool({"entry", "--hang"});
  std::optional<SessionInTest> session(std::in_place);
  ASSERT_EQ(raise(SIGTERM), 0);
  ASSERT_TRUE(ui::Click(Dialog()->btnApply));
  EXPECT_TRUE(Dialog()->btnApply->Enabled()) << "not applied";
  UntilTheSessionHasEnded();
  EXPECT_TRUE(program_.exitRequested);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(boxes_.Boxes().empty()) << boxes_.Boxes().front().text;
  session.reset();
  trace::SetSinkForTesting(nullptr);
  unsetenv("NUVREL_DEBUG");
  trace::Reconfigure();
  int ended = 0, unseen = 0;
  for (const auto& line : traced) {
    ended += line.find("result=session-ending") != std::string::npos;
    unseen += line.find("MessageBoxA caption=\"Fehler\"") != std::string::npos &&
              line.find("session=ended") != std::string::npos;
  }
  EXPECT_EQ(ended, 1) << "the hung hand-over gave up, and nothing was handed over after it";
  EXPECT_EQ(unseen, 1) << "the apply failure was not shown";
  Tool({"entry", "--normal"});
  EXPECT_EQ(StoredMaster(), "-1") << "nothing applied";
}
