// The one message loop. The program's own loop of single steps
// (GetMessageA/DispatchMessageA, or the Application's HandleMessage) waits in
// the queue; installed as the queue's waiter, this runs Qt's events while it
// waits, and a message posted from any thread (a multimedia timer) wakes it
// at once through Qt's event dispatcher.
#pragma once

#include <atomic>
#include <cstdint>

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
  // Every Wake counts up; a wait ends when the count moved since it began.
  // Waits nest (a modal loop inside a Qt event handler), and an outer wait
  // must also end for a wake that an inner one saw first.
  std::atomic<std::uint64_t> wakes_{0};
  std::uint64_t seen_ = 0;
};

}  // namespace nuvrel::qt
