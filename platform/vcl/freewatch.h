// TFreeWatch: hears whether a component is freed while code that uses it
// runs. A handler called from a component's method may free that component
// (messages it lets run can end the program), and the method must then touch
// nothing of it.
#pragma once

#include "vcl/component.h"

namespace nuvrel::vcl {

class TFreeWatch : public TComponent {
 public:
  explicit TFreeWatch(TComponent* watched);
  ~TFreeWatch() override;
  bool Freed() const { return watched_ == nullptr; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TComponent* watched_;
};

}  // namespace nuvrel::vcl
