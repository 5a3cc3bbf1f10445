#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include "plat/Thread.h"
#include "plat/WorkerRegistry.h"

using namespace plat;

// A body that polls its stop signal ends once a stop is requested, and the join succeeds.
TEST(Thread, StopRequestEndsACooperativeBodyAndJoinSucceeds) {
  Thread t("worker");
  std::atomic<int> loops{0};
  Event looped(Event::Mode::Manual);
  ASSERT_TRUE(t.Start([&](StopSignal& stop) {
    while (!stop.WaitFor(5)) {
      ++loops;
      looped.Set();
    }
  }));
  EXPECT_TRUE(t.Running());
  ASSERT_EQ(looped.Wait(5000), WAIT_OBJECT_0);
  t.RequestStop();
  EXPECT_TRUE(t.Join(5000));
  EXPECT_FALSE(t.Running());
  EXPECT_GT(loops.load(), 0);
}

// The thread and process ids are the kernel's, asked again or not: on another thread, and in
// a fork's child after the parent asked (the child's only thread is a new one).
TEST(Thread, IdsAreTheKernelsAlsoAfterAFork) {
  const auto kernelIds = [] {
    return GetCurrentThreadId() == static_cast<DWORD>(::syscall(SYS_gettid)) &&
           GetCurrentProcessId() == static_cast<DWORD>(::getpid());
  };
  EXPECT_TRUE(kernelIds());
  EXPECT_TRUE(kernelIds());
  std::atomic<bool> other{false};
  Thread t("ids");
  ASSERT_TRUE(t.Start([&](StopSignal&) { other = kernelIds() && kernelIds(); }));
  ASSERT_TRUE(t.Join(5000));
  EXPECT_TRUE(other);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(kernelIds() ? 0 : 1);
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A join is bounded: a body that ignores the stop makes Join report false, not hang.
TEST(Thread, JoinIsBoundedForABodyThatOverruns) {
  Event release(Event::Mode::Manual);
  Thread t;
  ASSERT_TRUE(t.Start([&](StopSignal&) { release.Wait(INFINITE); }));
  t.RequestStop();
  EXPECT_FALSE(t.Join(30));
  release.Set();
  EXPECT_TRUE(t.Join(2000));
}

TEST(Thread, CanBeStartedAgainAfterItEnded) {
  Thread t;
  std::atomic<int> runs{0};
  ASSERT_TRUE(t.Start([&](StopSignal&) { ++runs; }));
  ASSERT_TRUE(t.Join(1000));
  ASSERT_TRUE(t.Start([&](StopSignal& stop) { EXPECT_FALSE(stop.Requested()); ++runs; }));
  ASSERT_TRUE(t.Join(1000));
  EXPECT_EQ(runs.load(), 2);
}

TEST(Thread, SecondStartWhileRunningIsRefused) {
  Thread t;
  ASSERT_TRUE(t.Start([](StopSignal& stop) { stop.WaitFor(INFINITE); }));
  EXPECT_FALSE(t.Start([](StopSignal&) {}));
}

TEST(Thread, NeverStartedJoinsAtOnce) {
  Thread t;
  EXPECT_TRUE(t.Join(0));
  EXPECT_FALSE(t.Running());
}

// Detached workers are counted until they end, so shutdown can wait for them.
TEST(WorkerRegistry, ShutdownWaitsForDetachedWorkersWithABound) {
  Event release(Event::Mode::Manual);
  ASSERT_TRUE(RunDetached("detached", [&] { release.Wait(INFINITE); }));
  EXPECT_GE(DetachedWorkerCount(), 1u);
  EXPECT_FALSE(WaitForDetachedWorkers(20));
  release.Set();
  EXPECT_TRUE(WaitForDetachedWorkers(2000));
  EXPECT_EQ(DetachedWorkerCount(), 0u);
}

// A worker counts as ended only once its thread has run the thread-local destructors of what
// it used (a TLS library's per-thread state), so exit handlers never run beside them.
TEST(WorkerRegistry, WaitCoversTheWorkersThreadLocalDestructors) {
  static std::atomic<bool> destroyed{false};
  struct SlowThreadState {
    ~SlowThreadState() {
      Event never(Event::Mode::Manual);
      never.Wait(200);
      destroyed = true;
    }
  };
  ASSERT_TRUE(RunDetached("tls", [] {
    thread_local SlowThreadState state;
    (void)&state;
  }));
  ASSERT_TRUE(WaitForDetachedWorkers(10000));
  EXPECT_TRUE(destroyed);
}

// The id handed back at start is the id the body sees as its own.
TEST(WorkerRegistry, StartReportsTheWorkersThreadId) {
  Event seen(Event::Mode::Manual);
  DWORD bodyId = 0;
  DWORD reported = 0;
  ASSERT_TRUE(RunDetached("detached", [&] { bodyId = GetCurrentThreadId(); seen.Set(); }, &reported));
  ASSERT_EQ(seen.Wait(INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(reported, bodyId);
  EXPECT_NE(reported, GetCurrentThreadId());
  EXPECT_TRUE(WaitForDetachedWorkers(5000));
}

// An owner destroyed while its thread overruns hands the thread to the registry, which
// counts it until it ends.
TEST(WorkerRegistry, OverrunningOwnedThreadIsAdoptedOnDestruction) {
  ASSERT_TRUE(WaitForDetachedWorkers(5000));
  auto release = std::make_shared<Event>(Event::Mode::Manual);
  {
    Thread t;
    ASSERT_TRUE(t.Start([release](StopSignal&) { release->Wait(INFINITE); }));
  }  // the destructor gives up after kDestroyWaitMs
  EXPECT_EQ(DetachedWorkerCount(), 1u);
  release->Set();
  EXPECT_TRUE(WaitForDetachedWorkers(5000));
  EXPECT_EQ(DetachedWorkerCount(), 0u);
}
