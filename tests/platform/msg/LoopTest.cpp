#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "WindowThread.h"
#include "plat/Thread.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "support/ManualClock.h"

using namespace msgtest;

namespace {

class MsgLoopTest : public ::testing::Test {
 protected:
  void TearDown() override { DetachThreadQueue(); }
};

}  // namespace

// WM_QUIT ends GetMessage with the exit code, after every posted message, even those
// posted after the quit.
TEST_F(MsgLoopTest, QuitComesAfterThePostedMessages) {
  HWND h = CreateWindow(L"Loop", L"", nullptr, Quiet);
  PostMessage(h, WM_USER + 1, 0, 0);
  PostQuitMessage(3);
  PostMessage(h, WM_USER + 2, 0, 0);
  MSG msg;
  std::vector<UINT> seen;
  BOOL r;
  while ((r = GetMessage(&msg, nullptr, 0, 0)) > 0) seen.push_back(msg.message);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(msg.hwnd, nullptr);
}

// A quit posted from another thread ends a GetMessage that is already blocked.
TEST_F(MsgLoopTest, QuitEndsABlockedGetMessage) {
  std::atomic<BOOL> result{-2};
  Event started;
  WindowThread worker({.body = [&] {
    MSG msg;
    started.Set();
    result = GetMessage(&msg, nullptr, 0, 0);
  }});
  ASSERT_EQ(started.Wait(kHangMs), WAIT_OBJECT_0);
  ASSERT_TRUE(PostThreadMessage(worker.Serial(), WM_QUIT, 0, 0));
  ASSERT_TRUE(worker.Join());
  EXPECT_EQ(result.load(), 0);
}

// PeekMessage picks the first message that matches the window and the number range; a
// null window or a 0..0 range match anything; WM_QUIT ignores the filter.
TEST_F(MsgLoopTest, PeekMessageFilters) {
  HWND w1 = CreateWindow(L"One", L"", nullptr, Quiet);
  HWND w2 = CreateWindow(L"Two", L"", nullptr, Quiet);
  PostMessage(w1, WM_USER + 1, 0, 0);
  PostMessage(w2, WM_USER + 2, 0, 0);
  PostMessage(w1, WM_APP, 0, 0);
  PostThreadMessage(GetCurrentThreadSerial(), WM_USER + 3, 0, 0);

  struct Case {
    HWND hwnd;
    UINT min, max;
    HWND expectedWindow;
    UINT expected;  // 0: nothing matches
  };
  const Case cases[] = {
      {nullptr, 0, 0, w1, WM_USER + 1},
      {w2, 0, 0, w2, WM_USER + 2},
      {nullptr, WM_APP, WM_APP, w1, WM_APP},
      {nullptr, WM_USER + 2, 0xFFFF, w2, WM_USER + 2},
      {nullptr, WM_USER + 3, WM_USER + 3, nullptr, WM_USER + 3},
      {w1, WM_USER + 2, WM_USER + 3, nullptr, 0},
      {nullptr, WM_TIMER, WM_TIMER, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "min " << c.min << " max " << c.max);
    MSG msg{};
    EXPECT_EQ(PeekMessage(&msg, c.hwnd, c.min, c.max, PM_NOREMOVE), c.expected != 0);
    EXPECT_EQ(msg.message, c.expected);
    EXPECT_EQ(msg.hwnd, c.expectedWindow);
  }

  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
  PostQuitMessage(9);
  ASSERT_TRUE(PeekMessage(&msg, w2, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 9u);
}

// GetMessage refuses a null record and a window filter that is not the thread's own window.
TEST_F(MsgLoopTest, GetMessageRejectsBadArguments) {
  WindowThread other({});
  MSG msg;
  EXPECT_EQ(GetMessage(nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(GetMessage(&msg, other.Window(), 0, 0), -1);
  EXPECT_EQ(GetMessage(&msg, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
}

// A message is dispatched only to a live window of the calling thread.
TEST_F(MsgLoopTest, DispatchOnlyReachesOwnLiveWindows) {
  std::atomic<int> calls{0};
  auto counting = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_USER ? ++calls : 0; };
  HWND mine = CreateWindow(L"Mine", L"", nullptr, counting);
  WindowThread other({.procedure = counting});
  const MSG toMine{mine, WM_USER, 0, 0, 0, {}};
  const MSG toOther{other.Window(), WM_USER, 0, 0, 0, {}};
  const MSG toThread{nullptr, WM_USER, 0, 0, 0, {}};
  EXPECT_EQ(DispatchMessage(&toMine), 1);
  EXPECT_EQ(DispatchMessage(&toOther), 0);
  EXPECT_EQ(DispatchMessage(&toThread), 0);
  DestroyWindow(mine);
  EXPECT_EQ(DispatchMessage(&toMine), 0);
  EXPECT_EQ(calls.load(), 1);
}

// A thread given the kernel id of a thread that ended (the kernel steered to it through
// ns_last_pid) is still another thread: a post meant for the ended one does not reach it.
TEST_F(MsgLoopTest, APostForAnEndedThreadMissesTheThreadGivenItsKernelId) {
  std::atomic<DWORD> kernelId{0};
  std::atomic<DWORD> serial{0};
  Helper([&] {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    kernelId = GetCurrentThreadId();
    serial = GetCurrentThreadSerial();
  }).Join();
  std::atomic<bool> reused{false};
  std::atomic<bool> posted{false};
  std::atomic<bool> received{false};
  for (int attempt = 0; attempt < 50 && !reused; ++attempt) {
    std::FILE* last = std::fopen("/proc/sys/kernel/ns_last_pid", "w");
    if (!last) GTEST_SKIP() << "the kernel's next thread id cannot be chosen here";
    const bool steered = std::fprintf(last, "%u", kernelId.load() - 1) > 0;
    if (std::fclose(last) != 0 || !steered) GTEST_SKIP() << "the kernel's next thread id cannot be chosen here";
    Helper([&] {
      if (GetCurrentThreadId() != kernelId) return;  // another process took the id first
      reused = true;
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
      posted = PostThreadMessage(serial, WM_APP, 0, 0);
      received = PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    }).Join();
  }
  if (!reused) GTEST_SKIP() << "other processes kept taking the kernel id";
  EXPECT_FALSE(posted.load());
  EXPECT_FALSE(received.load());
}

// A thread gets a queue from its first PeekMessage; thread messages then reach it, with no
// window; a thread without queue, or one that ended, refuses them.
TEST_F(MsgLoopTest, ThreadMessagesReachAWorkerQueue) {
  Event ready;
  std::atomic<DWORD> workerId{0};
  MSG got{};
  Helper worker([&] {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    workerId = GetCurrentThreadSerial();
    ready.Set();
    GetMessage(&got, nullptr, 0, 0);
  });
  ASSERT_EQ(ready.Wait(kHangMs), WAIT_OBJECT_0);
  EXPECT_TRUE(PostThreadMessage(workerId, WM_APP + 5, 7, -8));
  ASSERT_TRUE(worker.Join());
  EXPECT_EQ(got.hwnd, nullptr);
  EXPECT_EQ(got.message, WM_APP + 5);
  EXPECT_EQ(got.wParam, 7u);
  EXPECT_EQ(got.lParam, -8);
  EXPECT_FALSE(PostThreadMessage(workerId, WM_APP, 0, 0));
  EXPECT_FALSE(PostThreadMessage(0, WM_APP, 0, 0));
}

// A modal loop ends when its condition becomes true, whether a posted or a sent message
// made it so.
TEST_F(MsgLoopTest, ModalLoopEndsWhenTheConditionHolds) {
  for (bool send : {false, true}) {
    SCOPED_TRACE(send ? "sent" : "posted");
    bool finished = false;
    HWND dialog = CreateWindow(L"Dialog", L"", nullptr, [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      if (m == WM_COMMAND) finished = true;
      return 0;
    });
    Helper closer([&] {
      if (send) {
        SendMessage(dialog, WM_COMMAND, 0, 0);
      } else {
        PostMessage(dialog, WM_COMMAND, 0, 0);
      }
    });
    EXPECT_EQ(RunLoopUntil([&] { return finished; }), LoopEnd::Done);
    ASSERT_TRUE(closer.Join());
    DestroyWindow(dialog);
  }
}

// A modal loop ends on its time-out without any message arriving, measured on the clock
// it is given, and checks done() on that clock while no message comes, time-out or not.
TEST_F(MsgLoopTest, ModalLoopEndsOnItsTimeOut) {
  support::ManualClock clock;
  clock.AdvanceOnWaits();  // the loop waits on this thread
  const DWORD start = clock.TickCount();
  EXPECT_EQ(RunLoopUntil([] { return false; }, 15000, clock), LoopEnd::TimedOut);
  EXPECT_GE(clock.TickCount() - start, 15000u);

  const DWORD begun = clock.TickCount();
  auto afterOneSecond = [&] { return clock.TickCount() - begun >= 1000; };
  EXPECT_EQ(RunLoopUntil(afterOneSecond, 15000, clock), LoopEnd::Done);
  EXPECT_LT(clock.TickCount() - begun, 1200u);  // seen by a periodic check, not the time-out

  EXPECT_EQ(RunLoopUntil([] { return false; }, 20), LoopEnd::TimedOut);
  EXPECT_EQ(RunLoopUntil([] { return true; }, 0), LoopEnd::Done);
}

// WM_QUIT ends a modal loop early and is posted again for the enclosing loop.
TEST_F(MsgLoopTest, ModalLoopPassesQuitOn) {
  HWND h = CreateWindow(L"Dialog", L"", nullptr, Quiet);
  PostMessage(h, WM_USER, 0, 0);
  PostQuitMessage(6);
  EXPECT_EQ(RunLoopUntil([] { return false; }), LoopEnd::Quit);
  MSG msg;
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 6u);
}

// MsgWaitForMultiple ends for one of its events, and, with a window of the thread, for a
// post or a send from another thread (nothing served or taken), or on its time-out on the
// clock; with another thread's window, or none, only the events end it.
TEST_F(MsgLoopTest, MsgWaitEndsForAnEventOrAMessage) {
  HWND own = CreateWindow(L"Waiter", L"", nullptr, Quiet);
  Event event;
  Event* const events[] = {&event};

  event.Set();
  EXPECT_EQ(MsgWaitForMultiple(events, kHangMs, own), WAIT_OBJECT_0);
  EXPECT_FALSE(event.IsSet()) << "the auto-reset event was consumed";

  for (bool send : {false, true}) {
    SCOPED_TRACE(send ? "sent" : "posted");
    Helper other([&] {
      if (send) {
        SendMessage(own, WM_USER, 0, 0);
      } else {
        PostMessage(own, WM_USER, 0, 0);
      }
    });
    EXPECT_EQ(MsgWaitForMultiple(events, kHangMs, own), WAIT_OBJECT_0 + 1);
    MSG msg;
    while (PeekMessage(&msg, own, 0, 0, PM_REMOVE)) DispatchMessage(&msg);  // serves the send too
    ASSERT_TRUE(other.Join());
  }

  support::ManualClock clock;
  clock.AdvanceOnWaits();  // the wait is on this thread
  PostMessage(own, WM_USER, 0, 0);
  EXPECT_EQ(MsgWaitForMultiple(events, 50, nullptr, clock), WAIT_TIMEOUT) << "no window: the events only";
  EXPECT_EQ(MsgWaitForMultiple({}, 50, nullptr, clock), WAIT_FAILED);
  DestroyWindow(own);
}
