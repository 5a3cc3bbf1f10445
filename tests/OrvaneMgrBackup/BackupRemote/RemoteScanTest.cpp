#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "BackupRemote/CBackupRemote.h"
#include "Database/Backup/CBackupDB.h"
#include "FakeBackupService.h"
#include "FakeProcessor.h"
#include "Records/BackupMessages.h"
#include "Records/DirState.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

constexpr int kBadRequest = 200000400;

tagCatalogInfo Folder(const std::wstring& id, const std::wstring& name, const std::wstring& parent,
                      const std::wstring& level) {
  tagCatalogInfo folder;
  folder.catalogID = id;
  folder.catalogName = name;
  folder.parentCatalogID = parent;
  folder.catalogLevel = level;
  return folder;
}

tagContentInfo File(const std::wstring& id, const std::wstring& name, const std::wstring& parent) {
  tagContentInfo file;
  file.contentID = id;
  file.contentName = name;
  file.parentCatalogId = parent;
  file.contentSize = L"42";
  file.digest = L"0123456789ABCDEF0123456789ABCDEF";
  return file;
}

class RemoteScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.AdvanceOnWaits();
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    std::filesystem::create_directories(home.File("Photos"));
    dir.LOCAL_PATH = plat::FromUtf8(home.File("Photos"));
    dir.REMOTE_ID = L"R";
    dir.PARENT_ID = L"P";
    dir.TOKEN = L"0";
    dir.BACKUP_STATE = DIR_STATE_DONE;
    ASSERT_TRUE(db.InsertDirMapTable(dir));
  }
  // The bound folder's first page: itself, a folder and a file in that folder.
  FakeBackupService::Page FirstPage(const std::wstring& token, int completed) {
    FakeBackupService::Page page;
    page.reply.catalogInfoList = {Folder(L"R", L"Photos", L"P", L"2"), Folder(L"S", L"2015", L"R", L"3")};
    page.reply.contentInfoList = {File(L"F", L"a.jpg", L"S")};
    page.reply.syncToken = token;
    page.reply.completed = completed;
    return page;
  }
  std::vector<tagBackupDirInfo> Scan() {
    std::vector<tagBackupDirInfo> dirs{dir};
    RemoteScanOptions options;
    EXPECT_TRUE(CBackupRemote(app, &processor).ScanRemote(dirs, options, false));
    return dirs;
  }
  tagBackupDirInfo Stored() {
    tagBackupDirInfo stored;
    stored.LOCAL_PATH = dir.LOCAL_PATH;
    EXPECT_TRUE(db.SelectDirMapByLocalPath(stored));
    return stored;
  }

  support::TempHome home;
  tagBackupDirInfo dir;
  CBackupDB db;
  FakeBackupService service;
  FakeProcessor processor;
  FakeBackupWindow window;
  support::ManualClock clock;  // its waits pass at once
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, &window, {}}, clock};
};

// Pages go into the cloud rows by path, each under its parent, until the last; every page's
// token is kept for the next scan, which starts from it. A failed page is asked again.
TEST_F(RemoteScanTest, PagesAreStoredWithTheirToken) {
  service.pages = {{-1, {}}, FirstPage(L"7", 0), {}};
  service.pages.back().reply.syncToken = L"9";
  service.pages.back().reply.completed = 1;
  EXPECT_EQ(Scan().size(), 1u);
  ASSERT_EQ(service.pageRequests.size(), 3u);
  EXPECT_EQ(service.pageRequests[0].syncToken, L"0");
  EXPECT_EQ(service.pageRequests[1].syncToken, L"0");
  EXPECT_EQ(service.pageRequests[2].syncToken, L"7");
  EXPECT_EQ(service.pageRequests[2].catalogIDList, std::vector<std::wstring>{L"R"});
  tagBackupRemoteInfo file;
  file.REMOTE_NAME = L"a.jpg";
  file.REMOTE_PATH = L"\\P\\Photos\\2015\\";
  ASSERT_TRUE(db.SelectRemoteByNameAndPath(file));
  EXPECT_EQ(file.REMOTE_ID, L"F");
  EXPECT_EQ(file.REMOTE_SIZE, 42);
  EXPECT_EQ(file.CATALOG_NUM, 3);
  EXPECT_EQ(Stored().TOKEN, L"9");
}

// A folder bound under its parent's full id, which the service's pages name by the bare id:
// the rows lie under the full id, where the local scan and the commits of tasks find them.
TEST_F(RemoteScanTest, RowsLieUnderTheParentIdAsBound) {
  const std::wstring bare = L"00019700101000000001";
  dir.PARENT_ID = L"100000001" + bare;
  ASSERT_TRUE(db.UpdateDirMapTable(dir));
  service.pages = {FirstPage(L"7", 1)};
  service.pages[0].reply.catalogInfoList[0].parentCatalogID = bare;
  EXPECT_EQ(Scan().size(), 1u);
  tagBackupRemoteInfo file;
  file.REMOTE_NAME = L"a.jpg";
  file.REMOTE_PATH = L"\\" + dir.PARENT_ID + L"\\Photos\\2015\\";
  ASSERT_TRUE(db.SelectRemoteByNameAndPath(file));
  EXPECT_EQ(file.REMOTE_ID, L"F");
}

// A page that fails ten times gives the folder up for this scan: done with failures.
TEST_F(RemoteScanTest, RepeatedFailuresGiveUp) {
  service.pages = {{-1, {}}};
  EXPECT_TRUE(Scan().empty());
  EXPECT_EQ(service.pageRequests.size(), static_cast<std::size_t>(CBackupRemote::kMaxTries));
  ASSERT_EQ(processor.failures.size(), 1u);
  EXPECT_EQ(processor.states.back(), std::make_pair(dir.LOCAL_PATH, static_cast<int>(DIR_STATE_FAILURES)));
}

// The engine's stop ends the pause between two tries of a page at once: the scan asks no
// more, leaves the folder out of this round and neither gives it up nor marks it failed.
TEST_F(RemoteScanTest, StopEndsTheRetryPause) {
  service.pages = {{-1, {}}};
  support::ManualClock still;  // its waits end only by the stop
  COrvaneMgrBackupApp stopping{{L"13800000000", L"", &db, &service, &service, &window, {}}, still};
  std::vector<tagBackupDirInfo> dirs{dir};
  std::thread scan([&] {
    RemoteScanOptions options;
    CBackupRemote(stopping, &processor).ScanRemote(dirs, options, false);
  });
  const bool paused = still.AwaitWaits(1);
  stopping.RequestStop();
  scan.join();
  ASSERT_TRUE(paused);
  EXPECT_EQ(service.PageRequestCount(), 1u);
  EXPECT_TRUE(dirs.empty());
  EXPECT_TRUE(processor.failures.empty());
  EXPECT_TRUE(processor.states.empty() || processor.states.back().second != DIR_STATE_FAILURES);
}

// A bound cloud folder the service no longer has, or that was renamed there, is made anew in
// its parent and read from the start under its new id.
TEST_F(RemoteScanTest, GoneOrRenamedCloudFolderIsMadeAnew) {
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "renamed" : "gone");
    FakeBackupService::Page first{kBadRequest, {}};
    if (renamed) {
      first = FirstPage(L"3", 1);
      first.reply.catalogInfoList[0].catalogID = dir.REMOTE_ID;
      first.reply.catalogInfoList[0].catalogName = L"Pictures";
    }
    const std::wstring newId = renamed ? L"R3" : L"R2";
    FakeBackupService::Page fresh = FirstPage(L"5", 1);
    fresh.reply.catalogInfoList = {Folder(newId, L"Photos", L"P", L"2")};
    fresh.reply.contentInfoList.clear();
    service.pages = {first, fresh};
    service.pageRequests.clear();
    tagCatalogInfo made = Folder(newId, L"Photos", L"P", L"2");
    service.createAnswers.push_back({0, made});
    const std::vector<tagBackupDirInfo> dirs = Scan();
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0].REMOTE_ID, newId);
    ASSERT_EQ(service.pageRequests.size(), 2u);
    EXPECT_EQ(service.pageRequests[1].catalogIDList, std::vector<std::wstring>{newId});
    EXPECT_EQ(service.pageRequests[1].syncToken, L"0");
    EXPECT_EQ(Stored().REMOTE_ID, newId);
    EXPECT_EQ(Stored().TOKEN, L"5");
    dir = Stored();
  }
}

// A local folder that is gone is reported to the window and skipped, and stays bound.
TEST_F(RemoteScanTest, MissingLocalFolderStaysBound) {
  std::filesystem::remove(home.File("Photos"));
  EXPECT_TRUE(Scan().empty());
  EXPECT_TRUE(service.pageRequests.empty());
  const std::vector<FakeBackupWindow::Notice> notices = window.Notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].message, static_cast<plat::UINT>(WM_BACKUP_DIR_MISSING));
  EXPECT_EQ(notices[0].notice.strLocalPath, dir.LOCAL_PATH);
  EXPECT_EQ(Stored().REMOTE_ID, L"R");
}

}  // namespace
