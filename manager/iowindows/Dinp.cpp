/*
 * The click handlers and the rate display work separately. Each handler passes the clicked button
 * and one InputSetup field to the base class, which updates that card's record and sends it. For
 * the rates, a single block is filled by one card after another on every timer tick. AfterShow
 * starts that timer and ReleaseWindowResources stops it.
 */
#include "manager/iowindows/Dinp.h"

#include <string>

namespace nuvrel::manager {

using namespace vcl;

TfrmDigInp::TfrmDigInp(TComponent* owner, ProgramContext& program)
    : TInputWindow(owner, program, kDigitalInputFrame,
                   {{"pnInpSelParent", &InputSetup::Connector, {{"btnOptical", 1}, {"btnElectrical", 2}}},
                    MonitorTargetGroup(),
                    MonitorWhenGroup()}) {
  Field("RateTimer", RateTimer);
  Field("lbRate", lbRate);
  Handler("btnRouteClick", &TfrmDigInp::btnRouteClick);
  Handler("btnMonRouteClick", &TfrmDigInp::btnMonRouteClick);
  Handler("btnWhenToMonClick", &TfrmDigInp::btnWhenToMonClick);
  Handler("RateTimerTimer", &TfrmDigInp::RateTimerTimer);
  LoadForm(kDigitalInputFrame.formClass);
}

// The base class goes first and tags the copied meters and panels, but leaves labels alone. The
// copy for card 1 gets tag 2 and goes into slot 1.
void TfrmDigInp::CloneFixup(TControl*& copy, int card) {
  TInputWindow::CloneFixup(copy, card);
  // The copy of the rate label: found again by its tag.
  if (auto* label = dynamic_cast<TLabel*>(copy); label != nullptr && label->Tag() > 0) {
    label->SetTag(card + 1);
    rate_labels_.at(static_cast<std::size_t>(card)) = label;
  }
}

TLabel* TfrmDigInp::RateLabel(int card) const {
  // The first card uses the designed label, not a slot of the array. An index outside the range
  // gives null, which the timer skips.
  if (card == 0) return lbRate;
  return card > 0 && card < kMaxCards ? rate_labels_[static_cast<std::size_t>(card)] : nullptr;
}

bool TfrmDigInp::AllocateWindowBlocks() {
  rate_block_ = Block16(4, Block16::Kind::windowLifetime);
  return rate_block_.Usable();
}

void TfrmDigInp::AfterShow() {
  RateTimer->SetEnabled(true);
}

void TfrmDigInp::ReleaseWindowResources() {
  // Stopped before the block is released, so that no tick hands the driver memory already given
  // back.
  RateTimer->SetEnabled(false);
  rate_block_.Release();
  TInputWindow::ReleaseWindowResources();
}

void TfrmDigInp::btnRouteClick(TObject* Sender) {
  WriteSetup(Sender, &InputSetup::Connector);
}

void TfrmDigInp::btnMonRouteClick(TObject* Sender) {
  WriteSetup(Sender, &InputSetup::MonitorTarget);
}

void TfrmDigInp::btnWhenToMonClick(TObject* Sender) {
  WriteSetup(Sender, &InputSetup::MonitorWhen);
}

void TfrmDigInp::RateTimerTimer(TObject*) {
  if (!rate_block_.Usable()) return;
  for (int card = 0; card < Cards(); ++card) {
    // Cleared first: a card that does not answer shows no lock rather than
    // the card before it.
    rate_block_.Write32(0);
    SendDriverMessage(false, CardHandle(card), WIDM_GETINPUTRATE, rate_block_.Address());
    std::uint32_t rate = rate_block_.Read32();
    if (TLabel* label = RateLabel(card))
      label->SetCaption(rate != 0 ? std::to_string(rate) + " Hz" : std::string("No Lock"));
  }
}

}  // namespace nuvrel::manager
