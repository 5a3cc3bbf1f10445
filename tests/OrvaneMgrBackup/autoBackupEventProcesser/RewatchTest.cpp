#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Database/Backup/CBackupDB.h"
#include "FTLPool/FTLPool.h"
#include "FakeBackupService.h"
#include "FileSystemTracker/CFileSystemTracker_Local.h"
#include "Records/DirState.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

constexpr plat::DWORD kRewatchStopMs = 10000;

// A bound folder whose watch cannot stand (the tracker follows no link, and the folder's
// path is one) is read whole as it is first tried, then once in kRewatchMs, not at every
// collector round.
class RewatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    fs::create_directories(home.File("disk/Photos"));
    fs::create_directory_symlink(home.File("disk/Photos"), home.File("Photos"));
    dir.LOCAL_PATH = plat::FromUtf8(home.File("Photos"));
    dir.REMOTE_ID = L"R";
    dir.PARENT_ID = L"P";
    dir.TOKEN = L"0";
    dir.BACKUP_STATE = DIR_STATE_DONE;
    ASSERT_TRUE(db.InsertDirMapTable(dir));
    FakeBackupService::Page page;  // the cloud side: nothing new, and the last page
    page.reply.syncToken = L"1";
    page.reply.completed = 1;
    service.pages.push_back(page);
    clock.ObserveWaits([this](plat::DWORD ms) {
      if (ms == CautoBackupEventProcesser::kCollectMs) ++collectorWaits;
    });
  }
  void TearDown() override {
    EXPECT_TRUE(processor.Stop(kRewatchStopMs));
    EXPECT_TRUE(pool.Stop(kRewatchStopMs));
  }

  // Until done holds (false after 10 s).
  static bool Eventually(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The folder reads so far, once none is under way or waiting.
  std::size_t ScansOnceIdle() {
    EXPECT_TRUE(Eventually([&] { return processor.Idle(); })) << "the processor stayed busy";
    return service.PageRequestCount();
  }
  // Moves the clock on second by second until the folder was read more than count times,
  // for at most seconds: the collector's thread may begin its first wait a few seconds late.
  bool PassUntilScannedMoreThan(std::size_t count, int seconds) {
    for (int i = 0; i < seconds; ++i) {
      Pass(1);
      if (ScansOnceIdle() > count) return true;
    }
    return false;
  }
  // The clock moves on second by second, each step seen by every wait.
  void Pass(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock.Advance(1000);
      ASSERT_TRUE(clock.AwaitSettled());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  support::TempHome home;
  tagBackupDirInfo dir;
  CBackupDB db;
  FakeBackupService service;
  FakeBackupWindow window;
  support::ManualClock clock;
  std::atomic<int> collectorWaits{0};
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, &window, {}}, clock};
  backup::FTLPool pool{plat::SystemClock()};
  CFileSystemTracker_Local tracker{plat::SystemClock()};
  CautoBackupEventProcesser processor{app, &tracker, pool, clock};
};

TEST_F(RewatchTest, FailingWatchIsTriedOnceInItsPeriod) {
  ASSERT_TRUE(processor.InitInstance(true));
  processor.InsertTrackInf(dir.LOCAL_PATH, 1, 1);
  EXPECT_FALSE(tracker.IsTracking(dir.LOCAL_PATH));
  // The clock moves on once the collector's thread waits for its first round.
  ASSERT_TRUE(Eventually([&] { return collectorWaits > 0; }));
  ASSERT_TRUE(PassUntilScannedMoreThan(0, 10));  // the collector's first round
  const std::size_t first = ScansOnceIdle();
  Pass(40);
  EXPECT_EQ(ScansOnceIdle(), first);
  EXPECT_TRUE(PassUntilScannedMoreThan(first, 30));  // past kRewatchMs
}

}  // namespace
