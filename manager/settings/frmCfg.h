// TdlgCfg, the settings dialog: edits the driver configuration of one card in
// a working copy of its CardConfig and hands the whole ConfigBlock (owned by
// the mixer control window, shared by the dialogs of all cards) to the driver
// on Apply or OK. The two GSIF sliders reach the driver at once. ">>" opens
// the same dialog for the next card, modally.
#pragma once

#include <array>

#include "manager/components/Class_b.h"
#include "manager/driver/configrecord.h"
#include "manager/shell/context.h"
#include "vcl/combobox.h"
#include "vcl/edit.h"
#include "vcl/form.h"
#include "vcl/label.h"
#include "vcl/pagecontrol.h"
#include "vcl/panel.h"
#include "vcl/trackbar.h"

namespace nuvrel::settings {

class TdlgCfg : public vcl::TForm {
 public:
  // `block` stays the caller's; `card` is 0 to 3, `cardCount` 1 to 4. The
  // program's context gives the dialog its about box ("Info").
  TdlgCfg(vcl::TComponent* owner, manager::ProgramContext& program, ConfigBlock& block, int card, int cardCount);

  // Form data fields.
  vcl::TPageControl* PageControl1 = nullptr;
  vcl::TTabSheet* tabClockSrc = nullptr;
  vcl::TTabSheet* tabDevices = nullptr;
  vcl::TTabSheet* tabDsnd = nullptr;
  vcl::TTabSheet* tabMisc = nullptr;
  components::TExtButton* btnNext = nullptr;
  components::TExtButton* btnCancel = nullptr;
  components::TExtButton* btnApply = nullptr;
  components::TExtButton* btnOk = nullptr;
  // Clock
  components::TExtCheckBox* chkMaster = nullptr;
  components::TExtRadioButton* chkSyncBusClock_Clock1 = nullptr;
  components::TExtRadioButton* chkSyncBusClock_Clock2 = nullptr;
  components::TExtRadioButton* chkSyncBusClock_DINP = nullptr;
  vcl::TEdit* edDefaultRate1 = nullptr;
  vcl::TEdit* edDefaultRate2 = nullptr;
  components::TExtCheckBox* chkSyncToAdat = nullptr;
  // Geräte
  vcl::TPanel* pnAnaPlay = nullptr;
  vcl::TPanel* pnAnaRec = nullptr;
  vcl::TPanel* pnDigPlay = nullptr;
  vcl::TPanel* pnDigRec = nullptr;
  vcl::TPanel* pnAdatPlay = nullptr;
  vcl::TPanel* pnAdatRec = nullptr;
  components::TExtRadioButton* btnAnaOutClock1 = nullptr;
  components::TExtRadioButton* btnAnaOutClock2 = nullptr;
  components::TExtRadioButton* btnAnaOutDREC = nullptr;
  components::TExtRadioButton* btnAnaOutSyncBus = nullptr;
  components::TExtRadioButton* chkAnaOut_Autonom = nullptr;
  components::TExtRadioButton* chkAnaOut_SyncBus = nullptr;
  components::TExtRadioButton* chkAnaInp_Autonom = nullptr;
  components::TExtRadioButton* chkAnaInp_SyncBus = nullptr;
  components::TExtRadioButton* btnDigOutClock1 = nullptr;
  components::TExtRadioButton* btnDigOutClock2 = nullptr;
  components::TExtRadioButton* btnDigOutDRec = nullptr;
  components::TExtRadioButton* btnDigOutSyncBus = nullptr;
  components::TExtRadioButton* chkDigOut_Autonom = nullptr;
  components::TExtRadioButton* chkDigOut_SyncBus = nullptr;
  components::TExtRadioButton* chkDigInp_Autonom = nullptr;
  components::TExtRadioButton* chkDigInp_SyncBus = nullptr;
  components::TExtRadioButton* btnAdatOutClock1 = nullptr;
  components::TExtRadioButton* btnAdatOutClock2 = nullptr;
  components::TExtRadioButton* btnAdatOutSyncBus = nullptr;
  components::TExtRadioButton* chkAdatOut_AllAutonom = nullptr;
  components::TExtRadioButton* chkAdatOut_AllSynchron = nullptr;
  components::TExtRadioButton* chkAdatOut_SyncBus = nullptr;
  components::TExtRadioButton* chkAdatInp_AllAutonom = nullptr;
  components::TExtRadioButton* chkAdatInp_AllSynchron = nullptr;
  components::TExtRadioButton* chkAdatInp_SyncBus = nullptr;
  // DirectSound / GSIF
  components::TExtRadioButton* btnAutoLatency = nullptr;
  components::TExtRadioButton* btnManLatency = nullptr;
  vcl::TLabel* lbMs = nullptr;
  vcl::TLabel* lbMsLabel = nullptr;
  vcl::TTrackBar* barLatency = nullptr;
  components::TExtCheckBox* chkWriteIsPlayCursor = nullptr;
  components::TExtCheckBox* chkRestricted = nullptr;
  vcl::TComboBox* boxRestrictedRes = nullptr;
  vcl::TComboBox* boxRestrictedRate = nullptr;
  vcl::TLabel* lbstereo = nullptr;
  components::TExtCheckBox* chkRestrictedDev = nullptr;
  vcl::TComboBox* boxDevices = nullptr;
  vcl::TTrackBar* tckKerning = nullptr;
  vcl::TTrackBar* tckPreload = nullptr;
  // Sonstiges/Info
  components::TExtCheckBox* chkNoMsgRate = nullptr;
  components::TExtCheckBox* chkNoMsgDevConflict = nullptr;
  components::TExtButton* btnInfo = nullptr;

  // The eleven tick labels under barLatency ("1", "10" ... "100").
  std::array<vcl::TLabel*, 11> LatencyTicks() const;

  // Sets the controls from the working copy, through their change handlers.
  void FillControls();
  // Validates the rates, asks "reconfigurable", sends the block with
  // "setconfig" and reads it back; false (after saying why) when it failed.
  bool ApplyConfig();

  const CardConfig& WorkingCopy() const { return work_; }
  int Card() const { return card_; }
  int CardCount() const { return card_count_; }
  bool InvalidRate() const { return invalid_rate_; }

  // Handlers.
  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void btnNextClick(vcl::TObject* Sender);
  void btnCancelClick(vcl::TObject* Sender);
  void btnApplyClick(vcl::TObject* Sender);
  void btnOkClick(vcl::TObject* Sender);
  void btnInfoClick(vcl::TObject* Sender);
  void chkNoMsgRateClick(vcl::TObject* Sender);
  void chkNoMsgDevConflictClick(vcl::TObject* Sender);
  void chkMasterClick(vcl::TObject* Sender);
  void chkSyncBusClockClick(vcl::TObject* Sender);
  void chkSyncToAdatClick(vcl::TObject* Sender);
  // Every clock and start/stop button of the devices page: the button names
  // its device group's row (kDeviceGroups in frmCfg.cpp) and its part in it.
  void DeviceGroupClick(vcl::TObject* Sender);
  void btnAutoLatencyClick(vcl::TObject* Sender);
  void btnManLatencyClick(vcl::TObject* Sender);
  void barLatencyChange(vcl::TObject* Sender);
  void chkWriteIsPlayCursorClick(vcl::TObject* Sender);
  void chkRestrictedClick(vcl::TObject* Sender);
  void boxRestrictedRateChange(vcl::TObject* Sender);
  void boxRestrictedResChange(vcl::TObject* Sender);
  void chkRestrictedDevClick(vcl::TObject* Sender);
  void boxDevicesChange(vcl::TObject* Sender);
  void edDefaultRateChange(vcl::TObject* Sender);
  void edDefaultRateExit(vcl::TObject* Sender);
  void tckKerningChange(vcl::TObject* Sender);
  void tckPreloadChange(vcl::TObject* Sender);

 private:
  void Changed();  // every change handler enables Apply first
  void UpdateAdatPanels();
  void StoreRestrictedRate();
  void StoreRestrictedRes();
  void SetLatencyControlsEnabled(bool on);
  void ValidateRate(vcl::TEdit* edit);
  void GsifSliderMoved(bool kerningMoved);
  // Moves a GSIF slider without coupling or sending.
  void MoveGuarded(vcl::TTrackBar* bar, int position);

  manager::ProgramContext& program_;
  ConfigBlock& block_;
  CardConfig work_;
  int card_;
  int card_count_;
  bool ok_ = false;
  bool slider_guard_ = false;
  bool invalid_rate_ = false;
  bool validating_ = false;
};

}  // namespace nuvrel::settings
