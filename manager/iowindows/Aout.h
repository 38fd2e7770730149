// TfrmAnalogOut, "Analog Output": per card what the analog output plays (the
// program, the digital output, the analog or digital input, or two ADAT input
// channels), its volume on two faders that a link box can couple, a mute
// button per side, and meters that follow the card's route. Choosing the ADAT
// input closes and locks the digital windows of the launcher; choosing the
// digital output or input closes and locks the ADAT windows.
#pragma once

#include <map>

#include <vector>

#include "manager/components/slider.h"
#include "manager/iowindows/outputwindow.h"
#include "vcl/groupbox.h"
#include "vcl/speedbutton.h"

namespace nuvrel::manager {

class TfrmAnalogOut : public TOutputWindow {
 public:
  static constexpr const char* kAdatRefused =
      "Kein Adat-Monitoring möglich.\r\nDas Wiedergabegerät wird durch eine andere Anwendung benutzt.";
  static constexpr const char* kRouteRefused =
      "Gleichzeitiger Betrieb von ADAT/ADAT Monitoring/ADAT Sync und Digital/Digital Monitoring/Digital Sync nicht "
      "möglich.";

  TfrmAnalogOut(vcl::TComponent* owner, ProgramContext& program);

  void btnAdatChnDown(vcl::TObject* Sender);
  void SliderChange(vcl::TObject* Sender);
  void chkLinkClick(vcl::TObject* Sender);
  void btnMuteClick(vcl::TObject* Sender);

  // The card's controls: faders in strip order, mute buttons (left, right),
  // link box and ADAT channel group.
  const std::vector<components::TSlider*>& Faders(int card) const { return strips_.at(Index(card)).faders; }
  vcl::TSpeedButton* MuteButton(int card, int side) const {
    return strips_.at(Index(card)).mutes.at(static_cast<std::size_t>(side));
  }
  vcl::TCheckBox* LinkBox(int card) const { return strips_.at(Index(card)).link; }
  vcl::TGroupBox* ChannelGroup(int card) const { return strips_.at(Index(card)).channels; }
  // The channel button of a side (0 left, 1 right) for ADAT channel 0-7.
  vcl::TSpeedButton* ChannelButton(int card, int side, int channel) const;
  bool FaderEventsSuppressed() const { return suppress_faders_; }

 protected:
  void AssignFixedTags() override;
  void CloneFixup(vcl::TControl*& copy, int card) override;
  bool AllocateWindowBlocks() override;
  bool ReadDriverState() override;
  void AfterRestore() override;
  void ReleaseWindowResources() override;
  bool ApplyRoute(int card, int route) override;
  void AfterOwnRecordRead(int card) override;
  void ApplyLocks(int card) override;

 private:
  struct Strip {
    std::vector<components::TSlider*> faders;
    std::vector<vcl::TSpeedButton*> mutes;
    vcl::TCheckBox* link = nullptr;
    vcl::TGroupBox* channels = nullptr;
  };
  static std::size_t Index(int card) { return static_cast<std::size_t>(card); }
  void CollectStrips();
  ControlHandle AnalogHandle(int index) const;
  void SetMuteFlag(int index, bool muted);

  std::vector<Strip> strips_;
  int next_fader_number_ = 2;
  // Set from construction to the end of the first volume read, and while the
  // window moves faders itself.
  bool suppress_faders_ = true;
  // The refresh puts the channel buttons down without sending anything.
  bool showing_channels_ = false;
  // Each fader's volume as read from the driver and the position it was shown at: while the
  // fader stays there, its side is sent back as read, not as the position's own volume.
  std::map<int, std::pair<int, int>> read_volumes_;
  Block16 volume_block_;
  Block16 mute_block_;
};

}  // namespace nuvrel::manager
