// A real Qt control (line edit, combo box) as the widget of a control: its
// paints count for the control, and Tab stays with the model's focus order.
#pragma once

#include <QEvent>

#include "qt/adapter.h"
#include "qt/input.h"

class QPaintEvent;

namespace nuvrel::qt {

template <typename Base>
class NativeWidget : public Base {
 public:
  explicit NativeWidget(ControlAdapter* adapter) : adapter_(adapter) {}

 protected:
  bool event(QEvent* event) override {
    if (RouteTab(adapter_->Control(), event)) return true;
    return Base::event(event);
  }
  void paintEvent(QPaintEvent* event) override {
    adapter_->NotePaint();
    Base::paintEvent(event);
  }

  ControlAdapter* adapter_;
};

}  // namespace nuvrel::qt
