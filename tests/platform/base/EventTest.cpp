#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plat/CriticalSection.h"
#include "plat/Event.h"
#include "plat/Tick.h"

using namespace plat;

TEST(Event, AutoResetReleasesOneWaitThenResets) {
  Event e(Event::Mode::Auto, true);
  EXPECT_EQ(e.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(e.Wait(0), WAIT_TIMEOUT);
  EXPECT_FALSE(e.IsSet());
}

TEST(Event, ManualResetStaysSetUntilReset) {
  Event e(Event::Mode::Manual);
  EXPECT_EQ(e.Wait(10), WAIT_TIMEOUT);
  e.Set();
  EXPECT_EQ(e.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(e.Wait(INFINITE), WAIT_OBJECT_0);
  e.Reset();
  EXPECT_EQ(e.Wait(0), WAIT_TIMEOUT);
}

TEST(Event, TimedWaitTimesOutAfterRoughlyTheTime) {
  Event e;
  DWORD t0 = GetTickCount();
  EXPECT_EQ(e.Wait(50), WAIT_TIMEOUT);
  EXPECT_GE(GetTickCount() - t0, 49u);
}

TEST(Event, SetFromAnotherThreadWakesAnInfiniteWait) {
  Event e;
  std::thread t([&] { Sleep(20); e.Set(); });
  EXPECT_EQ(e.Wait(INFINITE), WAIT_OBJECT_0);
  t.join();
}

// An auto-reset Set releases exactly one of several waiters.
TEST(Event, AutoResetSetReleasesExactlyOneWaiter) {
  Event e;
  std::atomic<int> released{0};
  std::thread a([&] { if (e.Wait(300) == WAIT_OBJECT_0) ++released; });
  std::thread b([&] { if (e.Wait(300) == WAIT_OBJECT_0) ++released; });
  Sleep(50);
  e.Set();
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 1);
}

TEST(WaitForMultiple, AnyReturnsTheIndexOfTheFirstSetEvent) {
  Event a, b(Event::Mode::Manual, true), c(Event::Mode::Auto, true);
  EXPECT_EQ(WaitForMultiple({&a, &b, &c}, false, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultiple({&a, &c}, false, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultiple({&a, &c}, false, 0), WAIT_TIMEOUT);  // c was consumed
}

// Wait-all consumes the auto-reset events only once every event is set.
TEST(WaitForMultiple, AllConsumesAutoEventsOnlyWhenAllAreSet) {
  Event a(Event::Mode::Auto, true), b;
  EXPECT_EQ(WaitForMultiple({&a, &b}, true, 20), WAIT_TIMEOUT);
  EXPECT_TRUE(a.IsSet());
  std::thread t([&] { Sleep(20); b.Set(); });
  EXPECT_EQ(WaitForMultiple({&a, &b}, true, 1000), WAIT_OBJECT_0);
  t.join();
  EXPECT_FALSE(a.IsSet());
  EXPECT_FALSE(b.IsSet());
}

TEST(WaitForMultiple, EmptyListFails) {
  EXPECT_EQ(WaitForMultiple({}, false, 0), WAIT_FAILED);
}

namespace {
struct CountingHook : ThreadWaitHook {
  Event signal;
  int served = 0;
  Event& SentSignal() override { return signal; }
  void ServeSent() override { ++served; }
};
}  // namespace

// A thread with a wait hook keeps serving sent messages while it waits, then still gets
// its event.
TEST(WaitForMultiple, HookedWaitServesSentMessagesMeanwhile) {
  CountingHook hook;
  SetThreadWaitHook(&hook);
  Event done;
  std::thread t([&] {
    hook.signal.Set();
    Sleep(30);
    hook.signal.Set();
    Sleep(30);
    done.Set();
  });
  EXPECT_EQ(done.Wait(2000), WAIT_OBJECT_0);
  t.join();
  SetThreadWaitHook(nullptr);
  EXPECT_EQ(hook.served, 2);
}

TEST(CriticalSection, IsReentrantOnTheOwningThread) {
  CriticalSection cs;
  CritGuard outer(cs);
  {
    CritGuard inner(cs);
  }
  std::atomic<bool> got{true};
  std::thread t([&] { got = cs.TryEnter(); if (got) cs.Leave(); });
  t.join();
  EXPECT_FALSE(got.load());
}
