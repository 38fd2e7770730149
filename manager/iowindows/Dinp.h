// TfrmDigInp, "Digital Input": per card the connector that feeds the digital
// input, the sample rate the card is locked to ("No Lock" without one), where
// and when the input is monitored, and its peak levels.
#pragma once

#include <array>

#include "manager/driver/discovery.h"
#include "manager/iowindows/inputwindow.h"
#include "vcl/label.h"
#include "vcl/timer.h"

namespace nuvrel::manager {

class TfrmDigInp : public TInputWindow {
 public:
  TfrmDigInp(vcl::TComponent* owner, ProgramContext& program);

  vcl::TTimer* RateTimer = nullptr;
  // The rate label of card k (the label tagged k + 1).
  vcl::TLabel* RateLabel(int card) const;

  // Connector (btnOptical, btnElectrical), monitoring target (btnAnaMon,
  // btnDigMon) and activity (btnNever, btnOnRec, btnOnPunch) of the clicked
  // button's card.
  void btnRouteClick(vcl::TObject* Sender);
  void btnMonRouteClick(vcl::TObject* Sender);
  void btnWhenToMonClick(vcl::TObject* Sender);
  // Every second, from the end of the show until the window is destroyed:
  // each card's locked rate, "<rate> Hz", or "No Lock".
  void RateTimerTimer(vcl::TObject* Sender);

 protected:
  void CloneFixup(vcl::TControl*& copy, int card) override;
  bool AllocateWindowBlocks() override;
  void AfterShow() override;
  void ReleaseWindowResources() override;

 private:
  vcl::TLabel* lbRate = nullptr;
  std::array<vcl::TLabel*, kMaxCards> rate_labels_{};
  Block16 rate_block_;
};

}  // namespace nuvrel::manager
