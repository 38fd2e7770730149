#include "qt/waiter.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace nuvrel::qt {

QtQueueWaiter::QtQueueWaiter() : dispatcher_(QAbstractEventDispatcher::instance(QThread::currentThread())) {}

QtQueueWaiter::~QtQueueWaiter() = default;

void QtQueueWaiter::Wait(std::optional<std::chrono::milliseconds> timeout) {
  if (!dispatcher_) dispatcher_ = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (!dispatcher_) return;
  const std::uint64_t start = seen_;
  if (wakes_.load() != start || (timeout && timeout->count() <= 0)) {
    // A wake came before the wait (or nothing to wait for): let Qt breathe once.
    dispatcher_->processEvents(QEventLoop::AllEvents);
    seen_ = std::max(seen_, wakes_.load());
    return;
  }
  // Each wait has its own deadline, so a nested wait cannot cancel it.
  bool expired = false;
  QTimer deadline;
  if (timeout) {
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
    deadline.start(static_cast<int>(std::min<long long>(timeout->count(), 0x7FFFFFFF)));
  }
  while (wakes_.load() == start && !expired)
    dispatcher_->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  seen_ = std::max(seen_, wakes_.load());
}

void QtQueueWaiter::Wake() {
  ++wakes_;
  // Thread-safe by Qt's contract; it calls nothing of ours.
  if (QAbstractEventDispatcher* d = dispatcher_) d->wakeUp();
}

}  // namespace nuvrel::qt
