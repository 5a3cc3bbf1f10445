#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "plat/NamedEvent.h"
#include "plat/Tick.h"
#include "support/TempHome.h"

using namespace plat;
using ostest::kHangMs;
using ostest::UniqueName;

namespace {

class NamedEventTest : public testing::Test {
 protected:
  support::TempHome home_;
};

// Threads that each open the event by name, wait for it and count themselves in woken.
std::vector<std::thread> StartWaiters(const std::string& name, int count, std::atomic<int>& woken) {
  std::vector<std::thread> waiters;
  for (int i = 0; i < count; ++i) {
    waiters.emplace_back([name, &woken] {
      NamedEvent own;
      ASSERT_EQ(own.Open(name), ERROR_SUCCESS);
      if (own.Wait(kHangMs) == WAIT_OBJECT_0) ++woken;
    });
  }
  return waiters;
}

// A Set in another process wakes a waiter here; an auto-reset event is consumed by that
// wake, a manual-reset one stays set until Reset.
TEST_F(NamedEventTest, SetByAnotherProcessWakesTheWaiter) {
  const struct {
    bool manual;
    DWORD secondWait;
  } cases[] = {{false, WAIT_TIMEOUT}, {true, WAIT_OBJECT_0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manual ? "manual" : "auto");
    std::string name = UniqueName("$$ORVANE_MGR_MUTEX_UN_SETUP");
    NamedEvent event;
    ASSERT_EQ(event.Create(name, c.manual, false), ERROR_SUCCESS);
    pid_t child = ostest::StartChild({"set-event", name, "50"});
    EXPECT_EQ(event.Wait(kHangMs), WAIT_OBJECT_0);
    EXPECT_EQ(ostest::FinishChild(child), 0);
    EXPECT_EQ(event.Wait(0), c.secondWait);
    EXPECT_TRUE(event.Reset());
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
  }
}

// An unset event times out no earlier than asked.
TEST_F(NamedEventTest, WaitTimesOut) {
  NamedEvent event;
  ASSERT_EQ(event.Create(UniqueName("e"), false, false), ERROR_SUCCESS);
  EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
  DWORD start = GetTickCount();
  EXPECT_EQ(event.Wait(100), WAIT_TIMEOUT);
  EXPECT_GE(GetTickCount() - start, 100u);
}

// Whether the thread sleeps in a futex wait: how a waiter of an unset event blocks.
bool SleepsInFutex(pid_t tid) {
  const std::string task = "/proc/self/task/" + std::to_string(tid);
  std::ifstream stat(task + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t end = line.rfind(')');
  if (end == std::string::npos || end + 2 >= line.size() || line[end + 2] != 'S') return false;
  std::ifstream syscall(task + "/syscall");
  long number = -1;
  syscall >> number;
  return number == SYS_futex;
}

// Interrupt ends the handle's wait without a time-out, one known to be asleep, and every
// later one, with WAIT_TIMEOUT, leaving the event's state alone: another handle's waiter
// still gets the Set.
TEST_F(NamedEventTest, InterruptEndsTheHandlesWaits) {
  std::string name = UniqueName("e");
  NamedEvent event;
  ASSERT_EQ(event.Create(name, false, false), ERROR_SUCCESS);
  std::atomic<pid_t> waiterTid{0};
  std::atomic<bool> ended{false};
  DWORD waited = WAIT_FAILED;
  std::thread waiter([&] {
    waiterTid.store(::gettid());
    waited = event.Wait();
    ended.store(true);
  });
  const bool asleep = ostest::WaitUntil([&] { return waiterTid.load() != 0 && SleepsInFutex(waiterTid.load()); });
  event.Interrupt();
  const bool woke = ostest::WaitUntil([&] { return ended.load(); });
  if (!woke) event.Set();  // lets the thread end, so that the test can
  waiter.join();
  ASSERT_TRUE(asleep) << "the waiter never went to sleep";
  EXPECT_TRUE(woke) << "the interrupt left the sleeping wait asleep";
  EXPECT_EQ(waited, WAIT_TIMEOUT);
  EXPECT_EQ(event.Wait(), WAIT_TIMEOUT) << "later waits end at once too";

  std::atomic<int> woken{0};
  std::vector<std::thread> others = StartWaiters(name, 1, woken);
  NamedEvent setter;
  ASSERT_EQ(setter.Open(name), ERROR_SUCCESS);
  setter.Set();
  for (auto& t : others) t.join();
  EXPECT_EQ(woken, 1);
}

// One Set of an auto-reset event releases exactly one of several waiters: after two Sets
// both are through and the event is reset (had the first Set released both, the second
// would have stayed set).
TEST_F(NamedEventTest, AutoResetReleasesOneWaiterPerSet) {
  std::string name = UniqueName("e");
  NamedEvent setter;
  ASSERT_EQ(setter.Create(name, false, false), ERROR_SUCCESS);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters = StartWaiters(name, 2, woken);
  setter.Set();
  ASSERT_TRUE(ostest::WaitUntil([&] { return woken >= 1; }));
  setter.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 2);
  EXPECT_EQ(setter.Wait(0), WAIT_TIMEOUT);
}

// A manual-reset Set releases every waiter.
TEST_F(NamedEventTest, ManualResetReleasesAllWaiters) {
  std::string name = UniqueName("e");
  NamedEvent setter;
  ASSERT_EQ(setter.Create(name, true, false), ERROR_SUCCESS);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters = StartWaiters(name, 3, woken);
  setter.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
}

// Creating an existing event opens it as it is, ignoring the new mode and state.
TEST_F(NamedEventTest, CreateOfAnExistingEventKeepsItsModeAndState) {
  std::string name = UniqueName("e");
  NamedEvent first;
  NamedEvent second;
  ASSERT_EQ(first.Create(name, true, true), ERROR_SUCCESS);
  ASSERT_EQ(second.Create(name, false, false), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(second.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(second.Wait(0), WAIT_OBJECT_0) << "still manual-reset";
}

// The object goes with its last handle: the name is unknown afterwards and a new Create
// starts from its own initial state.
TEST_F(NamedEventTest, LastCloseRemovesTheEvent) {
  std::string name = UniqueName("e");
  NamedEvent a;
  NamedEvent b;
  ASSERT_EQ(a.Create(name, true, true), ERROR_SUCCESS);
  ASSERT_EQ(b.Open(name), ERROR_SUCCESS);
  a.Close();
  EXPECT_EQ(NamedEvent().Open(name), ERROR_SUCCESS) << "b still holds it";
  b.Close();
  EXPECT_FALSE(std::filesystem::exists(NamedEvent::FilePath(name)));
  EXPECT_EQ(NamedEvent().Open(name), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(a.Create(name, false, false), ERROR_SUCCESS);
  EXPECT_EQ(a.Wait(0), WAIT_TIMEOUT);
}

// Creators racing for a new name: exactly one creates, all share the one event.
TEST_F(NamedEventTest, ConcurrentCreatorsShareOneEvent) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    std::string name = UniqueName("race");
    std::atomic<int> created{0};
    std::atomic<int> ready{0};
    std::vector<NamedEvent> events(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        ++ready;
        while (ready < kThreads) std::this_thread::yield();
        DWORD rc = events[i].Create(name, true, false);
        if (rc == ERROR_SUCCESS) ++created;
        EXPECT_TRUE(rc == ERROR_SUCCESS || rc == ERROR_ALREADY_EXISTS) << rc;
      });
    }
    for (auto& t : threads) t.join();
    ASSERT_EQ(created, 1);
    events[0].Set();
    for (auto& e : events) EXPECT_EQ(e.Wait(0), WAIT_OBJECT_0);
  }
}

// glibc's process-shared condition variable hangs the next Set after a waiter was killed in
// its wait; the event must keep working.
TEST_F(NamedEventTest, KilledWaiterDoesNotBlockLaterSets) {
  std::string name = UniqueName("e");
  std::string readyName = UniqueName("ready");
  NamedEvent event;
  NamedEvent ready;
  ASSERT_EQ(event.Create(name, false, false), ERROR_SUCCESS);
  ASSERT_EQ(ready.Create(readyName, false, false), ERROR_SUCCESS);
  for (int round = 0; round < 3; ++round) {
    pid_t child = ostest::StartChild({"wait-event", name, readyName});
    ASSERT_EQ(ready.Wait(kHangMs), WAIT_OBJECT_0);
    Sleep(50);
    ostest::KillChild(child);

    std::atomic<bool> woken{false};
    std::thread waiter([&] { woken = event.Wait(kHangMs) == WAIT_OBJECT_0; });
    Sleep(50);
    event.Set();
    waiter.join();
    EXPECT_TRUE(woken) << "round " << round;
  }
}

// The traced child, stopped, let go until it enters its first call that wakes futex
// waiters, and killed there (before the kernel ran the call). False when it ended otherwise
// (reaped; *exitCode is its exit code, or -1).
bool KillAtTheFirstWake(pid_t child, int* exitCode) {
  int status = 0;
  *exitCode = -1;
  if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    if (WIFEXITED(status)) *exitCode = WEXITSTATUS(status);
    return false;
  }
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0 || ::waitpid(child, &status, 0) != child ||
        !WIFSTOPPED(status)) {
      return false;
    }
    __ptrace_syscall_info call{};
    if (WSTOPSIG(status) != (SIGTRAP | 0x80) ||
        ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call) <= 0 || call.op != PTRACE_SYSCALL_INFO_ENTRY ||
        call.entry.nr != SYS_futex) {
      continue;
    }
    const unsigned op = static_cast<unsigned>(call.entry.args[1]) & FUTEX_CMD_MASK;
    if (op == FUTEX_WAKE || op == FUTEX_WAKE_OP) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return true;
    }
  }
}

// A setter killed inside Set, at its call that wakes the waiters, leaves no waiter asleep
// while the event is set: either the event is not set (and the next Set wakes the waiter)
// or the waiter was woken.
TEST_F(NamedEventTest, SetterKilledInsideSetLeavesNoWaiterAsleepOnASetEvent) {
  const std::string name = UniqueName("e");
  const std::string readyName = UniqueName("ready");
  NamedEvent event;
  NamedEvent ready;
  ASSERT_EQ(event.Create(name, true, false), ERROR_SUCCESS);
  ASSERT_EQ(ready.Create(readyName, false, false), ERROR_SUCCESS);
  const pid_t waiter = ostest::StartChild({"wait-event", name, readyName});
  ASSERT_EQ(ready.Wait(kHangMs), WAIT_OBJECT_0);
  ASSERT_TRUE(ostest::WaitUntil([&] { return ostest::CurrentSyscall(waiter) == SYS_futex; })) << "the waiter sleeps";
  const pid_t setter = ostest::StartChild({"set-event-traced", name});
  int setterExit = -1;
  if (!KillAtTheFirstWake(setter, &setterExit)) {
    ostest::KillChild(waiter);
    if (setterExit == 5) GTEST_SKIP() << "processes cannot be traced here";
    FAIL() << "the setter was not stopped at its wake";
  }
  const bool setByTheKilled = event.Wait(0) == WAIT_OBJECT_0;
  if (!setByTheKilled) {
    EXPECT_TRUE(event.Set());
  }
  EXPECT_EQ(ostest::FinishChild(waiter), 0)
      << (setByTheKilled ? "the killed setter set the event and left its waiter asleep" : "a later Set did not wake it");
}

// An event whose every handle was in processes that were killed is gone with them: Open
// does not find it, and Create starts from its own initial state.
TEST_F(NamedEventTest, EventOfKilledProcessesIsGoneWithThem) {
  const std::string name = UniqueName("e");
  const std::string never = UniqueName("never");
  NamedEvent neverSet;
  ASSERT_EQ(neverSet.Create(never, false, false), ERROR_SUCCESS);
  {
    NamedEvent event;
    ASSERT_EQ(event.Create(name, true, false), ERROR_SUCCESS);
    pid_t child = ostest::StartChild({"wait-event", never, name});  // sets name, then holds it
    ASSERT_EQ(event.Wait(kHangMs), WAIT_OBJECT_0);
    event.Close();
    ostest::KillChild(child);
  }
  ASSERT_TRUE(std::filesystem::exists(NamedEvent::FilePath(name))) << "the killed process left nothing to test";
  NamedEvent event;
  EXPECT_EQ(event.Open(name), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(event.Create(name, false, false), ERROR_SUCCESS);
  EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT) << "the old state came back";
}

// What stands under an event's name without being an event of the user's (another user's
// file, one that others may open, a link, a file never made whole) never stands for the
// event nor keeps it from being made: Open does not find it, Create makes the event in its
// place, and nothing is written where a link points.
TEST_F(NamedEventTest, WhatIsNotAnEventOfOursIsReplaced) {
  support::TempDir elsewhere;
  const std::string target = elsewhere.File("target");
  support::WriteFile(target, "untouched");
  const struct {
    const char* what;
    uid_t owner;
    mode_t mode;
    off_t size;
    bool link;
  } cases[] = {
      {"another user's file", 4242, 0666, 4096, false},
      {"a file open to others", ::geteuid(), 0644, 4096, false},
      {"a file never made whole", ::geteuid(), 0600, 0, false},
      {"a link", ::geteuid(), 0600, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.owner != ::geteuid() && ::geteuid() != 0) continue;  // only root can give a file away
    const std::string name = UniqueName("planted");
    const std::string path = NamedEvent::FilePath(name);
    if (c.link) {
      ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    } else {
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, c.mode);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::fchmod(fd, c.mode), 0);
      ASSERT_EQ(::ftruncate(fd, c.size), 0);
      ASSERT_EQ(::fchown(fd, c.owner, c.owner), 0);
      ::close(fd);
    }
    NamedEvent event;
    EXPECT_EQ(event.Open(name), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(event.Create(name, false, true), ERROR_SUCCESS);
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(support::ReadFile(target), "untouched");
  }
}

// Processes with different runtime folders (another home) do not see each other's events.
TEST_F(NamedEventTest, EventsBelongToTheirRuntimeFolder) {
  const std::string name = UniqueName("home");
  NamedEvent event;
  ASSERT_EQ(event.Create(name, false, false), ERROR_SUCCESS);
  {
    support::TempHome other;
    NamedEvent elsewhere;
    EXPECT_EQ(elsewhere.Open(name), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(elsewhere.Create(name, false, false), ERROR_SUCCESS);
  }
  NamedEvent again;
  EXPECT_EQ(again.Open(name), ERROR_SUCCESS);
}

TEST_F(NamedEventTest, ClosedHandleFailsEveryOperation) {
  NamedEvent event;
  EXPECT_EQ(event.Wait(0), WAIT_FAILED);
  EXPECT_FALSE(event.Set());
  EXPECT_FALSE(event.Reset());
  EXPECT_EQ(event.Open(""), ERROR_INVALID_PARAMETER);
}

}  // namespace
