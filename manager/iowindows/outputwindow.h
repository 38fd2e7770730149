// TOutputWindow: what the analog and the digital output window share. Per card
// each reads its output's OutputSource record and the other output's; its
// meters follow the card's route through source handles opened per route;
// a route change stops the routing refresh, keeps the last route button that
// had the focus (the remembered button) and goes back to it when the driver
// refuses; and the routing refresh, every second, follows routes changed
// elsewhere. After a route change each window asks the other for a refresh.
//
// The routes, as Source of the record: 0 the application program, 1 the other
// output (analog output: the digital output; digital output: the analog
// output), 2 the analog input, 3 the digital input, 4 the ADAT input (analog
// output only; AdatLeft and AdatRight name the channels).
#pragma once

#include <array>
#include <vector>

#include "manager/driver/block16.h"
#include "manager/driver/discovery.h"
#include "manager/driver/records.h"
#include "manager/iowindows/iowindow.h"
#include "manager/shell/windowkinds.h"
#include "vcl/radiobutton.h"
#include "vcl/timer.h"

namespace nuvrel::manager {

class TOutputWindow : public TIOWindow {
 public:
  static constexpr int kRouteProgram = 0;
  static constexpr int kRouteOtherOutput = 1;
  static constexpr int kRouteAnalogInput = 2;
  static constexpr int kRouteDigitalInput = 3;
  static constexpr int kRouteAdatInput = 4;

  ~TOutputWindow() override;

  // Handlers bound by name in the form data of both windows.
  void btnRouteClick(vcl::TObject* Sender);
  void btnRouteExit(vcl::TObject* Sender);
  void RoutingTimerTimer(vcl::TObject* Sender);

  // Reads every card's routes from the driver and shows them; a route changed
  // elsewhere runs the route change. Asked for while a refresh or a route
  // change is under way, it runs once that has finished.
  void RoutingRefresh();

  // The card's records as the window holds them.
  OutputSource OwnRecord(int card) const;
  OutputSource OtherRecord(int card) const;
  // The route whose source the card's meters follow now.
  int MeteredRoute(int card) const { return metered_route_.at(static_cast<std::size_t>(card)); }
  // Source handle of the card's left (0) or right (1) side; 0 when none.
  ControlHandle SourceHandle(int card, int side) const {
    return source_.at(static_cast<std::size_t>(2 * card + side));
  }
  const std::vector<vcl::TRadioButton*>& RouteButtons(int card) const {
    return routes_.at(static_cast<std::size_t>(card));
  }
  vcl::TRadioButton* RememberedButton(int card) const { return remembered_.at(static_cast<std::size_t>(card)); }
  vcl::TTimer* RoutingTimer() const { return routing_timer_; }

 protected:
  // `ownKind` and `otherKind` are the two outputs' device kinds; `maxRoute` the
  // highest route of the window; `timerName` its refresh timer; `partner` the
  // launcher's box of the other output window.
  TOutputWindow(vcl::TComponent* owner, ProgramContext& program, const FrameKind& kind, int ownKind, int otherKind,
                int maxRoute, const char* timerName, WindowKind partner);

  // Finds the per-card controls once the strips are built (call after LoadForm).
  void CollectRouteButtons(const char* routeParent);
  // The copy of a template control for `card`: the control beside it in the
  // same parent, shifted by the card's strips (the template itself for card 0).
  vcl::TControl* StripCopy(vcl::TControl* tmpl, int card) const;

  // Allocates the per-card record blocks; false when one cannot be had.
  bool AllocateRecordBlocks();
  // The window's own part of a route change, from the window's route to
  // `route`: false when the driver refused (the window has said so if it
  // does). The frame of the change (timer, return path, the other window's
  // refresh) is the caller's.
  virtual bool ApplyRoute(int card, int route) = 0;
  // Refresh steps of the window: after the card's own record was read, and
  // once the routes are shown (the locks).
  virtual void AfterOwnRecordRead(int card) { (void)card; }
  virtual void ApplyLocks(int card) = 0;

  // Steps for ApplyRoute.
  DWORD SendSetSource(int card, const OutputSource& value);
  void StoreRoute(int card, int route);
  void StopCardMeters(int card);
  void StartCardMeters(int card);
  void OpenSources(int card, int route);
  void CloseSources(int card);
  // Reopens one side's ADAT source on the channel pair device of `channel`.
  void ReopenAdatSide(int card, int side, int channel);
  // The ADAT channel a side's source handle was opened for (-1: none).
  int SourceChannel(int card, int side) const { return source_channel_.at(static_cast<std::size_t>(2 * card + side)); }

  void WriteOwnRecord(int card, const OutputSource& record);
  vcl::TRadioButton* RouteButton(int card, int route) const;
  ControlHandle OwnHandle(int card) const;
  ControlHandle OtherHandle(int card) const;

  // The meter loop follows each card's route.
  void StartDriverMetering() override;
  void StopDriverMetering() override;
  void PollLevels() override;
  void ReleaseWindowResources() override;
  void DoClose(vcl::TCloseAction& action) override;

 private:
  struct Busy;
  void ChangeRoute(vcl::TRadioButton* button);
  void ReturnAfterRefusal(int card, vcl::TRadioButton* refused, int oldRoute);
  // Shows `route` as the card's (its button checked, no route change run) and
  // meters its source.
  void ShowRouteQuietly(int card, int route);
  void AdoptUnknownRoute(int card, int route);
  void AskPartnerToRefresh();
  void WMRoutingRefreshRequest(vcl::TMessage& message);
  void SendToSource(int card, int side, UINT outputMessage, UINT inputMessage);
  void OpenSourceHandle(int card, int side, bool isOutput, int slot);
  void CloseSourceHandle(int card, int side);

  const int own_kind_;
  const int other_kind_;
  const int max_route_;
  const WindowKind partner_;
  vcl::TTimer* routing_timer_ = nullptr;
  std::vector<Block16> own_blocks_;
  std::vector<Block16> other_blocks_;
  std::vector<std::vector<vcl::TRadioButton*>> routes_;
  std::vector<vcl::TRadioButton*> remembered_;
  // Per card: the route the open source handles and started meters belong to.
  std::vector<int> metered_route_;
  std::vector<bool> started_;
  // Per side (2k left, 2k + 1 right): handle, direction and ADAT channel.
  std::array<ControlHandle, 2 * kMaxCards> source_{};
  std::array<bool, 2 * kMaxCards> source_is_output_{};
  std::array<int, 2 * kMaxCards> source_channel_{};
  int busy_ = 0;
  bool refresh_pending_ = false;
  // The way back after a refusal is under way; the driver refused it too.
  int returning_ = 0;
  bool way_back_refused_ = false;
  // Route buttons checked by the window itself, without a route change.
  bool showing_route_ = false;
};

}  // namespace nuvrel::manager
