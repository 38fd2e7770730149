/*
 * Keeps a top-level Qt window and its vcl::TForm in step, in both directions. Changes in the model
 * come in through Sync and FormChanged, and the Apply methods carry them to the widget. What
 * happens to the window comes in through FormWidget, and the User and Changed methods pass it to
 * vcl::ui. Qt reports the adapter's own changes with the same events as the user's, so applying_,
 * applied_size_ and applied_pos_ serve to tell them apart and stop echoes.
 */
#include "qt/form_adapter.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "qt/convert.h"
#include "qt/picture.h"
#include "qt/registry.h"
#include "user/icons.h"
#include "user/messages.h"
#include "vcl/application.h"
#include "vcl/interaction.h"

namespace nuvrel::qt {

namespace {

class FormWidget : public ModelWidget {
 public:
  FormWidget(FormAdapter* adapter) : ModelWidget(adapter), form_adapter_(adapter) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    ModelWidget::resizeEvent(event);
    form_adapter_->UserResized(size());
  }
  void moveEvent(QMoveEvent* event) override {
    ModelWidget::moveEvent(event);
    // A window that is not visible can be moved only by the program, so such moves are not
    // reported as the user's.
    if (isVisible()) form_adapter_->UserMoved(pos());
  }
  void closeEvent(QCloseEvent* event) override {
    // The model decides: its close handling hides or frees the form.
    event->ignore();
    form_adapter_->UserClosed();
  }
  void changeEvent(QEvent* event) override {
    ModelWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) form_adapter_->WindowActivationChanged(isActiveWindow());
    if (event->type() == QEvent::WindowStateChange) form_adapter_->WindowStateChanged(windowState());
  }

 private:
  FormAdapter* form_adapter_;
};

}  // namespace

FormAdapter::FormAdapter(vcl::TForm* form) : ControlAdapter(form), form_(form) {
  SetWidget(new FormWidget(this));
}

void FormAdapter::SyncAll() {
  ApplyFlags();
  ApplyIcon();
  Widget()->setWindowTitle(ToQString(form_->Caption()));
}

void FormAdapter::Sync(vcl::Property what) {
  using vcl::Property;
  switch (what) {
    case Property::Caption:
      Widget()->setWindowTitle(ToQString(form_->Caption()));
      break;
    case Property::Icon:
      ApplyIcon();
      break;
    case Property::BorderStyle:
    case Property::TopMost:
      // The border style also decides whether the size is fixed, so the limits set within
      // ApplyGeometry have to follow the new flags.
      ApplyFlags();
      ApplyGeometry();
      break;
    case Property::WindowState:
      ApplyWindowState();
      break;
    case Property::SystemMenu:
      break;  // read when the menu opens
    case Property::Enabled:
      // A disabled form refuses input (the model checks) but keeps its look.
      break;
    default:
      ControlAdapter::Sync(what);
      break;
  }
}

void FormAdapter::FormChanged(vcl::TForm* /*form*/, vcl::FormEvent event) {
  QWidget* w = Widget();
  if (!w) return;
  switch (event) {
    case vcl::FormEvent::Shown:
      ApplyVisible();
      break;
    case vcl::FormEvent::Activated:
      // A window the user has just activated is already the active one and is not raised a second
      // time.
      if (w->isVisible() && !w->isActiveWindow()) {
        w->raise();
        w->activateWindow();
      }
      // With no active control the window itself takes the focus, so that keys still arrive at the
      // form.
      if (!form_->ActiveControl()) w->setFocus(Qt::ActiveWindowFocusReason);
      break;
    case vcl::FormEvent::ModalStarted:
      ApplyModality(true);
      break;
    case vcl::FormEvent::ModalEnded:
      ApplyModality(false);
      break;
    default:
      break;
  }
}

void FormAdapter::ApplyModality(bool modal) {
  QWidget* w = Widget();
  Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
  if (w->windowModality() == wanted) return;
  // Qt takes a new modality only while the window is hidden.
  bool shown = w->isVisible();
  // Hiding and showing changes the activation, which WindowActivationChanged must not pass on as
  // the user's doing.
  applying_ = true;
  if (shown) w->hide();
  w->setWindowModality(wanted);
  if (shown) w->show();
  applying_ = false;
}

void FormAdapter::ApplyFlags() {
  QWidget* w = Widget();
  // Built anew each time. CustomizeWindowHint switches off Qt's default title bar hints, so a
  // window gets just the buttons added here.
  Qt::WindowFlags flags;
  auto icons = form_->BorderIcons();
  switch (form_->BorderStyle()) {
    case vcl::bsNone:
      flags = Qt::Window | Qt::FramelessWindowHint;
      break;
    case vcl::bsDialog:
      flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      break;
    case vcl::bsToolWindow:
    case vcl::bsSizeToolWin:
      flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      break;
    default:
      flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (icons.Contains(vcl::biMinimize)) flags |= Qt::WindowMinimizeButtonHint;
      // The maximise button needs a sizeable border too: a bsSingle form with biMaximize gets
      // none.
      if (icons.Contains(vcl::biMaximize) && form_->BorderStyle() == vcl::bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
      break;
  }
  // The close box depends on biSystemMenu, as the system menu does; there is no separate switch
  // for it.
  if (form_->BorderStyle() != vcl::bsNone && icons.Contains(vcl::biSystemMenu))
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (form_->TopMost()) flags |= Qt::WindowStaysOnTopHint;
  if (w->windowFlags() == flags) return;
  // Changing the flags hides a window; show it again.
  bool shown = w->isVisible();
  applying_ = true;
  w->setWindowFlags(flags);
  if (shown) w->show();
  applying_ = false;
}

void FormAdapter::ApplyIcon() {
  HICON handle = form_->Icon()->Handle();
  if (!handle) handle = vcl::Application->Icon()->Handle();
  // Stays empty when the handle has no bytes or they do not decode. Setting it then takes away the
  // icon the window had before.
  QIcon icon;
  if (auto bytes = user::IconBytes(handle))
    if (QPixmap pixmap = DecodePicture(*bytes); !pixmap.isNull()) icon = QIcon(pixmap);
  Widget()->setWindowIcon(icon);
}

void FormAdapter::QueryLimits(QSize& minimum, QSize& maximum) const {
  const int fw = form_->FrameWidth(), fh = form_->FrameHeight();
  // The structure is filled before the message goes out, so a handler changes only what it cares
  // about and the rest keeps these values.
  MINMAXINFO info{};
  int sw = vcl::Screen->Width(), sh = vcl::Screen->Height();
  info.ptMaxSize = {sw + 8, sh + 8};
  info.ptMaxPosition = {-4, -4};
  info.ptMinTrackSize = {112, 27};
  info.ptMaxTrackSize = {sw + 12, sh + 12};
  vcl::Application->Guard(form_, [&] { form_->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)); });
  // Track sizes measure the whole window, the widget only its client area, so the frame is taken
  // off. With a frame of 8 by 27 the default minimum of 112 by 27 becomes 104 by 1, as no side
  // goes below 1. The maximum is kept from falling below the minimum.
  minimum = QSize(std::max<int>(1, info.ptMinTrackSize.x - fw), std::max<int>(1, info.ptMinTrackSize.y - fh));
  maximum = QSize(std::max<int>(minimum.width(), info.ptMaxTrackSize.x - fw),
                  std::max<int>(minimum.height(), info.ptMaxTrackSize.y - fh));
}

// Returns what ApplyLimits last set on the widget; the form is not asked again.
QSize FormAdapter::MinimumClientSize() const {
  return Widget()->minimumSize();
}
QSize FormAdapter::MaximumClientSize() const {
  return Widget()->maximumSize();
}

// Has to run before the widget is resized: Qt clamps a size to the limits in force, so stale ones
// would cut the new size.
void FormAdapter::ApplyLimits() {
  QSize client(form_->ClientWidth(), form_->ClientHeight());
  QSize minimum, maximum;
  bool sizeable = form_->BorderStyle() == vcl::bsSizeable || form_->BorderStyle() == vcl::bsSizeToolWin;
  if (sizeable) {
    QueryLimits(minimum, maximum);
  } else {
    // Equal limits pin the window to the model's size, so the user cannot drag its frame.
    minimum = maximum = client;
  }
  // The model's own size always fits (it may be set from code past the limits).
  minimum = minimum.boundedTo(client);
  maximum = maximum.expandedTo(client);
  QWidget* w = Widget();
  if (w->minimumSize() != minimum) w->setMinimumSize(minimum);
  if (w->maximumSize() != maximum) w->setMaximumSize(maximum);
}

void FormAdapter::ApplyGeometry() {
  QWidget* w = Widget();
  QSize client(form_->ClientWidth(), form_->ClientHeight());
  QPoint pos(form_->Left(), form_->Top());
  // A form left to the window manager gets no place from the program (Qt:
  // no move() before show()) until its place changes in the model.
  bool move = true;
  const bool left_to_wm = form_->Position() == vcl::poDefault || form_->Position() == vcl::poDefaultPosOnly;
  if (left_to_wm && !program_placed_) {
    // The first place seen is only remembered. If it is (0, 0), calls with (0, 0) move nothing;
    // once the model says (100, 50) the window is moved, and program_placed_ stays set even if the
    // place returns to (0, 0).
    if (!unplaced_at_) unplaced_at_ = pos;
    if (pos == *unplaced_at_)
      move = false;
    else
      program_placed_ = true;
  } else {
    program_placed_ = true;
  }
  applying_ = true;
  // Recorded before the widget is touched. Some events arrive during resize and move, others from
  // the window system after applying_ is cleared, and these late ones are recognised by comparing
  // with the recorded values.
  applied_size_ = client;
  applied_pos_ = pos;
  ApplyLimits();
  if (w->size() != client) w->resize(client);
  if (move && w->pos() != pos) w->move(pos);
  applying_ = false;
}

void FormAdapter::ApplyVisible() {
  QWidget* w = Widget();
  bool visible = form_->Visible();
  if (visible == w->isVisible()) return;
  applying_ = true;
  if (visible) {
    ApplyGeometry();
    // ApplyGeometry leaves the flag cleared, so it is raised again before the native window is
    // created.
    applying_ = true;
    // An owned form stays above its owner, as on Windows.
    if (auto* owner = dynamic_cast<vcl::TForm*>(form_->Owner())) {
      ControlAdapter* owner_adapter = Of(owner);
      // Forces the native window into being; before the first show windowHandle() would otherwise
      // be null and the owner could not be set.
      w->winId();
      if (owner_adapter && owner_adapter->Widget()->windowHandle() && w->windowHandle())
        w->windowHandle()->setTransientParent(
            owner_adapter->Widget()->isVisible() ? owner_adapter->Widget()->windowHandle() : nullptr);
    }
    // Set before show(), so the window opens in its state and does not change to it visibly.
    ApplyWindowState();
    w->show();
  } else {
    w->hide();
  }
  applying_ = false;
}

void FormAdapter::ApplyWindowState() {
  QWidget* w = Widget();
  // Only the two bits the model knows are replaced; others, such as full screen, stay as they are.
  Qt::WindowStates state = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (form_->WindowState() == vcl::wsMinimized) state |= Qt::WindowMinimized;
  if (form_->WindowState() == vcl::wsMaximized) state |= Qt::WindowMaximized;
  if (state == w->windowState()) return;
  applying_ = true;
  w->setWindowState(state);
  applying_ = false;
}

void FormAdapter::Paint(QPainter& painter, const QRect& dirty) {
  painter.fillRect(dirty, ToQColor(form_->Color()));
}

void FormAdapter::UserResized(QSize client) {
  if (applying_ || client == applied_size_) return;
  // A maximised or minimised window has a size of its own, which must not replace the form's
  // normal size.
  if (form_->WindowState() != vcl::wsNormal || !Widget()->isVisible()) return;
  // The model takes the outer size: a client area of 300 by 200 with a frame of 8 by 27 is passed
  // on as 308 by 227.
  vcl::ui::ResizeWindow(form_, client.width() + form_->FrameWidth(), client.height() + form_->FrameHeight());
  // Whatever the model kept (its limits, or a refusal) is what the window shows.
  if (Of(form_) == this) ApplyGeometry();
}

void FormAdapter::UserMoved(QPoint frame_position) {
  if (applying_ || frame_position == applied_pos_) return;
  // Stored before the model is told, so a repeated report of the same place is dropped.
  applied_pos_ = frame_position;
  vcl::ui::MoveWindow(form_, frame_position.x(), frame_position.y());
}

void FormAdapter::UserClosed() {
  // Closing may free the form, so nothing here touches it after this call.
  vcl::ui::CloseWindow(form_);
}

void FormAdapter::WindowActivationChanged(bool active) {
  if (applying_) return;
  // Only gaining activation is passed on. A form that is already active is skipped, which ends the
  // round trip when the model began it.
  if (active && !form_->Active() && form_->Visible()) vcl::ui::ActivateWindow(form_);
}

void FormAdapter::WindowStateChanged(Qt::WindowStates state) {
  if (applying_) return;
  // Minimised is tested first: a window with both bits set, minimised while maximised, counts as
  // minimised.
  vcl::TWindowState wanted = (state & Qt::WindowMinimized)   ? vcl::wsMinimized
                             : (state & Qt::WindowMaximized) ? vcl::wsMaximized
                                                             : vcl::wsNormal;
  if (wanted == form_->WindowState()) return;
  // The change is handed over as a system menu command, so the model carries it out as if the user
  // had picked it there.
  UINT command = wanted == vcl::wsMinimized ? SC_MINIMIZE : wanted == vcl::wsMaximized ? SC_MAXIMIZE : SC_RESTORE;
  vcl::ui::ChooseSystemMenu(form_, command);
}

}  // namespace nuvrel::qt

namespace nuvrel::qt {
void RegisterFormAdapter() {
  RegisterAdapter<vcl::TForm, FormAdapter>();
}
}  // namespace nuvrel::qt
