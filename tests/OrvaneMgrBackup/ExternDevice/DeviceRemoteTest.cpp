#include <gtest/gtest.h>

#include "Database/Backup/CBackupDB.h"
#include "ExternDeviceRemote/CExternDeviceRemote.h"
#include "FakeBackupService.h"
#include "FakeProcessor.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

constexpr int kGone = CExternDeviceRemote::kFolderGone;
constexpr const wchar_t* kRoot = L"u13800000000" L"00019700101000000001";
constexpr const wchar_t* kBareRoot = L"00019700101000000001";

tagCatalogInfo CloudFolder(const std::wstring& id, const std::wstring& name, const std::wstring& parent) {
  tagCatalogInfo folder;
  folder.catalogID = id;
  folder.catalogName = name;
  folder.parentCatalogID = parent;
  folder.catalogLevel = L"3";
  return folder;
}

tagContentInfo CloudFile(const std::wstring& id, const std::wstring& name, const std::wstring& parent,
                         const std::wstring& digest = L"0123456789ABCDEF0123456789ABCDEF") {
  tagContentInfo file;
  file.contentID = id;
  file.contentName = name;
  file.parentCatalogId = parent;
  file.contentSize = L"42";
  file.digest = digest;
  return file;
}

class DeviceRemoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db.InitDatabase(home.File("autoBackup.db")));
    row.SN = L"SN1&1234";
    row.DEVICE_NAME = L"来自-U盘-DATA";
    row.REMOTE_ID = L"D";
    row.PARENT_ID = L"P";
    row.TOKEN = L"0";
    ASSERT_TRUE(db.InsertEDDirMapTable(row));
  }
  // The device folder D with a folder DCIM, a photo in each and an empty file.
  FakeBackupService::Page Tree(const std::wstring& token) {
    FakeBackupService::Page page;
    page.reply.catalogInfoList = {CloudFolder(L"X", L"other", L"P"), CloudFolder(L"D", row.DEVICE_NAME, L"P"),
                                  CloudFolder(L"S", L"DCIM", L"D")};
    page.reply.contentInfoList = {CloudFile(L"F1", L"a.jpg", L"D"), CloudFile(L"F2", L"b.jpg", L"S"),
                                  CloudFile(L"F3", L"empty.jpg", L"S", kEmptyFileMd5)};
    page.reply.syncToken = token;
    page.reply.completed = 1;
    return page;
  }
  bool Has(const std::wstring& path, const std::wstring& name, std::int64_t size = -1) {
    tagEDRemoteInfo item;
    item.REMOTE_PATH = path;
    item.REMOTE_NAME = name;
    return db.SelectEDRemoteByNameAndPath(item) && (size < 0 || item.REMOTE_SIZE == size);
  }

  support::TempHome home;
  tagEDDirMapInfo row;
  CBackupDB db;
  FakeBackupService service;
  FakeBackupWindow window;
  support::ManualClock clock;
  COrvaneMgrBackupApp app{{L"13800000000", L"", &db, &service, &service, &window, {}}, clock};
  CExternDeviceRemote remote{app, kRoot};
};

// A first scan stores the device folder and everything below it by path (the device
// folder's children share its path), an empty file with size 0, and keeps the token; a
// second scan from that token changes nothing.
TEST_F(DeviceRemoteTest, FirstScanStoresTheTree) {
  service.pages = {{-1, {}}, Tree(L"7")};
  ASSERT_TRUE(remote.ScanRemote(row));
  EXPECT_EQ(row.TOKEN, L"7");
  EXPECT_TRUE(Has(L"\\D\\", row.DEVICE_NAME));
  EXPECT_TRUE(Has(L"\\D\\", L"DCIM"));
  EXPECT_TRUE(Has(L"\\D\\", L"a.jpg", 42));
  EXPECT_TRUE(Has(L"\\D\\DCIM\\", L"b.jpg", 42));
  EXPECT_TRUE(Has(L"\\D\\DCIM\\", L"empty.jpg", 0));
  EXPECT_FALSE(Has(L"\\D\\", L"other"));
  tagEDDirMapInfo stored;
  stored.SN = row.SN;
  ASSERT_TRUE(db.SelectEDDirMapBySN(stored));
  EXPECT_EQ(stored.TOKEN, L"7");

  service.pages = {{0, {}}};
  service.pages.back().reply.syncToken = L"8";
  service.pages.back().reply.completed = 1;
  ASSERT_TRUE(remote.ScanRemote(row));
  EXPECT_EQ(service.pageRequests.back().syncToken, L"7");
  EXPECT_TRUE(Has(L"\\D\\DCIM\\", L"b.jpg", 42));
}

// The device folder deleted or renamed in the cloud is made anew under its stored name
// below the same parent; the old rows go and the scan starts over from "0" for the new one.
TEST_F(DeviceRemoteTest, GoneDeviceFolderIsMadeAnew) {
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "renamed" : "gone");
    row.REMOTE_ID = L"D";
    row.TOKEN = L"0";
    service.pages = {Tree(L"7")};
    ASSERT_TRUE(remote.ScanRemote(row));
    FakeBackupService::Page changed{kGone, {}};
    if (renamed) {
      changed = {0, {}};
      changed.reply.catalogInfoList = {CloudFolder(row.REMOTE_ID, L"改过的名字", L"P")};
    }
    FakeBackupService::Page fresh;
    fresh.reply.catalogInfoList = {CloudFolder(L"N", row.DEVICE_NAME, L"P")};
    fresh.reply.syncToken = L"1";
    fresh.reply.completed = 1;
    service.pages = {changed, fresh};
    service.createAnswers.clear();
    service.creates.clear();
    tagCatalogInfo made = CloudFolder(L"N", row.DEVICE_NAME, L"P");
    service.createAnswers = {{0, made}};
    ASSERT_TRUE(remote.ScanRemote(row));
    ASSERT_EQ(service.creates.size(), 1u);
    EXPECT_EQ(service.creates[0].newCatalogName, row.DEVICE_NAME);
    EXPECT_EQ(service.creates[0].parentCatalogID, L"P");
    EXPECT_EQ(row.REMOTE_ID, L"N");
    EXPECT_EQ(service.pageRequests.back().syncToken, L"0");
    EXPECT_FALSE(Has(L"\\D\\DCIM\\", L"b.jpg"));
    EXPECT_TRUE(Has(L"\\N\\", row.DEVICE_NAME));
  }
}

// With the parent gone too the parent is made once below the root, then the device folder;
// a service that keeps calling the new folder gone gets at most two new folders a scan.
TEST_F(DeviceRemoteTest, RecreationIsBounded) {
  service.pages = {{kGone, {}}};
  service.createAnswers = {{CExternDeviceRemote::kParentMissing, {}},
                           {CExternDeviceRemote::kParentMissing, {}},
                           {CExternDeviceRemote::kParentMissing, {}},
                           {CExternDeviceRemote::kParentMissing, {}},
                           {0, CloudFolder(L"P2", L"来自PC的备份图片", kRoot)},
                           {0, CloudFolder(L"N1", row.DEVICE_NAME, L"P2")},
                           {0, CloudFolder(L"N2", row.DEVICE_NAME, L"P2")},
                           {0, CloudFolder(L"N3", row.DEVICE_NAME, L"P2")}};
  EXPECT_FALSE(remote.ScanRemote(row));
  ASSERT_EQ(service.creates.size(), 7u);  // four tries at the device folder, the parent, two folders
  EXPECT_EQ(service.creates[4].newCatalogName, L"来自PC的备份图片");
  EXPECT_EQ(service.creates[4].parentCatalogID, kRoot);
  EXPECT_EQ(service.creates[5].parentCatalogID, L"P2");
  EXPECT_EQ(row.PARENT_ID, L"P2");
  EXPECT_EQ(row.REMOTE_ID, L"N2");
}

FakeBackupService::Page ParentPage(int result, const std::wstring& name, const std::wstring& parent) {
  FakeBackupService::Page page;
  page.result = result;
  if (!name.empty()) page.reply.catalogInfoList = {CloudFolder(L"P", name, parent)};
  return page;
}

// The parent check after one failed request: in order (or not listed, or below the root
// named by its bare id), gone, renamed or moved (below another user's root or another
// folder); and given up after ten failures.
TEST_F(DeviceRemoteTest, ParentCheck) {
  const struct {
    FakeBackupService::Page page;
    int verdict;
  } cases[] = {
      {ParentPage(0, L"", L""), 0},
      {ParentPage(kGone, L"", L""), 1},
      {ParentPage(0, L"来自PC的备份图片", kRoot), 0},
      {ParentPage(0, L"别的", kRoot), 1},
      {ParentPage(0, L"来自PC的备份图片", kBareRoot), 0},
      {ParentPage(0, L"来自PC的备份图片", L"u13900000000" L"00019700101000000001"), 1},
      {ParentPage(0, L"来自PC的备份图片", L"00019700101000000002"), 1},
      {ParentPage(0, L"来自PC的备份图片", L"ELSE"), 1},
      {ParentPage(-1, L"", L""), -1},
  };
  for (const auto& c : cases) {
    service.pages = {{-1, {}}, c.page};
    EXPECT_EQ(remote.ScanRemoteParent(L"P", L"5"), c.verdict);
  }
  EXPECT_EQ(remote.ScanRemoteParent(L"", L"5"), -1);
}

}  // namespace
