#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "WindowThread.h"
#include "plat/Tick.h"
#include "plat/msg/MessageLog.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

using namespace msgtest;

namespace {

class MsgSendTest : public ::testing::Test {
 protected:
  void TearDown() override { DetachThreadQueue(); }
};

constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kAnswer = WM_USER + 2;

}  // namespace

// A send from another thread runs on the owner thread and returns the handler's result.
TEST_F(MsgSendTest, CrossThreadSendReturnsTheHandlersResult) {
  std::atomic<DWORD> ranOn{0};
  WindowThread owner({.procedure = [&](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != kAsk) return 0;
    ranOn = GetCurrentThreadSerial();
    return static_cast<LRESULT>(w) * 2 + l;
  }});
  EXPECT_EQ(SendMessage(owner.Window(), kAsk, 20, 2), 42);
  EXPECT_EQ(ranOn.load(), owner.Serial());
}

// A thread that owns a window and waits on a plain event still serves sends to it.
TEST_F(MsgSendTest, EventWaitOnTheOwnerServesSends) {
  std::atomic<DWORD> ranOn{0};
  HWND h = CreateWindow(L"Waiter", L"", nullptr, [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == kAsk) ranOn = GetCurrentThreadSerial();
    return m == kAsk ? 7 : 0;
  });
  Event done;
  std::atomic<LRESULT> result{0};
  Helper sender([&] {
    result = SendMessage(h, kAsk, 0, 0);
    done.Set();
  });
  EXPECT_EQ(done.Wait(kHangMs), WAIT_OBJECT_0);
  EXPECT_EQ(result.load(), 7);
  EXPECT_EQ(ranOn.load(), GetCurrentThreadSerial());
}

// A sends to B; B's handler sends back to A while A is blocked in its send: A serves it.
TEST_F(MsgSendTest, SendBackToABlockedSenderIsServed) {
  HWND mine = CreateWindow(L"A", L"", nullptr, [](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    return m == kAnswer ? static_cast<LRESULT>(w) * 10 : 0;
  });
  WindowThread other({.procedure = [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    return m == kAsk ? SendMessage(mine, kAnswer, w, 0) + 1 : 0;
  }});
  EXPECT_EQ(SendMessage(other.Window(), kAsk, 4, 0), 41);
}

// Two threads that send to each other at the same moment both get their answers.
TEST_F(MsgSendTest, SimultaneousMutualSendsDoNotDeadlock) {
  std::latch bothReady(2);
  std::atomic<HWND> windows[2] = {nullptr, nullptr};
  std::atomic<LRESULT> results[2] = {0, 0};
  Event done[2];
  auto procFor = [&](int self) {
    return [&, self](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      if (m == kAnswer) return 100 + self;
      if (m == kAsk) {
        bothReady.arrive_and_wait();
        results[self] = SendMessage(windows[1 - self].load(), kAnswer, 0, 0);
        done[self].Set();
      }
      return 0;
    };
  };
  WindowThread a({.procedure = procFor(0)});
  WindowThread b({.procedure = procFor(1)});
  windows[0] = a.Window();
  windows[1] = b.Window();
  PostMessage(a.Window(), kAsk, 0, 0);
  PostMessage(b.Window(), kAsk, 0, 0);
  ASSERT_EQ(WaitForMultiple({&done[0], &done[1]}, true, kHangMs), WAIT_OBJECT_0);
  EXPECT_EQ(results[0].load(), 101);
  EXPECT_EQ(results[1].load(), 100);
}

// Sent messages are handled before messages that were posted earlier.
TEST_F(MsgSendTest, SentMessagesComeBeforePostedOnes) {
  std::mutex lock;
  std::vector<UINT> order;
  WakeCounter wakes;
  Event gate, postHandled;
  WindowThread owner({.procedure = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                        if (m >= WM_USER) {
                          std::lock_guard g(lock);
                          order.push_back(m);
                        }
                        if (m == WM_USER + 10) postHandled.Set();
                        return 0;
                      },
                      .body = [&] { WaitUnserved(gate); RunLoop(); },
                      .waker = wakes.Waker()});
  PostMessage(owner.Window(), WM_USER + 10, 0, 0);
  Helper sender([&] { SendMessage(owner.Window(), WM_USER + 20, 0, 0); });
  ASSERT_TRUE(wakes.WaitFor(2));
  gate.Set();
  ASSERT_EQ(postHandled.Wait(kHangMs), WAIT_OBJECT_0);
  std::lock_guard g(lock);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 20, WM_USER + 10}));
}

// A send that times out before the owner took it returns 0, leaves *result alone and is
// taken back: it never runs, so an lParam into the sender's (here freed) memory is safe.
TEST_F(MsgSendTest, TimedOutSendIsWithdrawnAndNeverRuns) {
  std::atomic<int> handled{0};
  std::atomic<int> sum{0};
  Event gate;
  WindowThread owner({.procedure = [&](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
                        if (m == kAsk) {
                          ++handled;
                          sum += *reinterpret_cast<const int*>(l);
                        }
                        return 5;
                      },
                      .body = [&] { WaitUnserved(gate); RunLoop(); }});
  auto payload = std::make_unique<int>(7);
  DWORD_PTR result = 99;
  EXPECT_EQ(SendMessageTimeout(owner.Window(), kAsk, 0, reinterpret_cast<LPARAM>(payload.get()), SMTO_NORMAL, 30,
                               &result),
            0);
  EXPECT_EQ(result, 99u);
  payload.reset();
  gate.Set();
  EXPECT_EQ(SendMessageTimeout(owner.Window(), WM_NULL, 0, 0, SMTO_NORMAL, kHangMs, &result), TRUE);
  EXPECT_EQ(result, 5u);
  EXPECT_EQ(handled.load(), 0);
  EXPECT_EQ(sum.load(), 0);
}

// A send the owner has started when the time runs out is waited for to its end and
// answers as handled, so the handler never outlives the sender's wait.
TEST_F(MsgSendTest, TimeOutDuringTheHandlerWaitsForItsEnd) {
  constexpr UINT kTimeoutMs = 20;
  std::atomic<bool> handlerEnded{false};
  WindowThread owner({.procedure = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m != kAsk) return 0;
    Event never;
    WaitUnserved(never, kTimeoutMs * 3);  // began after the send: its time-out passes meanwhile
    handlerEnded = true;
    return 8;
  }});
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeout(owner.Window(), kAsk, 0, 0, SMTO_NORMAL, kTimeoutMs, &result), TRUE);
  EXPECT_TRUE(handlerEnded.load());
  EXPECT_EQ(result, 8u);
}

// A send blocked past the stall limit logs one line naming both threads, the window and the
// message, once however long it goes on.
TEST_F(MsgSendTest, BlockedSendLogsBothThreadsOnce) {
  std::mutex lock;
  std::vector<std::string> lines;
  Event logged;
  SetMessageLogSink([&](const std::string& line) {
    std::lock_guard g(lock);
    lines.push_back(line);
    logged.Set();
  });
  SetSendStallLimit(20);
  Event gate;
  WindowThread owner({.body = [&] { WaitUnserved(gate); RunLoop(); }});
  std::atomic<DWORD> senderId{0};
  Helper sender([&] {
    senderId = GetCurrentThreadId();
    SendMessage(owner.Window(), kAsk, 0, 0);
  });
  EXPECT_EQ(logged.Wait(kHangMs), WAIT_OBJECT_0);
  gate.Set();
  EXPECT_TRUE(sender.Join());
  SetSendStallLimit(0);
  SetMessageLogSink({});
  std::lock_guard g(lock);
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  EXPECT_NE(line.find("thread " + std::to_string(senderId.load()) + " "), std::string::npos) << line;
  EXPECT_NE(line.find("(serial " + std::to_string(owner.Serial()) + ")"), std::string::npos) << line;
  EXPECT_NE(line.find("message 0x401"), std::string::npos) << line;
  char window[32];
  std::snprintf(window, sizeof window, "window %#llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(owner.Window())));
  EXPECT_NE(line.find(window), std::string::npos) << line;
}

// SMTO_BLOCK keeps the sender from serving sends to itself while it waits, so a send back
// to it is answered only once the time-out has passed (the sender then waits for the
// handler it started, serving); without the flag the exchange completes at once.
TEST_F(MsgSendTest, BlockFlagStopsServingWhileWaiting) {
  struct Case {
    UINT flags;
    UINT timeoutMs;
    bool answeredAfterTimeOut;
  };
  for (const Case c : {Case{SMTO_NORMAL, kHangMs, false}, Case{SMTO_BLOCK, 50, true}}) {
    SCOPED_TRACE(c.flags);
    std::uint64_t answeredAt = 0;
    HWND mine = CreateWindow(L"Mine", L"", nullptr, [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      if (m == kAnswer) answeredAt = GetTickCount64();
      return 0;
    });
    WindowThread other({.procedure = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
      return m == kAsk ? SendMessage(mine, kAnswer, 0, 0) + 1 : 0;
    }});
    const std::uint64_t start = GetTickCount64();
    DWORD_PTR result = 0;
    EXPECT_EQ(SendMessageTimeout(other.Window(), kAsk, 0, 0, c.flags, c.timeoutMs, &result), TRUE);
    EXPECT_EQ(result, 1u);
    ASSERT_NE(answeredAt, 0u);
    EXPECT_EQ(answeredAt - start >= c.timeoutMs, c.answeredAfterTimeOut);
    DestroyWindow(mine);
  }
}

// A sender waiting on a window that is destroyed before it handled the message gets 0.
TEST_F(MsgSendTest, WindowDestroyedBeforeHandlingReleasesTheSender) {
  std::atomic<int> asked{0};
  WakeCounter wakes;
  Event gate;
  HWND window = nullptr;
  WindowThread owner({.procedure = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                        if (m == kAsk) ++asked;
                        return 1;
                      },
                      .body = [&] {
                        WaitUnserved(gate);
                        DestroyWindow(window);
                        RunLoop();
                      },
                      .waker = wakes.Waker()});
  window = owner.Window();
  std::atomic<LRESULT> result{-1};
  Helper sender([&] { result = SendMessage(window, kAsk, 0, 0); });
  ASSERT_TRUE(wakes.WaitFor(1));
  gate.Set();
  ASSERT_TRUE(sender.Join());
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(asked.load(), 0);
}

// A sender waiting on a thread that ends without handling the message gets 0.
TEST_F(MsgSendTest, ThreadEndReleasesABlockedSender) {
  WakeCounter wakes;
  Event gate;
  std::atomic<int> asked{0};
  WindowThread owner({.procedure = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                        if (m == kAsk) ++asked;
                        return 1;
                      },
                      .body = [&] { WaitUnserved(gate); },
                      .waker = wakes.Waker()});
  std::atomic<LRESULT> result{-1};
  Helper sender([&] { result = SendMessage(owner.Window(), kAsk, 0, 0); });
  ASSERT_TRUE(wakes.WaitFor(1));
  gate.Set();
  ASSERT_TRUE(sender.Join());
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(asked.load(), 0);
}

// A handler may post and send to its own window while it handles a cross-thread send.
TEST_F(MsgSendTest, HandlerMayPostAndSendDuringASend) {
  Event postHandled;
  WindowThread owner({.procedure = [&](HWND h, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == kAsk) {
      PostMessage(h, WM_USER + 3, 0, 0);
      return SendMessage(h, kAnswer, w, 0) + 1;
    }
    if (m == kAnswer) return static_cast<LRESULT>(w) * 3;
    if (m == WM_USER + 3) postHandled.Set();
    return 0;
  }});
  EXPECT_EQ(SendMessage(owner.Window(), kAsk, 5, 0), 16);
  EXPECT_EQ(postHandled.Wait(kHangMs), WAIT_OBJECT_0);
}
