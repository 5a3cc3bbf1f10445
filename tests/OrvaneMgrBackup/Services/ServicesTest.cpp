/*
 * Covers the helpers that turn results, ids and paths into backup terms, and then
 * COrvaneMgrBackupApp on top of them. The helper tests need no state. The BackupAppTest cases
 * share a fixture with a fresh database, a fake cloud service and a manual clock. A test queues
 * answers in the fake, calls the app, and then reads back the requests the fake recorded or the
 * rows left in the database.
 */
#include <gtest/gtest.h>

#include "Database/Backup/CBackupDB.h"
#include "FakeBackupService.h"
#include "Services/BackupPaths.h"
#include "Services/BackupRows.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Services/CatalogIds.h"
#include "Services/CreateDirCodes.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

tagBackupDirInfo Dir(const std::wstring& local, const std::wstring& parent, const std::wstring& remote) {
  tagBackupDirInfo dir;
  dir.LOCAL_PATH = local;
  dir.PARENT_ID = parent;
  dir.REMOTE_ID = remote;
  return dir;
}

TEST(BackupServicesTest, CreateDirResultsAsCodesAndTexts) {
  // One failure can arrive under two numbers: 9470 and 200009470 both give 6. The results 0 and 1
  // share code 3.
  const std::pair<int, int> codes[] = {{9406, 7}, {9470, 6}, {200009470, 6}, {200000650, 5}, {-10, 4}, {0, 3}, {1, 3}};
  for (const auto& [result, code] : codes) EXPECT_EQ(GetCreateDirFailCode(result), code) << result;
  EXPECT_EQ(GetCreateDirErrorText(9406), L"云端父目录不存在");
  EXPECT_EQ(GetCreateDirErrorText(12345), L"创建云端目录失败");
}

// The service's bare 20-character id and the full id ending with it name one folder.
TEST(BackupServicesTest, BareAndFullCatalogIdsNameOneFolder) {
  const std::wstring bare = L"00019700101000000001";
  const std::wstring full = L"u13800000000" + bare;
  const struct {
    std::wstring a, b;
    bool same;
  } cases[] = {
      {bare, bare, true},
      {full, full, true},
      {full, bare, true},
      {bare, full, true},
      {full, L"00019700101000000002", false},
      {full, bare.substr(1), false},
      {full + L"1", bare, false},
      {L"P", L"", false},
  };
  // Ending alike is not enough: bare.substr(1) is a suffix of the full id but has only 19
  // characters, so it names no folder. With one character added, the full id no longer ends with
  // the bare one.
  for (const auto& c : cases) EXPECT_EQ(SameCatalogId(c.a, c.b), c.same) << c.a << L" " << c.b;
}

// Local paths and their cloud paths below a bound folder.
TEST(BackupServicesTest, PathsOfABoundFolder) {
  const tagBackupDirInfo dir = Dir(L"/home/u/Photos", L"P", L"R");
  // The cloud path is the parent id, the last name of the bound local path, then whatever lies
  // below it, with backslashes. A path above the bound folder gives an empty string.
  EXPECT_EQ(GetRemoteRelPath(L"/home/u/Photos/2015/", dir), L"\\P\\Photos\\2015\\");
  EXPECT_EQ(GetRemoteRelPath(L"/home/u/Photos/", dir), L"\\P\\Photos\\");
  EXPECT_EQ(GetRemoteRelPath(L"/home/u", dir), L"");
  EXPECT_EQ(GetFileDirectory(L"/a/b/c.txt"), L"/a/b/");
  EXPECT_EQ(GetFileNameFromPath(L"/a/b/c.txt"), L"c.txt");
  EXPECT_EQ(GetFileNameFromPath(L"/a/b/c.txt", false), L"c");
  EXPECT_EQ(RemoveLastChar(L"/a/"), L"/a");
  EXPECT_EQ(RemoveLastChar(L""), L"");
  // Only names below the first path count, at any depth: .git makes the file hidden, while the
  // bound folder's own name .B does not.
  EXPECT_TRUE(IsHiddenBelow(L"/h/B", L"/h/B/x/.git/config"));
  EXPECT_FALSE(IsHiddenBelow(L"/h/.B", L"/h/.B/x/a.txt"));
}

// The setup holds the addresses of db and service, and service plays both the transfer and the
// catalog side. Each app is a local of its test, so it is gone before these members are destroyed.
class BackupAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    setup.account = L"13800000000";
    setup.deviceId = MakeBackupDeviceId(L"ABCDEF1234");
    setup.db = &db;
    setup.transfer = &service;
    setup.catalog = &service;
  }
  support::TempHome home;
  CBackupDB db;
  FakeBackupService service;
  support::ManualClock clock;
  BackupAppSetup setup;
};

// The level of a new cloud folder counts from its bound folder's row.
TEST_F(BackupAppTest, LevelOfACloudPath) {
  tagBackupRemoteInfo bound;
  bound.REMOTE_ID = L"R";
  bound.CATALOG_NUM = 3;
  ASSERT_TRUE(db.InsertRemoteTable(bound));
  // The 4 is the number of backslashes in the path, so with the bound row at level 3 the result is
  // 5. An unknown bound id or a null database gives -1.
  EXPECT_EQ(GetLocalDirLevel(&db, L"\\P\\Photos\\2015\\", L"R"), 3 + 4 - 2);
  EXPECT_EQ(GetLocalDirLevel(&db, L"\\P\\", L"missing"), -1);
  EXPECT_EQ(GetLocalDirLevel(nullptr, L"\\P\\", L"R"), -1);
}

// Unbinding one of two folders bound to the same cloud folder keeps the cloud rows.
TEST_F(BackupAppTest, RecordsOfAnUnboundFolder) {
  ASSERT_TRUE(db.InsertDirMapTable(Dir(L"/a/Photos", L"P", L"R")));
  ASSERT_TRUE(db.InsertDirMapTable(Dir(L"/b/Photos", L"P", L"R")));
  tagBackupRemoteInfo file;
  file.REMOTE_ID = L"f";
  // Both bindings map to this cloud path, parent P plus the folder name Photos, so the row belongs
  // to either of them.
  file.REMOTE_PATH = L"\\P\\Photos\\";
  ASSERT_TRUE(db.InsertRemoteTable(file));
  tagBackupLocalInfo local;
  local.LOCAL_RELPATH = L"/a/Photos/";
  local.LOCAL_NAME = L"x";
  ASSERT_TRUE(db.InsertLocalTable(local));
  EXPECT_TRUE(DeleteBackupDirRecords(&db, Dir(L"/a/Photos", L"P", L"R")));
  EXPECT_FALSE(IsBackupDirBound(&db, L"/a/Photos"));
  // /b/Photos is still bound to R, so the cloud row stays, while the local row of /a/Photos goes
  // at once. Only the second unbinding removes the cloud row.
  EXPECT_EQ(db.IsRemoteExist(L"f"), 1);
  EXPECT_FALSE(db.SelectLocalByPathAndName(local));
  EXPECT_TRUE(DeleteBackupDirRecords(&db, Dir(L"/b/Photos", L"P", L"R")));
  EXPECT_EQ(db.IsRemoteExist(L"f"), 0);
}

// A creation the service keeps refusing is tried four times, 100 ms apart.
TEST_F(BackupAppTest, CreateServerDirRetriesFourTimes) {
  COrvaneMgrBackupApp app(setup, clock);
  service.createAnswers.assign(4, {9470, tagCatalogInfo{}});
  tagCreateCatalogRet ret;
  const std::uint64_t start = clock.TickCount64();
  EXPECT_EQ(app.CreateServerDir(L"Photos", L"P", ret, L"2"), 9470);
  EXPECT_EQ(service.creates.size(), 4u);
  // Four tries have three pauses between them, 3 × 100 ms, and none follows the last. The time is
  // read from the manual clock, so the exact value can be expected.
  EXPECT_EQ(clock.TickCount64() - start, 300u);
  EXPECT_EQ(service.creates[0].deviceID, L"ABCDEF2014");
  EXPECT_TRUE(service.creates[0].bIgnoreEvent);
  // An empty name is refused before the service is asked, so the count of requests stays at four.
  EXPECT_EQ(app.CreateServerDir(L"", L"P", ret, L"2"), -1);
  EXPECT_EQ(service.creates.size(), 4u);
}

// In mode "2" a folder the service made under another name is renamed to the one asked for.
TEST_F(BackupAppTest, CreateServerDirRenamesAnotherName) {
  COrvaneMgrBackupApp app(setup, clock);
  tagCatalogInfo made;
  made.catalogID = L"C1";
  made.catalogName = L"Photos(1)";
  service.createAnswers = {{0, made}};
  tagCreateCatalogRet ret;
  EXPECT_EQ(app.CreateServerDir(L"Photos", L"P", ret, L"2"), 0);
  ASSERT_EQ(service.renames.size(), 1u);
  EXPECT_EQ(service.renames[0].catalogID, L"C1");
  EXPECT_EQ(service.renames[0].catalogName, L"Photos");
  EXPECT_EQ(ret.catalogInfo.catalogID, L"C1");
}

// Every folder made is told to folderCreated under the name asked for, with its parent even
// when the service left it out; a refused creation tells nothing.
TEST_F(BackupAppTest, MadeFoldersAreTold) {
  std::vector<tagCatalogInfo> told;
  // The callback keeps a reference to told, which must outlive the app; declared first, it is
  // destroyed last.
  setup.folderCreated = [&told](const tagCatalogInfo& folder) { told.push_back(folder); };
  COrvaneMgrBackupApp app(setup, clock);
  tagCatalogInfo renamed;
  renamed.catalogID = L"C1";
  renamed.catalogName = L"Photos(1)";
  tagCatalogInfo placed;
  placed.catalogID = L"C2";
  placed.catalogName = L"2026";
  placed.parentCatalogID = L"C1";
  // The answers are used up in order: one for each folder made, then four refusals, because a
  // refused creation is tried four times.
  service.createAnswers = {{0, renamed}, {0, placed}, {9470, {}}, {9470, {}}, {9470, {}}, {9470, {}}};
  tagCreateCatalogRet ret;
  ASSERT_EQ(app.CreateServerDir(L"Photos", L"P", ret, L"2"), 0);
  ASSERT_EQ(app.CreateServerDir(L"2026", L"C1", ret, L"2"), 0);
  EXPECT_EQ(app.CreateServerDir(L"Refused", L"P", ret, L"2"), 9470);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].catalogID, L"C1");
  // The service answered Photos(1) without a parent. The name and the parent P told here come from
  // the request, only the id from the answer.
  EXPECT_EQ(told[0].catalogName, L"Photos");
  EXPECT_EQ(told[0].parentCatalogID, L"P");
  EXPECT_EQ(told[1].catalogID, L"C2");
  EXPECT_EQ(told[1].parentCatalogID, L"C1");
}

TEST_F(BackupAppTest, SettingsReplaceStoredValues) {
  COrvaneMgrBackupApp app(setup, clock);
  std::wstring value = L"kept";
  EXPECT_FALSE(app.GetConfig(L"NAME", value));
  // A failed lookup empties the caller's string instead of leaving the old value in it.
  EXPECT_EQ(value, L"");
  EXPECT_TRUE(app.SetConfig(L"NAME", L"one"));
  EXPECT_TRUE(app.SetConfig(L"NAME", L"two"));
  ASSERT_TRUE(app.GetConfig(L"NAME", value));
  EXPECT_EQ(value, L"two");
  // A file that can't be found gives -1, not the hash of empty content.
  EXPECT_EQ(app.CalculateMD5(plat::FromUtf8(home.File("missing")), value, nullptr), -1);
}

}  // namespace
