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

// Polls for a WM_TIMER of that window and id, up to kHangMs; takes it when remove.
bool NextTimer(HWND hwnd, UINT_PTR id, bool remove = true) {
  const std::uint64_t start = GetTickCount64();
  MSG msg;
  while (GetTickCount64() - start < kHangMs) {
    if (PeekMessage(&msg, hwnd, WM_TIMER, WM_TIMER, remove ? PM_REMOVE : PM_NOREMOVE) && msg.wParam == id) return true;
    Sleep(1);
  }
  return false;
}

// A window on its own thread whose timer ticks `ticks` times: proof that the timer thread
// has run that many rounds for timers of the same period set before it.
class TickWitness {
 public:
  explicit TickWitness(int ticks)
      : owner_({.procedure = [this, ticks](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
          if (m == WM_TIMER && ++count_ == ticks) done_.Set();
          return 0;
        }}) {}
  bool Start(UINT elapseMs) { return SetTimer(owner_.Window(), 1, elapseMs) == 1; }
  bool Wait() { return done_.Wait(kHangMs) == WAIT_OBJECT_0; }

 private:
  std::atomic<int> count_{0};
  Event done_;
  WindowThread owner_;
};

}  // namespace

// A timer keeps firing until it is killed; KillTimer takes back a WM_TIMER already waiting,
// and none arrives afterwards (while a timer of the same period set later goes on ticking).
TEST_F(MsgTimerTest, FiresRepeatedlyUntilKilled) {
  HWND h = CreateWindow(L"Ticking", L"", nullptr, Quiet);
  ASSERT_EQ(SetTimer(h, 7, 10), 7u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(NextTimer(h, 7)) << "tick " << i;
  ASSERT_TRUE(NextTimer(h, 7, false));  // one waits
  EXPECT_TRUE(KillTimer(h, 7));
  EXPECT_TRUE(DrainTimers().empty());
  TickWitness witness(3);
  ASSERT_TRUE(witness.Start(10));
  ASSERT_TRUE(witness.Wait());
  EXPECT_TRUE(DrainTimers().empty());
  EXPECT_FALSE(KillTimer(h, 7));
}

// Timer id 0 is kept under the id SetTimer returns: its WM_TIMER carries that id, KillTimer
// takes it (or 0), and setting id 0 again restarts that timer instead of adding one.
TEST_F(MsgTimerTest, IdZeroIsKeptUnderTheIdSetTimerReturns) {
  HWND h = CreateWindow(L"Anonymous", L"", nullptr, Quiet);
  const UINT_PTR id = SetTimer(h, 0, 10);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SetTimer(h, 0, 10), id);
  EXPECT_TRUE(NextTimer(h, id));
  EXPECT_TRUE(KillTimer(h, id));
  EXPECT_FALSE(KillTimer(h, 0));
  ASSERT_EQ(SetTimer(h, 0, 10), id);
  EXPECT_TRUE(KillTimer(h, 0));
  EXPECT_FALSE(KillTimer(h, id));
}

// However long the owner does not look, at most one WM_TIMER per window and id waits.
TEST_F(MsgTimerTest, AtMostOnePendingPerWindowAndId) {
  HWND a = CreateWindow(L"A", L"", nullptr, Quiet);
  HWND b = CreateWindow(L"B", L"", nullptr, Quiet);
  SetTimer(a, 1, 10);
  SetTimer(a, 2, 10);
  SetTimer(b, 1, 10);
  TickWitness witness(5);  // ours fall due again in each of its rounds
  ASSERT_TRUE(witness.Start(10));
  ASSERT_TRUE(witness.Wait());
  const std::map<std::pair<HWND, UINT_PTR>, int> expected{{{a, 1}, 1}, {{a, 2}, 1}, {{b, 1}, 1}};
  EXPECT_EQ(DrainTimers(), expected);
}

// Timers die with their window; the timers of other windows go on.
TEST_F(MsgTimerTest, TimersEndWithTheirWindow) {
  HWND doomed = CreateWindow(L"Doomed", L"", nullptr, Quiet);
  HWND other = CreateWindow(L"Other", L"", nullptr, Quiet);
  SetTimer(doomed, 1, 10);
  SetTimer(other, 1, 10);
  ASSERT_TRUE(NextTimer(doomed, 1, false));
  DestroyWindow(doomed);
  DrainTimers();
  ASSERT_TRUE(NextTimer(other, 1, false));  // a round later, when doomed's would be due too
  const auto counts = DrainTimers();
  EXPECT_EQ(counts.count({doomed, 1}), 0u);
  EXPECT_EQ(counts.count({other, 1}), 1u);
}

// A due WM_TIMER comes only after the messages posted before it was taken.
TEST_F(MsgTimerTest, TimerComesAfterPostedMessages) {
  HWND h = CreateWindow(L"Late", L"", nullptr, Quiet);
  SetTimer(h, 3, 10);
  ASSERT_TRUE(NextTimer(h, 3, false));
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
