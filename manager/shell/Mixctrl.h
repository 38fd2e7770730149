// TMixControlWnd, the mixer control window: the small launcher that the tray
// icon opens. Its creation runs the card discovery; its check boxes open and
// close the six I/O windows and the settings dialog, which it owns; it
// receives the tray icon's notifications and the closing notices of the
// windows it opened, and remembers which of them were open.
#pragma once

#include <array>

#include "manager/shell/context.h"
#include "manager/shell/launcher.h"
#include "manager/shell/windowkinds.h"
#include "vcl/checkbox.h"
#include "vcl/form.h"
#include "vcl/panel.h"

namespace nuvrel::manager {

class TMixControlWnd : public vcl::TForm, public WindowLauncher {
 public:
  TMixControlWnd(vcl::TComponent* owner, ProgramContext& program);
  // The windows it owns report their deactivation to it on their way out.
  ~TMixControlWnd() override;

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
  void FormShow(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  // The six I/O window boxes share one handler; the box names its window.
  void chkWindowClick(vcl::TObject* Sender);
  void chkSettingsClick(vcl::TObject* Sender);
  void chkStayOnTopClick(vcl::TObject* Sender);
  // Activation changes of the application and of every I/O window: the
  // top-most state survives them.
  void FormActiveChanged(vcl::TObject* Sender);

  // What the windows it opened ask of it (WindowLauncher).
  void WindowActivated(vcl::TObject* sender) override { FormActiveChanged(sender); }
  void WindowClosed(vcl::TForm* window) override;
  void CloseAndLock(WindowKind kind) override;
  void Unlock(WindowKind kind) override;
  vcl::TForm* WindowOf(WindowKind kind) const override;
  vcl::TRect LauncherPlace() const override { return BoundsRect(); }

  // The window each check box stands for (nullptr while it does not exist),
  // indexed by WindowKind; WM_FORMCLOSED unchecks the box whose window it names.
  std::array<vcl::TForm*, wkCount> windows{};
  template <typename T>
  T* Window(WindowKind kind) const {
    return dynamic_cast<T*>(windows[kind]);
  }
  vcl::TCheckBox* Box(WindowKind kind) const { return WindowBoxes()[kind]; }

  // The driver configuration handed to the settings dialog, read anew with
  // "getconfig" each time the dialog is opened; the dialog works on it by
  // reference and never frees it.
  ConfigBytes ConfigBlock{};

 private:
  void WMTrayNotify(vcl::TMessage& message);
  void WMFormClosed(vcl::TMessage& message);
  void WMGetMinMaxInfo(vcl::TMessage& message);
  std::array<vcl::TCheckBox*, wkCount> WindowBoxes() const;
  WindowKind KindOf(const vcl::TObject* box) const;
  void OpenWindow(WindowKind kind);
  void ApplyStayOnTop();

  ProgramContext& program_;
  // Whether the boxes show the state restored when the window was last
  // shown (or what the user made of it since): only then is it saved.
  bool restored_ = false;
};

}  // namespace nuvrel::manager
