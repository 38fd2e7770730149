/*
 * Keeps one setup record per card in a block the driver fills, and mirrors it in groups of radio
 * buttons. A button's tag is the value its field takes, so the tags must be in place before a
 * value is shown or clicked. ReadDriverState fetches the records and checks the matching buttons;
 * a click goes through WriteSetup, which changes one field and sends the whole record.
 */
#include "manager/iowindows/inputwindow.h"

#include "manager/components/levelmeter.h"
#include "vcl/panel.h"

namespace nuvrel::manager {

using namespace vcl;

SetupGroup MonitorTargetGroup() {
  return {"pnRouteParent", &InputSetup::MonitorTarget, {{"btnAnaMon", 1}, {"btnDigMon", 2}}};
}

SetupGroup MonitorWhenGroup() {
  return {"pnWhenToMonParent", &InputSetup::MonitorWhen, {{"btnNever", 0}, {"btnOnRec", 1}, {"btnOnPunch", 2}}};
}

TInputWindow::TInputWindow(TComponent* owner, ProgramContext& program, const FrameKind& kind,
                           std::vector<SetupGroup> groups)
    : TIOWindow(owner, program, kind), groups_(std::move(groups)) {}

void TInputWindow::AssignFixedTags() {
  for (const SetupGroup& group : groups_)
    for (const auto& [name, value] : group.buttons) Find<TRadioButton>(name)->SetTag(value);
}

void TInputWindow::CloneFixup(TControl*& copy, int card) {
  // Meter copies take running numbers, so their tags follow the order of copying. Panel copies
  // carry the card index, which GroupPanel looks for.
  if (dynamic_cast<components::TLevelMeter*>(copy) != nullptr)
    copy->SetTag(next_meter_tag_++);
  else if (dynamic_cast<TPanel*>(copy) != nullptr)
    copy->SetTag(card);
}

ControlHandle TInputWindow::CardHandle(int card) const {
  // Handles lie card by card, one per channel: with two channels, card 1 starts at index 2.
  return Handles(0).at(static_cast<std::size_t>(card * Kind().groups.front().channels));
}

TWinControl* TInputWindow::GroupPanel(const SetupGroup& group, int card) const {
  auto* source = Find<TWinControl>(group.panel);
  if (card == 0) return source;
  // The copy sits in the template's parent, one strip pitch per card to the right.
  TWinControl* parent = source->Parent();
  for (int i = 0; parent != nullptr && i < parent->ControlCount(); ++i) {
    auto* panel = dynamic_cast<TWinControl*>(parent->Controls(i));
    // The tag alone is not enough, since other copied panels of the card carry it too. With a
    // pitch of 135, card 2's copy lies 270 to the right of the template.
    if (panel != nullptr && panel != source && panel->Tag() == card && panel->Top() == source->Top() &&
        panel->Left() == source->Left() + card * Kind().pitch)
      return panel;
  }
  return nullptr;
}

bool TInputWindow::HasSetup(int card) const {
  return card >= 0 && card < static_cast<int>(setup_blocks_.size());
}

InputSetup TInputWindow::Setup(int card) const {
  return HasSetup(card) ? InputSetup::FromValue(setup_blocks_[static_cast<std::size_t>(card)].Read32()) : InputSetup{};
}

void TInputWindow::ShowValue(TWinControl* panel, int value) {
  if (panel == nullptr) return;
  TRadioButton* match = nullptr;
  for (int i = 0; i < panel->ControlCount(); ++i)
    if (auto* button = dynamic_cast<TRadioButton*>(panel->Controls(i))) {
      if (button->Tag() == value && match == nullptr)
        match = button;
      else
        button->SetChecked(false);
    }
  // If no tag equals the value, the whole group stays clear; of two equal tags the first wins.
  if (match != nullptr) match->SetChecked(true);
}

bool TInputWindow::ReadDriverState() {
  // Read once, at the first show.
  if (!setup_blocks_.empty()) return true;
  for (int card = 0; card < Cards(); ++card) {
    Block16 block(InputSetup::kSize, Block16::Kind::windowLifetime);
    if (!block.Usable()) return false;
    SendDriverMessage(false, CardHandle(card), WIDM_GETINPUTSETUP, block.Address());
    // Stored before it is read, because Setup finds a record by its place in this list. Cards must
    // therefore be added in order.
    setup_blocks_.push_back(std::move(block));
    InputSetup setup = Setup(card);
    for (const SetupGroup& group : groups_) ShowValue(GroupPanel(group, card), setup.*group.field);
  }
  return true;
}

void TInputWindow::WriteSetup(TObject* sender, std::uint8_t InputSetup::*field) {
  auto* button = dynamic_cast<TControl*>(sender);
  int card = CardOf(button);
  // A card whose block could not be had has no record to send.
  if (button == nullptr || !HasSetup(card)) return;
  Block16& block = setup_blocks_[static_cast<std::size_t>(card)];
  // The block holds the card's last state, so the other fields go out unchanged: btnOnPunch sets
  // MonitorWhen to 2 and leaves the monitoring target as it was.
  InputSetup setup = InputSetup::FromValue(block.Read32());
  setup.*field = static_cast<std::uint8_t>(button->Tag());
  block.Write32(setup.Value());
  SendDriverMessage(false, CardHandle(card), WIDM_SETINPUTSETUP, setup.Value());
}

void TInputWindow::ReleaseWindowResources() {
  // Once the list is empty HasSetup fails for any card, so a late click sends nothing.
  setup_blocks_.clear();
}

}  // namespace nuvrel::manager
