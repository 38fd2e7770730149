/*
 * Checks how a session ends, seen from two sides: a separate peer process, whose printed lines
 * tell which messages it got, and a window of this process that stores its own. The requests come
 * from a signal sent with kill or from ExitWindowsEx. A peer's "ready" line is read before it is
 * asked to end, so a request does not arrive while it is still starting. This process handles its
 * own request when its message queue is next examined, through RunLoop or a peek.
 */
#include "user/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testsupport/machine.h"
#include "user/messages.h"
#include "user/tests/peer.h"
#include "user/tests/recorder.h"
#include "winbase/trace.h"

namespace nuvrel::user {
namespace {

using ::testing::ElementsAre;

TEST(SessionTest, TerminationSignalsEndTheSessionOfAProgram) {
  struct Case {
    int signal;
    const char* mode;  // the peer refusing does not keep a signal from ending the session
  } cases[] = {{SIGTERM, ""}, {SIGINT, ""}, {SIGHUP, ""}, {SIGTERM, "refuse"}};
  testsupport::Machine machine{"user"};
  for (const auto& c : cases) {
    testing::Peer peer(*c.mode ? std::vector<std::string>{c.mode} : std::vector<std::string>{});
    ASSERT_EQ(peer.ReadLine(), "ready");
    kill(peer.pid(), c.signal);
    EXPECT_EQ(peer.ReadLine(), "WM_QUERYENDSESSION lParam=0x0") << c.signal << c.mode;
    EXPECT_EQ(peer.ReadLine(), "WM_ENDSESSION wParam=1 lParam=0x0") << c.signal << c.mode;
    EXPECT_EQ(peer.ReadLine(), "exit");
    EXPECT_EQ(peer.Wait(), 0);
  }
}

// The window's procedure and the trace sink both capture the fixture, so TearDown has to detach
// the sink and destroy the window before the members go away.
class ExitWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NUVREL_DEBUG", "+session", 1);
    trace::Reconfigure();
    // Keeps the text after the first ": ", so tests compare messages without the prefix.
    trace::SetSinkForTesting([this](const std::string& line) { traced.push_back(line.substr(line.find(": ") + 2)); });
    window = CreateWindowHandle([this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      got.push_back({msg, wParam, lParam});
      // Quits for either wParam, which lets RunLoop return. A test that does not run the loop
      // leaves WM_QUIT pending until TearDown drains the queue.
      if (msg == WM_ENDSESSION) PostQuitMessage(0);
      return msg == WM_QUERYENDSESSION ? answer : 0;
    });
  }
  void TearDown() override {
    UninstallEndOfSession();
    trace::SetSinkForTesting(nullptr);
    // The variable is removed before Reconfigure so that tracing is set up again without it.
    unsetenv("NUVREL_DEBUG");
    trace::Reconfigure();
    testing::ResetThreadQueue();
  }
  void RunLoop() {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  }

  struct Got {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Got& o) const { return msg == o.msg && wParam == o.wParam && lParam == o.lParam; }
  };
  testsupport::Machine machine{"user"};
  HWND window = nullptr;
  // The reply to WM_QUERYENDSESSION; a test sets FALSE to refuse.
  LRESULT answer = TRUE;
  std::vector<Got> got;
  std::vector<std::string> traced;
};

TEST_F(ExitWindowsTest, EndsTheSessionOfEveryProgramAndIsTraced) {
  InstallEndOfSession(AfterEndOfSession::keepRunning);
  testing::Peer peer;
  ASSERT_EQ(peer.ReadLine(), "ready");
  EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0));
  EXPECT_EQ(peer.ReadLine(), "WM_QUERYENDSESSION lParam=0x0");
  EXPECT_EQ(peer.ReadLine(), "WM_ENDSESSION wParam=1 lParam=0x0");
  EXPECT_EQ(peer.ReadLine(), "exit");
  EXPECT_EQ(peer.Wait(), 0);
  RunLoop();
  EXPECT_THAT(got, ElementsAre(Got{WM_QUERYENDSESSION, 0, 0}, Got{WM_ENDSESSION, TRUE, 0}));
  // 0x6 is EWX_REBOOT (0x2) combined with EWX_FORCE (0x4); the two programs are this one and the
  // peer.
  EXPECT_THAT(traced, ::testing::Contains("ExitWindowsEx flags=0x6 programs=2"));
  EXPECT_THAT(traced, ::testing::Contains("end-of-session request flags=0x6"));
}

TEST_F(ExitWindowsTest, ARefusingWindowKeepsAnUnforcedSessionGoing) {
  InstallEndOfSession(AfterEndOfSession::keepRunning);
  testing::Peer peer({"refuse"});
  ASSERT_EQ(peer.ReadLine(), "ready");
  EXPECT_TRUE(ExitWindowsEx(EWX_LOGOFF, 0));
  // 0x80000000 is ENDSESSION_LOGOFF. The refusal then shows up as wParam=0 in the WM_ENDSESSION
  // that follows.
  EXPECT_EQ(peer.ReadLine(), "WM_QUERYENDSESSION lParam=0x80000000");
  EXPECT_EQ(peer.ReadLine(), "WM_ENDSESSION wParam=0 lParam=0x80000000");
  RunLoop();  // this program agreed, so its session ends
  EXPECT_THAT(got,
              ElementsAre(Got{WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF}, Got{WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF}));
  kill(peer.pid(), SIGTERM);  // the peer lives on until it is told harder
  EXPECT_EQ(peer.ReadLine(), "WM_QUERYENDSESSION lParam=0x0");
  EXPECT_EQ(peer.ReadLine(), "WM_ENDSESSION wParam=1 lParam=0x0");
  EXPECT_EQ(peer.Wait(), 0);
}

TEST_F(ExitWindowsTest, AProgramThatDoesNotListenStillEndsItsOwnSession) {
  answer = FALSE;
  // InstallEndOfSession is not called here, so the trace counts 0 programs, yet the calling
  // program still gets its own request.
  EXPECT_TRUE(ExitWindowsEx(EWX_SHUTDOWN, 0));
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // handles the queued end of session
  EXPECT_THAT(got, ElementsAre(Got{WM_QUERYENDSESSION, 0, 0}, Got{WM_ENDSESSION, FALSE, 0}));
  EXPECT_THAT(traced, ::testing::Contains("ExitWindowsEx flags=0x1 programs=0"));
  EXPECT_TRUE(IsWindow(window));
}

}  // namespace
}  // namespace nuvrel::user
