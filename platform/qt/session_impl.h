// The parts of a running session, for the presentation's own code and tests.
#pragma once

#include <QApplication>
#include <memory>

#include "qt/menus.h"
#include "qt/msgbox.h"
#include "qt/pointer.h"
#include "qt/session.h"
#include "qt/tray.h"
#include "qt/waiter.h"
#include "vcl/presentation.h"

namespace nuvrel::qt {

class QtPresentation : public vcl::Presentation {
 public:
  std::unique_ptr<vcl::ControlView> CreateView(vcl::TControl* control) override;
  // True: the widgets' paint events run the model's Paint(). The class
  // library asks this in every paint pass, that is at the end of
  // Application->ProcessMessages and before each wait of HandleMessage; the
  // presentation takes the call as its cue to handle Qt's pending events, so
  // that a long handler that calls ProcessMessages (the remover's progress)
  // is repainted on screen as it goes.
  bool PaintsControls() const override;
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
  PointerPresenter pointer;
  user::PointerPresenter* previous_pointer = nullptr;
  std::unique_ptr<TrayPresenter> tray;
  std::unique_ptr<QObject> input_waker;
  shell::TrayPresenter* previous_tray = nullptr;
};

// The running session's parts; nullptr when none runs.
Session::Impl* CurrentSession();

// Gives the control and everything in it a view where it has none yet.
void EnsureViews(vcl::TControl* control);

}  // namespace nuvrel::qt
