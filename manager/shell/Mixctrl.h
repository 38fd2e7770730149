// TMixControlWnd, the mixer control window: the small launcher that the tray
// icon opens. Its creation runs the card discovery; it receives the tray
// icon's notifications and the closing notices of the windows it opened.
#pragma once

#include <array>

#include "vcl/checkbox.h"
#include "vcl/form.h"
#include "vcl/panel.h"

namespace nuvrel::manager {

class TMixControlWnd : public vcl::TForm {
 public:
  explicit TMixControlWnd(vcl::TComponent* owner);

  // Form data fields.
  vcl::TPanel* Panel1 = nullptr;
  vcl::TPanel* Panel2 = nullptr;
  vcl::TPanel* Panel3 = nullptr;
  vcl::TCheckBox* chkAnalogInputs = nullptr;
  vcl::TCheckBox* chkDigitalInputs = nullptr;
  vcl::TCheckBox* chkAdatInputs = nullptr;
  vcl::TCheckBox* chkAnalogOutputs = nullptr;
  vcl::TCheckBox* chkDigitalOutputs = nullptr;
  vcl::TCheckBox* chkAdatOutputs = nullptr;
  vcl::TCheckBox* chkSettings = nullptr;
  vcl::TCheckBox* chkStayOnTop = nullptr;

  void FormCreate(vcl::TObject* Sender);

  // The window each check box stands for (nullptr while it does not exist),
  // in the order of the boxes; WM_FORMCLOSED unchecks the box whose window it names.
  std::array<vcl::TForm*, 7> windows{};

 private:
  void WMTrayNotify(vcl::TMessage& message);
  void WMFormClosed(vcl::TMessage& message);
  void WMGetMinMaxInfo(vcl::TMessage& message);
  std::array<vcl::TCheckBox*, 7> WindowBoxes() const;
};

}  // namespace nuvrel::manager
