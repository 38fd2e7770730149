/*
 * Widens a window designed for one card to the number of cards present and keeps its level meters
 * running. FormCreate finds the controls, opens the driver handles, copies the strips and lists
 * the meters; FormShow reads the driver, restores the saved state and starts the meter loop. Two
 * multimedia timers post messages to the window: one is passed on to the meters, the other fetches
 * peaks through a shared block. Sections show and hide by changing the container, the window and
 * the tracked height by the same amount.
 */
#include "manager/iowindows/iowindow.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "manager/driver/discovery.h"
#include "manager/driver/records.h"
#include "manager/components/slider.h"
#include "manager/formutil/clone.h"
#include "manager/formutil/formstate.h"
#include "manager/formutil/placement.h"
#include "manager/formutil/windowmenu.h"
#include "manager/shell/appmessages.h"
#include "user/queue.h"
#include "vcl/application.h"
#include "vcl/label.h"
#include "vcl/language.h"
#include "vcl/speedbutton.h"
#include "winmm/timer.h"

namespace nuvrel::manager {

using namespace vcl;
using components::TLevelMeter;

namespace {
// The card a strip's control belongs to (0 for the design's own strip).
int CardOf(const TControl* control) {
  // The nearest ancestor with a tab group decides, starting at the control itself. ReplicateStrips
  // sets the card number as tab group on copies only, so finding none means the template's card 0.
  for (const TControl* c = control; c; c = c->Parent())
    if (c->TabGroup() != 0) return c->TabGroup();
  return 0;
}

// Names a screen reader reads for the card controls without a caption of
// their own ("Karte 2 ADAT-Eingang 3"), and for the mute buttons' "M".
void NameCardControls(TForm* form, const std::vector<TLevelMeter*>& meters, const HandleGroup& metered) {
  auto side = [](int n) { return n % 2 == 0 ? "links" : "rechts"; };
  auto prefix = [](const TControl* c) { return "Karte " + std::to_string(CardOf(c) + 1) + " "; };
  // Named in the window's language, as its captions are.
  auto name = [](TControl* c, const std::string& german) { c->SetAccessibleName(vcl::Translate(german)); };
  // Counts the meters met so far per card, so n is a meter's place within its own card: with an
  // eight-channel input group, n = 3 on card 1 gives "Karte 2 ADAT-Eingang 4".
  std::vector<int> per_card(kMaxCards + 1, 0);
  for (TLevelMeter* meter : meters) {
    if (meter == nullptr) continue;
    int n = per_card[static_cast<std::size_t>(std::min(CardOf(meter), kMaxCards))]++;
    if (metered.channels > 2)
      name(meter, prefix(meter) + (metered.isOutput ? "ADAT-Ausgang " : "ADAT-Eingang ") + std::to_string(n + 1));
    else
      name(meter, prefix(meter) + side(n));
  }
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TControl*>(form->Components(i));
    // The slider's number and the mute button's tag give the side by parity, even for left and odd
    // for right.
    if (auto* slider = dynamic_cast<components::TSlider*>(c))
      name(slider, prefix(c) + "Fader " + side(slider->Number()));
    else if (auto* button = dynamic_cast<TSpeedButton*>(c); button && button->Caption() == "M")
      name(button, prefix(c) + "Mute " + side(button->Tag()));
    else if (auto* box = dynamic_cast<TCheckBox*>(c); box && box->Caption().empty())
      name(box, prefix(c) + "Link");
  }
}

// Both run on the multimedia timer thread and only post to the window.
void PostMeterTick(UINT timer_id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  // Posting returns without waiting for the window, so the timer thread touches no control or
  // member; the window handle travels as the timer's user value.
  PostMessageA(reinterpret_cast<HWND>(user), MeterTick, timer_id, 0);
}
void PostLevelPoll(UINT timer_id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  PostMessageA(reinterpret_cast<HWND>(user), LevelPoll, timer_id, 0);
}

TScrollBox* FirstScrollBox(TWinControl* parent) {
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* box = dynamic_cast<TScrollBox*>(parent->Controls(i))) return box;
  return nullptr;
}

}  // namespace

// The form data refers to these handlers by name, so the strings must match it exactly. The kind
// row is kept by reference and must outlive the window.
TIOWindow::TIOWindow(TComponent* owner, ProgramContext& program, const FrameKind& kind)
    : TForm(owner), program_(program), kind_(kind) {
  Handler("FormCreate", &TIOWindow::FormCreate);
  Handler("FormShow", &TIOWindow::FormShow);
  Handler("FormClose", &TIOWindow::FormClose);
  Handler("FormDestroy", &TIOWindow::FormDestroy);
  Handler("chkPeakMeterClick", &TIOWindow::chkPeakMeterClick);
  if (kind.upperCheck != nullptr) Handler(std::string(kind.upperCheck) + "Click", &TIOWindow::UpperSectionClick);
  SetMessageHandler(WM_SYSCOMMAND, &TIOWindow::WMSysCommand);
  SetMessageHandler(WM_GETMINMAXINFO, &TIOWindow::WMGetMinMaxInfo);
  SetMessageHandler(MeterTick, &TIOWindow::WMMeterTick);
  SetMessageHandler(LevelPoll, &TIOWindow::WMLevelPoll);
  // Until the state file has a place for it, the window manager places the
  // window: a first run does not stack the windows on their design places.
  SetPosition(poDefaultPosOnly);
}

// StopMeterLoop would call the virtual StopDriverMetering, whose override in a derived window can
// no longer be reached from here. The calls below are not virtual and accept timers that are 0 and
// an empty handle list.
TIOWindow::~TIOWindow() {
  // A construction that failed part-way never ran the destroy handler.
  KillTickTimer();
  KillPollTimer();
  CloseHandles();
}

// --- Creation --------------------------------------------------------------

void TIOWindow::FormCreate(TObject*) {
  // The order of the steps matters: fixed tags are set before the strips are copied, the meter
  // list is built afterwards so that it holds the copies too, and ready_ is set near the end.
  // Until then WMGetMinMaxInfo leaves the size limits to the inherited handler.
  cards_ = program_.cards.CardCount;
  pnChecks = Find<TPanel>("pnChecks");
  chkPeakMeter = Find<TCheckBox>("chkPeakMeter");
  Container = Find<TPanel>(kind_.container);
  CardArea = FirstScrollBox(Container);
  if (kind_.upperSection != nullptr) {
    UpperSection = Find<TWinControl>(kind_.upperSection);
    MeterSection = Find<TWinControl>(kind_.meterSection);
    chkUpper = Find<TCheckBox>(kind_.upperCheck);
  }
  if (kind_.hasHeader) pnHeader = Find<TPanel>("pnHeader");
  bvLine = dynamic_cast<TBevel*>(FindComponent("bvLine"));

  // The shared tray icon, shown without being taken over.
  if (program_.trayIcon != nullptr) Icon()->SetHandle(program_.trayIcon, false);
  OpenHandles();
  AssignFixedTags();
  tracked_height_ = kind_.designHeight;
  if (cards_ <= 1 && pnHeader != nullptr) ShrinkForOneCard();
  ReplicateStrips();
  // Mute, channel and route buttons are reached by Tab as well.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TSpeedButton*>(Components(i))) button->SetTabStop(true);
  BuildMeterList();
  NameCardControls(this, meters_, kind_.groups.front());
  if (CardArea != nullptr) CardArea->HorzScrollBar()->SetIncrement(kind_.scrollStep);
  peak_block_ = Block16(PeakPair::kSize, Block16::Kind::windowLifetime);
  ready_ = peak_block_.Usable();
  // Skipped when the peak block could not be had. Either failure leaves ready_ false, and FormShow
  // then returns without reading the driver or starting the meters.
  if (ready_) ready_ = AllocateWindowBlocks();
  auto activeChanged = [this](TObject* sender) {
    if (WindowLauncher* launcher = program_.Launcher()) launcher->WindowActivated(sender);
  };
  OnActivate = activeChanged;
  OnDeactivate = activeChanged;
}

void TIOWindow::OpenHandles() {
  handles_.assign(kind_.groups.size(), {});
  for (std::size_t g = 0; g < kind_.groups.size(); ++g) {
    const HandleGroup& group = kind_.groups[g];
    // Has room for kMaxCards cards whatever number is present, with 0 for a handle not opened. A
    // channel sits at card * channels + ch: with 8 channels, channel 2 of card 1 is at 10.
    handles_[g].assign(static_cast<std::size_t>(group.channels) * kMaxCards, 0);
    // The first failing open raises the silent abort; the destructor closes
    // what was opened before it.
    OpenControlHandles(program_.cards, Handle(), group.kind, group.isOutput, 0, group.channels - 1, 0, cards_ - 1,
                       handles_[g]);
  }
}

void TIOWindow::CloseHandles() {
  // The first bound covers a window whose creation ended before OpenHandles sized the array.
  for (std::size_t g = 0; g < handles_.size() && g < kind_.groups.size(); ++g)
    CloseControlHandles(kind_.groups[g].isOutput, static_cast<int>(handles_[g].size()), handles_[g]);
}

void TIOWindow::ShrinkForOneCard() {
  int h = pnHeader->Height();
  pnHeader->Hide();
  // The upper section is aligned below the header and follows by itself.
  if (MeterSection != nullptr) MeterSection->SetTop(MeterSection->Top() - h);
  Container->SetHeight(Container->Height() - h);
  ChangeHeight(-h);
}

// Each further card widens the panel by one pitch and shifts its copies by its number of pitches:
// with a pitch of 200, card 2 lies 400 to the right of the template. The card loop is the outer
// one, so copies are made card by card, as the default PollLevels expects of a list in creation
// order.
void TIOWindow::ReplicateStrips() {
  for (int card = 1; card < cards_; ++card) {
    for (const char* name : kind_.replicated) {
      auto* panel = Find<TWinControl>(name);
      panel->SetWidth(panel->Width() + kind_.pitch);
      const bool header = panel == pnHeader;
      formutil::CloneComponents(panel, panel, card * kind_.pitch, 0, [&](TControl*& copy) {
        if (dynamic_cast<TBevel*>(copy) != nullptr) {
          copy->Free();
          copy = nullptr;
          return;
        }
        if (auto* label = dynamic_cast<TLabel*>(copy); header && label != nullptr) {
          std::string text = label->Caption();
          // Drops exactly one character, so a header caption has to end in a single digit: "Karte
          // 1" becomes "Karte 3" for card 2.
          if (!text.empty()) text.pop_back();
          label->SetCaption(text + std::to_string(card + 1));
        }
        CloneFixup(copy, card);
        // Tab runs card by card over the window's sections.
        if (copy != nullptr) copy->SetTabGroup(card);
      });
    }
  }
}

// With byTag the tag is the meter's place: a tag outside 0 to 2 * kMaxCards - 1 is left out, and
// of two meters with the same tag the later one stays. Otherwise the list grows in component
// order. The default PollLevels reads it card by card, left before right.
void TIOWindow::BuildMeterList() {
  meters_.clear();
  if (kind_.meterOrder == MeterOrder::byTag) meters_.assign(2 * kMaxCards, nullptr);
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* meter = dynamic_cast<TLevelMeter*>(Components(i));
    if (meter == nullptr) continue;
    if (kind_.meterOrder == MeterOrder::creation)
      meters_.push_back(meter);
    else if (meter->Tag() >= 0 && meter->Tag() < static_cast<int>(meters_.size()))
      meters_[static_cast<std::size_t>(meter->Tag())] = meter;
  }
}

// --- Show, close, destroy --------------------------------------------------

void TIOWindow::FormShow(TObject*) {
  if (!ready_) return;
  if (!ReadDriverState()) {
    ready_ = false;
    return;
  }
  // Every tagged box is ticked in the design: restoring one unticked runs its
  // click handler, which hides its section.
  // Closed or freed meanwhile (the session ended, a card is going): the
  // window is left as it is and never saves the half-restored state.
  if (!formutil::RestoreFormState(this, formutil::kStateFileName, "", -1, true)) return;
  restored_ = true;
  AfterRestore();
  TWinControl* meters = MeterSection != nullptr ? MeterSection : Container;
  // Comes after the restore, so a meter section the user left hidden is not metered. If a click
  // handler already started the loop, the call returns at once.
  if (meters->Visible()) StartMeterLoop();
  if (!pnChecks->Visible()) {
    // The restore only hid the panel; the toggle brings height, alignment
    // and menu mark into agreement.
    pnChecks->Show();
    ToggleWindowControl();
  }
  formutil::BuildWindowMenu(pnChecks, program_.About());
  AfterShow();
}

void TIOWindow::SetVisible(bool visible) {
  // Placed before it shows: a window moved once shown races a person's move.
  if (visible && !Visible() && !Loading()) PlaceBesideLauncher();
  TForm::SetVisible(visible);
}

void TIOWindow::PlaceBesideLauncher() {
  // SetPosition(poDesigned) below makes this test succeed at later shows, so the window is not
  // placed a second time.
  if (Position() != poDefaultPosOnly || Screen->WindowManagerPresent()) return;
  if (formutil::HasSavedPlace(this, formutil::kStateFileName, "")) return;
  WindowLauncher* launcher = program_.Launcher();
  if (launcher == nullptr) return;
  const TRect anchor = launcher->LauncherPlace();
  std::vector<TRect> placed;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    if (form != this && form->Visible() && dynamic_cast<WindowLauncher*>(form) != launcher)
      placed.push_back(form->BoundsRect());
  }
  // The screen the launcher stands on.
  const std::vector<TRect> monitors = Screen->Monitors();
  // Remains the choice when the launcher's top left corner lies on no monitor. Right and bottom
  // edges are exclusive: with monitors from 0 to 1920 and 1920 to 3840, a left edge of 1920
  // belongs to the second.
  TRect screen = monitors.front();
  for (const TRect& m : monitors)
    if (anchor.Left >= m.Left && anchor.Left < m.Right && anchor.Top >= m.Top && anchor.Top < m.Bottom) screen = m;
  const TRect place = formutil::CascadePlace(Width(), Height(), anchor, screen, placed);
  // The program gives the window its place now.
  SetPosition(poDesigned);
  SetBounds(place.Left, place.Top, Width(), Height());
}

void TIOWindow::FormClose(TObject*, TCloseAction&) {
  // The launcher closes a window again when it destroys it; once is enough.
  if (closed_) return;
  closed_ = true;
  // A window that never restored its state must not overwrite what the user
  // saved; a state file that cannot be written must not keep the window's
  // meters running.
  std::exception_ptr saveError;
  if (restored_) {
    try {
      formutil::SaveFormState(this, formutil::kStateFileName, "", -1, true);
    } catch (...) {
      saveError = std::current_exception();
    }
  }
  StopMeterLoop();
  if (WindowLauncher* launcher = program_.Launcher()) launcher->WindowClosed(this);
  // Reported last, when the meters have stopped and the launcher knows the window is closed.
  if (saveError) Application->HandleException(this, saveError);
}

void TIOWindow::FormDestroy(TObject*) {
  // The stop messages travel over the handles, so metering has to end before these are closed. The
  // peak block goes after that, because PollDevice hands its address to the driver.
  StopMeterLoop();
  CloseHandles();
  ReleaseWindowResources();
  peak_block_.Release();
}

// --- Sections ----------------------------------------------------------------

void TIOWindow::ChangeHeight(int delta) {
  // The limits follow the tracked height, so it changes first.
  tracked_height_ += delta;
  SetHeight(Height() + delta);
}

// The height is added while the container still has its own; under alClient it would follow the
// window instead. It fills the window only while the check panel is hidden.
void TIOWindow::ShowContainer() {
  if (Container->Visible()) return;
  Container->Show();
  ChangeHeight(Container->Height());
  if (!pnChecks->Visible()) Container->SetAlign(alClient);
}

void TIOWindow::HideContainer() {
  if (!Container->Visible()) return;
  Container->SetAlign(alTop);
  Container->Hide();
  ChangeHeight(-Container->Height());
}

// Container and window grow together. With an empty container 20 high and a section of 100,
// ShowContainer adds 20 to the window, then the section adds 100 to both and the container ends at
// 120. HideSection takes the same steps back.
void TIOWindow::ShowSection(TWinControl* section) {
  if (section->Visible()) return;
  ShowContainer();
  section->Show();
  if (section == UpperSection) MeterSection->SetTop(MeterSection->Top() + UpperSection->Height());
  Container->SetHeight(Container->Height() + section->Height());
  ChangeHeight(section->Height());
  if (section == MeterSection) {
    if (bvLine != nullptr) bvLine->Show();
    StartMeterLoop();
  }
}

void TIOWindow::HideSection(TWinControl* section) {
  if (!section->Visible()) return;
  if (section == MeterSection) {
    StopMeterLoop();
    section->Hide();
    if (bvLine != nullptr) bvLine->Hide();
  } else {
    section->Hide();
    MeterSection->SetTop(MeterSection->Top() - section->Height());
  }
  Container->SetHeight(Container->Height() - section->Height());
  ChangeHeight(-section->Height());
  // With both sections gone, the container's remaining height is given back as well. Both pointers
  // are set here, since windows with a single section take the other branch in chkPeakMeterClick.
  if (!UpperSection->Visible() && !MeterSection->Visible()) HideContainer();
}

void TIOWindow::chkPeakMeterClick(TObject*) {
  formutil::UpdateWindowMenuEntry(chkPeakMeter);
  if (MeterSection == nullptr) {
    // One section: the whole card area.
    if (chkPeakMeter->Checked()) {
      ShowContainer();
      StartMeterLoop();
    } else {
      StopMeterLoop();
      HideContainer();
    }
    return;
  }
  if (chkPeakMeter->Checked())
    ShowSection(MeterSection);
  else
    HideSection(MeterSection);
}

void TIOWindow::UpperSectionClick(TObject*) {
  if (chkUpper == nullptr) return;
  formutil::UpdateWindowMenuEntry(chkUpper);
  if (chkUpper->Checked())
    ShowSection(UpperSection);
  else
    HideSection(UpperSection);
}

void TIOWindow::ToggleWindowControl() {
  // The window changes by the panel's height. With a container of 200 and a panel of 30, hiding
  // takes off 30 and the container fills the rest. Showing first pins the container to alTop so
  // that it keeps its 200, then adds 30 for the panel to fill.
  if (pnChecks->Visible()) {
    pnChecks->Hide();
    ChangeHeight(-pnChecks->Height());
    pnChecks->SetAlign(alNone);
    if (Container->Visible()) Container->SetAlign(alClient);
  } else {
    Container->SetAlign(alTop);
    ChangeHeight(pnChecks->Height());
    pnChecks->SetAlign(alClient);
    pnChecks->Show();
  }
  formutil::UpdateWindowMenuEntry(pnChecks);
}

// --- Meter loop --------------------------------------------------------------

void TIOWindow::EnsureTickTimer() {
  // timeSetEvent returns 0 on failure, so 0 means no timer and a failed start is tried again at
  // the next call.
  if (tick_timer_ == 0)
    tick_timer_ = timeSetEvent(kTickPeriod, kTickPeriod, PostMeterTick, reinterpret_cast<DWORD_PTR>(Handle()),
                               TIME_PERIODIC);
}

void TIOWindow::EnsurePollTimer() {
  if (poll_timer_ == 0)
    poll_timer_ = timeSetEvent(kPollPeriod, kPollPeriod, PostLevelPoll, reinterpret_cast<DWORD_PTR>(Handle()),
                               TIME_PERIODIC);
}

void TIOWindow::KillTickTimer() {
  if (tick_timer_ != 0) timeKillEvent(tick_timer_);
  tick_timer_ = 0;
}

void TIOWindow::KillPollTimer() {
  if (poll_timer_ != 0) timeKillEvent(poll_timer_);
  poll_timer_ = 0;
}

// The driver is told to meter before the timers run, so the first poll reads devices that have
// already been started.
void TIOWindow::StartMeterLoop() {
  if (running_) return;
  running_ = true;
  StartDriverMetering();
  EnsureTickTimer();
  EnsurePollTimer();
}

// A second stop returns at once, which lets FormClose and FormDestroy both call it.
void TIOWindow::StopMeterLoop() {
  if (!running_) return;
  StopDriverMetering();
  KillTickTimer();
  KillPollTimer();
  running_ = false;
}

// Sends one message per stereo device, through the handle of its left channel: with 8 channels,
// card 1 uses handles 8, 10, 12 and 14.
void TIOWindow::StartDriverMetering() {
  const HandleGroup& group = kind_.groups.front();
  UINT start = group.isOutput ? WODM_STARTPEAK : WIDM_STARTPEAK;
  for (int card = 0; card < cards_; ++card)
    for (int ch = 0; ch < group.channels; ch += 2)
      SendDriverMessage(group.isOutput, handles_[0][static_cast<std::size_t>(card * group.channels + ch)], start, 0);
}

void TIOWindow::StopDriverMetering() {
  const HandleGroup& group = kind_.groups.front();
  UINT stop = group.isOutput ? WODM_STOPPEAK : WIDM_STOPPEAK;
  for (int card = 0; card < cards_; ++card)
    for (int ch = 0; ch < group.channels; ch += 2)
      SendDriverMessage(group.isOutput, handles_[0][static_cast<std::size_t>(card * group.channels + ch)], stop, 0);
}

// One peak block serves the devices in turn, so its values must be decoded before the next message
// goes out.
void TIOWindow::PollDevice(bool isOutput, ControlHandle handle, TLevelMeter* left, TLevelMeter* right) {
  SendDriverMessage(isOutput, handle, isOutput ? WODM_GETPEAK : WIDM_GETPEAK, peak_block_.Address());
  PeakPair peaks = PeakPair::Decode(peak_block_.Flat());
  if (left != nullptr) left->SetLevel(peaks.left);
  if (right != nullptr) right->SetLevel(peaks.right);
}

void TIOWindow::PollLevels() {
  const HandleGroup& group = kind_.groups.front();
  for (int card = 0; card < cards_; ++card)
    for (int ch = 0; ch < group.channels; ch += 2) {
      // One index finds both the handle and the meters: with 2 channels, card 3 uses 6 for left
      // and 7 for right. An index past the list gives nullptr, which PollDevice skips.
      auto index = static_cast<std::size_t>(card * group.channels + ch);
      TLevelMeter* left = index < meters_.size() ? meters_[index] : nullptr;
      TLevelMeter* right = index + 1 < meters_.size() ? meters_[index + 1] : nullptr;
      PollDevice(group.isOutput, handles_[0][index], left, right);
    }
}

void TIOWindow::WMMeterTick(TMessage& message) {
  for (TLevelMeter* meter : meters_)
    if (meter != nullptr) meter->WMMeterTick(message);
  // Set after the loop, so it replaces whatever a meter left in the shared message.
  message.Result = 1;
}

void TIOWindow::WMLevelPoll(TMessage& message) {
  if (peak_block_.Usable()) PollLevels();
  message.Result = 1;
}

// --- Window frame ------------------------------------------------------------

void TIOWindow::WMSysCommand(TMessage& message) {
  Inherited(message);
  // Windows uses the low four bits of a WM_SYSCOMMAND value itself, so they are masked off before
  // the lookup: 0xF012 becomes 0xF010. A command that is not one of the window's own entries
  // yields nullptr and has been dealt with by the inherited handler.
  TComponent* target = formutil::WindowMenuObject(static_cast<UINT>(message.WParam & 0xFFF0));
  if (target == nullptr) return;
  if (target == pnChecks) {
    ToggleWindowControl();
  } else if (auto* box = dynamic_cast<TCheckBox*>(target); box != nullptr && box->Parent() == pnChecks) {
    // Changing the check runs the box's click handler, which shows or hides the section and
    // updates the menu entry.
    box->SetChecked(!box->Checked());
  } else if (TForm* about = program_.About(); about != nullptr && target == about) {
    about->ShowModal();
  }
}

void TIOWindow::WMGetMinMaxInfo(TMessage& message) {
  if (!ready_) {
    Inherited(message);
    return;
  }
  auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
  // Minimum and maximum height are both the tracked height, so dragging can change just the width,
  // between minWidth and the width for the cards present.
  int maxWidth = kind_.MaxWidth(cards_);
  info->ptMaxSize = {maxWidth, tracked_height_};
  info->ptMaxPosition = {0, 0};
  info->ptMinTrackSize = {kind_.minWidth, tracked_height_};
  info->ptMaxTrackSize = {maxWidth, tracked_height_};
  message.Result = 0;
}

// Within the class this hides the free function of the same name above and works differently: the
// direct parent's tag counts, not the tab group of an ancestor. A null or parentless control gives
// card 0.
int TIOWindow::CardOf(const TControl* control) {
  return control != nullptr && control->Parent() != nullptr ? control->Parent()->Tag() : 0;
}

}  // namespace nuvrel::manager
