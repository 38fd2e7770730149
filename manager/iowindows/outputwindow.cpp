#include "manager/iowindows/outputwindow.h"

#include <string>

#include "manager/driver/discovery.h"
#include "manager/shell/appmessages.h"
#include "vcl/exceptions.h"

namespace nuvrel::manager {

using namespace vcl;

// Refresh requests wait while a refresh or a route change runs; the routing
// timer stands still during a route change and runs again at its end, also
// when a step fails.
struct TOutputWindow::Busy {
  TOutputWindow& w;
  bool stopsTimer;
  Busy(TOutputWindow& window, bool timer) : w(window), stopsTimer(timer) {
    ++w.busy_;
    if (stopsTimer && w.routing_timer_ != nullptr) w.routing_timer_->SetEnabled(false);
  }
  ~Busy() {
    if (stopsTimer && w.routing_timer_ != nullptr) w.routing_timer_->SetEnabled(true);
    --w.busy_;
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

TOutputWindow::TOutputWindow(TComponent* owner, ProgramContext& program, const FrameKind& kind, int ownKind,
                             int otherKind, int maxRoute, const char* timerName, WindowKind partner)
    : TIOWindow(owner, program, kind),
      own_kind_(ownKind),
      other_kind_(otherKind),
      max_route_(maxRoute),
      partner_(partner),
      routes_(kMaxCards),
      remembered_(kMaxCards, nullptr),
      metered_route_(kMaxCards, kRouteProgram),
      started_(kMaxCards, false) {
  source_channel_.fill(-1);
  Field(timerName, routing_timer_);
  Handler("btnRouteClick", &TOutputWindow::btnRouteClick);
  Handler("btnRouteExit", &TOutputWindow::btnRouteExit);
  Handler(std::string(timerName) + "Timer", &TOutputWindow::RoutingTimerTimer);
  SetMessageHandler(RoutingRefreshRequest, &TOutputWindow::WMRoutingRefreshRequest);
}

TOutputWindow::~TOutputWindow() {
  // A construction that failed part-way never ran the destroy handler.
  ReleaseWindowResources();
}

// --- Per-card controls and records ---------------------------------------------

TControl* TOutputWindow::StripCopy(TControl* tmpl, int card) const {
  if (card == 0 || tmpl == nullptr || tmpl->Parent() == nullptr) return tmpl;
  TWinControl* parent = tmpl->Parent();
  const int left = tmpl->Left() + card * Kind().pitch;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c != tmpl && c->Left() == left && c->Top() == tmpl->Top() && c->Width() == tmpl->Width() &&
        c->Height() == tmpl->Height())
      return c;
  }
  return nullptr;
}

void TOutputWindow::CollectRouteButtons(const char* routeParent) {
  auto* tmpl = Find<TWinControl>(routeParent);
  for (int card = 0; card < Cards(); ++card) {
    auto& buttons = routes_[static_cast<std::size_t>(card)];
    buttons.clear();
    if (auto* parent = dynamic_cast<TWinControl*>(StripCopy(tmpl, card)))
      for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TRadioButton*>(parent->Controls(i))) buttons.push_back(b);
  }
}

bool TOutputWindow::AllocateRecordBlocks() {
  own_blocks_.clear();
  other_blocks_.clear();
  for (int card = 0; card < Cards(); ++card) {
    own_blocks_.emplace_back(OutputSource::kSize, Block16::Kind::windowLifetime);
    other_blocks_.emplace_back(OutputSource::kSize, Block16::Kind::windowLifetime);
    if (!own_blocks_.back().Usable() || !other_blocks_.back().Usable()) return false;
  }
  return true;
}

OutputSource TOutputWindow::OwnRecord(int card) const {
  const auto c = static_cast<std::size_t>(card);
  return c < own_blocks_.size() ? OutputSource::FromValue(own_blocks_[c].Read32()) : OutputSource{};
}

OutputSource TOutputWindow::OtherRecord(int card) const {
  const auto c = static_cast<std::size_t>(card);
  return c < other_blocks_.size() ? OutputSource::FromValue(other_blocks_[c].Read32()) : OutputSource{};
}

void TOutputWindow::WriteOwnRecord(int card, const OutputSource& record) {
  const auto c = static_cast<std::size_t>(card);
  if (c < own_blocks_.size()) own_blocks_[c].Write32(record.Value());
}

void TOutputWindow::StoreRoute(int card, int route) {
  OutputSource record = OwnRecord(card);
  record.Source = static_cast<std::uint8_t>(route);
  WriteOwnRecord(card, record);
}

TRadioButton* TOutputWindow::RouteButton(int card, int route) const {
  for (TRadioButton* b : RouteButtons(card))
    if (b->Tag() == route) return b;
  return nullptr;
}

ControlHandle TOutputWindow::OwnHandle(int card) const { return Handles(0).at(static_cast<std::size_t>(2 * card)); }
ControlHandle TOutputWindow::OtherHandle(int card) const { return Handles(1).at(static_cast<std::size_t>(2 * card)); }

DWORD TOutputWindow::SendSetSource(int card, const OutputSource& value) {
  return SendDriverMessage(true, OwnHandle(card), WODM_SETSOURCE, value.Value());
}

// --- Source handles and the card's meters ---------------------------------------

void TOutputWindow::OpenSourceHandle(int card, int side, bool isOutput, int slot) {
  const auto i = static_cast<std::size_t>(2 * card + side);
  source_is_output_[i] = isOutput;
  try {
    OpenControlHandle(Program().cards, isOutput, Handle(), slot, source_[i]);
  } catch (const EAbort&) {
    // A source that cannot be had is not metered; the window goes on.
    source_[i] = 0;
  }
}

void TOutputWindow::CloseSourceHandle(int card, int side) {
  const auto i = static_cast<std::size_t>(2 * card + side);
  CloseControlHandles(source_is_output_[i], 1, std::span<ControlHandle>(&source_[i], 1));
  source_channel_[i] = -1;
}

void TOutputWindow::OpenSources(int card, int route) {
  CloseSources(card);
  metered_route_[static_cast<std::size_t>(card)] = route;
  if (route > max_route_) return;
  switch (route) {
    case kRouteOtherOutput:
      for (int side : {0, 1}) OpenSourceHandle(card, side, true, DeviceSlot(card, other_kind_));
      break;
    case kRouteAnalogInput:
    case kRouteDigitalInput: {
      const int kind = route == kRouteAnalogInput ? kKindAnalog : kKindDigital;
      for (int side : {0, 1}) OpenSourceHandle(card, side, false, DeviceSlot(card, kind));
      break;
    }
    case kRouteAdatInput: {
      const OutputSource record = OwnRecord(card);
      ReopenAdatSide(card, 0, record.AdatLeft);
      ReopenAdatSide(card, 1, record.AdatRight);
      break;
    }
    default:
      break;  // the program: the output's own handle
  }
}

void TOutputWindow::CloseSources(int card) {
  for (int side : {0, 1}) CloseSourceHandle(card, side);
}

void TOutputWindow::ReopenAdatSide(int card, int side, int channel) {
  const auto i = static_cast<std::size_t>(2 * card + side);
  const bool running = started_[static_cast<std::size_t>(card)];
  if (running && source_[i] != 0) SendDriverMessage(false, source_[i], WIDM_STOPPEAK, 0);
  CloseSourceHandle(card, side);
  // A channel beyond the card's eight (a damaged record) has no device.
  if (channel < 0 || channel > 7) return;
  OpenSourceHandle(card, side, false, DeviceSlot(card, kKindAdat + channel / 2));
  if (source_[i] == 0) return;
  source_channel_[i] = channel;
  if (running) SendDriverMessage(false, source_[i], WIDM_STARTPEAK, 0);
}

void TOutputWindow::SendToSource(int card, int side, UINT outputMessage, UINT inputMessage) {
  const auto i = static_cast<std::size_t>(2 * card + side);
  if (source_[i] != 0) SendDriverMessage(source_is_output_[i], source_[i], source_is_output_[i] ? outputMessage : inputMessage, 0);
}

void TOutputWindow::StartCardMeters(int card) {
  const auto c = static_cast<std::size_t>(card);
  if (!MeteringRunning() || started_[c]) return;
  started_[c] = true;
  const int route = metered_route_[c];
  if (route == kRouteProgram)
    SendDriverMessage(true, OwnHandle(card), WODM_STARTPEAK, 0);
  else if (route <= max_route_)
    for (int side : {0, 1}) SendToSource(card, side, WODM_STARTPEAK, WIDM_STARTPEAK);
  EnsurePollTimer();
}

void TOutputWindow::StopCardMeters(int card) {
  const auto c = static_cast<std::size_t>(card);
  if (!started_[c]) return;
  started_[c] = false;
  const int route = metered_route_[c];
  if (route == kRouteProgram)
    SendDriverMessage(true, OwnHandle(card), WODM_STOPPEAK, 0);
  else if (route <= max_route_)
    for (int side : {0, 1}) SendToSource(card, side, WODM_STOPPEAK, WIDM_STOPPEAK);
  KillPollTimer();
}

void TOutputWindow::StartDriverMetering() {
  for (int card = 0; card < Cards(); ++card) StartCardMeters(card);
}

void TOutputWindow::StopDriverMetering() {
  for (int card = 0; card < Cards(); ++card) StopCardMeters(card);
}

void TOutputWindow::PollLevels() {
  const auto& meters = Meters();
  for (int card = 0; card < Cards(); ++card) {
    const auto c = static_cast<std::size_t>(card);
    if (!started_[c]) continue;
    components::TLevelMeter* left = meters[2 * c];
    components::TLevelMeter* right = meters[2 * c + 1];
    const ControlHandle first = source_[2 * c] != 0 ? source_[2 * c] : source_[2 * c + 1];
    const int route = metered_route_[c];
    if (route == kRouteProgram) {
      PollDevice(true, OwnHandle(card), left, right);
    } else if (route == kRouteAdatInput && route <= max_route_) {
      // Each side reads its channel's pair device: an odd channel (the 2nd,
      // 4th, ... of the card) is the pair's second value.
      for (int side : {0, 1}) {
        const std::size_t i = 2 * c + static_cast<std::size_t>(side);
        if (source_[i] == 0) continue;
        components::TLevelMeter* meter = side == 0 ? left : right;
        const bool second = source_channel_[i] % 2 == 1;
        PollDevice(false, source_[i], second ? nullptr : meter, second ? meter : nullptr);
      }
    } else if (route <= max_route_ && first != 0) {
      PollDevice(route == kRouteOtherOutput, first, left, right);
    }
  }
}

void TOutputWindow::ReleaseWindowResources() {
  for (int card = 0; card < kMaxCards; ++card) CloseSources(card);
  own_blocks_.clear();
  other_blocks_.clear();
}

void TOutputWindow::DoClose(TCloseAction& action) {
  TIOWindow::DoClose(action);
  // A closed window follows no routes; the launcher destroys it next.
  if (routing_timer_ != nullptr) routing_timer_->SetEnabled(false);
}

// --- Route change -----------------------------------------------------------------

void TOutputWindow::btnRouteClick(TObject* Sender) {
  auto* button = dynamic_cast<TRadioButton*>(Sender);
  if (button == nullptr || !button->Checked() || showing_route_) return;
  ChangeRoute(button);
}

void TOutputWindow::btnRouteExit(TObject* Sender) {
  auto* button = dynamic_cast<TRadioButton*>(Sender);
  const int card = CardOf(button);
  if (button != nullptr && card >= 0 && card < Cards()) remembered_[static_cast<std::size_t>(card)] = button;
}

void TOutputWindow::ChangeRoute(TRadioButton* button) {
  const int card = CardOf(button);
  if (card < 0 || card >= Cards() || static_cast<std::size_t>(card) >= own_blocks_.size()) return;
  const int oldRoute = OwnRecord(card).Source;
  {
    Busy busy(*this, true);
    if (ApplyRoute(card, button->Tag()))
      AskPartnerToRefresh();
    else if (returning_ > 0)
      way_back_refused_ = true;  // the return under way decides; no bouncing
    else
      ReturnAfterRefusal(card, button, oldRoute);
  }
  if (busy_ == 0 && refresh_pending_) RoutingRefresh();
}

void TOutputWindow::ReturnAfterRefusal(int card, TRadioButton* refused, int oldRoute) {
  TRadioButton* back = remembered_[static_cast<std::size_t>(card)];
  // Without a remembered button (the focus never left a route button) the
  // window goes back to the route it had.
  if (back == nullptr || back == refused || CardOf(back) != card) back = RouteButton(card, oldRoute);
  if (back != nullptr && back != refused) {
    // Checking it runs the route change back, which reopens the old source.
    way_back_refused_ = false;
    ++returning_;
    back->SetChecked(true);
    --returning_;
    if (!way_back_refused_) {
      if (back->CanFocus()) back->SetFocus();
      return;
    }
    // The driver refused the way back as well, so it still plays the route
    // the card had before the click: shown without a further try.
  }
  ShowRouteQuietly(card, oldRoute);
}

void TOutputWindow::ShowRouteQuietly(int card, int route) {
  showing_route_ = true;
  for (TRadioButton* b : RouteButtons(card)) b->SetChecked(b->Tag() == route);
  showing_route_ = false;
  StopCardMeters(card);
  CloseSources(card);
  StoreRoute(card, route);
  OpenSources(card, route);
  StartCardMeters(card);
}

void TOutputWindow::AskPartnerToRefresh() {
  // Asked for by message, so that the other window's refresh (which may
  // close this window's neighbours) never runs inside this window's handlers.
  WindowLauncher* launcher = Program().Launcher();
  if (launcher == nullptr) return;
  TForm* partner = launcher->WindowOf(partner_);
  if (partner != nullptr && partner != this) PostMessageA(partner->Handle(), RoutingRefreshRequest, 0, 0);
}

void TOutputWindow::WMRoutingRefreshRequest(TMessage& message) {
  RoutingRefresh();
  message.Result = 0;
}

// --- Routing refresh ----------------------------------------------------------------

void TOutputWindow::RoutingTimerTimer(TObject*) { RoutingRefresh(); }

void TOutputWindow::AdoptUnknownRoute(int card, int route) {
  // A route the window has no button for: nothing is shown checked and
  // nothing is metered until the driver names a known route again.
  for (TRadioButton* b : RouteButtons(card)) b->SetChecked(false);
  if (OwnRecord(card).Source == route && MeteredRoute(card) == route) return;
  StopCardMeters(card);
  CloseSources(card);
  StoreRoute(card, route);
  OpenSources(card, route);
  StartCardMeters(card);
}

void TOutputWindow::RoutingRefresh() {
  if (busy_ > 0) {
    refresh_pending_ = true;
    return;
  }
  // Only a shown window follows the routes (the first show included).
  if (!Visible() || static_cast<int>(own_blocks_.size()) < Cards()) return;
  refresh_pending_ = false;
  {
    Busy busy(*this, false);
    for (int card = 0; card < Cards(); ++card) {
      const auto c = static_cast<std::size_t>(card);
      // The driver's route is noted; the window's stays until its route
      // change has run. The other bytes keep what the driver said.
      const std::uint8_t windowRoute = OwnRecord(card).Source;
      SendDriverMessage(true, OwnHandle(card), WODM_GETSOURCE, own_blocks_[c].Address());
      OutputSource driver = OwnRecord(card);
      const int driverRoute = driver.Source;
      driver.Source = windowRoute;
      WriteOwnRecord(card, driver);
      AfterOwnRecordRead(card);
      SendDriverMessage(true, OtherHandle(card), WODM_GETSOURCE, other_blocks_[c].Address());
      if (TRadioButton* button = RouteButton(card, driverRoute)) {
        if (!button->Checked()) button->SetChecked(true);  // runs the route change
        remembered_[c] = button;
      } else {
        AdoptUnknownRoute(card, driverRoute);
      }
      ApplyLocks(card);
    }
  }
  if (refresh_pending_) RoutingRefresh();
}

}  // namespace nuvrel::manager
