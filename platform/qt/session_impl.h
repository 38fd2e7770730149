// The parts of a running session, for the presentation's own code and tests.
#pragma once

#include <QApplication>
#include <memory>

#include "qt/menus.h"
#include "qt/msgbox.h"
#include "qt/session.h"
#include "qt/tray.h"
#include "qt/waiter.h"
#include "vcl/presentation.h"

namespace nuvrel::qt {

class QtPresentation : public vcl::Presentation {
 public:
  std::unique_ptr<vcl::ControlView> CreateView(vcl::TControl* control) override;
  bool PaintsControls() const override { return true; }
};

struct Session::Impl {
  std::unique_ptr<QApplication> app;  // when the session created it
  QtPresentation presentation;
  std::unique_ptr<QtQueueWaiter> waiter;
  user::QueueWaiter* previous_waiter = nullptr;
  MessageBoxPresenter message_boxes;
  user::MessageBoxPresenter* previous_message_boxes = nullptr;
  MenuPresenter menus;
  user::MenuPresenter* previous_menus = nullptr;
  std::unique_ptr<TrayPresenter> tray;
  std::unique_ptr<QObject> input_waker;
  shell::TrayPresenter* previous_tray = nullptr;
};

// The running session's parts; nullptr when none runs.
Session::Impl* CurrentSession();

}  // namespace nuvrel::qt
