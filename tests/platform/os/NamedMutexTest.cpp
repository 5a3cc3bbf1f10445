#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "plat/Folders.h"
#include "plat/NamedMutex.h"
#include "plat/Process.h"
#include "plat/Tick.h"
#include "support/TempHome.h"

using namespace plat;
using ostest::kHangMs;

namespace {

class NamedMutexTest : public testing::Test {
 protected:
  support::TempHome home_;
};

// Only the creator of a new mutex owns it; a second Create reports the name as taken, as
// CreateMutex's last error does, and the name is new again once every handle closed.
TEST_F(NamedMutexTest, SecondCreateReportsAlreadyExists) {
  NamedMutex first;
  NamedMutex second;
  ASSERT_EQ(first.Create("$$$ORVANEMGR_RUNNING_FLAG", true), ERROR_SUCCESS);
  EXPECT_TRUE(first.Owned());
  EXPECT_EQ(second.Create("$$$ORVANEMGR_RUNNING_FLAG", true), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(second.IsOpen());
  EXPECT_FALSE(second.Owned());

  first.Close();
  EXPECT_EQ(NamedMutex().Create("$$$ORVANEMGR_RUNNING_FLAG", false), ERROR_ALREADY_EXISTS) << "second is still open";
  second.Close();
  EXPECT_EQ(NamedMutex().Create("$$$ORVANEMGR_RUNNING_FLAG", false), ERROR_SUCCESS);
}

// Open finds only a mutex that some handle holds open, not lock files left behind.
TEST_F(NamedMutexTest, OpenNeedsAnOpenHandleSomewhere) {
  NamedMutex probe;
  EXPECT_EQ(probe.Open("$$$ORVANEMGR_LOGINSUCC_FLAG"), ERROR_FILE_NOT_FOUND);
  {
    NamedMutex holder;
    ASSERT_EQ(holder.Create("$$$ORVANEMGR_LOGINSUCC_FLAG", true), ERROR_SUCCESS);
    EXPECT_EQ(probe.Open("$$$ORVANEMGR_LOGINSUCC_FLAG"), ERROR_SUCCESS);
    probe.Close();
  }
  EXPECT_EQ(probe.Open("$$$ORVANEMGR_LOGINSUCC_FLAG"), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(probe.IsOpen());
}

// The kernel releases a killed owner's lock: the mutex can be taken and the name is free.
TEST_F(NamedMutexTest, OwnerKilledWithSigkillLeavesItFree) {
  pid_t child = ostest::StartChild({"hold-mutex", "$$$ORVANEMGR_RUNNING_FLAG"});
  ASSERT_GT(child, 0);
  NamedMutex probe;
  bool heldByChild = ostest::WaitUntil([&] {
    if (probe.Open("$$$ORVANEMGR_RUNNING_FLAG") != ERROR_SUCCESS) return false;
    if (!probe.TryLock()) return true;
    probe.Close();
    return false;
  });
  ASSERT_TRUE(heldByChild);

  ostest::KillChild(child);
  EXPECT_EQ(probe.Lock(kHangMs), WAIT_OBJECT_0);
  probe.Close();
  EXPECT_EQ(NamedMutex().Create("$$$ORVANEMGR_RUNNING_FLAG", true), ERROR_SUCCESS);
}

// Handles racing to create a new name: exactly one creates it, and only that one owns it.
TEST_F(NamedMutexTest, ConcurrentCreatorsSeeOneCreation) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 20; ++round) {
    std::string name = "race" + std::to_string(round);
    std::atomic<int> ready{0};
    std::vector<NamedMutex> mutexes(kThreads);
    std::vector<DWORD> results(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        ++ready;
        while (ready < kThreads) std::this_thread::yield();
        results[i] = mutexes[i].Create(name, true);
      });
    }
    for (auto& t : threads) t.join();
    int created = 0;
    for (int i = 0; i < kThreads; ++i) {
      EXPECT_TRUE(results[i] == ERROR_SUCCESS || results[i] == ERROR_ALREADY_EXISTS) << results[i];
      created += results[i] == ERROR_SUCCESS;
      EXPECT_EQ(mutexes[i].Owned(), results[i] == ERROR_SUCCESS);
    }
    EXPECT_EQ(created, 1) << "round " << round;
  }
}

// A bounded Lock gives up while another handle owns the mutex and succeeds once it is released.
TEST_F(NamedMutexTest, LockTimesOutThenGetsItWhenReleased) {
  NamedMutex owner;
  NamedMutex waiter;
  ASSERT_EQ(owner.Create("m", true), ERROR_SUCCESS);
  ASSERT_EQ(waiter.Open("m"), ERROR_SUCCESS);
  EXPECT_EQ(waiter.Lock(0), WAIT_TIMEOUT);
  EXPECT_EQ(waiter.Lock(30), WAIT_TIMEOUT);

  std::thread release([&] {
    Sleep(50);
    owner.Unlock();
  });
  EXPECT_EQ(waiter.Lock(kHangMs), WAIT_OBJECT_0);
  release.join();
  EXPECT_FALSE(owner.TryLock());
}

// Ownership is counted per handle: it is released by the last of as many Unlocks as Locks.
TEST_F(NamedMutexTest, LocksAreCountedPerHandle) {
  NamedMutex a;
  NamedMutex b;
  ASSERT_EQ(a.Create("m", false), ERROR_SUCCESS);
  ASSERT_EQ(b.Open("m"), ERROR_SUCCESS);
  EXPECT_FALSE(a.Unlock()) << "not owned yet";
  ASSERT_TRUE(a.TryLock());
  ASSERT_EQ(a.Lock(0), WAIT_OBJECT_0);
  EXPECT_TRUE(a.Unlock());
  EXPECT_FALSE(b.TryLock());
  EXPECT_TRUE(a.Unlock());
  EXPECT_TRUE(b.TryLock());
  EXPECT_FALSE(a.Unlock());
}

// Closing an owning handle releases the mutex.
TEST_F(NamedMutexTest, CloseReleasesOwnership) {
  NamedMutex a;
  NamedMutex b;
  ASSERT_EQ(a.Create("m", true), ERROR_SUCCESS);
  ASSERT_EQ(b.Open("m"), ERROR_SUCCESS);
  EXPECT_FALSE(b.TryLock());
  a.Close();
  EXPECT_TRUE(b.TryLock());
  EXPECT_EQ(a.Lock(0), WAIT_FAILED);
}

// Whatever a name holds, its files stay inside the runtime folder, and names that encode
// alike in a naive scheme stay different mutexes.
TEST_F(NamedMutexTest, NamesNeverLeaveTheRuntimeFolder) {
  const std::string names[] = {"../../outside", "/etc/passwd", "a/b", "a%2Fb", "..", ".", "Global\\x", "名字 with spaces"};
  NamedMutex mutexes[std::size(names)];
  for (std::size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(mutexes[i].Create(names[i], true), ERROR_SUCCESS) << names[i];
  }
  const std::string runtime = RuntimeDir() + "/";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.Path())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(entry.path().string().rfind(runtime, 0), 0u) << entry.path();
    }
  }
}

// Names that cannot become a file name are refused.
TEST_F(NamedMutexTest, EmptyAndOverlongNamesAreRefused) {
  const struct {
    std::string name;
    DWORD expected;
  } cases[] = {
      {"", ERROR_INVALID_PARAMETER},
      {std::string(200, 'x'), ERROR_SUCCESS},
      {std::string(201, 'x'), ERROR_INVALID_PARAMETER},
      {std::string(67, '/'), ERROR_INVALID_PARAMETER},  // 201 bytes once encoded
  };
  for (const auto& c : cases) {
    NamedMutex m;
    EXPECT_EQ(m.Create(c.name, false), c.expected) << c.name.size();
    EXPECT_EQ(m.IsOpen(), c.expected == ERROR_SUCCESS);
  }
}

}  // namespace
