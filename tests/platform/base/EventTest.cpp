#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plat/CriticalSection.h"
#include "plat/Event.h"
#include "plat/Tick.h"

using namespace plat;

namespace {
// Bound on every wait that should end at once; reaching it means a hang.
constexpr DWORD kHangMs = 5000;
}  // namespace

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
  std::thread t([&] { e.Set(); });
  EXPECT_EQ(e.Wait(INFINITE), WAIT_OBJECT_0);
  t.join();
}

// An auto-reset Set releases exactly one of several waiters: after two Sets both waiters
// are through and the event is reset (had the first Set released both, the second would
// have found no waiter and stayed set).
TEST(Event, AutoResetSetReleasesExactlyOneWaiter) {
  Event e;
  std::atomic<int> released{0};
  Event oneThrough;
  auto waiter = [&] {
    if (e.Wait(kHangMs) == WAIT_OBJECT_0) ++released;
    oneThrough.Set();
  };
  std::thread a(waiter);
  std::thread b(waiter);
  e.Set();
  ASSERT_EQ(oneThrough.Wait(kHangMs), WAIT_OBJECT_0);
  e.Set();
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 2);
  EXPECT_FALSE(e.IsSet());
}

// Waiters of one auto-reset event that also wait for others: a wait-all waiter that cannot
// use a Set hands it on, so a waiter that can use it is released.
TEST(Event, AutoResetWakeReachesAWaiterThatCanUseIt) {
  for (int round = 0; round < 50; ++round) {
    Event shared;
    Event other;
    std::thread all([&] { EXPECT_EQ(WaitForMultiple({&shared, &other}, true, kHangMs), WAIT_OBJECT_0); });
    std::thread any([&] { EXPECT_EQ(shared.Wait(kHangMs), WAIT_OBJECT_0) << "round " << round; });
    shared.Set();
    any.join();
    other.Set();
    shared.Set();
    all.join();
    EXPECT_FALSE(shared.IsSet());
    EXPECT_FALSE(other.IsSet());
  }
}

// A manual-reset Set releases every waiter of the event, whatever else they wait for.
TEST(Event, ManualResetSetReleasesEveryWaiter) {
  Event gate(Event::Mode::Manual);
  Event unrelated;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&, i] {
      DWORD r = i % 2 ? gate.Wait(kHangMs) : WaitForMultiple({&unrelated, &gate}, false, kHangMs);
      if (r == WAIT_OBJECT_0 + (i % 2 ? 0 : 1)) ++released;
    });
  }
  gate.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 4);
  EXPECT_TRUE(gate.IsSet());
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
  std::thread t([&] { b.Set(); });
  EXPECT_EQ(WaitForMultiple({&a, &b}, true, kHangMs), WAIT_OBJECT_0);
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
  Event servedOne;
  std::atomic<int> served{0};
  Event& SentSignal() override { return signal; }
  void ServeSent() override {
    ++served;
    servedOne.Set();
  }
};
}  // namespace

// A thread with a wait hook keeps serving sent messages while it waits, then still gets
// its event.
TEST(WaitForMultiple, HookedWaitServesSentMessagesMeanwhile) {
  CountingHook hook;
  SetThreadWaitHook(&hook);
  Event done;
  std::thread t([&] {
    for (int i = 0; i < 2; ++i) {
      hook.signal.Set();
      WaitForMultiple({&hook.servedOne}, false, kHangMs, false);
    }
    done.Set();
  });
  EXPECT_EQ(done.Wait(kHangMs), WAIT_OBJECT_0);
  t.join();
  SetThreadWaitHook(nullptr);
  EXPECT_EQ(hook.served.load(), 2);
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
