// A form as a top-level window: client size, place, caption, icon, border
// style and icons, size limits from WM_GETMINMAXINFO, stay-on-top, window
// state and modality. The user's moves, resizes, close box and activation
// go back through the model.
#pragma once

#include <QSize>
#include <optional>

#include "qt/adapter.h"
#include "vcl/form.h"

namespace nuvrel::qt {

class FormAdapter : public ControlAdapter {
 public:
  explicit FormAdapter(vcl::TForm* form);

  vcl::TForm* Form() const { return form_; }
  void FormChanged(vcl::TForm* form, vcl::FormEvent event) override;
  void Paint(QPainter& painter, const QRect& dirty) override;

  // The client-size limits the form answers to WM_GETMINMAXINFO.
  QSize MinimumClientSize() const;
  QSize MaximumClientSize() const;

  // From the window: the user dragged the frame, moved the window, pressed
  // the close box, or the window manager (de)activated or (un)minimised it.
  void UserResized(QSize client);
  void UserMoved(QPoint frame_position);
  void UserClosed();
  void WindowActivationChanged(bool active);
  void WindowStateChanged(Qt::WindowStates state);

 protected:
  void Sync(vcl::Property what) override;
  void SyncAll() override;
  void ApplyGeometry() override;
  void ApplyVisible() override;
  bool Opaque() const override { return true; }

 private:
  void ApplyFlags();
  void ApplyLimits();
  void ApplyIcon();
  void ApplyWindowState();
  void ApplyModality(bool modal);
  void QueryLimits(QSize& minimum, QSize& maximum) const;

  vcl::TForm* form_;
  QSize applied_size_;
  QPoint applied_pos_;
  // The model's place while the window manager places the window, and
  // whether the program gave it a place since.
  std::optional<QPoint> unplaced_at_;
  bool program_placed_ = false;
  bool applying_ = false;
};

}  // namespace nuvrel::qt
