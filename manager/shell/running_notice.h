// The line the manager says when a person starts it from a terminal: that it
// runs, where its icon is and how to open it; the desktop session's autostart
// (no terminal) hears nothing. Said once, when the presentation has shown
// the tray icon, so that it names the place the icon really went.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "shell/tray.h"

namespace nuvrel::manager {

// Whether standard input, output and error all are a terminal.
bool StartedFromTerminal();

class RunningNotice : public shell::TrayPresenter {
 public:
  // `where` tells, after the presentation has shown an icon, where it is
  // ("in the desktop's tray", ...).
  RunningNotice(std::function<std::string(const shell::TrayIcon&)> where, std::FILE* out);
  ~RunningNotice() override;
  RunningNotice(const RunningNotice&) = delete;
  RunningNotice& operator=(const RunningNotice&) = delete;

  // Stands in front of the tray's presenter until destroyed.
  void Install();

  void IconAdded(const shell::TrayIcon& icon) override;
  void IconModified(const shell::TrayIcon& icon) override;
  void IconRemoved(const shell::TrayIcon& icon) override;

 private:
  std::function<std::string(const shell::TrayIcon&)> where_;
  std::FILE* out_;
  shell::TrayPresenter* inner_ = nullptr;
  bool installed_ = false;
  bool said_ = false;
};

}  // namespace nuvrel::manager
