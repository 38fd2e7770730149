// Shared helpers of the Qt presentation tests: forms built from form data
// text, the widget of a control, and a fixture that leaves nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <string>
#include <string_view>

#include "qt/adapter.h"
#include "qt/session.h"
#include "vcl/interaction.h"
#include "vcl/vcl.h"

namespace nuvrel::qt::testing {

class TextForm : public vcl::TForm {
 public:
  explicit TextForm(vcl::TComponent* owner = nullptr) : vcl::TForm(owner) {}
  void Load(std::string_view text) { LoadFormText(text, "TTestForm"); }
  template <typename E>
  void Bind(const std::string& name, E handler) {
    HandlerFunction<E>(name, std::move(handler));
  }
  template <typename T>
  T* Get(std::string_view name) const {
    return Find<T>(name);
  }
};

inline QWidget* WidgetOf(const vcl::TControl* control) {
  ControlAdapter* adapter = ControlAdapter::Of(control);
  return adapter ? adapter->Widget() : nullptr;
}

// Where the control shows in its form's widget, and whether it shows there:
// its own widget's place, or for a windowless control (painted by its
// parent's widget) its rectangle in that widget.
inline QRect PlaceInForm(const vcl::TControl* control) {
  ControlAdapter* adapter = ControlAdapter::Of(control);
  QWidget* form = WidgetOf(control->ParentForm());
  if (!adapter || !form) return {};
  if (QWidget* w = adapter->Widget()) return QRect(w->mapTo(form, QPoint(0, 0)), w->size());
  if (!adapter->ParentHost()) return {};
  QWidget* container = adapter->ParentHost()->Container();
  return adapter->HostRect().translated(container->mapTo(form, QPoint(0, 0)));
}
// Its place in the widget that shows it (its own widget's parent, or the
// widget painting it).
inline QRect PlaceInShowingParent(const vcl::TControl* control) {
  ControlAdapter* adapter = ControlAdapter::Of(control);
  if (!adapter) return {};
  return adapter->Widget() ? adapter->Widget()->geometry() : adapter->HostRect();
}
inline bool ShownInForm(const vcl::TControl* control) {
  ControlAdapter* adapter = ControlAdapter::Of(control);
  QWidget* form = WidgetOf(control->ParentForm());
  if (!adapter || !form) return false;
  if (QWidget* w = adapter->Widget()) return w->isVisibleTo(form);
  return adapter->Shown() && adapter->ParentHost()->Container()->isVisibleTo(form);
}

// A drag with the left button from `from` to `to` (widget coordinates; `to`
// may lie outside the widget, which keeps the mouse while the button is held).
inline void Drag(QWidget* widget, QPoint from, QPoint to) {
  QTest::mousePress(widget, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// Lets Qt deliver what is pending (paints included).
inline void Flush() {
  ProcessPendingEvents();
  ProcessPendingEvents();
}

class QtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::Application->ResetTerminated();
    vcl::Application->OnException = nullptr;
    vcl::ui::ResetInput();
  }
  void TearDown() override {
    vcl::Application->ProcessMessages();
    while (vcl::Screen->FormCount() > 0) vcl::Screen->Forms(0)->Free();
    Flush();
    vcl::ui::ResetInput();
  }

  // A form from form data text, shown, with Qt's events handled.
  TextForm* MakeForm(std::string_view text, vcl::TComponent* owner = nullptr) {
    auto* form = new TextForm(owner);
    Prepare(form);
    form->Load(text);
    return form;
  }
  // Handlers bound before Load go here.
  virtual void Prepare(TextForm* /*form*/) {}

  void ShowAndFlush(vcl::TForm* form) {
    form->Show();
    Flush();
  }
};

}  // namespace nuvrel::qt::testing
