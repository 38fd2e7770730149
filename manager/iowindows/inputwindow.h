// The two input windows (analog and digital): per card the input's set-up
// record, read from the driver at the first show into the card's own block,
// shown as radio button groups (a button's tag is the value it stands for),
// and written back whole when a button is clicked, with only that group's byte
// changed. Each window names its groups; the rest is the frame.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "manager/driver/records.h"
#include "manager/iowindows/iowindow.h"
#include "vcl/radiobutton.h"

namespace nuvrel::manager {

// One radio button group of the upper section: its panel (copied once per
// further card), the byte of the record it sets, and its buttons with the
// values they stand for (their fixed tags).
struct SetupGroup {
  const char* panel;
  std::uint8_t InputSetup::*field;
  std::vector<std::pair<const char*, int>> buttons;
};

// The two groups both input windows have: where the input is monitored
// (pnRouteParent) and when (pnWhenToMonParent).
SetupGroup MonitorTargetGroup();
SetupGroup MonitorWhenGroup();

class TInputWindow : public TIOWindow {
 public:
  // The card's record as the window last read or wrote it; empty before the
  // first show and for a card whose block could not be had.
  bool HasSetup(int card) const;
  InputSetup Setup(int card) const;
  // The group's panel of card `card`: the template for card 0, else its copy.
  vcl::TWinControl* GroupPanel(const SetupGroup& group, int card) const;
  const std::vector<SetupGroup>& Groups() const { return groups_; }

 protected:
  TInputWindow(vcl::TComponent* owner, ProgramContext& program, const FrameKind& kind, std::vector<SetupGroup> groups);

  // A radio button's click: sets `field` of its card's record to the
  // button's tag and sends the whole record.
  void WriteSetup(vcl::TObject* sender, std::uint8_t InputSetup::*field);
  // The first handle of the card, where every message of the window goes.
  ControlHandle CardHandle(int card) const;

  void AssignFixedTags() override;
  // A meter copy takes the next meter tag (2, 3, ...), a panel copy the card.
  void CloneFixup(vcl::TControl*& copy, int card) override;
  bool ReadDriverState() override;
  void ReleaseWindowResources() override;

 private:
  // Checks the group's button whose tag is `value` (its click handler writes
  // the record back); no such button leaves the group empty.
  static void ShowValue(vcl::TWinControl* panel, int value);

  std::vector<SetupGroup> groups_;
  std::vector<Block16> setup_blocks_;  // one per card, from the first show
  int next_meter_tag_ = 2;
};

}  // namespace nuvrel::manager
