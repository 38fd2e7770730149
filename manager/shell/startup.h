// Program start and tray presence: the driver state check, the three windows
// that live as long as the program, the tray icon and the program's own
// message loop, which runs until ExitRequested.
#pragma once

#include <future>

#include "manager/shell/states.h"
#include "winbase/wintypes.h"

namespace nuvrel::manager {

class TfrmMain;
class TMixControlWnd;
class TAboutBox;

// Set by the end of the session, a card's removal query or a close request to
// the hidden main window; the message loop ends after the current message.
extern bool ExitRequested;

// The windows created at start-up, in this order (nullptr before and after).
extern TfrmMain* frmMain;
extern TMixControlWnd* MixControlWnd;
extern TAboutBox* AboutBox;

// The tray icon handle ("MIXERICON"), owned by the start-up; the I/O windows
// show it without taking it over.
extern HICON TrayIcon;

// Closes the mixer control window if it exists (which closes every window it
// opened), then sets ExitRequested.
void RequestExit();

// Asks the driver for its states ("getstates"). A failed hand-over gives all
// zeros. The program runs it on a thread of its own, so that the
// configuration task answers while the presentation starts.
StateBlock GetDriverStates();

// The whole program after the platform is set up: returns the exit status.
// `states` is the driver's answer to the start-up query (GetDriverStates).
int RunManager(std::future<StateBlock> states);

}  // namespace nuvrel::manager
