#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "QuorelSdk/SdkCatalog.h"
#include "http/httpx/HttpX.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "sdk/FilingTable.h"
#include "sdk/Requests.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"

namespace {

constexpr wchar_t kPhoneVideos[] = L"00019700101000000044";
constexpr wchar_t kPhonePictures[] = L"00019700101000000043";
constexpr wchar_t kPhoneFiles[] = L"00019700101000000046";
constexpr wchar_t kRecycleBin[] = L"00019700101000000054";
// A fresh disk's root lists these four fixed folders.
constexpr int kFixedInRoot = 4;

class CatalogTest : public SdkTest {
 protected:
  // Adds folders and files to the root in one step of the emulator.
  static void Fill(int folders, int files) {
    PostHook("disk-fill", "account=" + std::string(kAccount) + "&folders=" + std::to_string(folders) +
                              "&files=" + std::to_string(files));
  }

  static tagGetDiskParam RootListing() {
    tagGetDiskParam param;
    param.MSISDN = Account();
    param.catalogID = Root();
    return param;
  }

  // "start-end" of each listing request, oldest first.
  static std::vector<std::string> PageRanges() {
    std::vector<std::string> ranges;
    for (const support::JournalEntry& entry : Requests(kCatalogPath)) {
      plat::XmlCursor xml;
      xml.SetDoc(plat::FromUtf8(entry.body));
      if (!xml.FindElem(L"getDisk")) continue;
      const std::wstring start = xml.FindChildElem(L"startNumber") ? xml.GetChildData() : L"?";
      xml.ResetChildPos();
      const std::wstring end = xml.FindChildElem(L"endNumber") ? xml.GetChildData() : L"?";
      ranges.push_back(plat::ToUtf8(start + L"-" + end));
    }
    return ranges;
  }

  static std::vector<std::wstring> Ids(const std::vector<tagCatalogInfo>& folders) {
    std::vector<std::wstring> ids;
    for (const tagCatalogInfo& folder : folders) ids.push_back(folder.catalogID);
    return ids;
  }
};

tagCatalogInfo Folder(const std::wstring& id, const std::wstring& name) {
  tagCatalogInfo folder;
  folder.catalogID = id;
  folder.catalogName = name;
  return folder;
}

// A whole folder is read in pages of 200: one request up to 200 items, then one more per
// 200, each naming its item range; the caller's record keeps the last page's range.
TEST_F(CatalogTest, SyncLsAllReadsPagesOfTwoHundred) {
  struct Round {
    int addFolders;
    int addFiles;
    std::vector<std::string> ranges;
  } rounds[] = {
      {0, 0, {"1-200"}},
      {200 - kFixedInRoot, 0, {"1-200"}},
      {1, 0, {"1-200", "201-400"}},
      {99, 150, {"1-200", "201-400", "401-600"}},
  };
  int items = kFixedInRoot;
  for (const Round& round : rounds) {
    Fill(round.addFolders, round.addFiles);
    items += round.addFolders + round.addFiles;
    SCOPED_TRACE(items);
    ASSERT_TRUE(Emu().Reset());
    tagGetDiskParam param = RootListing();
    tagGetDiskRet ret;
    EXPECT_EQ(SyncLsAll(param, ret, nullptr), 0);
    EXPECT_EQ(PageRanges(), round.ranges);
    EXPECT_EQ(ret.nodeCount, std::to_wstring(items));
    EXPECT_EQ(ret.catalogList.size() + ret.contentList.size(), static_cast<std::size_t>(items));
    EXPECT_EQ(param.endNumber, std::to_wstring(200 * round.ranges.size()));
  }
}

// The 450-item root comes back with the phone folders first (videos, pictures, files), the
// other folders after them in the listing's order, and the files in page order.
TEST_F(CatalogTest, SyncLsAllPutsPhoneFoldersFirst) {
  Fill(296, 150);
  tagGetDiskParam param = RootListing();
  tagGetDiskRet ret;
  ASSERT_EQ(SyncLsAll(param, ret, nullptr), 0);
  ASSERT_EQ(ret.catalogList.size(), 300u);
  ASSERT_EQ(ret.contentList.size(), 150u);
  const std::vector<std::wstring> ids = Ids(ret.catalogList);
  EXPECT_EQ(std::vector<std::wstring>(ids.begin(), ids.begin() + 3),
            (std::vector<std::wstring>{kPhoneVideos, kPhonePictures, kPhoneFiles}));
  EXPECT_EQ(ret.catalogList[3].catalogName, L"folder-0001");
  EXPECT_EQ(ret.catalogList[298].catalogName, L"folder-0296");
  EXPECT_EQ(ret.catalogList[299].catalogID, kRecycleBin);
  EXPECT_EQ(ret.contentList.front().contentName, L"file-0001.txt");
  EXPECT_EQ(ret.contentList.back().contentName, L"file-0150.txt");
}

// The stop flag is read between pages and only 1 stops: the page under way completes.
TEST_F(CatalogTest, SyncLsAllStopsBetweenPagesOnlyForOne) {
  Fill(296, 150);
  struct Case {
    const char* name;
    bool given;
    int flag;
    std::size_t pages;
  } cases[] = {{"no flag", false, 0, 3}, {"0", true, 0, 3}, {"2", true, 2, 3}, {"1", true, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Emu().Reset());
    int flag = c.flag;
    tagGetDiskParam param = RootListing();
    tagGetDiskRet ret;
    EXPECT_EQ(SyncLsAll(param, ret, c.given ? &flag : nullptr), 0);
    EXPECT_EQ(PageRanges().size(), c.pages);
    EXPECT_EQ(ret.catalogList.size() + ret.contentList.size(), c.pages == 1 ? 200u : 450u);
  }
}

// What the record held before stays and is rearranged with the listing: the drafts folder
// and the formal root go, of two phone-pictures folders the later one is kept, and files
// that were there stay ahead of the listing's.
TEST_F(CatalogTest, SyncLsAllRearrangesWhatTheRecordHeld) {
  tagGetDiskParam param = RootListing();
  tagGetDiskRet ret;
  ret.catalogList = {Folder(L"00019700101000000500", L"formal"), Folder(L"held-00019700101000000043", L"old pictures"),
                     Folder(L"00019700101000000502", L"drafts"), Folder(L"held-1", L"kept")};
  ret.contentList.resize(1);
  ret.contentList[0].contentName = L"held.txt";
  ASSERT_EQ(SyncLsAll(param, ret, nullptr), 0);
  EXPECT_EQ(Ids(ret.catalogList),
            (std::vector<std::wstring>{kPhoneVideos, kPhonePictures, kPhoneFiles, L"held-1", kRecycleBin}));
  ASSERT_EQ(ret.contentList.size(), 1u);
  EXPECT_EQ(ret.contentList[0].contentName, L"held.txt");
}

// A failing page ends the paging with its status; the earlier pages' items stay.
TEST_F(CatalogTest, SyncLsAllKeepsEarlierPagesWhenOneFails) {
  Fill(296, 150);
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kCatalogPath, 9304).Root("getDisk").After(1)));
  tagGetDiskParam param = RootListing();
  tagGetDiskRet ret;
  EXPECT_EQ(SyncLsAll(param, ret, nullptr), 9304);
  EXPECT_EQ(PageRanges(), (std::vector<std::string>{"1-200", "201-400"}));
  EXPECT_EQ(ret.catalogList.size(), 200u);
  EXPECT_EQ(ret.catalogList.front().catalogName, L"folder-0001");
}

// Each asynchronous export files its callback under its operation's code: a null one too
// ("always"), or only a given one.
TEST_F(CatalogTest, CallbacksAreFiledUnderTheOperationCodes) {
  tagUpdateCatalogInfoRet update;
  tagSyncDirFileInfoRet sync;
  tagMgtFileVersionParam versions;
  const std::vector<FilingRow> rows = {
      {"getWholeCatalog", [](void* p) { return getWholeCatalog({}, reinterpret_cast<RequestCallback<tagGetWholeCatalogRet>>(p), nullptr); }, 5000, true},
      {"ls", [](void* p) { return ls({}, reinterpret_cast<RequestCallback<tagGetDiskRet>>(p), nullptr); }, 5001, true},
      {"GetDisk", [](void* p) { return GetDisk({}, reinterpret_cast<RequestCallback<tagGetDiskRet>>(p), nullptr); }, 5001, true},
      {"AsyncGetRecursiveDisk", [](void* p) { return AsyncGetRecursiveDisk({}, reinterpret_cast<RequestCallback<tagGetRecursiveDiskRet>>(p), nullptr); }, 5011, true},
      {"Mkdir", [](void* p) { return Mkdir({}, reinterpret_cast<RequestCallback<tagCreateCatalogRet>>(p), nullptr); }, 5002, true},
      {"CreateCatalogExt", [](void* p) { return CreateCatalogExt({}, reinterpret_cast<RequestCallback<tagCreateCatalogRet>>(p), nullptr); }, 5002, true},
      {"Remove", [](void* p) { return Remove({}, reinterpret_cast<void (*)(int)>(p)); }, 5003, true},
      {"copy", [](void* p) { return copy({}, reinterpret_cast<RequestCallback<tagCopyContentCatalogRet>>(p), nullptr); }, 5004, true},
      {"move", [](void* p) { return move({}, reinterpret_cast<RequestCallback<tagMoveContentCatalogRet>>(p), nullptr); }, 5005, true},
      {"updateCatalogInfo", [&](void* p) { return updateCatalogInfo({}, update, reinterpret_cast<RequestCallback<tagUpdateCatalogInfoRet>>(p), nullptr); }, 5006, false},
      {"creatMultiCatalog", [](void* p) { return creatMultiCatalog({}, reinterpret_cast<RequestCallback<tagCreatMultiCatalogRet>>(p)); }, 5008, true},
      {"QryCtnCtlgCount", [](void* p) { return QryCtnCtlgCount({}, reinterpret_cast<RequestCallback<tagQryCtnCtlgCountRet>>(p)); }, 5007, true},
      {"SyncDirFileInfo", [&](void* p) { return SyncDirFileInfo({}, sync, reinterpret_cast<RequestCallback<tagSyncDirFileInfoRet>>(p), nullptr); }, 5009, false},
      {"MgtVirDirInfo", [](void* p) { return MgtVirDirInfo({}, reinterpret_cast<RequestCallback<MgtVirDirInfoRsp>>(p), nullptr); }, 5010, true},
      {"GetFileVerInfo", [](void* p) { return GetFileVerInfo({}, reinterpret_cast<CIContent::FileVerCallback>(p), nullptr); }, 2007, true},
      {"MgtFileVersionInfo", [&](void* p) { return MgtFileVersionInfo(versions, reinterpret_cast<RequestCallback<tagBaseRet>>(p), nullptr); }, 2008, true},
  };
  ExpectFilings(rows);  // filed, then refused: nothing reaches the emulator
  EXPECT_TRUE(Requests(kCatalogPath).empty());
}

// An asynchronous export's own record carries the caller's callback and user data: the
// result reaches the caller through the callback only, with the user data.
template <class Ret, class Export>
void ExpectDeliveredWithUserData(const char* name, Export call) {
  SCOPED_TRACE(name);
  using Got = Delivered<Ret>;
  Got::Reset();
  int tag = 0;
  EXPECT_EQ(call(&Got::On, &tag), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  EXPECT_EQ(Got::Last().pUserData, &tag);
}

TEST_F(CatalogTest, AsynchronousExportsDeliverWithUserData) {
  const std::wstring file = PutFile(Root(), "carried.txt", "carried");
  const std::wstring target = MakeFolder(Root(), L"Target");
  tagCreateCatalogParam create;
  create.parentCatalogID = Root();
  create.ownerMSISDN = Account();
  create.newCatalogName = L"Made";
  tagCopyContentCatalogParam copied;
  copied.msisdn = Account();
  copied.contentInfoList = {file};
  copied.newCatalogID = target;
  tagMoveContentCatalogParam moved;
  static_cast<tagCopyContentCatalogParam&>(moved) = copied;
  ExpectDeliveredWithUserData<tagGetWholeCatalogRet>("getWholeCatalog", [](auto cb, void* data) { return getWholeCatalog({Account()}, cb, data); });
  ExpectDeliveredWithUserData<tagCreateCatalogRet>("Mkdir", [&](auto cb, void* data) { return Mkdir(create, cb, data); });
  create.newCatalogName = L"Made too";
  ExpectDeliveredWithUserData<tagCreateCatalogRet>("CreateCatalogExt", [&](auto cb, void* data) { return CreateCatalogExt(create, cb, data); });
  ExpectDeliveredWithUserData<tagCopyContentCatalogRet>("copy", [&](auto cb, void* data) { return copy(copied, cb, data); });
  ExpectDeliveredWithUserData<tagMoveContentCatalogRet>("move", [&](auto cb, void* data) { return move(moved, cb, data); });
  tagGetDiskParam param = RootListing();
  tagGetDiskRet root;
  ASSERT_EQ(SyncLs(param, root), 0);
  EXPECT_EQ(root.nodeCount, std::to_wstring(kFixedInRoot + 3));  // Target, Made, Made too; the file moved away
}

// A folder rename without a callback goes out asynchronously all the same: the caller's
// record is not filled. With a callback, the record carries it and the user data,
// and the reply reaches it.
TEST_F(CatalogTest, UpdateCatalogInfoIsAlwaysAsynchronous) {
  const std::wstring id = MakeFolder(Root(), L"Before");
  ASSERT_FALSE(id.empty());
  tagUpdateCatalogInfoParam param;
  param.MSISDN = Account();
  param.catalogID = id;
  param.catalogName = L"After";
  tagUpdateCatalogInfoRet ret;
  EXPECT_EQ(updateCatalogInfo(param, ret, nullptr, nullptr), 0);
  EXPECT_TRUE(ret.catalogName.empty());
  ASSERT_TRUE(WaitForOperation(kCatalogPath, "updateCatalogInfo"));

  using Got = Delivered<tagUpdateCatalogInfoRet>;
  Got::Reset();
  int tag = 0;
  param.catalogName = L"Again";
  EXPECT_EQ(updateCatalogInfo(param, ret, &Got::On, &tag), 0);
  EXPECT_EQ(ret.lpFunction, &Got::On);
  EXPECT_EQ(ret.pUserData, &tag);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  EXPECT_EQ(Got::Last().catalogName, L"Again");
  EXPECT_EQ(Got::Last().pUserData, &tag);
  EXPECT_TRUE(ret.catalogName.empty());
}

// Deletion: the asynchronous form reports through a result-only callback, the synchronous
// one returns the status; neither takes user data or a result record.
TEST_F(CatalogTest, RemoveAndSyncRemove) {
  static plat::Event done{plat::Event::Mode::Manual};
  static std::atomic<int> result{-7};
  done.Reset();
  const std::wstring first = MakeFolder(Root(), L"First");
  const std::wstring second = MakeFolder(Root(), L"Second");
  EXPECT_EQ(Remove({Account(), {first}, {}}, [](int r) {
              result = r;
              done.Set();
            }),
            0);
  ASSERT_EQ(done.Wait(10000), plat::WAIT_OBJECT_0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(SyncRemove({Account(), {second}, {}}), 0);
  EXPECT_EQ(SyncRemove({Account(), {kRecycleBin}, {}}), 204009517);
  tagGetDiskParam param = RootListing();
  tagGetDiskRet left;
  ASSERT_EQ(SyncLs(param, left), 0);
  EXPECT_EQ(left.nodeCount, std::to_wstring(kFixedInRoot));
}

// The record's own device id, when given, replaces the account's for that creation.
TEST_F(CatalogTest, SyncCreateCatalogExtSendsTheRecordsDeviceId) {
  tagCreateCatalogParam param;
  param.parentCatalogID = Root();
  param.ownerMSISDN = Account();
  param.newCatalogName = L"Own device";
  param.deviceID = L"record-device";
  tagCreateCatalogRet ret;
  ASSERT_EQ(SyncCreateCatalogExt(param, ret), 0);
  EXPECT_EQ(ret.catalogInfo.catalogName, L"Own device");
  EXPECT_EQ(HeaderOfLast(kCatalogPath, "createCatalogExt", "x-deviceID"), "record-device");
  param.newCatalogName = L"Account device";
  param.deviceID.clear();
  ASSERT_EQ(SyncCreateCatalogExt(param, ret), 0);
  EXPECT_EQ(HeaderOfLast(kCatalogPath, "createCatalogExt", "x-deviceID"), kDevice);
}

// Full catalogue ids (the user's prefix, the user id, before the 20 characters) reach the
// same folders as the bare ids: a folder made in the full root is listed and removed by its
// full id; another user's prefix names no folder.
TEST_F(CatalogTest, FullIdsOfTheUserReachItsFolders) {
  const std::wstring prefix = L"u" + Account();
  tagCreateCatalogParam param;
  param.parentCatalogID = prefix + Root();
  param.ownerMSISDN = Account();
  param.newCatalogName = L"来自全名";
  tagCreateCatalogRet made;
  ASSERT_EQ(SyncCreateCatalogExt(param, made), 0);
  EXPECT_EQ(made.catalogInfo.parentCatalogID, Root());
  tagGetDiskParam listing = RootListing();
  listing.catalogID = prefix + Root();
  tagGetDiskRet root;
  ASSERT_EQ(SyncLs(listing, root), 0);
  EXPECT_EQ(root.nodeCount, std::to_wstring(kFixedInRoot + 1));
  param.parentCatalogID = L"u13900000000" + Root();
  tagCreateCatalogRet refused;
  EXPECT_EQ(SyncCreateCatalogExt(param, refused), 204009404);
  EXPECT_EQ(SyncRemove({Account(), {prefix + made.catalogInfo.catalogID}, {}}), 0);
  listing.catalogID = Root();
  ASSERT_EQ(SyncLs(listing, root), 0);
  EXPECT_EQ(root.nodeCount, std::to_wstring(kFixedInRoot));
}

// A token set again through the account layer is what the next listing sends: until
// then the service refuses the old one.
TEST_F(CatalogTest, ListingsSendATokenSetAgain) {
  AddAccount(kAccount, "disk-token-2");
  tagGetDiskParam param = RootListing();
  tagGetDiskRet page;
  EXPECT_NE(SyncLs(param, page), 0);
  CAas::SetTokenInfo(L"", L"disk-token-2", L"");
  EXPECT_EQ(SyncLs(param, page), 0);
  tagGetDiskRet all;
  EXPECT_EQ(SyncLsAll(param, all, nullptr), 0);
}

// Exports that refresh send the account's current session (here the application lock's
// session, which changes without the request classes being initialised); the others send
// the session the catalogue class already held until a refreshing export ran.
TEST_F(CatalogTest, RefreshingExportsSendTheCurrentSession) {
  int status = 0;
  ASSERT_EQ(CAas::setAppPwd(L"2468", status), 0);
  ASSERT_EQ(CAas::appLogin(L"2468", status), 0);
  const std::string session = plat::ToUtf8(CAas::GetAppSessionID());
  ASSERT_FALSE(session.empty());
  tagGetDiskParam param = RootListing();
  tagGetDiskRet page;
  MgtVirDirInfoRsp rsp;
  SyncMgtVirDirInfo({Account(), kRecycleBin, {}, {}, 1, false}, rsp);
  EXPECT_EQ(HeaderOfLast(kCatalogPath, "mgtVirDirInfo", "x-app-sessionid"), "");
  EXPECT_EQ(SyncLs(param, page), 0);
  EXPECT_EQ(HeaderOfLast(kCatalogPath, "getDisk", "x-app-sessionid"), session);
  EXPECT_EQ(CAas::appLogout(status), 0);
  EXPECT_EQ(SyncLs(param, page), 0);
  EXPECT_EQ(HeaderOfLast(kCatalogPath, "getDisk", "x-app-sessionid"), "");
}

}  // namespace
