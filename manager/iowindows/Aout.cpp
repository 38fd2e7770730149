/*
 * Runs the analog output window: per card a pair of faders with link box and mute buttons, a route
 * choice and two rows of ADAT channel buttons. The constructor loads the form, then gathers each
 * card's controls into strips_. AfterRestore takes volumes and mutes from the driver; later
 * changes are sent back as one 32-bit word per channel pair. Route and channel choices pass
 * through the card's own record and SendSetSource, and the meters follow. The flags
 * suppress_faders_ and showing_channels_ keep the window's own changes from being taken for the
 * user's.
 */
#include "manager/iowindows/Aout.h"

#include <string>

#include "manager/components/levelmeter.h"
#include "manager/driver/discovery.h"
#include "manager/iowindows/fadervolume.h"
#include "user/msgbox.h"
#include "vcl/panel.h"

namespace nuvrel::manager {

using namespace vcl;
using components::TSlider;

namespace {

constexpr int kRightRow = 65536;  // tag of a right-side channel button: 65536 + channel
// Four 32-bit words, one per channel pair: the flags of channels 0 and 1 lie at offset 0, those of
// 6 and 7 at offset 12.
constexpr std::size_t kMuteBlockSize = 16;

// Scope in which the window moves faders itself.
class Suppress {
 public:
  explicit Suppress(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Suppress() { flag_ = was_; }
  Suppress(const Suppress&) = delete;
  Suppress& operator=(const Suppress&) = delete;

 private:
  bool& flag_;
  bool was_;
};

// Direct children in control order, empty for a null strip. SliderChange relies on that order to
// decide which fader fills the low half of the volume word.
std::vector<TSlider*> FadersOf(TWinControl* strip) {
  std::vector<TSlider*> faders;
  if (strip != nullptr)
    for (int i = 0; i < strip->ControlCount(); ++i)
      if (auto* f = dynamic_cast<TSlider*>(strip->Controls(i))) faders.push_back(f);
  return faders;
}

}  // namespace

TfrmAnalogOut::TfrmAnalogOut(TComponent* owner, ProgramContext& program)
    : TOutputWindow(owner, program, kAnalogOutputFrame, kKindAnalog, kKindDigital, kRouteAdatInput, "SecTimer",
                    wkDigitalOutputs) {
  Handler("btnAdatChnDown", &TfrmAnalogOut::btnAdatChnDown);
  Handler("SliderChange", &TfrmAnalogOut::SliderChange);
  Handler("chkLinkClick", &TfrmAnalogOut::chkLinkClick);
  Handler("btnMuteClick", &TfrmAnalogOut::btnMuteClick);
  // The handlers are registered by name before the form that refers to them is loaded; the two
  // Collect calls come after, since they look up its controls.
  LoadForm(kAnalogOutputFrame.formClass);
  CollectRouteButtons("pnRouteParent");
  CollectStrips();
}

// --- Creation -------------------------------------------------------------------------

void TfrmAnalogOut::AssignFixedTags() {
  // The place in the list becomes the button's tag, which ApplyLocks compares with the kRoute
  // constants, so the order has to match their values.
  const char* const names[] = {"btnProgram", "btnDigOut", "btnAnaInp", "btnDigInp", "btnAdatInp"};
  for (int route = 0; route < 5; ++route) Find<TRadioButton>(names[route])->SetTag(route);
}

// Turns a copied template control into the one for its card by shifting what identifies it. A mute
// button or meter with tag 1 gets 5 on card 2; the link box of card 1 is named chkLink34. The
// caption "M" tells mute buttons from ADAT channel buttons, so changing it would shift the wrong
// property.
void TfrmAnalogOut::CloneFixup(TControl*& copy, int card) {
  if (auto* button = dynamic_cast<TSpeedButton*>(copy)) {
    if (button->Caption() == "M")
      button->SetTag(button->Tag() + 2 * card);  // a mute button: its channel
    else
      button->SetGroupIndex(button->GroupIndex() + 2 * card);  // an ADAT channel row
  } else if (auto* meter = dynamic_cast<components::TLevelMeter*>(copy)) {
    meter->SetTag(meter->Tag() + 2 * card);
  } else if (auto* fader = dynamic_cast<TSlider*>(copy)) {
    // Numbers come from a running counter, not from the card, so they depend on the order of
    // copying. The number later selects the handle in AnalogHandle and, by being even or odd, the
    // left or right volume.
    const int number = next_fader_number_++;
    fader->SetNumber(number);
    fader->SetName("Slider" + std::to_string(number));
  } else if (auto* box = dynamic_cast<TCheckBox*>(copy)) {
    // The link box keeps its place in the state file under the card's channels.
    box->SetName("chkLink" + std::to_string(2 * card + 1) + std::to_string(2 * card + 2));
  } else if (dynamic_cast<TPanel*>(copy) != nullptr || dynamic_cast<TGroupBox*>(copy) != nullptr) {
    copy->SetTag(card);
  }
}

void TfrmAnalogOut::CollectStrips() {
  auto* faderTemplate = Find<TWinControl>("pnSlider12");
  auto* channelTemplate = Find<TGroupBox>("ExtGroupBox1");
  strips_.assign(static_cast<std::size_t>(Cards()), {});
  for (int card = 0; card < Cards(); ++card) {
    Strip& strip = strips_[Index(card)];
    auto* panel = dynamic_cast<TWinControl*>(StripCopy(faderTemplate, card));
    strip.faders = FadersOf(panel);
    strip.channels = dynamic_cast<TGroupBox*>(StripCopy(channelTemplate, card));
    if (panel == nullptr) continue;
    for (int i = 0; i < panel->ControlCount(); ++i) {
      if (auto* b = dynamic_cast<TSpeedButton*>(panel->Controls(i)))
        strip.mutes.push_back(b);
      else if (auto* box = dynamic_cast<TCheckBox*>(panel->Controls(i)); box != nullptr && strip.link == nullptr)
        strip.link = box;
    }
    // A second pass, because the link box may come after the faders among the panel's controls.
    for (TSlider* fader : strip.faders) {
      if (fader->LinkCheck() == nullptr) fader->SetLinkCheck(strip.link);
      // A copied fader places its knob when first painted, which raises its
      // change event: placed now, while fader events are suppressed.
      if (!fader->Placed()) fader->Repaint();
    }
  }
}

bool TfrmAnalogOut::AllocateWindowBlocks() {
  volume_block_ = Block16(4, Block16::Kind::windowLifetime);
  mute_block_ = Block16(kMuteBlockSize, Block16::Kind::windowLifetime);
  return volume_block_.Usable() && mute_block_.Usable();
}

void TfrmAnalogOut::ReleaseWindowResources() {
  TOutputWindow::ReleaseWindowResources();
  volume_block_.Release();
  mute_block_.Release();
}

// Tag 65539 is channel 3 of the right row: 65536 and up means side 1, and the low byte gives the
// channel. Null when the card has no group or no button matches.
TSpeedButton* TfrmAnalogOut::ChannelButton(int card, int side, int channel) const {
  TGroupBox* group = ChannelGroup(card);
  if (group == nullptr) return nullptr;
  for (int i = 0; i < group->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(group->Controls(i));
        b != nullptr && (b->Tag() >= kRightRow) == (side == 1) && (b->Tag() & 0xFF) == channel)
      return b;
  return nullptr;
}

ControlHandle TfrmAnalogOut::AnalogHandle(int index) const {
  const auto& handles = Handles(0);
  return index >= 0 && static_cast<std::size_t>(index) < handles.size() ? handles[static_cast<std::size_t>(index)] : 0;
}

// --- First show --------------------------------------------------------------------------

bool TfrmAnalogOut::ReadDriverState() {
  if (!AllocateRecordBlocks()) return false;
  RoutingRefresh();
  RoutingTimer()->SetEnabled(true);
  return true;
}

void TfrmAnalogOut::AfterRestore() {
  if (Program().cards.DriverPresent) {
    Suppress suppress(suppress_faders_);
    for (int card = 0; card < Cards(); ++card)
      for (TSlider* fader : Faders(card)) {
        SendDriverMessage(true, AnalogHandle(fader->Number()), WODM_GETVOLUME, volume_block_.Address());
        const std::uint32_t word = volume_block_.Read32();
        const int volume = fader->Number() % 2 == 0 ? VolumeLeft(word) : VolumeRight(word);
        fader->SetPosition(FaderPosition(volume, fader->Min(), fader->Max()));
        // Remembers the exact volume behind this position, so that SliderChange can send it back
        // unchanged instead of a value recomputed from the position.
        read_volumes_[fader->Number()] = {fader->Position(), volume};
      }
  }
  // Suppress has put back the value it found; clearing the flag outright is what lets SliderChange
  // act from now on.
  suppress_faders_ = false;
  for (int card = 0; card < Cards(); ++card)
    for (TSpeedButton* button : strips_[Index(card)].mutes) {
      const int index = button->Tag();
      if (index < 0 || index >= 2 * kMaxCards) continue;
      const int pair = index / 2;
      // The pair is asked for through its even channel: button 3 uses handle 2 and reads the high
      // half of the word at offset 4.
      SendDriverMessage(true, AnalogHandle(index & ~1), WODM_GETMUTE,
                        mute_block_.Address() + static_cast<DWORD>(4 * pair));
      const std::uint32_t flags = mute_block_.Read32(static_cast<std::size_t>(4 * pair));
      button->SetDown((index % 2 == 0 ? VolumeLeft(flags) : VolumeRight(flags)) != 0);
    }
}

// --- Faders, link, mute --------------------------------------------------------------------

void TfrmAnalogOut::SliderChange(TObject* Sender) {
  auto* fader = dynamic_cast<TSlider*>(Sender);
  if (fader == nullptr || suppress_faders_) return;
  // Moving the linked faders below raises their change events, which would re-enter here and send
  // the volume again.
  Suppress suppress(suppress_faders_);
  std::vector<TSlider*> strip = FadersOf(fader->Parent());
  if (fader->LinkCheck() != nullptr && fader->LinkCheck()->Checked())
    for (TSlider* other : strip)
      if (other != fader && fader->Position() >= other->Min() && fader->Position() <= other->Max())
        other->SetPosition(fader->Position());
  // The strip's faders in order: the first ends in the low half, the second in the high half.
  std::uint32_t value = 0;
  // With volumes 0x1111 and 0x2222, value goes from 0x11110000 to 0x22221111. A fader still at the
  // position set from the driver contributes the volume read then.
  for (TSlider* f : strip) {
    auto read = read_volumes_.find(f->Number());
    const int volume = read != read_volumes_.end() && read->second.first == f->Position() ? read->second.second
                                                                                          : FaderVolume(f->Position());
    value = (value >> 16) | (static_cast<std::uint32_t>(volume) << 16);
  }
  SendDriverMessage(true, AnalogHandle(fader->Number()), WODM_SETVOLUME, value);
}

void TfrmAnalogOut::chkLinkClick(TObject* Sender) {
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (box == nullptr || !box->Checked()) return;
  std::vector<TSlider*> strip = FadersOf(box->Parent());
  // Moving the others to the first fader sends the linked volume.
  for (std::size_t i = 1; i < strip.size(); ++i)
    if (strip[0]->Position() >= strip[i]->Min() && strip[0]->Position() <= strip[i]->Max())
      strip[i]->SetPosition(strip[0]->Position());
}

void TfrmAnalogOut::SetMuteFlag(int index, bool muted) {
  // Index 3 lies in pair 1, so at offset 4, and is odd, so its flag goes into the high half; the
  // partner's half is kept.
  const auto pairOffset = static_cast<std::size_t>(4 * (index / 2));
  std::uint32_t pair = mute_block_.Read32(pairOffset);
  const std::uint32_t flag = muted ? kMuted : 0;
  pair = index % 2 == 0 ? (pair & 0xFFFF0000u) | flag : (pair & 0xFFFFu) | (flag << 16);
  mute_block_.Write32(pair, pairOffset);
}

void TfrmAnalogOut::btnMuteClick(TObject* Sender) {
  auto* button = dynamic_cast<TSpeedButton*>(Sender);
  if (button == nullptr || !mute_block_.Usable()) return;
  const int index = button->Tag();
  if (index < 0 || index >= 2 * kMaxCards) return;
  SetMuteFlag(index, button->Down());
  SendDriverMessage(true, AnalogHandle(index), WODM_SETMUTE, mute_block_.Read32(static_cast<std::size_t>(4 * (index / 2))));
}

// --- Routes --------------------------------------------------------------------------------

bool TfrmAnalogOut::ApplyRoute(int card, int route) {
  OutputSource value = OwnRecord(card);
  value.Source = static_cast<std::uint8_t>(route);
  WindowLauncher* launcher = Program().Launcher();
  // The ADAT route closes and locks the digital windows and unlocks the ADAT ones. Without a
  // launcher the locks are skipped and the rest runs the same.
  if (route == kRouteAdatInput) {
    if (launcher != nullptr) {
      launcher->CloseAndLock(wkDigitalInputs);
      launcher->CloseAndLock(wkDigitalOutputs);
      launcher->Unlock(wkAdatInputs);
      launcher->Unlock(wkAdatOutputs);
    }
    // The ADAT sources are open before the driver is asked.
    StopCardMeters(card);
    CloseSources(card);
    StoreRoute(card, route);
    OpenSources(card, route);
    StartCardMeters(card);
    if (SendSetSource(card, value) != 0) {
      MessageBoxA(Handle(), kAdatRefused, "Zentam Fehler", MB_ICONERROR | MB_OK);
      return false;
    }
    return true;
  }
  if (launcher != nullptr) {
    // These two routes shut the ADAT windows, the others free them; the digital windows are
    // unlocked for each route handled here.
    if (route == kRouteOtherOutput || route == kRouteDigitalInput) {
      launcher->CloseAndLock(wkAdatInputs);
      launcher->CloseAndLock(wkAdatOutputs);
    } else {
      launcher->Unlock(wkAdatInputs);
      launcher->Unlock(wkAdatOutputs);
    }
    launcher->Unlock(wkDigitalInputs);
    launcher->Unlock(wkDigitalOutputs);
  }
  StopCardMeters(card);
  CloseSources(card);
  // Unlike in the ADAT branch, the route is stored and its sources opened after the driver has
  // accepted; a nonzero result means refusal.
  if (SendSetSource(card, value) != 0) {
    MessageBoxA(Handle(), kRouteRefused, "Zentam Fehler", MB_ICONERROR | MB_OK);
    return false;
  }
  StoreRoute(card, route);
  OpenSources(card, route);
  StartCardMeters(card);
  return true;
}

void TfrmAnalogOut::btnAdatChnDown(TObject* Sender) {
  auto* button = dynamic_cast<TSpeedButton*>(Sender);
  // showing_channels_ is set while AfterOwnRecordRead presses buttons to match the record; taking
  // that for a choice would write the record back.
  if (button == nullptr || showing_channels_ || !Visible()) return;
  const int card = CardOf(button);
  if (card < 0 || card >= Cards()) return;
  const int side = button->Tag() >= kRightRow ? 1 : 0;
  const int channel = button->Tag() & 0xFF;
  OutputSource record = OwnRecord(card);
  (side == 0 ? record.AdatLeft : record.AdatRight) = static_cast<std::uint8_t>(channel);
  WriteOwnRecord(card, record);
  SendSetSource(card, record);
  if (record.Source == kRouteAdatInput && MeteredRoute(card) == kRouteAdatInput) ReopenAdatSide(card, side, channel);
}

void TfrmAnalogOut::AfterOwnRecordRead(int card) {
  const OutputSource record = OwnRecord(card);
  const int channels[] = {record.AdatLeft, record.AdatRight};
  showing_channels_ = true;
  for (int side : {0, 1})
    if (TSpeedButton* b = ChannelButton(card, side, channels[side])) b->SetDown(true);
  showing_channels_ = false;
  // Channels chosen elsewhere: the meters follow them too.
  if (MeteredRoute(card) == kRouteAdatInput)
    for (int side : {0, 1})
      if (SourceChannel(card, side) != channels[side]) ReopenAdatSide(card, side, channels[side]);
}

// Locks three of the routes and the ADAT channels while the analog input is in use elsewhere. When
// this window meters that input, a count of 2 is its own and locks nothing, 3 does; otherwise 1 is
// enough.
void TfrmAnalogOut::ApplyLocks(int card) {
  const OutputSource own = OwnRecord(card);
  // The window's own two source handles count while it meters the analog input.
  const int ownUses = MeteringRunning() && own.Source == kRouteAnalogInput ? 2 : 0;
  const bool locked = OtherRecord(card).Source == kRouteAnalogInput || own.AnalogInCount > ownUses;
  for (TRadioButton* b : RouteButtons(card))
    if (b->Tag() == kRouteOtherOutput || b->Tag() == kRouteDigitalInput || b->Tag() == kRouteAdatInput)
      b->SetEnabled(!locked);
  if (TGroupBox* group = ChannelGroup(card)) group->SetEnabled(!locked);
}

}  // namespace nuvrel::manager
