// The tray icon: shown with its tip (here, without a desktop tray, in the
// fallback window), and the user's clicks arrive as mouse messages in the
// callback message of the icon's window.
#include "qt/tray.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <cstring>
#include <vector>

#include "qt/session.h"
#include "qt/session_impl.h"
#include "qt/tests/qt_fixture.h"
#include "shell/tray.h"
#include "user/icons.h"
#include "user/messages.h"

namespace nuvrel::qt::testing {
namespace {

constexpr UINT kTrayNotify = WM_USER + 102;

struct Received {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

class TrayTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    hwnd = user::CreateWindowHandle([this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg == kTrayNotify) received.push_back({msg, w, l});
      return 0;
    });
    icon = LoadIconA(nullptr, "DEMOLOGO");
    ASSERT_NE(icon, nullptr);
    std::memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    data.hWnd = HandleToDword(hwnd);
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayNotify;
    data.hIcon = HandleToDword(icon);
    std::strcpy(data.szTip, "Einstellungen f\xC3\xBCr Zentam");
  }
  void TearDown() override {
    Shell_NotifyIconA(NIM_DELETE, &data);
    DestroyWindow(hwnd);
    DestroyIcon(icon);
    QtTest::TearDown();
  }
  // Hands the posted notifications to the window, as the program's loop does.
  void Dispatch() {
    Flush();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  std::vector<LPARAM> MouseMessages() const {
    std::vector<LPARAM> out;
    for (const Received& r : received) out.push_back(r.lparam);
    return out;
  }

  HWND hwnd = nullptr;
  HICON icon = nullptr;
  NOTIFYICONDATAA data{};
  std::vector<Received> received;
};

TEST_F(TrayTest, WithoutADesktopTrayAFallbackWindowShowsTheIconAndTip) {
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  TrayPresenter* tray = CurrentSession()->tray.get();
  QWidget* tile = tray->FallbackWindow(hwnd, 0);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tray->SystemIcon(hwnd, 0), nullptr);
  // What a program tells a person of the icon's place (the tile is on no
  // screen here).
  EXPECT_EQ(TrayIconPlace(hwnd, 0), TrayPlace::offscreen);
  EXPECT_EQ(TrayIconPlace(hwnd, 1), TrayPlace::none);
  EXPECT_TRUE(tile->isVisible());
  EXPECT_TRUE(tile->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(tile->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(tile->toolTip(), QString::fromUtf8("Einstellungen für Zentam"));
  // The icon is drawn: the tile is not a plain face.
  QImage image = tile->grab().toImage();
  EXPECT_NE(QColor(image.pixel(16, 16)), QColor(192, 192, 192));
  // A new tip shows; removing the icon removes the window.
  std::strcpy(data.szTip, "Zentam");
  data.uFlags = NIF_TIP;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data));
  EXPECT_EQ(tile->toolTip(), QString("Zentam"));
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_EQ(tray->FallbackWindow(hwnd, 0), nullptr);
  EXPECT_EQ(TrayIconPlace(hwnd, 0), TrayPlace::none);
}

TEST_F(TrayTest, ClicksArriveAsMouseMessagesInTheCallbackMessage) {
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  QWidget* tile = CurrentSession()->tray->FallbackWindow(hwnd, 0);
  ASSERT_NE(tile, nullptr);
  // A double click as the window system delivers it: press, release, the
  // double-click press, release.
  QTest::mousePress(tile, Qt::LeftButton);
  QTest::mouseRelease(tile, Qt::LeftButton);
  QTest::mouseDClick(tile, Qt::LeftButton);
  QTest::mouseRelease(tile, Qt::LeftButton);
  Dispatch();
  std::vector<LPARAM> expected{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
  EXPECT_EQ(MouseMessages(), expected);
  for (const Received& r : received) {
    EXPECT_EQ(r.message, kTrayNotify);
    EXPECT_EQ(r.wparam, 0u);
  }
  received.clear();
  QTest::mouseClick(tile, Qt::RightButton);
  Dispatch();
  EXPECT_EQ(MouseMessages(), (std::vector<LPARAM>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
}

// Without a desktop tray the tile is the keyboard's way in: Enter and Space
// double-click it, Shift+F10 and the Menu key right-click it; other keys do nothing.
TEST_F(TrayTest, TheFallbackWindowTakesTheKeysOfATrayIcon) {
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  QWidget* tile = CurrentSession()->tray->FallbackWindow(hwnd, 0);
  ASSERT_NE(tile, nullptr);
  EXPECT_NE(tile->focusPolicy() & Qt::TabFocus, 0);
  const std::vector<LPARAM> double_click{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
  const std::vector<LPARAM> right_click{WM_RBUTTONDOWN, WM_RBUTTONUP};
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::vector<LPARAM> messages;
  };
  for (const Case& c : {Case{Qt::Key_Return, Qt::NoModifier, double_click},
                        Case{Qt::Key_Enter, Qt::KeypadModifier, double_click},
                        Case{Qt::Key_Space, Qt::NoModifier, double_click},
                        Case{Qt::Key_F10, Qt::ShiftModifier, right_click},
                        Case{Qt::Key_Menu, Qt::NoModifier, right_click},
                        Case{Qt::Key_F10, Qt::NoModifier, {}},
                        Case{Qt::Key_A, Qt::NoModifier, {}}}) {
    received.clear();
    QTest::keyClick(tile, c.key, c.mods);
    Dispatch();
    EXPECT_EQ(MouseMessages(), c.messages) << c.key;
  }
}

// A screen reader sees the tile as a button named by the tip (no filler);
// its actions are the keys' double and right click.
TEST_F(TrayTest, TheFallbackWindowIsAButtonToAScreenReader) {
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  QWidget* tile = CurrentSession()->tray->FallbackWindow(hwnd, 0);
  ASSERT_NE(tile, nullptr);
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(tile);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->role(), QAccessible::Button);
  EXPECT_EQ(access->text(QAccessible::Name), QString::fromUtf8("Einstellungen f\xC3\xBCr Zentam"));
  QAccessibleActionInterface* actions = access->actionInterface();
  ASSERT_NE(actions, nullptr);
  struct Case {
    QString action;
    std::vector<LPARAM> messages;
  };
  for (const Case& c : {Case{QAccessibleActionInterface::pressAction(),
                             {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
                        Case{QAccessibleActionInterface::showMenuAction(), {WM_RBUTTONDOWN, WM_RBUTTONUP}}}) {
    ASSERT_TRUE(actions->actionNames().contains(c.action)) << c.action.toStdString();
    received.clear();
    actions->doAction(c.action);
    Dispatch();
    EXPECT_EQ(MouseMessages(), c.messages) << c.action.toStdString();
  }
}

TEST(TrayMessages, ADesktopTrayActivationStandsForTheMouseMessagesOfTheClick) {
  struct Case {
    QSystemTrayIcon::ActivationReason reason;
    std::vector<UINT> messages;
  } cases[] = {
      {QSystemTrayIcon::Trigger, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
      {QSystemTrayIcon::DoubleClick, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {QSystemTrayIcon::Context, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
      {QSystemTrayIcon::MiddleClick, {0x207, 0x208}},
      {QSystemTrayIcon::Unknown, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TrayMessages(c.reason), c.messages) << int(c.reason);
}

}  // namespace
}  // namespace nuvrel::qt::testing
