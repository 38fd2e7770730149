/*
 * Shows each icon of the shell's tray model either as a QSystemTrayIcon or as a small tile window,
 * and sends the user's clicks back as Windows mouse messages. The presenter keeps one entry per
 * pair of window handle and icon id; adding an icon chooses its form, and later changes go to
 * whichever form the entry holds. Both forms report through shell::ClickTrayIcon with that same
 * pair. TrayMessages supplies the sequences for system tray activations and for the tile's
 * keyboard and screen reader actions, while the tile's real mouse events are translated one by
 * one.
 */
#include "qt/tray.h"

#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "qt/convert.h"
#include "qt/draw.h"
#include "qt/picture.h"
#include "user/icons.h"
#include "user/messages.h"
#include "vcl/language.h"

namespace nuvrel::qt {

namespace {

QIcon IconOf(HICON handle) {
  // Missing bytes and a picture that cannot be decoded both end in a null QIcon, which the tile's
  // painting checks for.
  if (auto bytes = user::IconBytes(handle))
    if (QPixmap pixmap = DecodePicture(*bytes); !pixmap.isNull()) return QIcon(pixmap);
  return QIcon();
}

// The stand-in for a missing tray: a raised 32 x 32 tile in the corner of
// the screen, above other windows, reporting its mouse as a tray icon does.
class TrayTile : public QWidget {
 public:
  TrayTile(HWND hwnd, UINT id)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), hwnd_(hwnd), id_(id) {
    setFixedSize(32, 32);
    // Showing the tile must not take the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Reachable from the keyboard once the window manager gives it the focus.
    setFocusPolicy(Qt::StrongFocus);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect area = screen->availableGeometry();
      // QRect's right() is the last pixel inside, so an available area 1920 wide from 0 gives x =
      // 1919 - 32 - 4 = 1883. Using the available area keeps the tile clear of panels and task
      // bars that reserve space.
      move(area.right() - width() - 4, area.bottom() - height() - 4);
    }
  }
  void SetIcon(const QIcon& icon) {
    icon_ = icon;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QRect r = rect();
    painter.fillRect(r, SysColor(vcl::clBtnFace));
    RaisedEdge(painter, r);
    if (!icon_.isNull()) icon_.paint(&painter, r.adjusted(2, 2, -2, -2));
    if (hasFocus()) FocusFrame(painter, rect().adjusted(2, 2, -3, -3));
  }
  // Enter and Space are the icon's double click (what opens a program's
  // window from its icon), Shift+F10 and the Menu key its right click (the
  // menu): the messages a mouse would have sent, in the same order.
  void keyPressEvent(QKeyEvent* event) override {
    // Enter on the number pad carries the keypad modifier; without masking it out, that key would
    // not count as unmodified.
    Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    int key = event->key();
    if (mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
      Open();
    } else if ((mods == Qt::NoModifier && key == Qt::Key_Menu) || (mods == Qt::ShiftModifier && key == Qt::Key_F10)) {
      ShowMenu();
    } else {
      QWidget::keyPressEvent(event);
    }
  }
  // The focus frame is drawn only while the tile has the focus, so gaining or losing it needs a
  // repaint.
  void focusInEvent(QFocusEvent*) override { update(); }
  void focusOutEvent(QFocusEvent*) override { update(); }
  void mousePressEvent(QMouseEvent* event) override { Report(event->button(), 0); }
  void mouseReleaseEvent(QMouseEvent* event) override { Report(event->button(), 1); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { Report(event->button(), 2); }
  void mouseMoveEvent(QMouseEvent*) override { shell::ClickTrayIcon(hwnd_, id_, WM_MOUSEMOVE); }

 public:
  void Open() {
    // Sends left down, up, double click, up: the full sequence of a real double click, so a
    // program that reacts to either the single or the double click is served.
    for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick})
      for (UINT message : TrayMessages(reason)) shell::ClickTrayIcon(hwnd_, id_, message);
  }
  void ShowMenu() {
    for (UINT message : TrayMessages(QSystemTrayIcon::Context)) shell::ClickTrayIcon(hwnd_, id_, message);
  }

 private:
  // kind: 0 press, 1 release, 2 double click.
  void Report(Qt::MouseButton button, int kind) {
    // Down, up and double click are consecutive message numbers for each button, so the kind is
    // simply added: for the middle button, 0x207 + 1 = 0x208 is the release. The middle value is
    // also the fallback for other buttons, which the next line drops.
    UINT base = button == Qt::LeftButton ? WM_LBUTTONDOWN : button == Qt::RightButton ? WM_RBUTTONDOWN : 0x207;
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton) return;
    shell::ClickTrayIcon(hwnd_, id_, base + static_cast<UINT>(kind));
  }
  HWND hwnd_;
  UINT id_;
  QIcon icon_;
};

// The tile to a screen reader: a button named by the icon's tip, pressed as
// Enter presses it, with the icon's menu as its second action.
class TrayTileAccessible : public QAccessibleWidget {
 public:
  explicit TrayTileAccessible(TrayTile* tile) : QAccessibleWidget(tile, QAccessible::Button), tile_(tile) {}
  QStringList actionNames() const override {
    // The tile's own actions come first, ahead of those the base class offers.
    return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction())
      tile_->Open();
    else if (name == showMenuAction())
      tile_->ShowMenu();
    else
      QAccessibleWidget::doAction(name);
  }

 private:
  TrayTile* tile_;
};

// Qt asks an installed factory about other objects too, so anything but a tile must get nullptr.
// The type is tested by cast because TrayTile has no Q_OBJECT and its class name would read as
// QWidget.
QAccessibleInterface* TrayTileFactory(const QString& /*class_name*/, QObject* object) {
  auto* tile = dynamic_cast<TrayTile*>(object);
  return tile ? new TrayTileAccessible(tile) : nullptr;
}

}  // namespace

std::vector<UINT> TrayMessages(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return {WM_LBUTTONDOWN, WM_LBUTTONUP};
    case QSystemTrayIcon::DoubleClick:
      return {WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    case QSystemTrayIcon::Context:
      return {WM_RBUTTONDOWN, WM_RBUTTONUP};
    case QSystemTrayIcon::MiddleClick:
      return {0x207, 0x208};  // WM_MBUTTONDOWN, WM_MBUTTONUP
    default:
      // An unknown reason gives an empty list, so callers looping over it send nothing.
      return {};
  }
}

TrayPresenter::TrayPresenter(bool force_fallback) : force_fallback_(force_fallback) {
  // The factory is global to the process, so the flag is shared by all presenters and only the
  // first one installs it.
  static bool factory_installed = false;
  if (!factory_installed) QAccessible::installFactory(TrayTileFactory);
  factory_installed = true;
}
TrayPresenter::~TrayPresenter() = default;

// Brings the icon and translated tip into whichever form the entry has, for new and changed icons
// alike. An entry with neither form is left alone.
void TrayPresenter::Apply(Entry& entry, const shell::TrayIcon& icon) {
  QIcon qicon = IconOf(icon.icon);
  QString tip = ToQString(vcl::Translate(icon.tip));
  if (entry.system) {
    entry.system->setIcon(qicon);
    entry.system->setToolTip(tip);
  } else if (entry.fallback) {
    // The cast relies on IconAdded, which creates every fallback as a TrayTile.
    static_cast<TrayTile*>(entry.fallback.get())->SetIcon(qicon);
    entry.fallback->setToolTip(tip);
    // The tile is a top-level window, and its title is what the accessible interface takes as its
    // name.
    entry.fallback->setWindowTitle(tip);
  }
}

void TrayPresenter::IconAdded(const shell::TrayIcon& icon) {
  Entry& entry = entries_[{icon.hwnd, icon.id}];
  if (!force_fallback_ && QSystemTrayIcon::isSystemTrayAvailable()) {
    entry.system = std::make_unique<QSystemTrayIcon>();
    // The handler outlives this call and the icon reference, so it captures copies of the two
    // values.
    HWND hwnd = icon.hwnd;
    UINT id = icon.id;
    QObject::connect(entry.system.get(), &QSystemTrayIcon::activated, entry.system.get(),
                     [hwnd, id](QSystemTrayIcon::ActivationReason reason) {
                       for (UINT message : TrayMessages(reason)) shell::ClickTrayIcon(hwnd, id, message);
                     });
    // Icon and tip are set before show, so the entry does not appear blank first.
    Apply(entry, icon);
    entry.system->show();
  } else {
    entry.fallback = std::make_unique<TrayTile>(icon.hwnd, icon.id);
    Apply(entry, icon);
    entry.fallback->show();
  }
}

void TrayPresenter::IconModified(const shell::TrayIcon& icon) {
  auto it = entries_.find({icon.hwnd, icon.id});
  // A change to an icon that was never added, or is already removed, is ignored.
  if (it != entries_.end()) Apply(it->second, icon);
}

void TrayPresenter::IconRemoved(const shell::TrayIcon& icon) {
  // Erasing the entry destroys the tray icon or tile it owns, which takes it off the screen; an
  // unknown key does nothing.
  entries_.erase({icon.hwnd, icon.id});
}

// The entry keeps ownership, so the pointer is good only until the icon is removed. It is null for
// an unknown icon and also for one shown as a tile.
QSystemTrayIcon* TrayPresenter::SystemIcon(HWND hwnd, UINT id) const {
  auto it = entries_.find({hwnd, id});
  return it == entries_.end() ? nullptr : it->second.system.get();
}

QWidget* TrayPresenter::FallbackWindow(HWND hwnd, UINT id) const {
  auto it = entries_.find({hwnd, id});
  return it == entries_.end() ? nullptr : it->second.fallback.get();
}

}  // namespace nuvrel::qt
