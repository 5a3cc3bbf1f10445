#include <gtest/gtest.h>

#include <map>

#include "WindowThread.h"
#include "plat/Tick.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"

using namespace msgtest;

namespace {

class MsgTimerTest : public ::testing::Test {
 protected:
  void TearDown() override { DetachThreadQueue(); }
};

// Takes every WM_TIMER waiting now and counts them by window and id.
std::map<std::pair<HWND, UINT_PTR>, int> DrainTimers() {
  std::map<std::pair<HWND, UINT_PTR>, int> counts;
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) ++counts[{msg.hwnd, msg.wParam}];
  return counts;
}

// Polls for a WM_TIMER of that window and id, up to kHangMs.
bool NextTimer(HWND hwnd, UINT_PTR id) {
  const std::uint64_t start = GetTickCount64();
  MSG msg;
  while (GetTickCount64() - start < kHangMs) {
    if (PeekMessage(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE) && msg.wParam == id) return true;
    Sleep(1);
  }
  return false;
}

}  // namespace

// A timer keeps firing until it is killed; after KillTimer nothing more arrives, not even
// a WM_TIMER that was already waiting.
TEST_F(MsgTimerTest, FiresRepeatedlyUntilKilled) {
  HWND h = CreateWindow(L"Ticking", L"", nullptr, Quiet);
  ASSERT_EQ(SetTimer(h, 7, 10), 7u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(NextTimer(h, 7)) << "tick " << i;
  Sleep(40);
  EXPECT_TRUE(KillTimer(h, 7));
  Sleep(40);
  EXPECT_TRUE(DrainTimers().empty());
  EXPECT_FALSE(KillTimer(h, 7));
}

// However long the owner does not look, at most one WM_TIMER per window and id waits.
TEST_F(MsgTimerTest, AtMostOnePendingPerWindowAndId) {
  HWND a = CreateWindow(L"A", L"", nullptr, Quiet);
  HWND b = CreateWindow(L"B", L"", nullptr, Quiet);
  SetTimer(a, 1, 10);
  SetTimer(a, 2, 10);
  SetTimer(b, 1, 10);
  Sleep(150);
  const std::map<std::pair<HWND, UINT_PTR>, int> expected{{{a, 1}, 1}, {{a, 2}, 1}, {{b, 1}, 1}};
  EXPECT_EQ(DrainTimers(), expected);
}

// Timers die with their window; the timers of other windows go on.
TEST_F(MsgTimerTest, TimersEndWithTheirWindow) {
  HWND doomed = CreateWindow(L"Doomed", L"", nullptr, Quiet);
  HWND other = CreateWindow(L"Other", L"", nullptr, Quiet);
  SetTimer(doomed, 1, 10);
  SetTimer(other, 1, 10);
  Sleep(30);
  DestroyWindow(doomed);
  DrainTimers();
  Sleep(40);
  const auto counts = DrainTimers();
  EXPECT_EQ(counts.count({doomed, 1}), 0u);
  EXPECT_EQ(counts.count({other, 1}), 1u);
}

// A due WM_TIMER comes only after the messages posted before it was taken.
TEST_F(MsgTimerTest, TimerComesAfterPostedMessages) {
  HWND h = CreateWindow(L"Late", L"", nullptr, Quiet);
  SetTimer(h, 3, 10);
  Sleep(40);
  PostMessage(h, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 3u);
}

// A timer set from another thread is delivered on the owner thread's loop.
TEST_F(MsgTimerTest, TimerSetFromAnotherThreadReachesTheOwner) {
  Event ticked;
  WindowThread owner({.procedure = [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == WM_TIMER && w == 4) ticked.Set();
    return 0;
  }});
  ASSERT_EQ(SetTimer(owner.Window(), 4, 10), 4u);
  EXPECT_EQ(ticked.Wait(kHangMs), WAIT_OBJECT_0);
}
