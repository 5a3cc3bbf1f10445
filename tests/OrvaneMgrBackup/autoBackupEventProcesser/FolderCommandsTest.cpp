#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "Database/Backup/CBackupDB.h"
#include "FTLPool/FTLPool.h"
#include "FakeBackupService.h"
#include "FileSystemTracker/CFileSystemTracker_Local.h"
#include "Records/BackupDirRequest.h"
#include "Records/BackupMessages.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

constexpr plat::DWORD kCommandsStopMs = 10000;

// The bind and change commands on the processor's thread, a tracker watching, the cloud
// folders made by a fake service.
class FolderCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    for (const wchar_t* id : {L"C1", L"C2", L"C3"}) {
      tagCatalogInfo folder;
      folder.catalogID = id;
      folder.catalogName = L"Photos";
      service.createAnswers.emplace_back(0, folder);
    }
    FakeBackupService::Page page;  // the cloud side of a bound folder: nothing, the last page
    page.reply.syncToken = L"1";
    page.reply.completed = 1;
    service.pages.push_back(page);
    fs::create_directories(home.File("Photos"));
    ASSERT_TRUE(processor.InitInstance(true));
  }
  void TearDown() override {
    EXPECT_TRUE(processor.Stop(kCommandsStopMs));
    EXPECT_TRUE(pool.Stop(kCommandsStopMs));
  }

  // Posts the command and waits for the window's answer to it (within 20 s of real time).
  std::optional<FakeBackupWindow::Notice> Command(plat::UINT message, const std::string& path,
                                                  const std::wstring& parent, plat::UINT answer) {
    auto request = std::make_unique<BackupDirRequest>();
    request->localPath = plat::FromUtf8(path);
    request->parentId = parent;
    EXPECT_TRUE(plat::PostOwnedThreadMessage(processor.ThreadSerial(), message, std::move(request)));
    for (int i = 0; i < 2000; ++i) {
      for (const FakeBackupWindow::Notice& notice : window.Notices()) {
        if (notice.message == answer && notice.notice.strLocalPath == plat::FromUtf8(path)) return notice;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
  bool Bound(const std::string& path) {
    tagBackupDirInfo row;
    row.LOCAL_PATH = plat::FromUtf8(path);
    return db.SelectDirMapByLocalPath(row);
  }

  support::TempHome home;
  CBackupDB db;
  FakeBackupService service;
  FakeBackupWindow window;
  support::ManualClock clock;
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, &window, {}}, clock};
  backup::FTLPool pool{plat::SystemClock()};
  CFileSystemTracker_Local tracker{plat::SystemClock()};
  CautoBackupEventProcesser processor{app, &tracker, pool, clock};
};

// A folder the tracker will not watch (a link to a folder: links are never followed) is not
// bound: its row is taken back and the window hears -1. A folder it watches is bound.
TEST_F(FolderCommandsTest, BindIsTakenBackWhenItsWatchIsRefused) {
  fs::create_directory_symlink(home.File("Photos"), home.File("Linked"));
  const auto linked = Command(WM_BACKUP_ADD_DIR, home.File("Linked"), L"P", WM_BACKUP_DIR_ADDED);
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->code, -1);
  EXPECT_FALSE(Bound(home.File("Linked")));
  const auto photos = Command(WM_BACKUP_ADD_DIR, home.File("Photos"), L"P", WM_BACKUP_DIR_ADDED);
  ASSERT_TRUE(photos);
  EXPECT_EQ(photos->code, 0);
  EXPECT_TRUE(Bound(home.File("Photos")));
}

// A bound folder given another cloud folder: the window hears 0 with the folder shown done
// (display state 1) until its new backup reports.
TEST_F(FolderCommandsTest, ChangedCloudFolderShowsDone) {
  ASSERT_TRUE(Command(WM_BACKUP_ADD_DIR, home.File("Photos"), L"P", WM_BACKUP_DIR_ADDED));
  const auto changed = Command(WM_BACKUP_CHANGE_DIR, home.File("Photos"), L"Q", WM_BACKUP_DIR_CHANGED);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->code, 0);
  EXPECT_EQ(changed->notice.nShowState, 1);
}

}  // namespace
