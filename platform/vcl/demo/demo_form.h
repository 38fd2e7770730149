// A small form with one control of every kind, for the tests of the class
// library and the screenshot test of its presentation. Every control does
// something visible when used: the status line reports it, the LED follows
// the check box and the colour choice, the progress bar follows the slider.
#pragma once

#include <string>
#include <vector>

#include "vcl/vcl.h"

namespace nuvrel::vcl::demo {

class TfrmDemo : public TForm {
 public:
  explicit TfrmDemo(TComponent* owner);

  TPanel* pnTop = nullptr;
  TLabel* lbTitle = nullptr;
  TShape* shLed = nullptr;
  TImage* imgLogo = nullptr;
  TPanel* pnBottom = nullptr;
  TLabel* lbStatus = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;
  TPageControl* pages = nullptr;
  TTabSheet* tabControls = nullptr;
  TSpeedButton* sbOne = nullptr;
  TSpeedButton* sbTwo = nullptr;
  TSpeedButton* sbThree = nullptr;
  TBevel* bvLine = nullptr;
  TCheckBox* chkLed = nullptr;
  TGroupBox* grpColour = nullptr;
  TRadioButton* rbGreen = nullptr;
  TRadioButton* rbRed = nullptr;
  TEdit* edRate = nullptr;
  TComboBox* boxRate = nullptr;
  TTrackBar* tckLevel = nullptr;
  TProgressBar* barLevel = nullptr;
  TTabSheet* tabStrips = nullptr;
  TScrollBox* sbxStrips = nullptr;
  TTimer* tmrBlink = nullptr;
  TPopupMenu* pmDemo = nullptr;
  TMenuItem* miReset = nullptr;
  TMenuItem* miBlink = nullptr;

  // Handlers in the order they ran, by name.
  std::vector<std::string> log;

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void sbClick(TObject* Sender);
  void chkLedClick(TObject* Sender);
  void rbColourClick(TObject* Sender);
  void edRateChange(TObject* Sender);
  void edRateExit(TObject* Sender);
  void boxRateChange(TObject* Sender);
  void tckLevelChange(TObject* Sender);
  void pagesChange(TObject* Sender);
  void tmrBlinkTimer(TObject* Sender);
  void miResetClick(TObject* Sender);
  void miBlinkClick(TObject* Sender);
  void btnOkClick(TObject* Sender);

 private:
  void UpdateLed();
  void Status(const std::string& text);
};

}  // namespace nuvrel::vcl::demo
