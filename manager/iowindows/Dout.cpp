/*
 * Keeps each card's route and digital format in step with the driver. ReadDriverState allocates
 * the records, refreshes the routing and starts its timer, then loads the formats, which also
 * writes them back. Format changes end in btnFormatClick, which sends one word built from the
 * format button and the Audio box. The box's tag remembers its tick while S/PDIF shows it greyed.
 */
#include "manager/iowindows/Dout.h"

#include "manager/components/levelmeter.h"
#include "manager/driver/discovery.h"
#include "vcl/panel.h"

namespace nuvrel::manager {

using namespace vcl;

namespace {
// The remembered state of the Audio box lives in its tag: 1 ticked, 0 not.
constexpr int kAudioTicked = 1;
}  // namespace

TfrmDigOut::TfrmDigOut(TComponent* owner, ProgramContext& program)
    : TOutputWindow(owner, program, kDigitalOutputFrame, kKindDigital, kKindAnalog, kRouteDigitalInput, "secTimer",
                    wkAnalogOutputs) {
  Handler("btnFormatClick", &TfrmDigOut::btnFormatClick);
  Handler("chkAudioClick", &TfrmDigOut::chkAudioClick);
  LoadForm(kDigitalOutputFrame.formClass);
  CollectRouteButtons("pnRouteParent");
}

void TfrmDigOut::AssignFixedTags() {
  // The place in this list is the route number, from btnProgram 0 to btnDigInp 3. ApplyRoute sends
  // such a number to the driver as the source, so the order must not change.
  const char* const names[] = {"btnProgram", "btnAnaOut", "btnAnaInp", "btnDigInp"};
  for (int route = 0; route < 4; ++route) Find<TRadioButton>(names[route])->SetTag(route);
  Find<TPanel>("pnRouteParent")->SetTag(0);
}

void TfrmDigOut::CloneFixup(TControl*& copy, int card) {
  // The frame lists these meters by tag, so each card needs its own pair of numbers: a template
  // meter tagged 1 becomes 5 on card 2.
  if (auto* meter = dynamic_cast<components::TLevelMeter*>(copy))
    meter->SetTag(meter->Tag() + 2 * card);
  else if (dynamic_cast<TPanel*>(copy) != nullptr)
    copy->SetTag(card);
}

bool TfrmDigOut::AllocateWindowBlocks() {
  format_block_ = Block16(4, Block16::Kind::windowLifetime);
  return format_block_.Usable();
}

void TfrmDigOut::ReleaseWindowResources() {
  TOutputWindow::ReleaseWindowResources();
  format_block_.Release();
}

TWinControl* TfrmDigOut::FormatPanel(int card) const {
  return dynamic_cast<TWinControl*>(StripCopy(Find<TWinControl>("pnFormat"), card));
}

TRadioButton* TfrmDigOut::FormatButton(int card, bool professional) const {
  // Tag 1 marks the AES/EBU button, and a button with any other tag counts as S/PDIF. Without a
  // panel or a matching button the result is null.
  if (TWinControl* panel = FormatPanel(card))
    for (int i = 0; i < panel->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TRadioButton*>(panel->Controls(i)); b != nullptr && (b->Tag() == 1) == professional)
        return b;
  return nullptr;
}

TCheckBox* TfrmDigOut::AudioBox(int card) const {
  if (TWinControl* panel = FormatPanel(card))
    for (int i = 0; i < panel->ControlCount(); ++i)
      if (auto* box = dynamic_cast<TCheckBox*>(panel->Controls(i))) return box;
  return nullptr;
}

// --- First show ------------------------------------------------------------------------

bool TfrmDigOut::ReadDriverState() {
  if (!AllocateRecordBlocks()) return false;
  RoutingRefresh();
  RoutingTimer()->SetEnabled(true);
  ReadFormats();
  return true;
}

void TfrmDigOut::ReadFormats() {
  for (int card = 0; card < Cards(); ++card) {
    TCheckBox* audio = AudioBox(card);
    TRadioButton* shown = FormatButton(card, false);
    TRadioButton* professionalButton = FormatButton(card, true);
    if (audio == nullptr || shown == nullptr || professionalButton == nullptr) continue;
    SendDriverMessage(true, OwnHandle(card), WODM_GETDIGFORMAT, format_block_.Address());
    const std::uint32_t word = format_block_.Read32();
    const bool professional = DigFormat::IsProfessional(word);
    audio->SetChecked(!professional || DigFormat::HasAudio(word));
    // Set before the format button is checked, because btnFormatClick restores the box from this
    // tag. An AES/EBU word without audio gives an unticked box and tag 0, and goes back to the
    // driver as AES/EBU without audio.
    audio->SetTag(audio->Checked() ? kAudioTicked : 0);
    audio->SetEnabled(professional);
    if (professional) shown = professionalButton;
    // Checking the button writes the format back as the window shows it.
    if (shown->Checked())
      btnFormatClick(shown);
    else
      shown->SetChecked(true);
  }
}

// --- Format ------------------------------------------------------------------------------

void TfrmDigOut::btnFormatClick(TObject* Sender) {
  auto* button = dynamic_cast<TRadioButton*>(Sender);
  const int card = CardOf(button);
  if (button == nullptr || card < 0 || card >= Cards()) return;
  TCheckBox* audio = AudioBox(card);
  if (audio == nullptr) return;
  std::uint32_t value;
  if (button->Tag() == 1) {
    audio->SetChecked(audio->Tag() == kAudioTicked);
    audio->SetEnabled(true);
    value = DigFormat::Encode(true, audio->Checked());
  } else {
    // S/PDIF has no audio option: the box shows ticked and greyed and keeps
    // what AES/EBU had.
    audio->SetEnabled(false);
    // Saved before the box is forced to ticked: an unticked box leaves tag 0, so a return to
    // AES/EBU unticks it again. The box is already disabled here, so chkAudioClick ignores a click
    // raised by SetChecked and the tag survives.
    audio->SetTag(audio->Checked() ? kAudioTicked : 0);
    audio->SetChecked(true);
    value = DigFormat::Encode(false, true);
  }
  SendDriverMessage(true, OwnHandle(card), WODM_SETDIGFORMAT, value);
}

void TfrmDigOut::chkAudioClick(TObject* Sender) {
  auto* audio = dynamic_cast<TCheckBox*>(Sender);
  if (audio == nullptr || !audio->Enabled()) return;
  audio->SetTag(audio->Checked() ? kAudioTicked : 0);
  // The format button that is down sends the format again, so tick and format travel in one word.
  // With no button down, just the tag changes.
  if (TWinControl* panel = audio->Parent())
    for (int i = 0; i < panel->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TRadioButton*>(panel->Controls(i)); b != nullptr && b->Checked()) {
        btnFormatClick(b);
        return;
      }
}

// --- Routes ----------------------------------------------------------------------------------

bool TfrmDigOut::ApplyRoute(int card, int route) {
  OutputSource value = OwnRecord(card);
  value.Source = static_cast<std::uint8_t>(route);
  // Refused: back without a message; the old source is still open.
  if (SendSetSource(card, value) != 0) return false;
  // The meters stop before the old sources close and start again once those of the new route are
  // open.
  StopCardMeters(card);
  CloseSources(card);
  StoreRoute(card, route);
  OpenSources(card, route);
  StartCardMeters(card);
  return true;
}

void TfrmDigOut::ApplyLocks(int card) {
  // The analog input route is greyed while the analog output plays this digital output, the
  // digital input or ADAT. Any other source frees the button again.
  const int analog = OtherRecord(card).Source;
  const bool locked = analog == kRouteOtherOutput || analog == kRouteDigitalInput || analog == kRouteAdatInput;
  if (TRadioButton* b = RouteButton(card, kRouteAnalogInput)) b->SetEnabled(!locked);
}

}  // namespace nuvrel::manager
