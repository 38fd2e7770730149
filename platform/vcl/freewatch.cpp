/*
 * Keeps a pointer to another component that turns null once that component's removal is notified,
 * and deregisters on destruction only while it is still set.
 */
#include "vcl/freewatch.h"

namespace nuvrel::vcl {

TFreeWatch::TFreeWatch(TComponent* watched) : TComponent(nullptr), watched_(watched) {
  FreeNotification(watched);
}

TFreeWatch::~TFreeWatch() {
  if (watched_ != nullptr) RemoveFreeNotification(watched_);
}

void TFreeWatch::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == watched_) watched_ = nullptr;
}

}  // namespace nuvrel::vcl
