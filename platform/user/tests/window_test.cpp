/*
 * Tests window handles, creation, destruction, placement, enumeration and styles through the
 * public functions. Most cases create windows whose messages go to a shared recorder, then check
 * return values, last errors and the recorded order. Cases that need special behaviour supply a
 * procedure of their own. The fixture destroys the top-level windows left over after each test,
 * and their owned windows and children go with them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "user/messages.h"
#include "user/tests/recorder.h"

namespace nuvrel::user {
namespace {

using ::testing::ElementsAre;
using testing::Recorder;

class WindowTest : public ::testing::Test {
 protected:
  // The windows' procedures write to the recorder, so they must be destroyed before it is.
  void TearDown() override { testing::ResetThreadQueue(); }
  Recorder rec;
};

TEST_F(WindowTest, HandlesAreDistinctFitThirtyTwoBitsAndAvoidTheSpecialValues) {
  std::set<HWND> seen;
  for (int i = 0; i < 50; ++i) {
    HWND h = rec.Create();
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, HWND_BROADCAST);
    // The upper half must be zero, or the trip through a DWORD on the next line would lose part of
    // the handle.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h) >> 32, 0u);
    EXPECT_EQ(DwordToHandle<HWND>(HandleToDword(h)), h);
    EXPECT_TRUE(seen.insert(h).second);
    EXPECT_TRUE(IsWindow(h));
  }
}

TEST_F(WindowTest, CreationRulesForChildrenAndOwners) {
  HWND top = rec.Create();
  HWND gone = rec.Create();
  // Leaves a handle that was valid once, to show that a stale value is refused like any other bad
  // one.
  DestroyWindow(gone);
  struct Case {
    const char* what;
    HWND parent;
    DWORD style;
    bool ok;
  } cases[] = {
      {"top-level without owner", nullptr, WS_OVERLAPPEDWINDOW, true},
      {"owned top-level", top, WS_POPUP, true},
      {"child of a window", top, WS_CHILD, true},
      {"child without parent", nullptr, WS_CHILD, false},
      {"owner destroyed", gone, WS_POPUP, false},
      {"parent destroyed", gone, WS_CHILD, false},
  };
  for (const auto& c : cases) {
    // Clears the error left by the previous case, so a failing case must set it itself.
    SetLastError(0);
    HWND h = rec.Create(c.parent, c.style);
    EXPECT_EQ(h != nullptr, c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << c.what;
    }
    // Parent and owner exclude each other: a child has no GW_OWNER, and an owned popup reports its
    // owner there while GetParent stays null.
    if (h && (c.style & WS_CHILD)) {
      EXPECT_EQ(GetParent(h), c.parent) << c.what;
      EXPECT_EQ(GetWindow(h, GW_OWNER), nullptr) << c.what;
    } else if (h) {
      EXPECT_EQ(GetParent(h), nullptr) << c.what;
      EXPECT_EQ(GetWindow(h, GW_OWNER), c.parent) << c.what;
    }
  }
}

TEST_F(WindowTest, DestroyTakesOwnedWindowsAndChildrenInWindowsOrder) {
  HWND main = rec.Create();
  HWND owned = rec.Create(main, WS_POPUP);
  HWND child = rec.Create(main, WS_CHILD);
  HWND grandchild = rec.Create(child, WS_CHILD);
  // The timer and the posted message are there for the cleanup checks at the end; neither is ever
  // dispatched.
  ASSERT_NE(SetTimer(main, 1, 100, nullptr), 0u);
  PostMessageA(child, WM_USER, 0, 0);
  rec.Clear();

  ASSERT_TRUE(DestroyWindow(main));
  std::vector<std::pair<HWND, UINT>> got;
  for (const auto& r : rec.Got()) got.emplace_back(r.hwnd, r.msg);
  // The owned window is finished completely before main hears anything. WM_DESTROY then travels
  // down from main to child to grandchild, and WM_NCDESTROY comes back up from the innermost, so a
  // parent's handle outlives its children's.
  EXPECT_THAT(got, ElementsAre(std::pair(owned, WM_DESTROY), std::pair(owned, WM_NCDESTROY),
                               std::pair(main, WM_DESTROY), std::pair(child, WM_DESTROY),
                               std::pair(grandchild, WM_DESTROY), std::pair(grandchild, WM_NCDESTROY),
                               std::pair(child, WM_NCDESTROY), std::pair(main, WM_NCDESTROY)));
  for (HWND h : {main, owned, child, grandchild}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(TimeUntilNextTimer().has_value()) << "the window's timer ends with it";
  EXPECT_FALSE(HasPendingMessages()) << "messages for destroyed windows are dropped";
  EXPECT_FALSE(DestroyWindow(main));
}

TEST_F(WindowTest, OnlyTheWindowsOwnThreadMayDestroyIt) {
  HWND h = rec.Create();
  // Starts as TRUE so that the FALSE checked below must come from the call. The last error belongs
  // to a thread, so it is read on the thread that failed.
  BOOL result = TRUE;
  DWORD error = 0;
  std::thread([&] {
    result = DestroyWindow(h);
    error = GetLastError();
  }).join();
  EXPECT_FALSE(result);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_WINDOW_OF_OTHER_THREAD));
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(WindowTest, DestroyWindowFromItsOwnDestroyHandlerIsHarmless) {
  int destroys = 0;
  HWND h = CreateWindowHandle([&](HWND w, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_DESTROY) {
      ++destroys;
      // The window is already marked as being destroyed, so the nested call answers TRUE at once
      // and sends no second WM_DESTROY.
      EXPECT_TRUE(DestroyWindow(w));
    }
    return 0;
  });
  EXPECT_TRUE(DestroyWindow(h));
  EXPECT_EQ(destroys, 1);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, DefaultHandlingClosesOnCloseAndSystemClose) {
  struct Case {
    UINT msg;
    WPARAM wParam;
  } cases[] = {{WM_CLOSE, 0}, {WM_SYSCOMMAND, SC_CLOSE}};
  // The recorder passes these messages to DefWindowProcA. SC_CLOSE takes one step more than
  // WM_CLOSE: it sends WM_CLOSE, which then destroys the window.
  for (const auto& c : cases) {
    HWND h = rec.Create(nullptr, WS_OVERLAPPEDWINDOW, true);
    SendMessageA(h, c.msg, c.wParam, 0);
    EXPECT_FALSE(IsWindow(h)) << "message 0x" << std::hex << c.msg;
  }
  HWND h = rec.Create(nullptr, WS_OVERLAPPEDWINDOW, true);
  EXPECT_EQ(SendMessageA(h, WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_EQ(SendMessageA(h, WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(WindowTest, SetWindowPosStoresTopMostStateAndPlacementAndReportsIt) {
  HWND h = rec.Create();
  struct Step {
    HWND insertAfter;
    int x, y, cx, cy;
    UINT flags;
    bool topmost;
    RECT rect;
  } steps[] = {
      {HWND_TOP, 10, 20, 300, 200, 0, false, {10, 20, 310, 220}},
      {HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE, true, {10, 20, 310, 220}},
      {HWND_TOP, 50, 60, 0, 0, SWP_NOSIZE, true, {50, 60, 350, 260}},
      {HWND_NOTOPMOST, 0, 0, 167, 195, SWP_NOMOVE, false, {50, 60, 217, 255}},
      {HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER, false, {50, 60, 217, 255}},
  };
  for (const auto& s : steps) {
    WINDOWPOS seen{};
    // Installed anew for each step because it writes to that step's own variable.
    SetWindowProcedure(h, [&](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
      if (m == WM_WINDOWPOSCHANGED) seen = *reinterpret_cast<const WINDOWPOS*>(l);
      return 0;
    });
    ASSERT_TRUE(SetWindowPos(h, s.insertAfter, s.x, s.y, s.cx, s.cy, s.flags));
    EXPECT_EQ(IsWindowTopmost(h) != FALSE, s.topmost);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(h, &r));
    EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom),
              std::tie(s.rect.left, s.rect.top, s.rect.right, s.rect.bottom));
    EXPECT_EQ(seen.hwnd, h);
    EXPECT_EQ(seen.hwndInsertAfter, s.insertAfter);
    EXPECT_EQ(seen.flags, s.flags);
    // The message carries the resulting position, not the arguments: the second step passes 0,0
    // with SWP_NOMOVE and must report 10,20.
    EXPECT_EQ(std::tie(seen.x, seen.y), std::tie(r.left, r.top));
    EXPECT_EQ(seen.cx, r.right - r.left);
  }
  EXPECT_FALSE(SetWindowPos(nullptr, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
}

TEST_F(WindowTest, EnumWindowsListsTopLevelWindowsOldestFirstUntilToldToStop) {
  HWND a = rec.Create();
  HWND child = rec.Create(a, WS_CHILD);
  HWND b = rec.Create(a, WS_POPUP);
  HWND c = rec.Create();
  struct Ctx {
    // 99 is more than the windows here, so the first run is not cut short; the second stops once
    // two have been seen.
    std::vector<HWND> seen;
    std::size_t stopAfter;
  } ctx{{}, 99};
  auto proc = [](HWND h, LPARAM l) -> BOOL {
    auto* ctx = reinterpret_cast<Ctx*>(l);
    ctx->seen.push_back(h);
    return ctx->seen.size() < ctx->stopAfter;
  };
  EXPECT_TRUE(EnumWindows(proc, reinterpret_cast<LPARAM>(&ctx)));
  // The child is left out, while b counts as top-level although a owns it.
  EXPECT_THAT(ctx.seen, ElementsAre(a, b, c));
  ctx = {{}, 2};
  EnumWindows(proc, reinterpret_cast<LPARAM>(&ctx));
  EXPECT_THAT(ctx.seen, ElementsAre(a, b));
  (void)child;
}

TEST_F(WindowTest, AnExceptionEscapingAProcedureStopsAtTheEntryPoint) {
  // This window throws on any message, so the ones sent when TearDown destroys it have to be
  // caught as well.
  HWND h = CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("boom"); });
  ::testing::internal::CaptureStderr();
  // Starts at 1 so that a 0 shows the call did return an answer.
  LRESULT r = 1;
  EXPECT_NO_THROW(r = SendMessageA(h, WM_USER, 0, 0));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, 0);
  EXPECT_THAT(err, ::testing::HasSubstr("boom"));
}

TEST_F(WindowTest, StyleChangesKeepAWindowChildOrTopLevel) {
  HWND top = rec.Create();
  HWND child = rec.Create(top, WS_CHILD);
  EXPECT_TRUE(SetWindowStyle(top, WS_CHILD | WS_CAPTION));
  // WS_CHILD is dropped from the style given to a top-level window, and below it is put back for a
  // child that was given a style without it.
  EXPECT_EQ(GetWindowStyle(top), WS_CAPTION);
  EXPECT_TRUE(SetWindowStyle(child, WS_CAPTION));
  EXPECT_EQ(GetWindowStyle(child), WS_CHILD | WS_CAPTION);
  EXPECT_FALSE(SetWindowStyle(nullptr, 0));
}

}  // namespace
}  // namespace nuvrel::user
