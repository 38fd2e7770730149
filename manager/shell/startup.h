// Program start and tray presence: the driver state check, the program's
// context (manager/shell/context.h) with the three windows that live as long
// as the program and the tray icon, and the program's own message loop, which
// runs until the context's exit request.
#pragma once

#include <future>

#include "manager/shell/states.h"

namespace nuvrel::manager {

// Asks the driver for its states ("getstates"). A failed hand-over gives all
// zeros. The program runs it on a thread of its own, so that the
// configuration task answers while the presentation starts.
StateBlock GetDriverStates();

// The whole program after the platform is set up: returns the exit status.
// `states` is the driver's answer to the start-up query (GetDriverStates).
int RunManager(std::future<StateBlock> states);

}  // namespace nuvrel::manager
