// The settings dialog on the virtual card: the controls a record gives, the
// rules between them, what reaches the driver (read back with `zentam-card
// config`, as a person would check it) and what a failed hand-over leaves.
// Every hand-over runs the real rundll program against the card's entry.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "card/installation.h"
#include "card/module.h"
#include "card/tool/commands.h"
#include "manager/components/audioctl32.h"
#include "manager/driver/transport.h"
#include "manager/settings/frmCfg.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/startup.h"
#include "testsupport/machine.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/exceptions.h"
#include "vcl/interaction.h"
#include "winbase/trace.h"
#include "winbase/windir.h"

using namespace nuvrel;
using namespace nuvrel::settings;
using nuvrel::vcl::Application;
namespace ui = nuvrel::vcl::ui;

namespace {

// The dialog's box text is compared with this string as a whole, so a change of wording there has
// to be made here as well.
constexpr const char* kRestartText =
    "Sie müssen Windows neu starten, damit die Änderungen zu den verfügbaren DirectSound-Geräten übernommen werden.";
// Includes the "\r\n" between the two sentences, since the comparison is exact.
constexpr const char* kFailedText =
    "Die Einstellungen des Zentam Treibers können derzeit nicht geändert werden.\r\n"
    "Beenden Sie erst alle Anwendungen, welche die Zentam verwenden.";

// Every control inside a panel, panels within it included.
std::vector<vcl::TControl*> ControlsIn(vcl::TWinControl* panel) {
  // Walks depth first: a nested panel comes before its contents, and the panel passed in is left
  // out, so a test can check its own state separately.
  std::vector<vcl::TControl*> all;
  for (int i = 0; i < panel->ControlCount(); ++i) {
    vcl::TControl* c = panel->Controls(i);
    all.push_back(c);
    if (auto* inner = dynamic_cast<vcl::TWinControl*>(c)) {
      auto more = ControlsIn(inner);
      all.insert(all.end(), more.begin(), more.end());
    }
  }
  return all;
}

// Looks only at what the owner owns directly. In a chain of ">>" dialogs one call therefore goes
// one step down, and a null result means that the next card's dialog is gone or was never opened.
TdlgCfg* ChildDialog(vcl::TComponent* owner) {
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* d = dynamic_cast<TdlgCfg*>(owner->Components(i))) return d;
  return nullptr;
}

// Fixture that plays the launcher: it holds the ConfigBlock, owns the dialogs through a plain form
// and records close messages, message boxes and hand-overs. Changes can be followed in three
// places: the dialog's WorkingCopy(), block_ and, through Stored() or DriverBlock(), the driver.
class SettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // This process's hand-overs are caught line by line; the configuration
    // tasks' own lines are dropped (a task may still write its line after it
    // has set its done flag).
    setenv("NUVREL_DEBUG", "+transport", 1);
    setenv("NUVREL_DEBUG_FILE", "/dev/null", 1);
    trace::Reconfigure();
    trace::SetSinkForTesting([this](const std::string& line) { traced_.push_back(line); });
    card::RegisterDriverModule();
    card::Install();
    manager::SetConfigWaitLimitForTesting(manager::kConfigWaitLimit);
    components::RegisterComponentClasses();
    launcher_ = new vcl::TForm(nullptr);
    // Keeps the LParam as a number, which tests compare with the dialog's address. They run
    // Application->ProcessMessages() before they expect an entry here.
    launcher_->SetMessageHandler(manager::WM_FORMCLOSED, [this](vcl::TMessage& m) { closed_.push_back(m.LParam); });
    // What the launcher does before it opens the dialog.
    ASSERT_EQ(manager::CallDriverConfig(manager::kGetConfig, block_.data(), block_.size()), 1);
    // Drops the getconfig made just above, so that HandOvers() starts empty and shows only what
    // the test causes.
    traced_.clear();
  }

  void TearDown() override {
    // The about box is created without an owner, so freeing the launcher would not take it along.
    // Only the Info test makes one; elsewhere the pointer is null.
    if (program_.aboutBox) program_.aboutBox->Free();
    program_.aboutBox = nullptr;
    launcher_->Free();  // and the dialog it owns
    Application->ProcessMessages();
    // The sink's lambda captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    trace::SetSinkForTesting(nullptr);
    unsetenv("NUVREL_DEBUG");
    unsetenv("NUVREL_DEBUG_FILE");
    trace::Reconfigure();
    // One test shortens the wait limit, which is not part of the fixture and would otherwise carry
    // over into whatever runs next.
    manager::SetConfigWaitLimitForTesting(manager::kConfigWaitLimit);
  }

  // `card` counts from 0. Show() runs the fill, so a record has to be changed with Edit() before
  // this call. The launcher owns the dialog; tests that open several in a loop free each one
  // before the next.
  TdlgCfg* Open(int card = 0, int cardCount = 1) {
    dialog_ = new TdlgCfg(launcher_, program_, block_, card, cardCount);
    dialog_->Show();
    return dialog_;
  }

  // Card 0's record in the launcher's block, changed before the dialog opens.
  void Edit(const std::function<void(CardConfig&)>& change) {
    // Read, change and write back, because the block holds packed bytes and not CardConfig
    // objects. The driver is not told: Stored() shows the edit only after a hand-over.
    CardConfig c = ReadCardConfig(block_, 0);
    change(c);
    WriteCardConfig(block_, 0, c);
  }

  // A failed ASSERT_EQ leaves only this helper. The test that called it goes on, with the failure
  // recorded.
  void Tool(std::vector<std::string> args) {
    auto r = card::tool::RunCommand(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  // What `zentam-card config N` reports for card N (1 to 4), field by field.
  std::map<std::string, long long> Stored(int card = 1) {
    // Takes the lines that start with two blanks and contain " = ". From "  Ana.OutClock = 7" the
    // separator is found at 14, so the name is the 12 characters from position 2 and the number
    // starts at 17. Indexing the result with a name that was not printed gives 0. The tool runs
    // anew on each call, so a map kept from earlier does not follow later changes.
    auto r = card::tool::RunCommand({"config", std::to_string(card)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::map<std::string, long long> fields;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      auto eq = line.find(" = ");
      if (line.rfind("  ", 0) == 0 && eq != std::string::npos) fields[line.substr(2, eq - 2)] = std::stoll(line.substr(eq + 3));
    }
    return fields;
  }

  // The driver's whole block now.
  ConfigBlock DriverBlock() {
    // Goes through the same hand-over as the dialog and so leaves a getconfig of its own in
    // traced_. Call it after HandOvers() has been checked, or clear the trace.
    ConfigBlock b{};
    EXPECT_EQ(manager::CallDriverConfig(manager::kGetConfig, b.data(), b.size()), 1);
    return b;
  }

  // The verbs of this process's hand-overs so far, with their results.
  std::vector<std::string> HandOvers() const {
    // Turns a trace line holding "verb=setconfig" and " result=handled" into "setconfig:handled";
    // the 5 and the 8 skip those two prefixes. Lines without CallDriverConfig or a verb are passed
    // over. When the result ends the line, `end` is npos and substr stops at the end of the
    // string.
    std::vector<std::string> verbs;
    for (const auto& l : traced_) {
      auto v = l.find("verb="), r = l.find(" result=");
      if (l.find("CallDriverConfig") == std::string::npos || v == std::string::npos) continue;
      auto end = l.find(' ', r + 8);
      verbs.push_back(l.substr(v + 5, l.find(' ', v) - v - 5) + ":" + l.substr(r + 8, end - r - 8));
    }
    return verbs;
  }

  // Declared first and so destroyed last, after the block, the context and the message boxes below
  // it.
  testsupport::Machine machine_;
  std::vector<std::string> traced_;
  // Dialogs keep a reference to this block, and a successful Apply writes to it. A test that needs
  // the earlier contents has to copy it first.
  ConfigBlock block_{};
  manager::ProgramContext program_;
  vcl::TForm* launcher_ = nullptr;
  // The dialog last opened with Open(). The launcher owns it, so the pointer dangles once a test
  // has freed it.
  TdlgCfg* dialog_ = nullptr;
  std::vector<LPARAM> closed_;
  // Records message boxes and beeps. The record grows through the whole test, so loops compare
  // against the count taken at the start of a turn.
  user::testing::ScriptedMessageBoxes boxes_;
};

}  // namespace

// --- Construction and the record on show ------------------------------------------

TEST_F(SettingsDialog, IsBuiltForItsCardAndShowsApplyEnabledOnceFilled) {
  // Built without Open(), because the state before the first Show() is checked here: Apply is
  // still off and the buttons carry the form's own design values. Card 1 of 3 is the second card,
  // hence "#2" and an enabled btnNext.
  auto* d = new TdlgCfg(launcher_, program_, block_, 1, 3);
  EXPECT_EQ(d->Caption(), "Nuvrel Einstellungen Karte #2");
  EXPECT_EQ(d->ClientWidth(), 443);
  EXPECT_EQ(d->ClientHeight(), 357);
  EXPECT_TRUE(d->btnNext->Enabled());
  EXPECT_FALSE(d->btnApply->Enabled());
  EXPECT_EQ(d->boxDevices->Items()->Items(),
            (std::vector<std::string>{"Kein Gerät verfügbar", "Analog Playback II", "Digital Playback II",
                                      "ADAT Playback 9-10", "ADAT Playback 11-12", "ADAT Playback 13-14",
                                      "ADAT Playback 15-16"}));
  // The design the rules start from.
  for (auto* b : {d->chkSyncBusClock_Clock1, d->chkSyncBusClock_Clock2, d->chkSyncBusClock_DINP}) {
    EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(b->Checked());
  }
  for (auto* b : {d->chkAnaOut_Autonom, d->chkAnaInp_Autonom, d->chkDigOut_Autonom, d->chkDigInp_Autonom,
                  d->chkAdatOut_AllSynchron, d->chkAdatInp_AllSynchron})
    EXPECT_TRUE(b->Checked()) << b->Name();
  EXPECT_EQ(d->edDefaultRate1->Text(), "44100");
  EXPECT_EQ(d->boxRestrictedRate->ItemIndex(), -1);
  EXPECT_EQ(d->PageControl1->ActivePage(), d->tabClockSrc);
  // The fill runs now. It works through the change handlers, each of which enables Apply, so Apply
  // comes on although the user has touched nothing.
  d->Show();
  EXPECT_TRUE(d->btnApply->Enabled()) << "the fill checks clock buttons that start unchecked";
  EXPECT_EQ(d->WorkingCopy(), ReadCardConfig(block_, 1)) << "the factory settings are already in their normal form";
  d->Free();

  auto* first = new TdlgCfg(launcher_, program_, block_, 0, 1);
  EXPECT_FALSE(first->btnNext->Enabled()) << "one card: no further card";
  // Cards after the first add a numeral to the device names, such as "II" for card 1. Card 0 has
  // none, but the blank in front of it stays.
  EXPECT_EQ(first->boxDevices->Items()->Items()[1], "Analog Playback ") << "card 0's names keep the blank";
  first->Free();
  // Card numbers end at 3, so 4 has to be refused by the constructor itself. No dialog exists
  // afterwards that would need freeing.
  EXPECT_THROW(new TdlgCfg(launcher_, program_, block_, 4, 4), vcl::ERangeError);
}

// The rate fields' labels name them (for a screen reader, and Alt with a
// mark in the label's caption would focus them).
TEST_F(SettingsDialog, TheDefaultRateLabelsAreTheFieldsLabels) {
  // The two labels are not fields of TdlgCfg, so they are looked up by component name.
  auto* d = new TdlgCfg(launcher_, program_, block_, 0, 3);
  for (auto [label, field] : {std::pair{"lbDefault1", d->edDefaultRate1}, std::pair{"lbDefault2", d->edDefaultRate2}}) {
    auto* l = dynamic_cast<vcl::TLabel*>(d->FindComponent(label));
    ASSERT_NE(l, nullptr) << label;
    EXPECT_EQ(l->FocusControl(), field) << label;
  }
  d->Free();
}

// Clock numbers that match no button are neither shown nor corrected. The exception is a group
// whose playback is on the sync bus: there the fill runs the button's handler, which writes both
// the flag and the clock.
TEST_F(SettingsDialog, ClockSourcesOutsideTheirValuesShowNoButtonAndTravelUnchanged) {
  Edit([](CardConfig& c) {
    c.Master = kOn;
    c.SyncBusClock = 5;
    c.Ana.OutClock = 7;
    c.Ana.InpClock = 6;
    c.Adat.OutClock = 2;  // the digital input is no ADAT playback clock
    c.Dig.OutClock = 9;
    c.Dig.OutSyncBus = 1;  // ... but playback on the sync bus sets its clock
    c.Adat.OutSyncBus = kOn;  // without AllSynchron: neither SyncBus nor autonomous
    c.Adat.OutAllSynchron = kOff;
  });
  auto* d = Open();
  for (components::TExtRadioButton* b :
       {d->chkSyncBusClock_Clock1, d->chkSyncBusClock_Clock2, d->chkSyncBusClock_DINP,
        d->btnAnaOutClock1, d->btnAnaOutClock2, d->btnAnaOutDREC, d->btnAnaOutSyncBus, d->btnAdatOutClock1,
        d->btnAdatOutClock2, d->btnAdatOutSyncBus})
    EXPECT_FALSE(b->Checked()) << b->Name();
  // Dig.OutSyncBus is 1 and not -1, yet it counts as set. The handler the fill runs then turns the
  // flag into -1 and the clock from 9 into 3, as the stored values below show.
  EXPECT_TRUE(d->btnDigOutSyncBus->Checked());
  EXPECT_FALSE(d->btnDigOutClock1->Enabled());
  // None of the three ADAT playback choices fits the record, so the button checked in the form's
  // design stays checked. The record keeps its own flags, -1 and 0.
  EXPECT_TRUE(d->chkAdatOut_AllSynchron->Checked());

  ASSERT_TRUE(ui::Click(d->btnOk));
  EXPECT_FALSE(d->Visible());
  auto stored = Stored();
  EXPECT_EQ(stored["SyncBusClock"], 5);
  EXPECT_EQ(stored["Ana.OutClock"], 7);
  EXPECT_EQ(stored["Ana.InpClock"], 6);
  EXPECT_EQ(stored["Adat.OutClock"], 2);
  EXPECT_EQ(stored["Adat.OutSyncBus"], -1);
  EXPECT_EQ(stored["Adat.OutAllSynchron"], 0);
  EXPECT_EQ(stored["Dig.OutClock"], 3);
  EXPECT_EQ(stored["Dig.OutSyncBus"], -1) << "a flag set by a handler is written as -1";
  // No box at all: the hand-over went through, and the device restriction was not changed, so no
  // restart is announced.
  EXPECT_TRUE(boxes_.Boxes().empty());
}

// A rate other than 0 means that the restriction is on, even when the list has no entry for it.
// The fill then checks the box and leaves both lists without a selection, so 22050 and 7 survive
// an Apply.
TEST_F(SettingsDialog, ARestrictedRateOutsideTheListShowsTheRestrictionAndStaysUntilTouched) {
  Edit([](CardConfig& c) {
    c.RestrictedRate = 22050;
    c.RestrictedRes = 7;
  });
  auto* d = Open();
  EXPECT_TRUE(d->chkRestricted->Checked());
  EXPECT_TRUE(d->boxRestrictedRate->Enabled());
  EXPECT_TRUE(d->lbstereo->Enabled());
  EXPECT_EQ(d->boxRestrictedRate->ItemIndex(), -1);
  EXPECT_EQ(d->boxRestrictedRes->ItemIndex(), -1);
  EXPECT_EQ(d->WorkingCopy().RestrictedRate, 22050);
  ASSERT_TRUE(ui::Click(d->btnApply));
  EXPECT_EQ(Stored()["RestrictedRate"], 22050);
  EXPECT_EQ(Stored()["RestrictedRes"], 7);

  // Pages count from 0: clock sources, devices, DirectSound with GSIF, and the miscellaneous page
  // with the message options and Info.
  ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 2));
  ASSERT_TRUE(ui::PickItem(d->boxRestrictedRate, 1));
  EXPECT_EQ(d->WorkingCopy().RestrictedRate, 48000);
  EXPECT_EQ(d->WorkingCopy().RestrictedRes, 7) << "only the list touched changes";
  // Switching the restriction off writes 0 to both fields, the untouched 7 included, because 0 is
  // how "no restriction" is stored.
  ASSERT_TRUE(ui::Click(d->chkRestricted));
  EXPECT_EQ(d->WorkingCopy().RestrictedRate, 0);
  EXPECT_EQ(d->WorkingCopy().RestrictedRes, 0);
  EXPECT_FALSE(d->boxRestrictedRes->Enabled());
}

// The restart notice depends on the values about to be applied, compared with those last read from
// the driver, and not on whether a control was used.
TEST_F(SettingsDialog, OnlyADeviceRestrictionThatDiffersFromTheDriverAnnouncesARestart) {
  // In the second case the restriction ends up off, as it began, but item 3 of the list has been
  // stored as 2, one less than its index. That difference from -1 is enough for the notice.
  struct Case {
    const char* name;
    std::function<void(TdlgCfg*)> act;
    bool announced;
    long long restrictedDev, availableDevice;
  } cases[] = {
      {"switched on and off again",
       [](TdlgCfg* d) {
         ui::Click(d->chkRestrictedDev);
         ui::Click(d->chkRestrictedDev);
       },
       false, 0, -1},
      {"another device chosen while it is off",
       [](TdlgCfg* d) {
         ui::Click(d->chkRestrictedDev);
         ui::PickItem(d->boxDevices, 3);
         ui::Click(d->chkRestrictedDev);
       },
       true, 0, 2},
      {"switched on", [](TdlgCfg* d) { ui::Click(d->chkRestrictedDev); }, true, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The end of each turn resets the driver behind the block's back, so the block is read again
    // before the next dialog opens on it.
    ASSERT_EQ(manager::CallDriverConfig(manager::kGetConfig, block_.data(), block_.size()), 1);
    auto* d = Open();
    std::size_t before = boxes_.Boxes().size();
    ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 2));
    c.act(d);
    ASSERT_TRUE(ui::Click(d->btnApply));
    ASSERT_EQ(boxes_.Boxes().size() - before, c.announced ? 1u : 0u);
    if (c.announced) {
      EXPECT_EQ(boxes_.Boxes().back().caption, "Zentam Info");
      EXPECT_EQ(boxes_.Boxes().back().text, kRestartText);
      EXPECT_EQ(boxes_.Boxes().back().owner, d->Handle());
    }
    EXPECT_FALSE(d->btnApply->Enabled());
    EXPECT_EQ(Stored()["RestrictedDev"], c.restrictedDev);
    EXPECT_EQ(Stored()["AvailableDevice"], c.availableDevice);
    // Back to the factory state for the next case.
    d->Free();
    // The reset is sent from a copy straight to the driver, past the dialog, so it raises no
    // restart notice that would enter the next count.
    ConfigBlock fresh = block_;
    CardConfig c0 = ReadCardConfig(fresh, 0);
    c0.RestrictedDev = 0;
    c0.AvailableDevice = -1;
    WriteCardConfig(fresh, 0, c0);
    ASSERT_EQ(manager::CallDriverConfig(manager::kSetConfig, fresh.data(), fresh.size()), 1);
  }
}

// The bytes behind the first record are filled with i * 13 + 1 cut to a byte, for example 261 and
// so 5 at i = 20. Neighbouring bytes differ, which makes a shifted or zeroed stretch show up.
TEST_F(SettingsDialog, OtherCardsAndReservedWordsGoBackByteForByte) {
  // One card on the machine; the records of positions 2 to 4 still travel.
  for (std::size_t i = CardConfig::kSize; i < block_.size(); ++i) block_[i] = static_cast<std::uint8_t>(i * 13 + 1);
  Edit([](CardConfig& c) {
    c.Reserved4 = 0x11223344;
    c.Reserved16 = {1, -2, 3};
    c.Ana.Reserved28 = 0x7F;
    c.Reserved132 = -99;
    c.Reserved148 = {5, 6, 7, 8};
    c.Reserved188 = {9, 10, 11};
    c.RemoveMark = 4;
  });
  // A copy, because a successful OK reads the driver's block back into block_ and there would be
  // nothing left to compare with.
  const ConfigBlock sent = block_;
  auto* d = Open();
  ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 3));
  // One real change, so that the test also proves the block was sent: MsgRate has to go from kOn
  // to kOff while the rest stays.
  ASSERT_TRUE(ui::Click(d->chkNoMsgRate));
  ASSERT_TRUE(ui::Click(d->btnOk));
  ConfigBlock driver = DriverBlock();
  EXPECT_TRUE(std::equal(driver.begin() + CardConfig::kSize, driver.end(), sent.begin() + CardConfig::kSize));
  CardConfig mine = ReadCardConfig(driver, 0), before = ReadCardConfig(sent, 0);
  // The offset counts from the start of a record. Card 0's record is the first in the block, so
  // the same offset finds the word in `sent`.
  ForEachField(mine, [&](const char* group, const char* name, std::size_t offset, std::int32_t& word) {
    if (std::string(name) == "reserved" || std::string(name) == "RemoveMark") {
      // Copied out with memcpy, since the block is an array of bytes and reading a 32-bit word
      // through a cast pointer would not be valid C++.
      std::int32_t was = 0;
      std::memcpy(&was, sent.data() + offset, 4);
      EXPECT_EQ(word, was) << group << "@" << offset;
    }
  });
  EXPECT_EQ(mine.MsgRate, kOff);
  EXPECT_EQ(before.MsgRate, kOn);
}

// With the digital input as the analogue clock or as the master's sync bus clock, ADAT
// synchronisation and the controls in the ADAT panels are unavailable. Both routes are tried, with
// a return to Clock1 between them.
TEST_F(SettingsDialog, TheDigitalInputClockDisablesTheAdatPanelsAndClockOneBringsThemBack) {
  auto* d = Open();
  ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 1));
  ASSERT_TRUE(ui::Click(d->chkAdatOut_SyncBus));
  EXPECT_TRUE(d->btnAdatOutSyncBus->Checked());
  EXPECT_FALSE(d->btnAdatOutClock1->Enabled());
  EXPECT_EQ(d->WorkingCopy().Adat.OutClock, kSyncBusClock);

  ASSERT_TRUE(ui::Click(d->btnAnaOutDREC));
  EXPECT_FALSE(d->chkSyncToAdat->Enabled());
  for (auto* panel : {d->pnAdatPlay, d->pnAdatRec}) {
    EXPECT_TRUE(panel->Enabled()) << "the panel itself keeps its state";
    // The controls are disabled one by one, those in nested panels too, while the panel stays
    // enabled. A test of the panel's own Enabled() would therefore notice nothing.
    for (auto* c : ControlsIn(panel)) EXPECT_FALSE(c->Enabled()) << c->Name();
  }
  // One click on the playback clock writes two fields: the analogue recording takes the same
  // clock.
  EXPECT_EQ(d->WorkingCopy().Ana.OutClock, kDigitalInputClock);
  EXPECT_EQ(d->WorkingCopy().Ana.InpClock, kDigitalInputClock);

  ASSERT_TRUE(ui::Click(d->btnAnaOutClock1));
  EXPECT_TRUE(d->chkSyncToAdat->Enabled());
  for (auto* panel : {d->pnAdatPlay, d->pnAdatRec})
    for (auto* c : ControlsIn(panel)) EXPECT_TRUE(c->Enabled()) << c->Name();

  // The same from the sync bus: the master's digital input clock.
  ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 0));
  ASSERT_TRUE(ui::Click(d->chkSyncBusClock_DINP));
  EXPECT_FALSE(d->chkSyncToAdat->Enabled());
  EXPECT_FALSE(d->btnAdatOutClock1->Enabled());
  EXPECT_EQ(d->WorkingCopy().SyncBusClock, 2);
}

// Two switches act on the same buttons. The digital input can be chosen as sync bus clock only
// while Master is on and SyncToAdat is off, and the steps below pass through the combinations.
TEST_F(SettingsDialog, MasterAndSyncToAdatEnableWhatTheyGovern) {
  auto* d = Open();
  ASSERT_TRUE(d->chkMaster->Checked());
  EXPECT_TRUE(d->chkSyncBusClock_DINP->Enabled());
  // Synchronising to ADAT takes away the digital input as a clock source, along with the controls
  // of both digital panels.
  ASSERT_TRUE(ui::Click(d->chkSyncToAdat));
  EXPECT_EQ(d->WorkingCopy().SyncToAdat, kOn);
  EXPECT_FALSE(d->chkSyncBusClock_DINP->Enabled());
  EXPECT_FALSE(d->btnAnaOutDREC->Enabled());
  for (auto* panel : {d->pnDigPlay, d->pnDigRec})
    for (auto* c : ControlsIn(panel)) EXPECT_FALSE(c->Enabled()) << c->Name();
  ASSERT_TRUE(ui::Click(d->chkMaster));
  EXPECT_EQ(d->WorkingCopy().Master, kOff);
  EXPECT_FALSE(d->chkSyncBusClock_Clock1->Enabled());
  // SyncToAdat is off again, which frees the analogue and digital clock buttons. The sync bus
  // buttons stay off because Master was switched off in between.
  ASSERT_TRUE(ui::Click(d->chkSyncToAdat));
  EXPECT_TRUE(d->btnAnaOutDREC->Enabled());
  EXPECT_TRUE(d->btnDigOutDRec->Enabled());
  EXPECT_FALSE(d->chkSyncBusClock_DINP->Enabled()) << "no master, no sync bus clock";
}

TEST_F(SettingsDialog, StartAndStopChoicesWriteTheirGroupsFields) {
  // 1 instead of kOn, to see the fill rewrite a flag that is set but not in its normal form, and
  // the clock with it.
  Edit([](CardConfig& c) { c.Ana.OutSyncBus = 1; });
  auto* d = Open();
  // The fill normalises a group whose playback follows the sync bus.
  EXPECT_EQ(d->WorkingCopy().Ana.OutSyncBus, kOn);
  EXPECT_EQ(d->WorkingCopy().Ana.OutClock, kSyncBusClock);
  ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 1));
  EXPECT_FALSE(ui::Click(d->btnAnaOutClock1)) << "disabled while playback follows the sync bus";

  // The cases run in order on one dialog, each starting from what the one before left. BothSyncBus
  // is on exactly when OutSyncBus and InpSyncBus both are. Ana begins with playback on the bus:
  // the first click adds the recording, so all three are kOn; the second takes playback off,
  // leaving InpSyncBus alone.
  struct Case {
    vcl::TRadioButton* button;
    std::function<DeviceGroupConfig(const CardConfig&)> group;
    DeviceGroupConfig expected;  // only the start/stop fields are compared
  } cases[] = {
      {d->chkAnaInp_SyncBus, [](const CardConfig& c) { return c.Ana; }, {0, 0, kOn, kOn, kOn, 0, 0, 0}},
      {d->chkAnaOut_Autonom, [](const CardConfig& c) { return c.Ana; }, {0, 0, kOff, kOff, kOn, 0, 0, 0}},
      {d->chkDigInp_SyncBus, [](const CardConfig& c) { return c.Dig; }, {0, 0, kOff, kOff, kOn, 0, 0, 0}},
      {d->chkDigOut_SyncBus, [](const CardConfig& c) { return c.Dig; }, {0, 0, kOn, kOn, kOn, 0, 0, 0}},
      {d->chkAdatInp_AllAutonom, [](const CardConfig& c) { return c.Adat; }, {kOn, kOff, kOff, kOff, kOff, 0, 0, 0}},
      {d->chkAdatOut_SyncBus, [](const CardConfig& c) { return c.Adat; }, {kOn, kOff, kOff, kOn, kOff, 0, 0, 0}},
      {d->chkAdatInp_SyncBus, [](const CardConfig& c) { return c.Adat; }, {kOn, kOn, kOn, kOn, kOn, 0, 0, 0}},
      {d->chkAdatOut_AllSynchron, [](const CardConfig& c) { return c.Adat; }, {kOn, kOn, kOff, kOff, kOn, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->Name());
    ASSERT_TRUE(ui::Click(c.button));
    DeviceGroupConfig g = c.group(d->WorkingCopy());
    EXPECT_EQ(g.OutAllSynchron, c.expected.OutAllSynchron);
    EXPECT_EQ(g.InpAllSynchron, c.expected.InpAllSynchron);
    EXPECT_EQ(g.BothSyncBus, c.expected.BothSyncBus);
    EXPECT_EQ(g.OutSyncBus, c.expected.OutSyncBus);
    EXPECT_EQ(g.InpSyncBus, c.expected.InpSyncBus);
  }
  // The second case took analogue playback off the sync bus, so its clock can be chosen again.
  // Digital playback was put on the bus by the fourth case and remains there.
  EXPECT_TRUE(d->btnAnaOutClock1->Enabled());
  EXPECT_TRUE(d->btnDigOutSyncBus->Checked());
  EXPECT_FALSE(d->btnDigOutClock2->Enabled());
  EXPECT_TRUE(d->btnAdatOutClock1->Enabled()) << "all synchronous again frees the ADAT clock";
  EXPECT_EQ(d->WorkingCopy().Dig.InpClock, 2) << "the digital recording's clock is never written";
  EXPECT_EQ(d->WorkingCopy().Adat.InpClock, 1) << "nor is the ADAT recording's";
}

// The preload has to stay at least 2 above the kerning. When a move would break that, the other
// slider gives way: from 2 and 4, kerning 3 pushes preload to 5, and preload 3 pulls kerning to 1.
TEST_F(SettingsDialog, GsifSlidersKeepTheirDistanceAndSendOneRecordPerMove) {
  struct Case {
    const char* name;
    bool moveKerning;
    int to;
    int kerning, preload;  // afterwards, and in the record sent
  } cases[] = {
      {"granularity up to 3 pushes the latency to 5", true, 3, 3, 5},
      {"latency down to 3 pulls the granularity to 1", false, 3, 1, 3},
      {"a move within the distance moves nothing else", false, 9, 2, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets both values in the block on each turn, so every case starts at the minimum distance of
    // 2, whatever the case before has sent to the driver.
    Edit([](CardConfig& r) {
      r.Kerning = 2;
      r.Preload = 4;
    });
    auto* d = Open();
    ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 2));
    // Cleared after opening, so that exactly the hand-overs of the move are counted. Even when
    // both sliders move there is one: the slider that gives way is moved under the guard and sends
    // nothing.
    traced_.clear();
    ASSERT_TRUE(ui::MoveTrackBar(c.moveKerning ? d->tckKerning : d->tckPreload, c.to));
    EXPECT_EQ(d->tckKerning->Position(), c.kerning);
    EXPECT_EQ(d->tckPreload->Position(), c.preload);
    EXPECT_EQ(HandOvers(), (std::vector<std::string>{"setconfig_onthefly:handled"}));
    auto stored = Stored();
    EXPECT_EQ(stored["Kerning"], c.kerning);
    EXPECT_EQ(stored["Preload"], c.preload);
    EXPECT_EQ(Stored(2)["Preload"], c.preload) << "the values belong to the driver as a whole";
    EXPECT_EQ(d->WorkingCopy().Kerning, 2) << "the working copy takes them only on apply";
    // Cancel takes nothing back.
    ASSERT_TRUE(ui::Click(d->btnCancel));
    EXPECT_EQ(Stored()["Preload"], c.preload);
    d->Free();
  }
}

// A field is checked when the focus leaves it, before any Apply. A refused entry keeps the focus,
// turns red and leaves the working copy alone.
TEST_F(SettingsDialog, DefaultRatesAreCheckedWhenTheFieldIsLeft) {
  struct Case {
    // Field 1 accepts 96000 but not 88200, although field 2 takes a whole range from 29000 to
    // 105000, whose ends are tried with their neighbours. "$BB80" is 48000 written in hexadecimal
    // and is refused. 4294967296 is 2 to the power of 32 and would become 0 if it were cut to 32
    // bits.
    int field;
    const char* text;
    bool accepted;
  } cases[] = {
      {1, "96000", true},   {1, "88200", false}, {2, "105000", true}, {2, "105001", false},
      {1, "", false},       {2, "", false},      {2, "29000", true},  {2, "28999", false},
      {1, "$BB80", false},  {1, "48000 Hz", false}, {1, "4294967296", false}, {2, " 48000 ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in field " + std::to_string(c.field));
    auto* d = Open();
    vcl::TEdit* edit = c.field == 1 ? d->edDefaultRate1 : d->edDefaultRate2;
    const CardConfig before = d->WorkingCopy();
    const std::size_t beeps = boxes_.Beeps().size();
    ASSERT_TRUE(ui::TypeText(edit, c.text));
    // Moving the focus to another control is what sets off the check; typing alone does not.
    ASSERT_TRUE(ui::Focus(d->chkSyncToAdat));
    std::int32_t stored = c.field == 1 ? d->WorkingCopy().DefaultRate1 : d->WorkingCopy().DefaultRate2;
    if (c.accepted) {
      // std::stoi skips leading blanks and stops at the first character that is no digit, so "
      // 48000 " is expected as 48000.
      EXPECT_EQ(stored, std::stoi(c.text));
      EXPECT_EQ(d->ActiveControl(), d->chkSyncToAdat);
      EXPECT_EQ(boxes_.Beeps().size(), beeps);
      EXPECT_FALSE(d->InvalidRate());
    } else {
      EXPECT_EQ(stored, c.field == 1 ? before.DefaultRate1 : before.DefaultRate2);
      ASSERT_EQ(boxes_.Beeps().size(), beeps + 1);
      EXPECT_EQ(boxes_.Beeps().back(), 1u);
      EXPECT_EQ(edit->Color(), vcl::clRed);
      EXPECT_EQ(d->ActiveControl(), edit) << "the field keeps the focus";
      EXPECT_TRUE(d->InvalidRate());
      // Editing it again clears the mark; it does not count as a change.
      d->btnApply->SetEnabled(false);
      ASSERT_TRUE(ui::TypeText(edit, "48000"));
      EXPECT_EQ(edit->Color(), vcl::clWindow);
      EXPECT_FALSE(d->InvalidRate());
      EXPECT_FALSE(d->btnApply->Enabled());
    }
    d->Free();
  }
  // Holds for all the cases together: neither an accepted nor a refused rate causes a hand-over by
  // itself.
  EXPECT_TRUE(HandOvers().empty());
}

// 200000 is above the limit of 105000. The miscellaneous page is in front when Enter is pressed,
// so the dialog has to turn back to the clock page before it can put the focus on the field.
TEST_F(SettingsDialog, OkWithARefusedRateStaysOpenOnTheFieldAndAsksTheDriverNothing) {
  auto* d = Open();
  ASSERT_TRUE(ui::TypeText(d->edDefaultRate2, "200000"));
  ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 3));
  ASSERT_TRUE(ui::KeyPress(d, vcl::VK_RETURN));
  EXPECT_TRUE(d->Visible());
  EXPECT_EQ(d->PageControl1->ActivePage(), d->tabClockSrc) << "the refused field is shown";
  EXPECT_EQ(d->ActiveControl(), d->edDefaultRate2);
  // The rates are checked before the driver is asked whether it can be reconfigured, so not even
  // that verb appears.
  EXPECT_TRUE(HandOvers().empty());
  EXPECT_TRUE(boxes_.Boxes().empty());
  EXPECT_TRUE(closed_.empty());
}

// Clicking ">>" returns only when the next card's dialog has closed. Each step is therefore queued
// first and runs inside the modal loop that the click starts.
TEST_F(SettingsDialog, FurtherCardsOpenModallyOneAfterAnotherUntilTheLast) {
  auto* d = Open(0, 4);
  struct Seen {
    int card;
    std::string caption;
    bool next;
    int left, top;
  };
  std::vector<Seen> seen;
  // A std::function, because the lambda calls itself. Each dialog is noted on the way in, and the
  // calls unwind from the last card to the first as the dialogs are cancelled.
  std::function<void(TdlgCfg*)> visit = [&](TdlgCfg* dialog) {
    seen.push_back({dialog->Card(), dialog->Caption(), dialog->btnNext->Enabled(), dialog->Left(), dialog->Top()});
    if (dialog->btnNext->Enabled()) {
      // Queued before the click below, since a line after the click would run too late. `dialog`
      // is captured by value, the rest by reference, which holds because the click does not return
      // until this has run.
      ui::Later([&, dialog] {
        TdlgCfg* next = ChildDialog(dialog);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->Modal());
        EXPECT_FALSE(dialog->Enabled()) << "the previous card waits";
        visit(next);
      });
      ASSERT_TRUE(ui::Click(dialog->btnNext));
      EXPECT_EQ(ChildDialog(dialog), nullptr) << "destroyed when its modal run ended";
    }
    // Ends the modal run so that the click one level up can return. The first dialog was opened
    // with Show() and stays, to be checked at the end.
    if (dialog != d) ui::Click(dialog->btnCancel);
  };
  visit(d);
  ASSERT_EQ(seen.size(), 4u);
  // Each further card opens 24 pixels to the right of and below the one before, so card 3 is at 72
  // from the first. It is also the one without a ">>" to press.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].card, i);
    EXPECT_EQ(seen[i].caption, "Nuvrel Einstellungen Karte #" + std::to_string(i + 1));
    EXPECT_EQ(seen[i].next, i < 3);
    EXPECT_EQ(seen[i].left, d->Left() + 24 * i);
    EXPECT_EQ(seen[i].top, d->Top() + 24 * i);
  }
  EXPECT_TRUE(d->Enabled());
  EXPECT_TRUE(HandOvers().empty());
}

// The slider ends at 100. The fill sets it to 150, it stops at 100, and the change handler writes
// that position to the working copy, so the record is already changed before anything is clicked.
TEST_F(SettingsDialog, ALatencyAboveTheRangeShowsAndGoesBackAsTheMaximum) {
  Edit([](CardConfig& c) { c.Latency = 150; });
  auto* d = Open();
  EXPECT_EQ(d->barLatency->Position(), 100);
  EXPECT_EQ(d->lbMs->Caption(), "100");
  EXPECT_TRUE(d->btnManLatency->Checked());
  EXPECT_EQ(d->WorkingCopy().Latency, 100);
  ASSERT_TRUE(ui::Click(d->btnOk));
  EXPECT_EQ(Stored()["Latency"], 100);
}

// Automatic latency is stored as 0. The slider, its value and its tick labels are enabled for a
// manual value alone.
TEST_F(SettingsDialog, AutomaticLatencyDisablesTheSliderAndItsLabels) {
  auto* d = Open();
  ASSERT_TRUE(d->btnAutoLatency->Checked()) << "the factory setting";
  for (auto* tick : d->LatencyTicks()) EXPECT_FALSE(tick->Enabled());
  EXPECT_FALSE(d->barLatency->Enabled());
  ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 2));
  ASSERT_TRUE(ui::Click(d->btnManLatency));
  // Choosing manual writes a value at once, here 60, without waiting for the slider to be moved.
  // Otherwise the record would still hold 0 and mean automatic.
  EXPECT_EQ(d->WorkingCopy().Latency, 60);
  ASSERT_TRUE(ui::MoveTrackBar(d->barLatency, 35));
  EXPECT_EQ(d->lbMs->Caption(), "35");
  EXPECT_EQ(d->WorkingCopy().Latency, 35);
  for (auto* tick : d->LatencyTicks()) EXPECT_TRUE(tick->Enabled());
  ASSERT_TRUE(ui::Click(d->btnAutoLatency));
  EXPECT_EQ(d->WorkingCopy().Latency, 0);
  EXPECT_FALSE(d->lbMsLabel->Enabled());
}

// One change on nearly every kind of control, applied together and then read back through the
// card's tool instead of the dialog.
TEST_F(SettingsDialog, WhatIsAppliedIsWhatTheCardReports) {
  auto* d = Open();
  // A failed ASSERT_TRUE inside the lambda leaves only the lambda, not the test.
  auto tab = [&](int i) { ASSERT_TRUE(ui::ChooseTab(d->PageControl1, i)); };
  ASSERT_TRUE(ui::Click(d->chkSyncBusClock_Clock2));
  ASSERT_TRUE(ui::TypeText(d->edDefaultRate1, "96000"));
  ASSERT_TRUE(ui::TypeText(d->edDefaultRate2, "105000"));
  tab(1);
  ASSERT_TRUE(ui::Click(d->btnAnaOutClock2));
  ASSERT_TRUE(ui::Click(d->chkDigOut_SyncBus));
  ASSERT_TRUE(ui::Click(d->chkAdatOut_AllAutonom));
  tab(2);
  ASSERT_TRUE(ui::Click(d->btnManLatency));
  ASSERT_TRUE(ui::MoveTrackBar(d->barLatency, 35));
  ASSERT_TRUE(ui::Click(d->chkWriteIsPlayCursor));
  ASSERT_TRUE(ui::Click(d->chkRestricted));
  ASSERT_TRUE(ui::PickItem(d->boxRestrictedRate, 1));
  ASSERT_TRUE(ui::PickItem(d->boxRestrictedRes, 0));
  tab(3);
  ASSERT_TRUE(ui::Click(d->chkNoMsgDevConflict));
  traced_.clear();
  ASSERT_TRUE(ui::Click(d->btnApply));
  // The order matters: the driver is asked whether it can be reconfigured, then gets the block,
  // and is then read back.
  EXPECT_EQ(HandOvers(), (std::vector<std::string>{"reconfigurable:handled", "setconfig:handled", "getconfig:handled"}));
  EXPECT_FALSE(d->btnApply->Enabled());
  EXPECT_TRUE(d->Visible());
  EXPECT_TRUE(boxes_.Boxes().empty());

  auto stored = Stored();
  // Clock numbers start at 0, so Clock2 is 1, and the one analogue click also sets Ana.InpClock.
  // Playback on the sync bus brings clock 3 with it. Item 1 of the rates is 48000, and item 0 of
  // the resolutions is stored as 1. The last entries, from MsgRate on, were not touched and keep
  // their factory values.
  const std::map<std::string, long long> expected = {
      {"SyncBusClock", 1},     {"DefaultRate1", 96000},   {"DefaultRate2", 105000},  {"Ana.OutClock", 1},
      {"Ana.InpClock", 1},     {"Dig.OutSyncBus", -1},    {"Dig.OutClock", 3},       {"Adat.OutAllSynchron", 0},
      {"Latency", 35},         {"WriteIsPlayCursor", -1}, {"RestrictedRate", 48000}, {"RestrictedRes", 1},
      {"MsgDevConflict", 0},   {"MsgRate", -1},           {"Master", -1},            {"Kerning", 1},
      {"Preload", 10},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(stored[name], value) << name;
  EXPECT_EQ(ReadCardConfig(block_, 0), d->WorkingCopy()) << "the block read back is the new reference";
}

// An open analogue output makes the driver refuse a reconfiguration. The dialog has to report that
// and keep the user's changes on screen.
TEST_F(SettingsDialog, OkWhileAnApplicationHoldsTheCardSaysSoAndStaysOpen) {
  Tool({"hold", "1", "out", "analog"});
  auto* d = Open();
  ASSERT_TRUE(ui::Click(d->chkMaster));
  // Taken after the click on purpose: a click changes the working copy only, so the block is still
  // as it was opened.
  const ConfigBlock before = block_;
  const auto storedBefore = Stored();
  ASSERT_TRUE(ui::Click(d->btnOk));
  EXPECT_TRUE(d->Visible());
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "Fehler");
  EXPECT_EQ(boxes_.Boxes()[0].text, kFailedText);
  EXPECT_EQ(boxes_.Boxes()[0].icon, MB_ICONERROR);
  EXPECT_EQ(boxes_.Boxes()[0].owner, d->Handle());
  // "handled" says that the question reached the driver and was answered, not that the answer was
  // yes. The refusal shows in the absence of a setconfig.
  EXPECT_EQ(HandOvers(), (std::vector<std::string>{"reconfigurable:handled"}));
  EXPECT_EQ(block_, before);
  EXPECT_EQ(Stored(), storedBefore);
  EXPECT_TRUE(closed_.empty());

  // Escape works as Cancel. The launcher hears of the closing now, and had heard nothing when OK
  // failed.
  ASSERT_TRUE(ui::KeyPress(d, vcl::VK_ESCAPE));
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(boxes_.Boxes().size(), 1u) << "Cancel says nothing more";
  Application->ProcessMessages();
  EXPECT_EQ(closed_, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(d)}));
}

// Each case breaks the hand-over at a different point. Whatever the point, the dialog stays open,
// the block is unchanged and the driver keeps its factory record.
TEST_F(SettingsDialog, AFailedHandOverAppliesNothingAndLeavesTheBlockAsItWas) {
  // `handOvers` lists the calls expected up to the failure. The first that fails ends the
  // sequence, so setconfig appears only where the question before it was answered.
  struct Case {
    const char* name;
    std::function<void()> fault;
    std::vector<std::string> handOvers;
  } cases[] = {
      {"the entry hangs",
       [this] {
         Tool({"entry", "--hang"});
         // Shortened so that the hanging entry is given up after 300 milliseconds and not after
         // the full limit.
         manager::SetConfigWaitLimitForTesting(std::chrono::milliseconds(300));
       },
       {"reconfigurable:timed-out"}},
      {"the entry crashes", [this] { Tool({"entry", "--crash"}); }, {"reconfigurable:task-ended"}},
      {"the driver module is missing",
       [] { std::filesystem::remove(SystemDirectory() + "/Nuvrel.DRV"); },
       {"reconfigurable:task-ended"}},
      {"only setconfig crashes",
       [this] { Tool({"entry", "--crash", "--verb", "setconfig"}); },
       {"reconfigurable:handled", "setconfig:task-ended"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* d = Open();
    ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 2));
    // Changes the device restriction so that each OK also brings up the restart notice. Two boxes
    // are then expected, and their order shows that the notice precedes the first hand-over.
    ASSERT_TRUE(ui::Click(d->chkRestrictedDev));
    const ConfigBlock before = block_;
    const std::size_t boxesBefore = boxes_.Boxes().size();
    // Set up only once the dialog is open and the block copied, so the fault hits nothing but the
    // OK.
    c.fault();
    traced_.clear();
    ASSERT_TRUE(ui::Click(d->btnOk));
    EXPECT_EQ(HandOvers(), c.handOvers);
    EXPECT_TRUE(d->Visible());
    ASSERT_EQ(boxes_.Boxes().size(), boxesBefore + 2) << "the restart notice comes before the driver is asked";
    EXPECT_EQ(boxes_.Boxes()[boxesBefore].caption, "Zentam Info");
    EXPECT_EQ(boxes_.Boxes().back().text, kFailedText);
    EXPECT_EQ(block_, before);
    EXPECT_TRUE(closed_.empty());
    // The machine as it was, and the driver still holds the factory record.
    manager::SetConfigWaitLimitForTesting(manager::kConfigWaitLimit);
    Tool({"entry", "--normal"});
    // Puts the driver module back, which one of the cases has deleted. The block needs no new
    // reading, since a failed OK leaves it as it was.
    card::Install();
    EXPECT_EQ(Stored()["RestrictedDev"], 0);
    d->Free();
  }
}

// Reading back is the last step and its failure is not reported: the driver has already taken the
// block. The dialog then goes on with the block it sent as its reference.
TEST_F(SettingsDialog, AFailedReadBackAfterASuccessfulApplyStillCountsAsApplied) {
  auto* d = Open();
  ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 3));
  ASSERT_TRUE(ui::Click(d->chkNoMsgRate));
  // The fault is limited to getconfig, so the question and the sending still succeed.
  Tool({"entry", "--crash", "--verb", "getconfig"});
  traced_.clear();
  ASSERT_TRUE(ui::Click(d->btnApply));
  EXPECT_EQ(HandOvers(), (std::vector<std::string>{"reconfigurable:handled", "setconfig:handled", "getconfig:task-ended"}));
  EXPECT_FALSE(d->btnApply->Enabled());
  EXPECT_TRUE(boxes_.Boxes().empty());
  EXPECT_EQ(ReadCardConfig(block_, 0).MsgRate, kOff) << "the block holds what was sent";
  EXPECT_EQ(Stored()["MsgRate"], 0);
}

// Closing the window works like Cancel: the changed Master never leaves the working copy, and the
// driver still reports -1.
TEST_F(SettingsDialog, ClosingWithoutOkAppliesNothingAndTellsTheLauncher) {
  auto* d = Open();
  ASSERT_TRUE(ui::Click(d->chkMaster));
  ASSERT_TRUE(ui::CloseWindow(d));
  EXPECT_FALSE(d->Visible());
  EXPECT_TRUE(HandOvers().empty());
  Application->ProcessMessages();
  EXPECT_EQ(closed_, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(d)}));
  EXPECT_EQ(Stored()["Master"], -1);
}

// Enter acts as OK. The full sequence of three hand-overs has to be through before the dialog
// hides and the launcher is told.
TEST_F(SettingsDialog, EnterAppliesAndClosesAndTellsTheLauncher) {
  auto* d = Open();
  ASSERT_TRUE(ui::Click(d->chkMaster));
  ASSERT_TRUE(ui::KeyPress(d, vcl::VK_RETURN));
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(HandOvers(), (std::vector<std::string>{"reconfigurable:handled", "setconfig:handled", "getconfig:handled"}));
  Application->ProcessMessages();
  EXPECT_EQ(closed_, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(d)}));
  EXPECT_EQ(Stored()["Master"], 0);
}

TEST_F(SettingsDialog, InfoShowsTheAboutBoxModally) {
  // Created without an owner; TearDown frees it.
  program_.aboutBox = new manager::TAboutBox(nullptr);
  auto* d = Open();
  ASSERT_TRUE(ui::ChooseTab(d->PageControl1, 3));
  bool shown = false;
  // Clicking Info returns only after the about box has closed, so the check and the click on its
  // OK button are queued beforehand. `shown` is set inside that modal run, because afterwards the
  // box is hidden again.
  ui::Later([&] {
    shown = program_.aboutBox->Modal() && program_.aboutBox->Visible();
    ui::Click(program_.aboutBox->OKButton);
  });
  ASSERT_TRUE(ui::Click(d->btnInfo));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(program_.aboutBox->Visible());
  EXPECT_TRUE(d->Visible());
}
