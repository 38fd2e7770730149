/*
 * Starts and ends the Qt side of the program and connects it to the class library.
 * StartPresentation() prepares the QApplication, look and screen data, then installs the waiter
 * and presenters, keeping the ones they replace, and at last publishes the session and gives
 * existing forms their views. From then on the library asks QtPresentation for views and, in its
 * paint passes, lets Qt handle pending events. The Session destructor puts the replaced parts back
 * and takes the widgets down before the QApplication goes.
 */
#include "qt/session.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <stdexcept>

#include "qt/accessible.h"
#include "qt/adapter.h"
#include "qt/convert.h"
#include "qt/loop.h"
#include "qt/registry.h"
#include "qt/session_impl.h"
#include "qt/translator.h"
#include "qt/tray.h"
#include "qt/windowmanager.h"
#include "user/window.h"
#include "vcl/application.h"
#include "vcl/form.h"
#include "vcl/interaction.h"

namespace nuvrel::qt {

namespace {
// Not an owner: the Session object holds the Impl. Null means that no session runs, which the
// functions below test.
Session::Impl* g_session = nullptr;

// The user's input reaches the model inside the queue's wait, not as a
// message: a message loop blocked in GetMessage (a modal form's) must still
// look at its condition again after a click or a key, as it would after an
// input message. Posted before the event is delivered, the null message
// ends the wait once Qt has handled the event.
class InputWaker : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Close:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        // The same input also passes through Qt's native window object, which is no widget; only
        // delivery to a widget wakes the loop.
        if (watched->isWidgetType()) WakeLoop();
        break;
      default:
        break;
    }
    // The event is only observed; returning true would keep it from its widget.
    return false;
  }
};

// The offscreen platform reports every window-manager request it cannot
// carry out; those reports say nothing about the program.
void FilterPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Runs on the first call only: it takes the current handler out and remembers it. That call has
  // to come before this function is installed itself, or `previous` would be this function and a
  // message would recurse without end.
  static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
  if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (previous) previous(type, context, message);
}

QPalette ClassicPalette() {
  QPalette p;
  auto set = [&](QPalette::ColorRole role, vcl::TColor color) { p.setColor(role, ToQColor(color)); };
  set(QPalette::Window, vcl::clBtnFace);
  set(QPalette::WindowText, vcl::clWindowText);
  set(QPalette::Base, vcl::clWindow);
  set(QPalette::AlternateBase, vcl::clBtnFace);
  set(QPalette::Text, vcl::clWindowText);
  set(QPalette::Button, vcl::clBtnFace);
  set(QPalette::ButtonText, vcl::clBtnText);
  set(QPalette::Light, vcl::clBtnHighlight);
  set(QPalette::Midlight, vcl::cl3DLight);
  set(QPalette::Dark, vcl::clBtnShadow);
  set(QPalette::Mid, vcl::clBtnShadow);
  set(QPalette::Shadow, vcl::cl3DDkShadow);
  set(QPalette::Highlight, vcl::clHighlight);
  set(QPalette::HighlightedText, vcl::clHighlightText);
  set(QPalette::ToolTipBase, vcl::clInfoBk);
  set(QPalette::ToolTipText, vcl::clInfoText);
  // Setting a role without a group, as above, sets it for all groups, so the disabled colours have
  // to come afterwards.
  p.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(vcl::clGrayText));
  p.setColor(QPalette::Disabled, QPalette::Text, ToQColor(vcl::clGrayText));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, ToQColor(vcl::clGrayText));
  p.setColor(QPalette::Disabled, QPalette::Base, ToQColor(vcl::clBtnFace));
  return p;
}
}  // namespace

std::unique_ptr<vcl::ControlView> QtPresentation::CreateView(vcl::TControl* control) {
  if (!g_session) return nullptr;
  return CreateAdapter(control);
}

bool QtPresentation::PaintsControls() const {
  ProcessPendingEvents();
  return true;
}

Session::Impl* CurrentSession() {
  return g_session;
}

// Parent first, so that its view exists by the time those of its children are made.
void EnsureViews(vcl::TControl* control) {
  control->EnsureView();
  if (auto* win = dynamic_cast<vcl::TWinControl*>(control))
    for (int i = 0; i < win->ControlCount(); ++i) EnsureViews(win->Controls(i));
}
// A real notification area icon is looked for first, then the fallback window. Only the latter is
// split by platform, since offscreen it exists but nobody sees it.
TrayPlace TrayIconPlace(HWND hwnd, UINT id) {
  if (!g_session || !g_session->tray) return TrayPlace::none;
  if (g_session->tray->SystemIcon(hwnd, id)) return TrayPlace::notificationArea;
  if (!g_session->tray->FallbackWindow(hwnd, id)) return TrayPlace::none;
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return TrayPlace::offscreen;
  return TrayPlace::tile;
}

bool PresentationRunning() {
  return g_session != nullptr;
}

Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The order matters. The library lets go of the presentation, presenters and waiter before the
// objects behind them are destroyed, and the tray and all widgets go while the QApplication still
// exists, as Qt requires.
Session::~Session() {
  vcl::SetPresentation(nullptr);
  shell::Tray::Instance().SetPresenter(impl_->previous_tray);
  user::SetMenuPresenter(impl_->previous_menus);
  user::SetPointerPresenter(impl_->previous_pointer);
  user::SetMessageBoxPresenter(impl_->previous_message_boxes);
  user::SetQueueWaiter(impl_->previous_waiter);
  impl_->tray.reset();
  if (impl_->input_waker) qApp->removeEventFilter(impl_->input_waker.get());
  impl_->input_waker.reset();
  ControlAdapter::DropAllWidgets();
  RemoveTranslations();
  g_session = nullptr;
  impl_->waiter.reset();
  // Empty when the program brought its own QApplication, which then lives on.
  impl_->app.reset();
}

std::unique_ptr<Session> StartPresentation(int& argc, char** argv, Options options) {
  if (g_session) throw std::logic_error("the Qt presentation runs already");
  auto impl = std::make_unique<Session::Impl>();
  // An application object made by the program is used as it is. A plain QCoreApplication or
  // QGuiApplication cannot carry widgets and is refused below, before anything is installed.
  if (!QApplication::instance()) impl->app = std::make_unique<QApplication>(argc, argv);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw std::logic_error("the Qt presentation needs a QApplication");

  // The classic look the fixed pixel layouts were made for.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
  QApplication::setPalette(ClassicPalette());
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont font(QStringLiteral("Liberation Sans"));
  // In pixels, not points, so that the text keeps its size against the fixed pixel layouts at any
  // screen resolution.
  font.setPixelSize(11);
  QApplication::setFont(font);
  // Closing or hiding the last form must not make Qt quit; the program's own loop decides when it
  // ends.
  QApplication::setQuitOnLastWindowClosed(false);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    vcl::Screen->SetSize(screen->geometry().width(), screen->geometry().height());
  std::vector<vcl::TRect> monitors;
  for (QScreen* screen : QGuiApplication::screens()) {
    QRect g = screen->geometry();  // logical pixels, whatever the scale factor
    // The right and bottom edges are exclusive, whereas QRect::right() is one less: a screen 1920
    // wide starting at 1920 gives 3840, not 3839.
    monitors.push_back(vcl::TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
  }
  vcl::Screen->SetMonitors(std::move(monitors));
  vcl::Screen->SetWindowManagerQuery(WindowManagerRunning);

  SetLoopThread(user::CurrentThreadId());
  InstallTranslations();
  RegisterStandardAdapters();
  InstallAccessibility();
  impl->waiter = std::make_unique<QtQueueWaiter>();
  // Each of these calls hands back what was installed before; the destructor needs it to restore
  // the former state.
  impl->previous_waiter = user::SetQueueWaiter(impl->waiter.get());
  impl->previous_message_boxes = user::SetMessageBoxPresenter(&impl->message_boxes);
  impl->previous_menus = user::SetMenuPresenter(&impl->menus);
  impl->previous_pointer = user::SetPointerPresenter(&impl->pointer);
  impl->tray = std::make_unique<TrayPresenter>(options.tray_fallback);
  impl->previous_tray = shell::Tray::Instance().SetPresenter(impl->tray.get());

  // Leaving the application for another program deactivates its forms.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState state) {
    // Inactive, hidden and suspended all count as leaving. The test for an active form spares a
    // second deactivation when one such state follows another.
    if (state != Qt::ApplicationActive && vcl::Screen->ActiveForm()) vcl::ui::ActivateWindow(nullptr);
  });

  impl->input_waker = std::make_unique<InputWaker>();
  // A filter on the application object sees the events of all objects in the user-interface
  // thread, so single widgets need no filter.
  qApp->installEventFilter(impl->input_waker.get());
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
    // The handler stays installed when a session ends, so a later session in the same process must
    // not install it again.
    static bool filtering = false;
    if (!filtering) {
      filtering = true;
      // This call prints nothing, as its text is filtered; it makes the handler pick up its
      // predecessor before it is installed.
      FilterPlatformNoise(QtDebugMsg, QMessageLogContext(), QStringLiteral("This plugin does not support"));
      qInstallMessageHandler(FilterPlatformNoise);
    }
  }

  // Has to be set before the presentation is installed and the views are made: CreateView()
  // returns null without a session.
  g_session = impl.get();
  vcl::SetPresentation(&impl->presentation);
  // Forms made before the presentation started get their windows now.
  for (int i = 0; i < vcl::Screen->FormCount(); ++i) EnsureViews(vcl::Screen->Forms(i));
  return std::make_unique<Session>(std::move(impl));
}

void ProcessPendingEvents() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::sendPostedEvents();
  // User input is handled here too, so handlers of the program can run inside this call, and the
  // state a caller has read may have changed when it returns.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int PaintCount(const vcl::TControl* control) {
  ControlAdapter* adapter = ControlAdapter::Of(control);
  return adapter ? adapter->PaintCount() : 0;
}

namespace {
// A control without an adapter has no counter to reset, but its children are still visited.
void ResetTree(vcl::TControl* control) {
  if (ControlAdapter* adapter = ControlAdapter::Of(control)) adapter->ResetPaintCount();
  if (auto* win = dynamic_cast<vcl::TWinControl*>(control))
    for (int i = 0; i < win->ControlCount(); ++i) ResetTree(win->Controls(i));
}
}  // namespace

void ResetPaintCounts(vcl::TControl* root) {
  if (root) {
    ResetTree(root);
    return;
  }
  for (int i = 0; i < vcl::Screen->FormCount(); ++i) ResetTree(vcl::Screen->Forms(i));
}

}  // namespace nuvrel::qt
