// The notification area: each icon of the shell's tray model as a
// QSystemTrayIcon with its tip, or, where the desktop has no tray, as a small
// borderless window with the icon so that the program stays reachable. Clicks
// arrive at the icon's window as the mouse messages in lParam of its
// callback message (through nuvrel::shell::ClickTrayIcon).
#pragma once

#include <QSystemTrayIcon>
#include <QWidget>
#include <map>
#include <memory>
#include <utility>

#include "shell/tray.h"

namespace nuvrel::qt {

// The mouse messages a tray activation stands for, in order.
std::vector<UINT> TrayMessages(QSystemTrayIcon::ActivationReason reason);

class TrayPresenter : public shell::TrayPresenter {
 public:
  // `force_fallback`: use the fallback window even where a tray exists.
  explicit TrayPresenter(bool force_fallback = false);
  ~TrayPresenter() override;

  void IconAdded(const shell::TrayIcon& icon) override;
  void IconModified(const shell::TrayIcon& icon) override;
  void IconRemoved(const shell::TrayIcon& icon) override;

  // What shows an icon (one of the two is set), for tests and diagnostics.
  QSystemTrayIcon* SystemIcon(HWND hwnd, UINT id) const;
  QWidget* FallbackWindow(HWND hwnd, UINT id) const;

 private:
  struct Entry {
    std::unique_ptr<QSystemTrayIcon> system;
    std::unique_ptr<QWidget> fallback;
  };
  void Apply(Entry& entry, const shell::TrayIcon& icon);
  using Key = std::pair<HWND, UINT>;
  std::map<Key, Entry> entries_;
  bool force_fallback_;
};

}  // namespace nuvrel::qt
