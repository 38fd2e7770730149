// One message loop: the program's GetMessageA waits in Qt's event loop, so
// Qt's events run while it waits, and a message posted from another thread
// ends the wait at once.
#include <QTest>
#include <QTimer>
#include <thread>

#include "qt/session_impl.h"
#include "qt/tests/qt_fixture.h"
#include "user/messages.h"

namespace nuvrel::qt::testing {
namespace {

class LoopTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    MSG stale;
    while (PeekMessageA(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  // The next message other than the null messages that input leaves behind.
  static MSG NextMessage() {
    MSG msg{};
    do {
      GetMessageA(&msg, nullptr, 0, 0);
    } while (msg.message == WM_NULL);
    return msg;
  }
};

TEST_F(LoopTest, AMessagePostedFromAnotherThreadEndsTheWaitWhileQtEventsRun) {
  const DWORD ui_thread = user::CurrentThreadId();
  std::thread poster;
  bool qt_event_ran = false;
  // The poster starts from inside the wait, so the post really reaches a
  // waiting loop; without the wake-up this loop (no timers) would wait forever.
  QTimer::singleShot(0, [&] {
    qt_event_ran = true;
    poster = std::thread([ui_thread] { PostThreadMessageA(ui_thread, WM_USER + 1, 7, 0); });
  });
  MSG msg = NextMessage();
  poster.join();
  EXPECT_TRUE(qt_event_ran);
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(LoopTest, AnOuterWaitEndsForAMessageThatANestedLoopLeftInTheQueue) {
  const DWORD ui_thread = user::CurrentThreadId();
  std::thread poster;
  MSG nested{};
  // Inside the outer wait, a nested loop (a modal one) waits for one message
  // only; the poster sends another first, which stays for the outer loop.
  QTimer::singleShot(0, [&] {
    poster = std::thread([ui_thread] {
      PostThreadMessageA(ui_thread, WM_USER + 6, 0, 0);
      PostThreadMessageA(ui_thread, WM_USER + 5, 0, 0);
    });
    GetMessageA(&nested, nullptr, WM_USER + 5, WM_USER + 5);
  });
  MSG outer = NextMessage();
  poster.join();
  EXPECT_EQ(nested.message, WM_USER + 5);
  EXPECT_EQ(outer.message, WM_USER + 6);
}

TEST_F(LoopTest, WindowTimersFireWhileTheLoopWaitsInQt) {
  HWND hwnd = user::CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  // A short real-time timer: the wait must end by its due time, not by a post.
  ASSERT_NE(SetTimer(hwnd, 5, 10, nullptr), 0u);
  MSG msg = NextMessage();
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 5u);
  KillTimer(hwnd, 5);
  DestroyWindow(hwnd);
}

TEST_F(LoopTest, UserInputEndsAWaitingModalLoopThroughANullMessage) {
  TextForm* form = MakeForm(R"(object frmLoop: TForm
  Caption = 'Loop'
  ClientWidth = 100
  ClientHeight = 60
end
)");
  ShowAndFlush(form);
  MSG stale;
  while (PeekMessageA(&stale, nullptr, 0, 0, PM_REMOVE)) {
  }
  QTimer::singleShot(0, [&] { QTest::mouseClick(WidgetOf(form), Qt::LeftButton, {}, QPoint(5, 5)); });
  MSG msg{};
  GetMessageA(&msg, nullptr, 0, 0);
  EXPECT_EQ(msg.message, WM_NULL);
}

}  // namespace
}  // namespace nuvrel::qt::testing
