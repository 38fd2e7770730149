/*
 * Puts itself in front of the tray's presenter, forwards each icon event to the one it replaced,
 * and prints one line after the first icon is added.
 */
#include "manager/shell/running_notice.h"

#include <unistd.h>

#include <utility>

namespace nuvrel::manager {

bool StartedFromTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && isatty(STDERR_FILENO); }

RunningNotice::RunningNotice(std::function<std::string(const shell::TrayIcon&)> where, std::FILE* out)
    : where_(std::move(where)), out_(out) {}

RunningNotice::~RunningNotice() {
  if (installed_) shell::Tray::Instance().SetPresenter(inner_);
}

void RunningNotice::Install() {
  // A second pass would get this object back as inner_, and every event would then forward to
  // itself without end.
  if (installed_) return;
  inner_ = shell::Tray::Instance().SetPresenter(this);
  installed_ = true;
}

void RunningNotice::IconAdded(const shell::TrayIcon& icon) {
  if (inner_) inner_->IconAdded(icon);
  // An icon added again later is still forwarded, but not announced.
  if (said_) return;
  said_ = true;
  std::fprintf(out_, "Zentam Manager is running: its icon is %s; double-click it to open the mixer control window.\n",
               where_(icon).c_str());
  std::fflush(out_);
}

void RunningNotice::IconModified(const shell::TrayIcon& icon) {
  if (inner_) inner_->IconModified(icon);
}

void RunningNotice::IconRemoved(const shell::TrayIcon& icon) {
  if (inner_) inner_->IconRemoved(icon);
}

}  // namespace nuvrel::manager
