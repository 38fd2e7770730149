/*
 * Runs the settings dialog for one card. The constructor binds the controls and copies the card's
 * part of the shared configuration block into `work_`; showing the form then fills the controls
 * from that copy. Change handlers write what the user picks back into `work_` and enable Apply,
 * and nothing of that reaches the driver until ApplyConfig puts the copy into the block and sends
 * the whole block. The two GSIF sliders are the exception: a move goes to the driver at once, and
 * `work_` takes their positions only on apply. Dialogs for further cards are opened from this one
 * and work on the same block.
 */
#include "manager/settings/frmCfg.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "manager/driver/transport.h"
#include "manager/shell/appmessages.h"
#include "user/msgbox.h"
#include "user/queue.h"
#include "vcl/exceptions.h"
#include "winbase/bytes.h"

namespace nuvrel::settings {

using namespace vcl;

namespace {

constexpr const char* kRestartText =
    "Sie müssen Windows neu starten, damit die Änderungen zu den verfügbaren DirectSound-Geräten übernommen werden.";
constexpr const char* kApplyFailedText =
    "Die Einstellungen des Zentam Treibers können derzeit nicht geändert werden.\r\n"
    "Beenden Sie erst alle Anwendungen, welche die Zentam verwenden.";
// The suffixes by which the driver's device names tell the cards apart.
const char* const kCardSuffix[kConfigCards] = {"", "II", "III", "IV"};
// The first default rate has to be one of these values, while the second may be any whole number
// from kRate2Min to kRate2Max, both ends included: 48001 is refused in the first field and
// accepted in the second.
constexpr std::int32_t kRates1[] = {11025, 22050, 32000, 44100, 48000, 96000};
constexpr std::int32_t kRate2Min = 29000;
constexpr std::int32_t kRate2Max = 105000;
constexpr int kNextOffset = 24;  // a further card's dialog opens this far right and down

// A decimal number and nothing else (blanks around it aside).
bool ParseDecimal(const std::string& text, std::int32_t& value) {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  // Empty or all-blank text is refused. The limit of nine digits keeps the sum below from
  // overflowing, as 999999999 still fits into 32 bits.
  if (i == n || n - i > 9) return false;
  std::int32_t v = 0;
  for (; i < n; ++i) {
    // A sign, a decimal point or a blank between digits ends up here and refuses the whole text.
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  // Written on success only, so a refused text leaves the caller's value alone.
  value = v;
  return true;
}

// Sets the enabled state of every control in the panel, and of everything in
// the panels among them; the panel itself keeps its own.
void EnablePanel(TWinControl* panel, bool on) {
  for (int i = 0; i < panel->ControlCount(); ++i) {
    TControl* control = panel->Controls(i);
    control->SetEnabled(on);
    // Only a TPanel is entered. Another kind of container gets its own state set, but its children
    // keep theirs.
    if (auto* inner = dynamic_cast<TPanel*>(control)) EnablePanel(inner, on);
  }
}

// A sender that is null or no component gives 0, which the caller cannot tell from a real tag of
// 0.
int TagOf(TObject* sender) {
  auto* component = dynamic_cast<TComponent*>(sender);
  return component ? component->Tag() : 0;
}

// Sets a flag in its stored form.
void SetFlag(std::int32_t& field, bool on) { field = Flag(on); }

// Start/stop of the playback or the recording side of a device group: on the
// sync bus or not; both sides are on it when the other side is too.
void SetSyncBus(DeviceGroupConfig& group, bool playback, bool syncBus) {
  (playback ? group.OutSyncBus : group.InpSyncBus) = Flag(syncBus);
  // The chosen side was written just above, so only the other one is left to look at. Playback
  // going onto the bus while the recording is off it leaves BothSyncBus off; when the recording
  // follows, it comes on, and taking either side off clears it again.
  group.BothSyncBus = syncBus ? (playback ? group.InpSyncBus : group.OutSyncBus) : kOff;
}

// How a start/stop button of a device group starts and stops it: on its own,
// (ADAT) its four devices together, or together with the sync bus.
enum class StartStop { independent, allSynchron, syncBus };

// One side (playback or recording) of a device group on the devices page:
// the buttons that write into it, by name. The clock buttons carry their
// ClockSource as tag; the first two are the group's own clocks.
struct DeviceGroupRow {
  // A member pointer rather than an address, so that one constant table serves every dialog: it is
  // applied to the `work_` of the dialog that was clicked.
  DeviceGroupConfig CardConfig::*group;
  bool playback;
  bool adat;                   // also starts and stops its four devices together or not
  bool recordingFollowsClock;  // the recording runs on the playback's clock
  // Null entries are skipped in the search. The recording rows have no clock buttons and leave all
  // four null.
  std::array<const char*, 4> clocks;
  // Read for playback rows only; the 0 in the recording rows has no meaning.
  std::size_t syncBusClock;  // index in `clocks` of the sync bus's clock
  std::array<std::pair<const char*, StartStop>, 3> modes;
};

constexpr StartStop kIndependent = StartStop::independent;
constexpr StartStop kAllSynchron = StartStop::allSynchron;
constexpr StartStop kSyncBus = StartStop::syncBus;

// clang-format off
const DeviceGroupRow kDeviceGroups[] = {
    {&CardConfig::Ana, true, false, true, {"btnAnaOutClock1", "btnAnaOutClock2", "btnAnaOutDREC", "btnAnaOutSyncBus"}, 3,
     {{{"chkAnaOut_Autonom", kIndependent}, {"chkAnaOut_SyncBus", kSyncBus}, {nullptr, kIndependent}}}},
    // The analog recording's start/stop is the same choice as the digital
    // recording's, on the analog group's fields.
    {&CardConfig::Ana, false, false, false, {}, 0,
     {{{"chkAnaInp_Autonom", kIndependent}, {"chkAnaInp_SyncBus", kSyncBus}, {nullptr, kIndependent}}}},
    {&CardConfig::Dig, true, false, false, {"btnDigOutClock1", "btnDigOutClock2", "btnDigOutDRec", "btnDigOutSyncBus"}, 3,
     {{{"chkDigOut_Autonom", kIndependent}, {"chkDigOut_SyncBus", kSyncBus}, {nullptr, kIndependent}}}},
    {&CardConfig::Dig, false, false, false, {}, 0,
     {{{"chkDigInp_Autonom", kIndependent}, {"chkDigInp_SyncBus", kSyncBus}, {nullptr, kIndependent}}}},
    {&CardConfig::Adat, true, true, false, {"btnAdatOutClock1", "btnAdatOutClock2", "btnAdatOutSyncBus", nullptr}, 2,
     {{{"chkAdatOut_AllAutonom", kIndependent}, {"chkAdatOut_AllSynchron", kAllSynchron}, {"chkAdatOut_SyncBus", kSyncBus}}}},
    {&CardConfig::Adat, false, true, false, {}, 0,
     {{{"chkAdatInp_AllAutonom", kIndependent}, {"chkAdatInp_AllSynchron", kAllSynchron}, {"chkAdatInp_SyncBus", kSyncBus}}}},
};
// clang-format on

void EnableClocks(TControl* clock1, TControl* clock2, bool on) {
  clock1->SetEnabled(on);
  clock2->SetEnabled(on);
}

// Sets a flag for its own lifetime, also when an exception leaves early.
class FlagSet {
 public:
  explicit FlagSet(bool& flag) : flag_(flag) { flag_ = true; }
  // Clears the flag instead of restoring its earlier value, so guards on the same flag must not be
  // nested: the inner one would end the outer one's protection.
  ~FlagSet() { flag_ = false; }
  FlagSet(const FlagSet&) = delete;
  FlagSet& operator=(const FlagSet&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// Names are bound to members and handlers first, then the form is loaded, and only after that are
// the controls used. `block` is also what the further cards' dialogs are given, so it must stay
// valid as long as they are open.
TdlgCfg::TdlgCfg(TComponent* owner, manager::ProgramContext& program, ConfigBlock& block, int card, int cardCount)
    : TForm(owner), program_(program), block_(block), card_(card), card_count_(cardCount) {
  // `card` counts from 0 and indexes kCardSuffix below, so it is checked before anything else
  // happens.
  if (card < 0 || card >= kConfigCards || cardCount < 1 || cardCount > kConfigCards)
    throw ERangeError("Karte " + std::to_string(card) + " von " + std::to_string(cardCount) + " gibt es nicht");
  components::RegisterBilingualControls();
  Field("PageControl1", PageControl1);
  Field("tabClockSrc", tabClockSrc);
  Field("tabDevices", tabDevices);
  Field("tabDsnd", tabDsnd);
  Field("tabMisc", tabMisc);
  Field("btnNext", btnNext);
  Field("btnCancel", btnCancel);
  Field("btnApply", btnApply);
  Field("btnOk", btnOk);
  Field("chkMaster", chkMaster);
  Field("chkSyncBusClock_Clock1", chkSyncBusClock_Clock1);
  Field("chkSyncBusClock_Clock2", chkSyncBusClock_Clock2);
  Field("chkSyncBusClock_DINP", chkSyncBusClock_DINP);
  Field("edDefaultRate1", edDefaultRate1);
  Field("edDefaultRate2", edDefaultRate2);
  Field("chkSyncToAdat", chkSyncToAdat);
  Field("pnAnaPlay", pnAnaPlay);
  Field("pnAnaRec", pnAnaRec);
  Field("pnDigPlay", pnDigPlay);
  Field("pnDigRec", pnDigRec);
  Field("pnAdatPlay", pnAdatPlay);
  Field("pnAdatRec", pnAdatRec);
  Field("btnAnaOutClock1", btnAnaOutClock1);
  Field("btnAnaOutClock2", btnAnaOutClock2);
  Field("btnAnaOutDREC", btnAnaOutDREC);
  Field("btnAnaOutSyncBus", btnAnaOutSyncBus);
  Field("chkAnaOut_Autonom", chkAnaOut_Autonom);
  Field("chkAnaOut_SyncBus", chkAnaOut_SyncBus);
  Field("chkAnaInp_Autonom", chkAnaInp_Autonom);
  Field("chkAnaInp_SyncBus", chkAnaInp_SyncBus);
  Field("btnDigOutClock1", btnDigOutClock1);
  Field("btnDigOutClock2", btnDigOutClock2);
  Field("btnDigOutDRec", btnDigOutDRec);
  Field("btnDigOutSyncBus", btnDigOutSyncBus);
  Field("chkDigOut_Autonom", chkDigOut_Autonom);
  Field("chkDigOut_SyncBus", chkDigOut_SyncBus);
  Field("chkDigInp_Autonom", chkDigInp_Autonom);
  Field("chkDigInp_SyncBus", chkDigInp_SyncBus);
  Field("btnAdatOutClock1", btnAdatOutClock1);
  Field("btnAdatOutClock2", btnAdatOutClock2);
  Field("btnAdatOutSyncBus", btnAdatOutSyncBus);
  Field("chkAdatOut_AllAutonom", chkAdatOut_AllAutonom);
  Field("chkAdatOut_AllSynchron", chkAdatOut_AllSynchron);
  Field("chkAdatOut_SyncBus", chkAdatOut_SyncBus);
  Field("chkAdatInp_AllAutonom", chkAdatInp_AllAutonom);
  Field("chkAdatInp_AllSynchron", chkAdatInp_AllSynchron);
  Field("chkAdatInp_SyncBus", chkAdatInp_SyncBus);
  Field("btnAutoLatency", btnAutoLatency);
  Field("btnManLatency", btnManLatency);
  Field("lbMs", lbMs);
  Field("lbMsLabel", lbMsLabel);
  Field("barLatency", barLatency);
  Field("chkWriteIsPlayCursor", chkWriteIsPlayCursor);
  Field("chkRestricted", chkRestricted);
  Field("boxRestrictedRes", boxRestrictedRes);
  Field("boxRestrictedRate", boxRestrictedRate);
  Field("lbstereo", lbstereo);
  Field("chkRestrictedDev", chkRestrictedDev);
  Field("boxDevices", boxDevices);
  Field("tckKerning", tckKerning);
  Field("tckPreload", tckPreload);
  Field("chkNoMsgRate", chkNoMsgRate);
  Field("chkNoMsgDevConflict", chkNoMsgDevConflict);
  Field("btnInfo", btnInfo);

  Handler("FormShow", &TdlgCfg::FormShow);
  Handler("FormClose", &TdlgCfg::FormClose);
  Handler("btnNextClick", &TdlgCfg::btnNextClick);
  Handler("btnCancelClick", &TdlgCfg::btnCancelClick);
  Handler("btnApplyClick", &TdlgCfg::btnApplyClick);
  Handler("btnOkClick", &TdlgCfg::btnOkClick);
  Handler("btnInfoClick", &TdlgCfg::btnInfoClick);
  Handler("chkNoMsgRateClick", &TdlgCfg::chkNoMsgRateClick);
  Handler("chkNoMsgDevConflictClick", &TdlgCfg::chkNoMsgDevConflictClick);
  Handler("chkMasterClick", &TdlgCfg::chkMasterClick);
  Handler("chkSyncBusClockClick", &TdlgCfg::chkSyncBusClockClick);
  Handler("chkSyncToAdatClick", &TdlgCfg::chkSyncToAdatClick);
  Handler("DeviceGroupClick", &TdlgCfg::DeviceGroupClick);
  Handler("btnAutoLatencyClick", &TdlgCfg::btnAutoLatencyClick);
  Handler("btnManLatencyClick", &TdlgCfg::btnManLatencyClick);
  Handler("barLatencyChange", &TdlgCfg::barLatencyChange);
  Handler("chkWriteIsPlayCursorClick", &TdlgCfg::chkWriteIsPlayCursorClick);
  Handler("chkRestrictedClick", &TdlgCfg::chkRestrictedClick);
  Handler("boxRestrictedRateChange", &TdlgCfg::boxRestrictedRateChange);
  Handler("boxRestrictedResChange", &TdlgCfg::boxRestrictedResChange);
  Handler("chkRestrictedDevClick", &TdlgCfg::chkRestrictedDevClick);
  Handler("boxDevicesChange", &TdlgCfg::boxDevicesChange);
  Handler("edDefaultRateChange", &TdlgCfg::edDefaultRateChange);
  Handler("edDefaultRateExit", &TdlgCfg::edDefaultRateExit);
  Handler("tckKerningChange", &TdlgCfg::tckKerningChange);
  Handler("tckPreloadChange", &TdlgCfg::tckPreloadChange);
  LoadForm("TdlgCfg");

  // Read after loading, so that anything a change handler stored while the form was being built is
  // replaced by the card's real settings.
  work_ = ReadCardConfig(block_, card_);
  SetCaption("Nuvrel Einstellungen Karte #" + std::to_string(card_ + 1));
  // With two cards, card 0 gets the button (1 < 2) and card 1 does not (2 < 2 fails). This keeps
  // btnNextClick from asking for a card that the constructor would refuse.
  btnNext->SetEnabled(card_ + 1 < card_count_);

  // The order of the entries is part of the stored format: a row is AvailableDevice + 1, so "no
  // device" (-1) is row 0 and the analog playback (0) is row 1. FillControls and boxDevicesChange
  // both rely on it.
  TStrings* devices = boxDevices->Items();
  devices->Clear();
  devices->Add("Kein Gerät verfügbar");
  devices->Add(std::string("Analog Playback ") + kCardSuffix[card_]);
  devices->Add(std::string("Digital Playback ") + kCardSuffix[card_]);
  for (int i = 0; i < 4; ++i) {
    // ADAT channels are numbered on across the cards, eight to a card and two to a device: the
    // third pair (i = 2) of card 1 starts at 8 + 4 + 1 = 13 and reads "13-14".
    int first = card_ * 8 + 2 * i + 1;
    devices->Add("ADAT Playback " + std::to_string(first) + "-" + std::to_string(first + 1));
  }

  // Guarded, because an unguarded move would send the half-set pair to the driver and could push
  // the other slider. FillControls leaves the sliders alone, so this is the only place where they
  // take the stored values.
  MoveGuarded(tckKerning, work_.Kerning);
  MoveGuarded(tckPreload, work_.Preload);
  btnApply->SetEnabled(false);
}

// Finds the scale's labels by name: lb1ms for index 0, then lb10ms, lb20ms and so on up to
// lb100ms.
std::array<TLabel*, 11> TdlgCfg::LatencyTicks() const {
  std::array<TLabel*, 11> ticks{};
  for (int i = 0; i < 11; ++i)
    ticks[static_cast<std::size_t>(i)] = Find<TLabel>("lb" + std::to_string(i == 0 ? 1 : i * 10) + "ms");
  return ticks;
}

// --- Filling ----------------------------------------------------------------

void TdlgCfg::FillControls() {
  // Every state change below runs the control's change handler, which applies
  // the enabling rules and writes the value back into the working copy.
  chkNoMsgRate->SetChecked(!IsOn(work_.MsgRate));
  // The box says "no message" while the field says "message", hence the negation here and again in
  // the click handler.
  chkNoMsgDevConflict->SetChecked(!IsOn(work_.MsgDevConflict));
  chkSyncToAdat->SetChecked(IsOn(work_.SyncToAdat));
  // Shown unsigned, so a stored -1 appears as 4294967295. That has ten digits, and ParseDecimal
  // refuses it until the user enters a proper rate.
  edDefaultRate1->SetText(std::to_string(static_cast<std::uint32_t>(work_.DefaultRate1)));
  edDefaultRate2->SetText(std::to_string(static_cast<std::uint32_t>(work_.DefaultRate2)));
  chkMaster->SetChecked(IsOn(work_.Master));

  // A value outside a group's buttons checks none of them and travels as it came.
  auto check = [](std::int32_t value, std::initializer_list<std::pair<std::int32_t, TRadioButton*>> buttons) {
    for (const auto& [v, button] : buttons)
      if (v == value) button->SetChecked(true);
  };
  // chkSyncBusClockClick stores the tag of the button, so the tags in the form have to equal the
  // values 0, 1 and 2 used here.
  check(work_.SyncBusClock,
        {{0, chkSyncBusClock_Clock1}, {1, chkSyncBusClock_Clock2}, {2, chkSyncBusClock_DINP}});
  check(work_.Ana.OutClock, {{kClock1, btnAnaOutClock1},
                             {kClock2, btnAnaOutClock2},
                             {kDigitalInputClock, btnAnaOutDREC},
                             {kSyncBusClock, btnAnaOutSyncBus}});
  check(work_.Dig.OutClock, {{kClock1, btnDigOutClock1},
                             {kClock2, btnDigOutClock2},
                             {kDigitalInputClock, btnDigOutDRec},
                             {kSyncBusClock, btnDigOutSyncBus}});
  check(work_.Adat.OutClock, {{kClock1, btnAdatOutClock1}, {kClock2, btnAdatOutClock2}, {kSyncBusClock, btnAdatOutSyncBus}});

  // Comes after the clocks on purpose: checking a playback's sync bus button also selects the
  // bus's clock and locks the group's own two. If the stored clock disagrees with the stored
  // start/stop choice, the start/stop choice therefore wins.
  chkAnaOut_SyncBus->SetChecked(IsOn(work_.Ana.OutSyncBus));
  chkAnaInp_SyncBus->SetChecked(IsOn(work_.Ana.InpSyncBus));
  chkDigOut_SyncBus->SetChecked(IsOn(work_.Dig.OutSyncBus));
  chkDigInp_SyncBus->SetChecked(IsOn(work_.Dig.InpSyncBus));
  // A copy, because checking one of these buttons runs DeviceGroupClick, which rewrites the very
  // fields that the following lines still have to test.
  const DeviceGroupConfig adat = work_.Adat;
  chkAdatOut_SyncBus->SetChecked(IsOn(adat.OutSyncBus) && IsOn(adat.OutAllSynchron));
  chkAdatInp_SyncBus->SetChecked(IsOn(adat.InpSyncBus) && IsOn(adat.InpAllSynchron));
  chkAdatOut_AllAutonom->SetChecked(!IsOn(adat.OutSyncBus) && !IsOn(adat.OutAllSynchron));
  chkAdatInp_AllAutonom->SetChecked(!IsOn(adat.InpSyncBus) && !IsOn(adat.InpAllSynchron));

  chkWriteIsPlayCursor->SetChecked(IsOn(work_.WriteIsPlayCursor));

  if (work_.Latency != 0) {
    // The position has to be set before the button is checked. btnManLatencyClick stores the bar's
    // position, so with 40 loaded and the bar still at 10, checking first would turn the 40 into
    // 10.
    barLatency->SetPosition(work_.Latency);
    btnManLatency->SetChecked(true);
  } else {
    btnAutoLatency->SetChecked(true);
  }
  // Needed although barLatencyChange sets the same caption: that handler does not run when the
  // latency is automatic or the bar already stood at the value.
  lbMs->SetCaption(std::to_string(barLatency->Position()));

  if (work_.RestrictedRate != 0) {
    chkRestricted->SetChecked(true);
    boxRestrictedRate->SetEnabled(true);
    boxRestrictedRes->SetEnabled(true);
    lbstereo->SetEnabled(true);
    if (work_.RestrictedRate == 44100) boxRestrictedRate->SetItemIndex(0);
    if (work_.RestrictedRate == 48000) boxRestrictedRate->SetItemIndex(1);
    if (work_.RestrictedRes == 1) boxRestrictedRes->SetItemIndex(0);
    if (work_.RestrictedRes == 2) boxRestrictedRes->SetItemIndex(1);
  } else {
    chkRestricted->SetChecked(false);
    boxRestrictedRate->SetEnabled(false);
    boxRestrictedRes->SetEnabled(false);
    lbstereo->SetEnabled(false);
    // Preselects 44100 and the second resolution, so that ticking the box later stores a complete
    // restriction at once, rate 44100 and resolution 2.
    boxRestrictedRate->SetItemIndex(0);
    boxRestrictedRes->SetItemIndex(1);
  }

  // A device the list does not have selects nothing; the value travels as it came.
  const int index = work_.AvailableDevice + 1;
  // The list has seven rows. Device 5 gives row 6, the last one; device 6 would give row 7 and so
  // selects nothing, and boxDevicesChange ignores an empty selection.
  boxDevices->SetItemIndex(index >= 0 && index < boxDevices->Items()->Count() ? index : -1);
  if (IsOn(work_.RestrictedDev)) {
    chkRestrictedDev->SetChecked(true);
    boxDevices->SetEnabled(true);
  } else {
    boxDevices->SetEnabled(false);
  }
}

// --- Apply ------------------------------------------------------------------

bool TdlgCfg::ApplyConfig() {
  // Checked again here because Apply can be reached without the field losing the focus. Both
  // checks run before the flag is read, and a good second rate does not clear the refusal of the
  // first.
  ValidateRate(edDefaultRate1);
  ValidateRate(edDefaultRate2);
  if (invalid_rate_) return false;

  // Taken before the block is changed. It serves twice: to see whether the DirectSound devices
  // change, and to put the block back if the driver refuses.
  const CardConfig current = ReadCardConfig(block_, card_);
  if (IsOn(current.RestrictedDev) != IsOn(work_.RestrictedDev) || current.AvailableDevice != work_.AvailableDevice)
    MessageBoxA(Handle(), kRestartText, "Zentam Info", MB_OK | MB_ICONINFORMATION);

  // The slider handlers do not write into `work_`, so their positions are collected here.
  work_.Kerning = tckKerning->Position();
  work_.Preload = tckPreload->Position();

  std::uint8_t answer[4] = {};
  bool applied = false;
  // Two things have to hold: the call itself succeeds, and the driver's answer is not zero.
  // `answer` starts as zeros, so a driver that writes nothing counts as a no.
  if (manager::CallDriverConfig(manager::kReconfigurable, answer, sizeof answer) != 0 && LoadLE32(answer) != 0) {
    // Only this card's part changes, but the whole block is sent, so the other cards' settings
    // travel along as they were last applied.
    WriteCardConfig(block_, card_, work_);
    applied = manager::CallDriverConfig(manager::kSetConfig, block_.data(), block_.size()) != 0;
    // The block stays what the driver holds: it is the reference of the next
    // apply (restart notice) and of every card's dialog that sends it.
    if (!applied) WriteCardConfig(block_, card_, current);
  }
  if (!applied) {
    MessageBoxA(Handle(), kApplyFailedText, "Fehler", MB_OK | MB_ICONERROR);
    // `work_` keeps the user's entries, so the same apply can be tried again once the other
    // programs are closed.
    return false;
  }
  // The driver has taken the settings by now. If reading them back fails, only the refill is
  // skipped and the result is still true.
  if (manager::CallDriverConfig(manager::kGetConfig, block_.data(), block_.size()) != 0) FillControls();
  return true;
}

// --- Buttons and closing ----------------------------------------------------------

void TdlgCfg::FormShow(TObject*) { FillControls(); }

// Only the OK button leads to an apply here; Cancel and the window's own close button arrive with
// `ok_` unset and drop the changes in `work_`.
void TdlgCfg::FormClose(TObject*, TCloseAction& Action) {
  if (ok_) {
    // Reset before the attempt. Otherwise a refused OK followed by Cancel would try to apply
    // again.
    ok_ = false;
    if (!ApplyConfig()) {
      // Keeps the dialog open with its entries, and returns before the launcher is told that it
      // closed.
      Action = caNone;
      return;
    }
  }
  // The launcher is the first form up the owner chain that is not a settings
  // dialog (further cards' dialogs are owned by the previous card's).
  for (TComponent* owner = Owner(); owner != nullptr; owner = owner->Owner()) {
    auto* form = dynamic_cast<TForm*>(owner);
    if (form == nullptr || dynamic_cast<TdlgCfg*>(form) != nullptr) continue;
    // Posted rather than sent, so the launcher handles it only after this handler has returned.
    // Without a launcher up the chain, as with a null owner, no message goes out.
    PostMessageA(form->Handle(), manager::WM_FORMCLOSED, 0, reinterpret_cast<LPARAM>(this));
    break;
  }
}

void TdlgCfg::btnNextClick(TObject*) {
  auto* next = new TdlgCfg(this, program_, block_, card_ + 1, card_count_);
  // Frees the dialog when the function is left, also when placing or showing it throws.
  struct FreeAtEnd {
    TdlgCfg* dialog;
    ~FreeAtEnd() { dialog->Free(); }
  } free_at_end{next};
  // With another position setting the form would place itself when shown, and the bounds set next
  // would be lost. The offset adds up from card to card: the fourth dialog lies 72 right of and
  // below the first.
  next->SetPosition(poDesigned);
  next->SetBounds(Left() + kNextOffset, Top() + kNextOffset, next->Width(), next->Height());
  next->ShowModal();
}

void TdlgCfg::btnCancelClick(TObject*) { Close(); }

void TdlgCfg::btnApplyClick(TObject*) {
  // ApplyConfig ends by refilling the controls, whose handlers enable the button again, so it can
  // only be disabled afterwards.
  if (ApplyConfig()) btnApply->SetEnabled(false);
}

void TdlgCfg::btnOkClick(TObject*) {
  // Has to be set before Close, which runs FormClose, where the flag is read.
  ok_ = true;
  Close();
}

void TdlgCfg::btnInfoClick(TObject*) {
  if (TForm* about = program_.About()) about->ShowModal();
}

// --- Change handlers ----------------------------------------------------------

void TdlgCfg::Changed() { btnApply->SetEnabled(true); }

void TdlgCfg::chkNoMsgRateClick(TObject*) {
  Changed();
  SetFlag(work_.MsgRate, !chkNoMsgRate->Checked());
}

void TdlgCfg::chkNoMsgDevConflictClick(TObject*) {
  Changed();
  SetFlag(work_.MsgDevConflict, !chkNoMsgDevConflict->Checked());
}

void TdlgCfg::chkMasterClick(TObject*) {
  Changed();
  const bool master = chkMaster->Checked();
  SetFlag(work_.Master, master);
  chkSyncBusClock_Clock1->SetEnabled(master);
  chkSyncBusClock_Clock2->SetEnabled(master);
  // This button depends on two boxes, so chkSyncToAdatClick repeats the same condition; a change
  // to one has to be made in both.
  chkSyncBusClock_DINP->SetEnabled(master && !chkSyncToAdat->Checked());
}

void TdlgCfg::chkSyncBusClockClick(TObject* Sender) {
  Changed();
  work_.SyncBusClock = TagOf(Sender);
  // The choice may have just moved to or away from the digital input, which decides whether the
  // ADAT controls are available.
  UpdateAdatPanels();
}

// One half of the exclusion between ADAT sync and the digital input: while the box is ticked, the
// digital panels and the digital input clock buttons are locked. UpdateAdatPanels holds the other
// half.
void TdlgCfg::chkSyncToAdatClick(TObject*) {
  Changed();
  const bool adat = chkSyncToAdat->Checked();
  SetFlag(work_.SyncToAdat, adat);
  EnablePanel(pnDigPlay, !adat);
  EnablePanel(pnDigRec, !adat);
  chkSyncBusClock_DINP->SetEnabled(!adat && chkMaster->Checked());
  btnAnaOutDREC->SetEnabled(!adat);
}

void TdlgCfg::UpdateAdatPanels() {
  // Clock 2 on the ADAT input and any clock taken from the digital input exclude each other.
  const bool digitalClock =
      btnAnaOutDREC->Checked() || btnDigOutDRec->Checked() || chkSyncBusClock_DINP->Checked();
  // With btnAnaOutDREC checked, for example, the box and both ADAT panels are locked; they come
  // back once none of the three buttons is checked. Only the enabled state changes here, not the
  // tick.
  chkSyncToAdat->SetEnabled(!digitalClock);
  EnablePanel(pnAdatPlay, chkSyncToAdat->Enabled());
  EnablePanel(pnAdatRec, chkSyncToAdat->Enabled());
}

// Serves the buttons of all device groups by looking the sender's name up in kDeviceGroups. A
// click on chkAnaOut_SyncBus finds the first row, sets OutSyncBus, then checks btnAnaOutSyncBus,
// which enters this handler again and stores the clock; back in the first call, clocks 1 and 2 are
// locked. A name that is not in the table changes nothing.
void TdlgCfg::DeviceGroupClick(TObject* Sender) {
  auto* button = dynamic_cast<TComponent*>(Sender);
  if (button == nullptr) return;
  for (const DeviceGroupRow& row : kDeviceGroups) {
    DeviceGroupConfig& group = work_.*row.group;
    for (const char* clock : row.clocks)
      if (clock != nullptr && button->Name() == clock) {
        Changed();
        group.OutClock = button->Tag();
        // Set for the analog playback only, whose recording has no clock buttons of its own.
        if (row.recordingFollowsClock) group.InpClock = group.OutClock;
        UpdateAdatPanels();
        return;
      }
    for (const auto& [name, mode] : row.modes)
      if (name != nullptr && button->Name() == name) {
        Changed();
        SetSyncBus(group, row.playback, mode == StartStop::syncBus);
        // The sync bus counts as all-synchronous too: independent stores off/off for bus and
        // all-synchronous, allSynchron off/on, and syncBus on/on. FillControls tests for these
        // pairs.
        if (row.adat)
          (row.playback ? group.OutAllSynchron : group.InpAllSynchron) = Flag(mode != StartStop::independent);
        if (row.playback) {
          // On the sync bus the playback takes the bus's clock; its own two clocks are locked.
          if (mode == StartStop::syncBus) Find<TRadioButton>(row.clocks[row.syncBusClock])->SetChecked(true);
          EnableClocks(Find<TControl>(row.clocks[0]), Find<TControl>(row.clocks[1]), mode != StartStop::syncBus);
        }
        return;
      }
  }
}

void TdlgCfg::SetLatencyControlsEnabled(bool on) {
  lbMs->SetEnabled(on);
  lbMsLabel->SetEnabled(on);
  for (TLabel* tick : LatencyTicks()) tick->SetEnabled(on);
  barLatency->SetEnabled(on);
}

void TdlgCfg::btnAutoLatencyClick(TObject*) {
  Changed();
  // 0 is the stored form of "automatic". The bar keeps its position, so going back to manual
  // brings the former latency back.
  if (btnAutoLatency->Checked()) work_.Latency = 0;
  SetLatencyControlsEnabled(false);
}

void TdlgCfg::btnManLatencyClick(TObject*) {
  Changed();
  if (btnManLatency->Checked()) work_.Latency = barLatency->Position();
  SetLatencyControlsEnabled(true);
}

void TdlgCfg::barLatencyChange(TObject*) {
  Changed();
  work_.Latency = barLatency->Position();
  lbMs->SetCaption(std::to_string(barLatency->Position()));
}

void TdlgCfg::chkWriteIsPlayCursorClick(TObject*) {
  Changed();
  SetFlag(work_.WriteIsPlayCursor, chkWriteIsPlayCursor->Checked());
}

void TdlgCfg::StoreRestrictedRate() {
  if (!chkRestricted->Checked()) {
    // 0 means unrestricted; FillControls decides by this field alone whether the box is ticked.
    work_.RestrictedRate = 0;
    return;
  }
  // No selection leaves the value as it is.
  if (boxRestrictedRate->ItemIndex() == 0) work_.RestrictedRate = 44100;
  if (boxRestrictedRate->ItemIndex() == 1) work_.RestrictedRate = 48000;
}

void TdlgCfg::StoreRestrictedRes() {
  if (!chkRestricted->Checked()) {
    work_.RestrictedRes = 0;
    return;
  }
  if (boxRestrictedRes->ItemIndex() == 0) work_.RestrictedRes = 1;
  if (boxRestrictedRes->ItemIndex() == 1) work_.RestrictedRes = 2;
}

void TdlgCfg::chkRestrictedClick(TObject*) {
  Changed();
  // Both values are stored from the lists as they stand, so a tick takes effect without the user
  // touching the lists, and removing it sets both to 0.
  StoreRestrictedRate();
  StoreRestrictedRes();
  const bool restricted = chkRestricted->Checked();
  boxRestrictedRate->SetEnabled(restricted);
  boxRestrictedRes->SetEnabled(restricted);
  lbstereo->SetEnabled(restricted);
}

void TdlgCfg::boxRestrictedRateChange(TObject*) {
  Changed();
  StoreRestrictedRate();
}

void TdlgCfg::boxRestrictedResChange(TObject*) {
  Changed();
  StoreRestrictedRes();
}

void TdlgCfg::chkRestrictedDevClick(TObject*) {
  Changed();
  // AvailableDevice stays as it is when the tick goes, so ticking again restores the earlier
  // device. ApplyConfig compares the flag and the device for its restart notice.
  SetFlag(work_.RestrictedDev, chkRestrictedDev->Checked());
  boxDevices->SetEnabled(chkRestrictedDev->Checked());
}

void TdlgCfg::boxDevicesChange(TObject*) {
  Changed();
  // Undoes the shift of the list: row 0 stores -1 and row 3, the first ADAT pair, stores 2.
  if (boxDevices->ItemIndex() >= 0) work_.AvailableDevice = boxDevices->ItemIndex() - 1;
}

// --- Default rates ------------------------------------------------------------

void TdlgCfg::edDefaultRateChange(TObject* Sender) {
  if (auto* edit = dynamic_cast<TEdit*>(Sender)) edit->SetColor(clWindow);
  // The flag is shared by both fields, so typing in one also lifts the refusal of the other;
  // ApplyConfig checks both again before anything is sent.
  invalid_rate_ = false;
}

void TdlgCfg::edDefaultRateExit(TObject* Sender) {
  // Leaving a field because a refused entry takes the focus is no new entry.
  if (validating_) return;
  if (auto* edit = dynamic_cast<TEdit*>(Sender)) ValidateRate(edit);
}

// Stores a good rate in `work_` and enables Apply. A refused one leaves the last good rate in
// `work_`, marks the field red and takes the focus back to it.
void TdlgCfg::ValidateRate(TEdit* edit) {
  std::int32_t value = 0;
  const bool number = ParseDecimal(edit->Text(), value);
  if (edit == edDefaultRate1 && number && std::find(std::begin(kRates1), std::end(kRates1), value) != std::end(kRates1)) {
    btnApply->SetEnabled(true);
    work_.DefaultRate1 = value;
    return;
  }
  if (edit == edDefaultRate2 && number && value >= kRate2Min && value <= kRate2Max) {
    btnApply->SetEnabled(true);
    work_.DefaultRate2 = value;
    return;
  }
  MessageBeep(1);
  invalid_rate_ = true;
  edit->SetColor(clRed);
  // Moving the focus can make the other rate field run its exit handler. Without the flag that
  // field would be checked as well and, if also wrong, the two would fight over the focus.
  FlagSet validating(validating_);
  // The field is on the first page; show it where the user can correct it.
  if (PageControl1->ActivePage() != tabClockSrc) PageControl1->SetActivePage(tabClockSrc);
  // Comes after the page change, since a control on a hidden page cannot take the focus.
  SetActiveControl(edit);
}

// --- GSIF ---------------------------------------------------------------------

void TdlgCfg::MoveGuarded(TTrackBar* bar, int position) {
  // The change handlers return at once while the flag is set, so a move made by the program
  // neither adjusts the other slider nor reaches the driver.
  FlagSet guard(slider_guard_);
  bar->SetPosition(position);
}

void TdlgCfg::GsifSliderMoved(bool kerningMoved) {
  // The granularity stays at most the latency minus 2.
  if (tckKerning->Position() > tckPreload->Position() - 2) {
    // The slider the user moved keeps its place and the other gives way. With granularity 10 and
    // latency 11, 10 exceeds 9: if the granularity was moved, the latency goes to 12; if the
    // latency was moved, the granularity goes to 9.
    if (kerningMoved)
      MoveGuarded(tckPreload, tckKerning->Position() + 2);
    else
      MoveGuarded(tckKerning, tckPreload->Position() - 2);
  }
  // The positions are read again after the adjustment, so the driver gets the corrected pair, in
  // one hand-over per step.
  auto bytes = OnTheFlyConfig{tckKerning->Position(), tckPreload->Position()}.Encode();
  manager::CallDriverConfig(manager::kSetConfigOnTheFly, bytes.data(), bytes.size());
}

void TdlgCfg::tckKerningChange(TObject*) {
  if (!slider_guard_) GsifSliderMoved(true);
}

void TdlgCfg::tckPreloadChange(TObject*) {
  if (!slider_guard_) GsifSliderMoved(false);
}

}  // namespace nuvrel::settings
