// The one message loop. The program's own loop of single steps
// (GetMessageA/DispatchMessageA, or the Application's HandleMessage) waits in
// the queue; installed as the queue's waiter, this runs Qt's events while it
// waits, and a message posted from any thread (a multimedia timer) wakes it
// at once through Qt's event dispatcher.
#pragma once

#include <QTimer>
#include <atomic>

#include "user/queue.h"

class QAbstractEventDispatcher;

namespace nuvrel::qt {

class QtQueueWaiter : public user::QueueWaiter {
 public:
  QtQueueWaiter();
  ~QtQueueWaiter() override;

  void Wait(std::optional<std::chrono::milliseconds> timeout) override;
  void Wake() override;

 private:
  QAbstractEventDispatcher* dispatcher_;
  QTimer timeout_;
  std::atomic<bool> woken_{false};
  bool expired_ = false;
};

}  // namespace nuvrel::qt
