// TfrmDigOut, "Digital Output": per card what the digital output plays (the
// program, the analog output, the analog or digital input), its format
// (consumer S/PDIF or professional AES/EBU with the audio flag) and meters
// that follow the card's route. A route the driver refuses goes back without
// a message.
#pragma once

#include "manager/iowindows/outputwindow.h"
#include "vcl/checkbox.h"

namespace nuvrel::manager {

class TfrmDigOut : public TOutputWindow {
 public:
  TfrmDigOut(vcl::TComponent* owner, ProgramContext& program);

  void btnFormatClick(vcl::TObject* Sender);
  void chkAudioClick(vcl::TObject* Sender);

  // The card's format controls: S/PDIF (professional false) or AES/EBU, and Audio.
  vcl::TRadioButton* FormatButton(int card, bool professional) const;
  vcl::TCheckBox* AudioBox(int card) const;

 protected:
  void AssignFixedTags() override;
  void CloneFixup(vcl::TControl*& copy, int card) override;
  bool AllocateWindowBlocks() override;
  bool ReadDriverState() override;
  void ReleaseWindowResources() override;
  bool ApplyRoute(int card, int route) override;
  void ApplyLocks(int card) override;

 private:
  vcl::TWinControl* FormatPanel(int card) const;
  void ReadFormats();

  Block16 format_block_;
};

}  // namespace nuvrel::manager
