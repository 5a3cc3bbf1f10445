#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "WindowThread.h"
#include "plat/Thread.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

using namespace msgtest;

namespace {

class MsgPostTest : public ::testing::Test {
 protected:
  void TearDown() override { DetachThreadQueue(); }

  BOOL PostRecord(HWND h, UINT message = WM_USER) {
    return PostOwnedMessage(h, message, std::make_unique<Tracked>(&freed));
  }

  std::atomic<int> freed{0};
};

}  // namespace

// A record posted to a dead handle is freed at once; the post fails.
TEST_F(MsgPostTest, RecordPostedToADeadHandleIsFreed) {
  HWND h = CreateWindow(L"Gone", L"", nullptr, Quiet);
  DestroyWindow(h);
  EXPECT_FALSE(PostRecord(h));
  EXPECT_FALSE(PostRecord(nullptr));
  EXPECT_EQ(freed.load(), 2);
}

// Array records are freed as arrays (the sanitizer build checks the matching delete).
TEST_F(MsgPostTest, ArrayRecordIsFreedAsAnArray) {
  EXPECT_FALSE(PostOwnedMessage(nullptr, WM_USER, std::make_unique<char[]>(64)));
}

// Once dispatched, the record belongs to the receiver and the queue does not free it.
TEST_F(MsgPostTest, DispatchedRecordBelongsToTheReceiver) {
  std::unique_ptr<Tracked> received;
  HWND h = CreateWindow(L"Receiver", L"", nullptr, [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m == WM_USER) received = AdoptRecord<Tracked>(w);
    return 0;
  });
  ASSERT_TRUE(PostRecord(h));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(&msg);
  DestroyWindow(h);
  EXPECT_EQ(freed.load(), 0);
  ASSERT_NE(received, nullptr);
  received.reset();
  EXPECT_EQ(freed.load(), 1);
}

// Records still queued for a window are freed when it is destroyed, also when the peek
// only looked at them; other windows' messages stay.
TEST_F(MsgPostTest, DestroyFreesTheWindowsPendingRecords) {
  HWND doomed = CreateWindow(L"Doomed", L"", nullptr, Quiet);
  HWND other = CreateWindow(L"Other", L"", nullptr, Quiet);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostRecord(doomed));
  ASSERT_TRUE(PostMessage(other, WM_APP, 0, 0));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, doomed, 0, 0, PM_NOREMOVE));
  DestroyWindow(doomed);
  EXPECT_EQ(freed.load(), 3);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, other);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Destroyed from another thread while records wait: the destroy, a sent request, runs
// before the posted messages, which are freed and never reach the procedure.
TEST_F(MsgPostTest, CrossThreadDestroyFreesRecordsBeforeTheyAreDispatched) {
  WakeCounter wakes;
  Event gate;
  std::atomic<int> delivered{0};
  WindowThread owner({.procedure = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                        if (m == WM_USER) ++delivered;
                        return 0;
                      },
                      .body =
                          [&] {
                            WaitUnserved(gate);
                            RunLoop();
                          },
                      .waker = wakes.Waker()});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostRecord(owner.Window()));
  std::atomic<BOOL> destroyed{FALSE};
  Helper destroyer([&] { destroyed = DestroyWindow(owner.Window()); });
  ASSERT_TRUE(wakes.WaitFor(4));
  gate.Set();
  ASSERT_TRUE(destroyer.Join());
  EXPECT_TRUE(destroyed.load());
  EXPECT_EQ(freed.load(), 3);
  EXPECT_EQ(delivered.load(), 0);
}

// Records waiting in a thread's queue are freed when the thread ends.
TEST_F(MsgPostTest, ThreadEndFreesPendingRecords) {
  WakeCounter wakes;
  Event gate;
  WindowThread owner({.body = [&] { WaitUnserved(gate); }, .waker = wakes.Waker()});
  ASSERT_TRUE(PostRecord(owner.Window()));
  ASSERT_TRUE(PostRecord(owner.Window()));
  ASSERT_TRUE(wakes.WaitFor(2));
  gate.Set();
  ASSERT_TRUE(owner.Join());
  EXPECT_EQ(freed.load(), 2);
  EXPECT_FALSE(PostRecord(owner.Window()));
  EXPECT_EQ(freed.load(), 3);
}

// DetachThreadQueue ends the calling thread's queue at once, as the thread's end would.
TEST_F(MsgPostTest, DetachEndsTheQueueAndFreesItsRecords) {
  HWND h = CreateWindow(L"Detached", L"", nullptr, Quiet);
  ASSERT_TRUE(PostRecord(h));
  PostQuitMessage(0);
  DetachThreadQueue();
  EXPECT_EQ(freed.load(), 1);
  EXPECT_FALSE(IsWindow(h));
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));  // a fresh, empty queue
}

// A thread message with a record: the receiver owns what it took, the queue frees what it
// still holds when it ends, and a post to a thread without queue frees the record at once.
TEST_F(MsgPostTest, ThreadMessageRecordsAreOwnedLikeWindowOnes) {
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread gets its queue
  const DWORD self = GetCurrentThreadSerial();
  ASSERT_TRUE(PostOwnedThreadMessage(self, WM_USER + 1, std::make_unique<Tracked>(&freed), 7));
  ASSERT_TRUE(PostOwnedThreadMessage(self, WM_USER + 2, std::make_unique<Tracked>(&freed)));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_EQ(msg.lParam, 7);
  std::unique_ptr<Tracked> taken = AdoptRecord<Tracked>(msg.wParam);
  DetachThreadQueue();
  EXPECT_EQ(freed.load(), 1);  // the one left in the queue
  taken.reset();
  EXPECT_EQ(freed.load(), 2);
  EXPECT_FALSE(PostOwnedThreadMessage(0, WM_USER, std::make_unique<Tracked>(&freed)));
  EXPECT_EQ(freed.load(), 3);
}
