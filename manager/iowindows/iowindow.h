// TIOWindow, the frame every I/O window is built on. A window is designed
// for one card; the frame opens its control handles, copies the template
// strip once per further card, shows and hides its display sections at a
// tracked height, runs the meter loop on two multimedia timers, answers the
// size limits and the system menu entries, keeps its state in the state file
// and tells the mixer control window when it closes. What differs between the
// six windows is a FrameKind row and a few hooks; each window's own unit holds
// only its own controls' handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "manager/components/levelmeter.h"
#include "manager/driver/block16.h"
#include "manager/driver/messages.h"
#include "manager/iowindows/framekind.h"
#include "manager/shell/context.h"
#include "manager/shell/windowkinds.h"
#include "vcl/bevel.h"
#include "vcl/checkbox.h"
#include "vcl/form.h"
#include "vcl/panel.h"
#include "vcl/scrollbox.h"

namespace nuvrel::manager {

class TIOWindow : public vcl::TForm, public ReadyReporter {
 public:
  static constexpr UINT kTickPeriod = 40;
  static constexpr UINT kPollPeriod = 100;

  ~TIOWindow() override;

  const FrameKind& Kind() const { return kind_; }
  // Whether the handles and blocks of the window could be had.
  bool Ready() const override { return ready_; }
  // The only outer height the window allows now.
  int TrackedHeight() const { return tracked_height_; }
  bool MeteringRunning() const { return running_; }
  UINT TickTimer() const { return tick_timer_; }
  UINT PollTimer() const { return poll_timer_; }
  int Cards() const { return cards_; }
  // Every meter in the loop's order (empty places possible with tag order).
  const std::vector<components::TLevelMeter*>& Meters() const { return meters_; }
  // The control handles of group `group` of the frame kind, card-major.
  const std::vector<ControlHandle>& Handles(int group) const { return handles_.at(group); }

  // The common controls, found by name once the form data is read.
  vcl::TPanel* pnChecks = nullptr;
  vcl::TCheckBox* chkPeakMeter = nullptr;
  vcl::TCheckBox* chkUpper = nullptr;  // the upper section's box, if any
  vcl::TPanel* Container = nullptr;
  vcl::TScrollBox* CardArea = nullptr;
  vcl::TPanel* pnHeader = nullptr;
  vcl::TWinControl* UpperSection = nullptr;
  vcl::TWinControl* MeterSection = nullptr;
  vcl::TBevel* bvLine = nullptr;

  // A window with no saved place and no window manager is placed beside the
  // launcher as it is shown.
  void SetVisible(bool visible) override;

  // Frame handlers, bound by name in every window's form data.
  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void FormDestroy(vcl::TObject* Sender);
  void chkPeakMeterClick(vcl::TObject* Sender);
  void UpperSectionClick(vcl::TObject* Sender);

  // The window-control toggle: hides `pnChecks` (the card area then fills the
  // window) or shows it again, keeping the height.
  void ToggleWindowControl();

  // The meter loop: start and stop run only when the state changes.
  void StartMeterLoop();
  void StopMeterLoop();

 protected:
  TIOWindow(vcl::TComponent* owner, ProgramContext& program, const FrameKind& kind);

  // --- Hooks of the windows ---------------------------------------------
  // Step 3 of the creation: the radio buttons' fixed tags.
  virtual void AssignFixedTags() {}
  // Adjusts or discards (sets to nullptr) the copy of a template control made
  // for card `card`. Separator lines are discarded and card headers renamed
  // by the frame before the hook runs.
  virtual void CloneFixup(vcl::TControl*& copy, int card) {
    (void)copy;
    (void)card;
  }
  // The window's own blocks beyond the peak block; false leaves it not ready.
  virtual bool AllocateWindowBlocks() { return true; }
  // The driver state read at the first show; false when a per-card block
  // could not be had (the window is then no longer ready).
  virtual bool ReadDriverState() { return true; }
  // After the saved state is restored, before the meters start.
  virtual void AfterRestore() {}
  // After the whole show.
  virtual void AfterShow() {}
  // The driver side of the meter loop. The default meters the first handle
  // group: the first handle of every stereo device, left and right meter of
  // each device in list order.
  virtual void StartDriverMetering();
  virtual void StopDriverMetering();
  virtual void PollLevels();
  // Closes what the window opened beyond its handle groups (source handles).
  virtual void ReleaseWindowResources() {}

  // --- Helpers for the windows -------------------------------------------
  ProgramContext& Program() const { return program_; }
  std::vector<ControlHandle>& HandleArray(int group) { return handles_.at(group); }
  bool HandleIsOutput(int group) const { return kind_.groups.at(group).isOutput; }
  Block16& PeakBlock() { return peak_block_; }
  // Reads the peaks of one device into the two meters (either may be nullptr).
  void PollDevice(bool isOutput, ControlHandle handle, components::TLevelMeter* left,
                  components::TLevelMeter* right);
  // The poll timer alone, for windows that start and stop metering per card.
  void EnsurePollTimer();
  void KillPollTimer();
  void EnsureTickTimer();
  void KillTickTimer();
  void SetMeteringRunning(bool running) { running_ = running; }
  // The card a per-card control belongs to: the tag of its parent panel.
  static int CardOf(const vcl::TControl* control);
  void SetNotReady() { ready_ = false; }

 private:
  // With no saved place and no window manager to place it, the window opens
  // beside the launcher, over none of the program's windows shown already.
  void PlaceBesideLauncher();
  void OpenHandles();
  void ShrinkForOneCard();
  void ReplicateStrips();
  void BuildMeterList();
  void ShowSection(vcl::TWinControl* section);
  void HideSection(vcl::TWinControl* section);
  void ShowContainer();
  void HideContainer();
  void ChangeHeight(int delta);
  void CloseHandles();
  void WMSysCommand(vcl::TMessage& message);
  void WMGetMinMaxInfo(vcl::TMessage& message);
  void WMMeterTick(vcl::TMessage& message);
  void WMLevelPoll(vcl::TMessage& message);

  ProgramContext& program_;
  const FrameKind& kind_;
  int cards_ = 0;
  bool ready_ = false;
  bool restored_ = false;
  bool closed_ = false;
  bool running_ = false;
  UINT tick_timer_ = 0;
  UINT poll_timer_ = 0;
  int tracked_height_ = 0;
  std::vector<std::vector<ControlHandle>> handles_;
  std::vector<components::TLevelMeter*> meters_;
  Block16 peak_block_;
};

}  // namespace nuvrel::manager
