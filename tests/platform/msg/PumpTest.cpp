#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WindowThread.h"
#include "plat/msg/MessageLog.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/MessagePump.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/msg/WindowTimer.h"

using namespace msgtest;

namespace {

// Drives the test thread's queue as a foreign event loop would.
class MsgPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadWaker(wakes.Waker());
    window = CreateWindow(L"Gui", L"", nullptr, [this](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
      if (m == WM_USER + 9) PostMessage(window, WM_USER + 10, 0, 0);
      if (m >= WM_USER || m == WM_TIMER) seen.push_back(m == WM_TIMER ? static_cast<UINT>(w) : m);
      return 0;
    });
  }
  void TearDown() override { DetachThreadQueue(); }

  WakeCounter wakes;
  HWND window = nullptr;
  std::vector<UINT> seen;
};

}  // namespace

// The waker runs on the thread that queued the work: a poster, a sender, the timer thread
// or the owner itself.
TEST_F(MsgPumpTest, WakerRunsOnTheQueuingThread) {
  DWORD poster = 0;
  Helper([&] {
    poster = GetCurrentThreadId();
    PostMessage(window, WM_USER, 0, 0);
  }).Join();
  ASSERT_EQ(wakes.Count(), 1);
  EXPECT_EQ(wakes.LastThread(), poster);

  DWORD sender = 0;
  {
    Helper send([&] {
      sender = GetCurrentThreadId();
      SendMessage(window, WM_USER, 0, 0);
    });
    ASSERT_TRUE(wakes.WaitFor(2));
    EXPECT_EQ(wakes.LastThread(), sender);
    EXPECT_TRUE(ProcessPendingMessages(nullptr));
  }

  SetTimer(window, 1, 10);
  ASSERT_TRUE(wakes.WaitFor(3));
  EXPECT_NE(wakes.LastThread(), GetCurrentThreadId());
  KillTimer(window, 1);

  PostQuitMessage(0);
  EXPECT_EQ(wakes.Count(), 4);
  EXPECT_EQ(wakes.LastThread(), GetCurrentThreadId());
}

// One call serves the pending sends, then the posted messages, then due timers; WM_QUIT
// makes it answer FALSE with the exit code.
TEST_F(MsgPumpTest, ProcessesSentThenPostedThenTimers) {
  PostMessage(window, WM_USER + 1, 0, 0);
  PostMessage(window, WM_USER + 2, 0, 0);
  SetTimer(window, 5, 10);
  ASSERT_TRUE(wakes.WaitFor(3));  // the timer is due
  Helper sender([&] { SendMessage(window, WM_USER + 3, 0, 0); });
  ASSERT_TRUE(wakes.WaitFor(4));

  EXPECT_TRUE(ProcessPendingMessages(nullptr));
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2, 5}));

  int exitCode = 0;
  PostQuitMessage(8);
  EXPECT_FALSE(ProcessPendingMessages(&exitCode));
  EXPECT_EQ(exitCode, 8);
}

// Work queued while a call runs is left for the next call, which the waker announced.
TEST_F(MsgPumpTest, WorkQueuedDuringACallWaitsForTheNext) {
  PostMessage(window, WM_USER + 9, 0, 0);
  const int before = wakes.Count();
  EXPECT_TRUE(ProcessPendingMessages(nullptr));
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 9}));
  EXPECT_EQ(wakes.Count(), before + 1);
  EXPECT_TRUE(ProcessPendingMessages(nullptr));
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 9, WM_USER + 10}));
}

// Messages posted to the thread without window reach the loop's handler, in their order
// among the window's messages; without a handler they are dropped and logged.
TEST_F(MsgPumpTest, ThreadMessagesGoToTheHandler) {
  PostMessage(window, WM_USER + 1, 0, 0);
  PostThreadMessage(GetCurrentThreadSerial(), WM_APP + 1, 5, 6);
  PostMessage(window, WM_USER + 2, 0, 0);
  std::vector<MSG> threadMessages;
  EXPECT_TRUE(ProcessPendingMessages(nullptr, [&](const MSG& m) {
    threadMessages.push_back(m);
    seen.push_back(m.message);
  }));
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 1, WM_APP + 1, WM_USER + 2}));
  ASSERT_EQ(threadMessages.size(), 1u);
  EXPECT_EQ(threadMessages[0].hwnd, nullptr);
  EXPECT_EQ(threadMessages[0].wParam, 5u);
  EXPECT_EQ(threadMessages[0].lParam, 6);

  std::vector<std::string> lines;
  SetMessageLogSink([&](const std::string& line) { lines.push_back(line); });
  PostThreadMessage(GetCurrentThreadSerial(), WM_APP + 2, 0, 0);
  EXPECT_TRUE(ProcessPendingMessages(nullptr));
  SetMessageLogSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("0x8002"), std::string::npos) << lines[0];
}

// A record whose message reaches no handler is freed by the loop that dropped it: a thread
// message without handler, and one a loop of the core (RunLoopUntil) cannot give to any
// window; a handler that is called owns the record.
TEST_F(MsgPumpTest, RecordsOfMessagesThatReachNoHandlerAreFreed) {
  static int freed = 0;
  freed = 0;
  const RecordDeleter count = [](void* p) {
    ++freed;
    delete static_cast<int*>(p);
  };
  SetMessageLogSink([](const std::string&) {});
  PostOwnedThreadMessage(GetCurrentThreadSerial(), WM_APP + 3, 0, 0, new int(1), count);
  EXPECT_TRUE(ProcessPendingMessages(nullptr));
  EXPECT_EQ(freed, 1) << "dropped without handler";

  PostOwnedThreadMessage(GetCurrentThreadSerial(), WM_APP + 4, 0, 0, new int(2), count);
  EXPECT_EQ(RunLoopUntil([] { return freed == 2; }, 5000), LoopEnd::Done) << "no window takes it in RunLoopUntil";
  SetMessageLogSink({});

  int* taken = nullptr;
  auto* record = new int(4);
  PostOwnedThreadMessage(GetCurrentThreadSerial(), WM_APP + 6, reinterpret_cast<WPARAM>(record), 0, record, count);
  EXPECT_TRUE(ProcessPendingMessages(nullptr, [&](const MSG& m) {
    std::unique_ptr<int> owned(reinterpret_cast<int*>(m.wParam));
    if (m.message == WM_APP + 6) taken = owned.get();
  }));
  EXPECT_EQ(taken, record);
  EXPECT_EQ(freed, 2) << "the handler owned it";
}
