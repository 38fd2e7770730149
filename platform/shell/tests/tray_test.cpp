/*
 * Drives the tray through its public calls and checks three outcomes: the stored icons, the events
 * a presenter receives, and the messages a click leaves for the icon's window. The tray is one
 * object for the whole process, so the fixture attaches a recording presenter and a fresh window
 * before each test and empties the tray afterwards. Clicks arrive only once the test pumps the
 * message queue; model changes and presenter events are visible as soon as the call returns.
 */
#include "shell/tray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/tests/trace_capture.h"
#include "user/messages.h"
#include "winbase/trace.h"

using namespace nuvrel;
using namespace nuvrel::shell;

namespace {

constexpr UINT WM_TRAYNOTIFY = WM_USER + 102;

// Flattens each callback to a verb plus the tip, for example "added first", so that one vector
// comparison checks the number, order and content of the events.
struct Recorder : TrayPresenter {
  std::vector<std::string> events;
  void IconAdded(const TrayIcon& icon) override { events.push_back("added " + icon.tip); }
  void IconModified(const TrayIcon& icon) override { events.push_back("modified " + icon.tip); }
  void IconRemoved(const TrayIcon& icon) override { events.push_back("removed " + icon.tip); }
};

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Other messages are answered with 0 and not recorded, so received_ holds nothing but tray
    // callbacks.
    window_ = user::CreateWindowHandle([this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (msg == WM_TRAYNOTIFY) received_.push_back({wParam, lParam});
      return 0;
    });
    Tray::Instance().SetPresenter(&recorder_);
  }
  void TearDown() override {
    // The presenter goes first, because the tray outlives the fixture and would otherwise keep a
    // pointer to a destroyed recorder_. Clear then drops leftover icons and any failure still
    // armed, so the next test starts empty.
    Tray::Instance().SetPresenter(nullptr);
    Tray::Instance().Clear();
    DestroyWindow(window_);
  }
  // The manager's registration record: all three fields, WM_TRAYNOTIFY, its tip.
  NOTIFYICONDATAA Record(const char* tip = "Einstellungen für Zentam") {
    NOTIFYICONDATAA data;
    std::memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    data.hWnd = HandleToDword(window_);
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYNOTIFY;
    data.hIcon = 0x4242;
    // Copies at most 63 characters; the memset above has already zeroed the last byte, so a longer
    // tip is cut but still terminated.
    std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
    return data;
  }
  // Empties the calling thread's queue without waiting; dispatching is what runs the window's
  // lambda and fills received_.
  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  HWND window_ = nullptr;
  Recorder recorder_;
  std::vector<std::pair<WPARAM, LPARAM>> received_;
};

TEST_F(TrayTest, AddModifyAndDeleteReachTheModelAndItsPresenter) {
  NOTIFYICONDATAA data = Record();
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  auto icon = Tray::Instance().Find(window_, 0);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->callbackMessage, WM_TRAYNOTIFY);
  EXPECT_EQ(icon->icon, DwordToHandle<HICON>(0x4242));
  EXPECT_EQ(icon->tip, "Einstellungen für Zentam");

  // Only the fields uFlags names change.
  NOTIFYICONDATAA tipOnly = Record("Zentam");
  tipOnly.uFlags = NIF_TIP;
  // These two values differ from the stored ones on purpose: with NIF_TIP alone set, the call must
  // ignore them.
  tipOnly.hIcon = 0x9999;
  tipOnly.uCallbackMessage = 0x1234;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &tipOnly));
  // Find hands out a copy, so the icon has to be fetched again to see the change.
  icon = Tray::Instance().Find(window_, 0);
  EXPECT_EQ(icon->tip, "Zentam");
  EXPECT_EQ(icon->icon, DwordToHandle<HICON>(0x4242));
  EXPECT_EQ(icon->callbackMessage, WM_TRAYNOTIFY);

  // The record still carries the first tip, yet the expected event is "removed Zentam": the
  // presenter is given the stored icon, not the caller's record.
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_FALSE(Tray::Instance().Find(window_, 0));
  EXPECT_EQ(recorder_.events,
            (std::vector<std::string>{"added Einstellungen für Zentam", "modified Zentam", "removed Zentam"}));
}

TEST_F(TrayTest, RefusedCallsChangeNothing) {
  NOTIFYICONDATAA data = Record();
  NOTIFYICONDATAA other = Record();
  other.uID = 5;
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &data));  // not there yet
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data));
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));  // there already
  EXPECT_FALSE(Shell_NotifyIconA(3, &data));        // no such message
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &other));  // another id of the same window
  // Of the seven calls only the first add of uID 0 succeeds, which leaves one icon and one event.
  EXPECT_EQ(Tray::Instance().Icons().size(), 1u);
  EXPECT_EQ(recorder_.events.size(), 1u);
}

TEST_F(TrayTest, TwoIconsOfOneWindowAreKeptApartByTheirIds) {
  NOTIFYICONDATAA first = Record("first");
  NOTIFYICONDATAA second = Record("second");
  second.uID = 1;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &first));
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &second));
  // Both icons share a window, so deleting by window alone would remove the wrong one or both.
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &first));
  auto icons = Tray::Instance().Icons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].tip, "second");
}

TEST_F(TrayTest, AClickPostsTheCallbackMessageWithIdAndMouseMessage) {
  NOTIFYICONDATAA data = Record();
  data.uID = 7;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  for (UINT mouse : {WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_RBUTTONDOWN}) EXPECT_TRUE(ClickTrayIcon(window_, 7, mouse));
  EXPECT_TRUE(received_.empty());  // posted, not sent
  Pump();
  EXPECT_EQ(received_,
            (std::vector<std::pair<WPARAM, LPARAM>>{{7, WM_LBUTTONDBLCLK}, {7, WM_LBUTTONDOWN}, {7, WM_RBUTTONDOWN}}));

  EXPECT_FALSE(ClickTrayIcon(window_, 8, WM_LBUTTONDBLCLK));  // no such icon
  NOTIFYICONDATAA silent = Record();
  silent.uID = 9;
  // The record still holds WM_TRAYNOTIFY in its message field, but without NIF_MESSAGE that field
  // does not count and the icon has no callback.
  silent.uFlags = NIF_ICON | NIF_TIP;  // no callback message
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &silent));
  EXPECT_FALSE(ClickTrayIcon(window_, 9, WM_LBUTTONDBLCLK));
  Pump();
  // Still the three clicks from before: neither refused click posted anything.
  EXPECT_EQ(received_.size(), 3u);
}

TEST_F(TrayTest, TheFailureHookRefusesTheNextAddOnly) {
  NOTIFYICONDATAA data = Record();
  shell::testing::FailNextTrayAdd();
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data));
  EXPECT_TRUE(Tray::Instance().Icons().empty());
  EXPECT_TRUE(recorder_.events.empty());
  // The refused add used up the armed failure, so the same record now goes in.
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
}

TEST_F(TrayTest, ChangesAreTracedWithTheirTip) {
  // The capture has to be in place before the first call, since lines are only built while the
  // shell channel is on.
  nuvrel::testing::TraceCapture capture("+shell");
  NOTIFYICONDATAA data = Record();
  Shell_NotifyIconA(NIM_ADD, &data);
  Shell_NotifyIconA(NIM_ADD, &data);
  Shell_NotifyIconA(NIM_DELETE, &data);
  const std::vector<std::string>& lines = capture.lines();
  // One line per call, the refused duplicate included; it is the one with result=0.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("tray-add hwnd=0x"), std::string::npos);
  EXPECT_NE(lines[0].find("id=0 tip=\"Einstellungen für Zentam\" result=1"), std::string::npos);
  EXPECT_NE(lines[1].find("result=0"), std::string::npos);
  EXPECT_NE(lines[2].find("tray-delete"), std::string::npos);
  EXPECT_NE(lines[2].find("tip=\"Einstellungen für Zentam\""), std::string::npos);
}

}  // namespace
