#include "qt/waiter.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace nuvrel::qt {

QtQueueWaiter::QtQueueWaiter() : dispatcher_(QAbstractEventDispatcher::instance(QThread::currentThread())) {
  timeout_.setSingleShot(true);
  timeout_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timeout_, &QTimer::timeout, [this] { expired_ = true; });
}

QtQueueWaiter::~QtQueueWaiter() = default;

void QtQueueWaiter::Wait(std::optional<std::chrono::milliseconds> timeout) {
  if (!dispatcher_) dispatcher_ = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (woken_.exchange(false)) {
    // Something is waiting in the queue already; still let Qt breathe.
    if (dispatcher_) dispatcher_->processEvents(QEventLoop::AllEvents);
    return;
  }
  if (!dispatcher_) return;
  expired_ = false;
  if (timeout) {
    if (timeout->count() <= 0) {
      dispatcher_->processEvents(QEventLoop::AllEvents);
      return;
    }
    timeout_.start(static_cast<int>(std::min<long long>(timeout->count(), 0x7FFFFFFF)));
  }
  while (!woken_.load() && !expired_) dispatcher_->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  timeout_.stop();
  woken_ = false;
}

void QtQueueWaiter::Wake() {
  woken_ = true;
  // Thread-safe by Qt's contract; it calls nothing of ours.
  if (QAbstractEventDispatcher* d = dispatcher_) d->wakeUp();
}

}  // namespace nuvrel::qt
