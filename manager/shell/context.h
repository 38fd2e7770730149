// The program's context: what its windows share, made once by the start-up
// (RunManager) and handed to every window by the factory that creates it.
// Windows reach the launcher and the about box only through Launcher() and
// About(); the typed window pointers are for the shell and the tests.
#pragma once

#include "manager/driver/discovery.h"
#include "manager/shell/launcher.h"
#include "winbase/wintypes.h"

namespace nuvrel::manager {

class TfrmMain;
class TMixControlWnd;
class TAboutBox;

struct ProgramContext {
  ProgramContext() = default;
  ProgramContext(const ProgramContext&) = delete;
  ProgramContext& operator=(const ProgramContext&) = delete;

  // Filled by the launcher's card discovery, read by every window.
  CardTableData cards;
  // The tray icon ("MIXERICON"), owned by the start-up; the I/O windows show
  // it without taking it over.
  HICON trayIcon = nullptr;
  // Set by the end of the session, a card's removal query or a close request
  // to the hidden main window; the message loop ends after the current message.
  bool exitRequested = false;
  // The windows created at start-up, in this order (nullptr before and after;
  // the launcher also after a card's removal let it go).
  TfrmMain* mainWindow = nullptr;
  TMixControlWnd* mixControl = nullptr;
  TAboutBox* aboutBox = nullptr;

  // The launcher as the windows speak to it; nullptr while there is none.
  WindowLauncher* Launcher() const;
  // The about box as a form; nullptr while there is none.
  vcl::TForm* About() const;
  // Closes the mixer control window if it exists (which closes every window
  // it opened), then sets exitRequested.
  void RequestExit();
};

}  // namespace nuvrel::manager
