// The German message boxes for the driver's error ids (DriverState values
// below 1). The program shows them at start-up, when it reports the states
// that the driver delivers with "getstates".
#pragma once

#include <optional>
#include <string>

#include "winbase/wintypes.h"

namespace nuvrel::manager {

struct DriverErrorMessage {
  std::string text;
  std::string title;
  UINT iconFlags = 0;  // MB_ICONERROR or MB_ICONINFORMATION; one OK button
};

// The box for an error id, with `context` the card number (1 to 4) or 0 when
// the message concerns no particular card. Nothing for 1 (ready), 0 and -50.
std::optional<DriverErrorMessage> DriverErrorText(int context, int errorId);

// Shows the box without an owner window and waits for the user; true when a
// box was shown.
bool ShowDriverError(int context, int errorId);

}  // namespace nuvrel::manager
