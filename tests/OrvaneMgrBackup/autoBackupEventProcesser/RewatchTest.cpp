#include <gtest/gtest.h>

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
  }
  void TearDown() override {
    EXPECT_TRUE(processor.Stop(kRewatchStopMs));
    EXPECT_TRUE(pool.Stop(kRewatchStopMs));
  }

  std::size_t Scans() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a scan under way ends
    return service.PageRequestCount();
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
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, &window, {}}, clock};
  backup::FTLPool pool{plat::SystemClock()};
  CFileSystemTracker_Local tracker{plat::SystemClock()};
  CautoBackupEventProcesser processor{app, &tracker, pool, clock};
};

TEST_F(RewatchTest, FailingWatchIsTriedOnceInItsPeriod) {
  ASSERT_TRUE(processor.InitInstance(true));
  processor.InsertTrackInf(dir.LOCAL_PATH, 1, 1);
  EXPECT_FALSE(tracker.IsTracking(dir.LOCAL_PATH));
  Pass(10);  // the collector's first round
  const std::size_t first = Scans();
  EXPECT_GE(first, 1u);
  Pass(40);
  EXPECT_EQ(Scans(), first);
  Pass(30);  // past kRewatchMs
  EXPECT_GT(Scans(), first);
}

}  // namespace
