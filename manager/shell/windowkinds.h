// The windows the mixer control window opens, one per check box. The launcher
// only knows how to make them through the factories the program registers
// before it runs, so that the shell does not depend on the windows (they
// depend on it: the program's context and the launcher interface). A box
// whose window kind has no factory opens nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "vcl/form.h"

namespace nuvrel::manager {

struct ProgramContext;

// The launcher's boxes, in the order of the window references it keeps.
enum WindowKind : int {
  wkAnalogInputs,
  wkDigitalInputs,
  wkAdatInputs,
  wkAnalogOutputs,
  wkDigitalOutputs,
  wkAdatOutputs,
  wkSettings,
  wkCount
};

// The driver's configuration of all four card positions, as the launcher owns it.
using ConfigBytes = std::array<std::uint8_t, 832>;

// Creates an I/O window owned by the launcher (`owner`) in the program
// `program`. Construction may fail with the silent abort (a control handle
// that cannot be opened).
using IoWindowFactory = std::function<vcl::TForm*(vcl::TComponent* owner, ProgramContext& program)>;
void RegisterIoWindow(WindowKind kind, IoWindowFactory factory);
const IoWindowFactory& IoWindowFactoryFor(WindowKind kind);

// Creates the settings dialog on the launcher's block, for `card` of `cardCount`.
using SettingsDialogFactory = std::function<vcl::TForm*(vcl::TComponent* owner, ProgramContext& program,
                                                        ConfigBytes& block, int card, int cardCount)>;
void RegisterSettingsDialog(SettingsDialogFactory factory);
const SettingsDialogFactory& SettingsDialogFactoryFor();

// What the launcher asks of a window it created: whether its set-up (control
// handles, blocks) succeeded. A window that does not answer counts as ready.
class ReadyReporter {
 public:
  virtual ~ReadyReporter() = default;
  virtual bool Ready() const = 0;
};

// Forgets every registration (tests).
void ClearWindowFactories();

}  // namespace nuvrel::manager
