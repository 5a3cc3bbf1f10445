// The cache's threads wait for their work: what other threads hand the cache thread is taken
// without the clock moving, the low cycle keeps its 20 ms while it has work, and with nothing
// left to do the thread waits without a time-out however far the clock moves. The cache
// thread's waits are watched through a clock that records them.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Cache/CacheFolder.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "Log/Log.h"
#include "LogTestSupport.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

constexpr plat::DWORD kLowCycleMs = 20;

std::string CurrentThreadName() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

// The time-outs of the waits the thread named "CacheMgr" begins on a manual clock. The test
// thread owns the view, whose notifications the cache thread sends: it serves its messages
// while it waits for the cache thread (each wait posts WM_NULL to wake it).
class CacheThreadWaits {
 public:
  explicit CacheThreadWaits(support::ManualClock& clock) {
    clock.ObserveWaits([this](plat::DWORD ms) {
      if (CurrentThreadName() != "CacheMgr") return;
      plat::HWND view = nullptr;
      {
        std::lock_guard hold(lock_);
        waits_.push_back(ms);
        view = view_;
      }
      if (view != nullptr) plat::PostMessage(view, plat::WM_NULL, 0, 0);
    });
  }

  void SetView(plat::HWND view) {
    std::lock_guard hold(lock_);
    view_ = view;
  }
  std::size_t Count() {
    std::lock_guard hold(lock_);
    return waits_.size();
  }
  // The time-out of the cache thread's count-th wait, once it has begun (10 s of real time).
  std::optional<plat::DWORD> Await(std::size_t count) {
    if (plat::RunLoopUntil([&] { return Count() >= count; }, 10000) != plat::LoopEnd::Done) return std::nullopt;
    std::lock_guard hold(lock_);
    return waits_[count - 1];
  }

 private:
  std::mutex lock_;
  std::vector<plat::DWORD> waits_;
  plat::HWND view_ = nullptr;
};

// Counts the cycles of the cache thread. Without a transfer-state store, so that the cache
// thread waits on the clock only for its work.
class CountingManager : public CCacheManager {
 public:
  explicit CountingManager(plat::Clock& watched) : CCacheManager(0, watched, nullptr) {}
  using CCacheManager::ReleaseItems;

  std::atomic<int> mainCycles{0};
  std::atomic<int> lowCycles{0};

 protected:
  void CacheThreadMain() override {
    CCacheManager::CacheThreadMain();
    ++mainCycles;
  }
  void LowCycleHook() override { ++lowCycles; }
};

// An item that says when it is freed.
struct WatchedFolder : CacheFolder {
  explicit WatchedFolder(plat::Event& freed) : freed_(freed) {}
  ~WatchedFolder() override { freed_.Set(); }
  plat::Event& freed_;
};

class CacheThreadWakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = plat::CreateWindow(L"WakeView", L"", nullptr, [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      // The view owns the records it is handed, as the file manager's view does.
      if (m == WM_CACHE_DATA_CHANGE_EVENT) {
        delete reinterpret_cast<CacheChangeInfo*>(l);
        return plat::LRESULT{0};
      }
      if (m == WM_CACHE_FOLDER_GONE) {
        delete reinterpret_cast<std::wstring*>(l);
        return plat::LRESULT{0};
      }
      return plat::DefWindowProc(h, m, w, l);
    });
    ASSERT_NE(view_, nullptr);
    waits_.SetView(view_);
    ASSERT_TRUE(manager_.InitCache(view_, L"user-1", L"13800000000"));
  }
  void TearDown() override {
    waits_.SetView(nullptr);
    manager_.CloseCache();
    plat::DestroyWindow(view_);
  }

  // Lets the cache thread's timed waits run out, one by one, until it waits without a
  // time-out; false when it never gets there.
  bool RunUntilIdle() {
    for (int step = 0; step < 100; ++step) {
      const std::size_t begun = waits_.Count();
      const std::optional<plat::DWORD> wait = waits_.Await(begun);
      if (!wait) return false;
      if (*wait == plat::INFINITE) return true;
      clock_.Advance(*wait);
      if (!waits_.Await(begun + 1)) return false;
    }
    return false;
  }

  // The view's first request, the settling pause and the cycles after it, until idle.
  void StartAndSettle() {
    manager_.FolderGetter().RequestFolder(CCacheManager::kRootId);
    std::optional<plat::DWORD> wait;
    for (std::size_t n = 1; (wait = waits_.Await(n)) && *wait == plat::INFINITE; ++n) {
    }
    ASSERT_EQ(wait, 500u);  // the view's moment to settle
    const std::size_t begun = waits_.Count();
    clock_.Advance(500);
    ASSERT_TRUE(waits_.Await(begun + 1));
    ASSERT_TRUE(RunUntilIdle());
  }

  support::TempHome home_;
  support::ManualClock clock_;
  CacheThreadWaits waits_{clock_};
  CountingManager manager_{clock_};
  plat::HWND view_ = nullptr;
};

// With nothing to do the cache thread waits without a time-out: the clock moving on runs no
// cycle. A new request is taken at once, without the clock moving.
TEST_F(CacheThreadWakeTest, IdleCacheWaitsUntilARequestComes) {
  StartAndSettle();
  EXPECT_GE(manager_.lowCycles.load(), 9) << "one rotation of the low phases after the first request";
  const int main = manager_.mainCycles.load();
  const int low = manager_.lowCycles.load();
  const std::size_t begun = waits_.Count();
  clock_.Advance(10000);
  ASSERT_TRUE(clock_.AwaitSettled());
  EXPECT_EQ(manager_.mainCycles.load(), main);
  EXPECT_EQ(manager_.lowCycles.load(), low);
  EXPECT_EQ(waits_.Count(), begun);

  const std::uint64_t now = clock_.TickCount64();
  manager_.FolderGetter().RequestFolder(L"00019700101000000002");
  ASSERT_TRUE(waits_.Await(begun + 1));
  EXPECT_GT(manager_.mainCycles.load(), main);
  EXPECT_EQ(clock_.TickCount64(), now);
}

// After a wake-up the low cycle runs again 20 ms after the last one, not before, until its
// phases went round once; then the thread waits for work again.
TEST_F(CacheThreadWakeTest, LowCycleKeepsItsTwentyMilliseconds) {
  StartAndSettle();
  const std::size_t begun = waits_.Count();
  manager_.Wake();
  const std::optional<plat::DWORD> wait = waits_.Await(begun + 1);
  ASSERT_TRUE(wait);
  EXPECT_EQ(*wait, kLowCycleMs + 1);  // the first cycle after a long wait ran the low cycle too
  const int low = manager_.lowCycles.load();
  clock_.Advance(kLowCycleMs);
  ASSERT_TRUE(clock_.AwaitSettled());
  EXPECT_EQ(manager_.lowCycles.load(), low);
  EXPECT_EQ(waits_.Count(), begun + 1);
  clock_.Advance(1);
  ASSERT_TRUE(waits_.Await(begun + 2));
  EXPECT_EQ(manager_.lowCycles.load(), low + 1);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_GE(manager_.lowCycles.load(), low + 8);  // at least the rest of the rotation
}

// A slot raised by another thread is served by the rotation its raise starts; the requester
// waits with the clock, and gets the answer without the cache thread polling for it.
TEST_F(CacheThreadWakeTest, RaisedSlotWakesTheCacheThread) {
  StartAndSettle();
  std::atomic<bool> answered{false};
  std::wstring parent = L"unchanged";
  const plat::HWND view = view_;
  std::thread requester([&] {
    EXPECT_TRUE(manager_.GetParentId(parent, L"00019700101000000009"));
    answered.store(true);
    plat::PostMessage(view, plat::WM_NULL, 0, 0);
  });
  // Each timed wait of the cache thread is let run out, until the requester has its answer.
  for (int step = 0; step < 20 && !answered.load(); ++step) {
    const std::size_t begun = waits_.Count();
    const std::optional<plat::DWORD> wait = waits_.Await(begun);
    ASSERT_TRUE(wait);
    if (*wait != plat::INFINITE) clock_.Advance(*wait);
    ASSERT_EQ(plat::RunLoopUntil([&] { return answered.load() || waits_.Count() > begun; }, 10000), plat::LoopEnd::Done);
  }
  requester.join();
  EXPECT_TRUE(answered.load());
  EXPECT_TRUE(parent.empty());  // no row: an empty parent
}

// Items handed to the release thread are freed without the clock moving.
TEST_F(CacheThreadWakeTest, ReleasedItemsAreFreedAtOnce) {
  plat::Event freed(plat::Event::Mode::Manual);
  CacheItemList items;
  items.push_back(std::make_unique<WatchedFolder>(freed));
  const std::uint64_t now = clock_.TickCount64();
  static_cast<ITransferCacheOwner&>(manager_).ReleaseItems(items);
  EXPECT_EQ(freed.Wait(10000), plat::WAIT_OBJECT_0);
  EXPECT_EQ(clock_.TickCount64(), now);
}

// Closing says so in the log, step by step: its begin, the thumbnail manager, the edit
// worker and its end.
TEST_F(CacheThreadWakeTest, CloseLogsItsSteps) {
  const std::string log = home_.File("close.log");
  CLog::GetInstance()->Init(plat::FromUtf8(log), CLog::kInfo);
  manager_.CloseCache();
  CLog::GetInstance()->Flush();
  const std::string text = UnswappedFile(log);
  for (const char* line : {"[CacheMgr] Begin CloseCache.", "[CacheMgr] Close ThunmbMgr.", "[CacheMgr] Close Utils.",
                           "[CacheMgr] End CloseCache."}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

}  // namespace
