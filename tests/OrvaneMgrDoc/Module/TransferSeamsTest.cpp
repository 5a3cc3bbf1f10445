// What the module gives its transfer engine from the catalogue cache and the service: the
// name path of a folder by timeline area, the file-type number of an extension and the
// timeline event sent to the service.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Cache/CacheFile.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Getters/ICacheCatalog.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Module/CDocCache.h"
#include "Module/NewFolderRow.h"
#include "Module/TransferSeams.h"
#include "PlugInContract/IApplication.h"
#include "QuorelSdk/SdkEvent.h"
#include "RunningDocCache.h"
#include "SpaceStatus/CSpaceStatus.h"
#include "StaticTable/StaticTable.h"
#include "plat/Text.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"
#include "sdk/SdkFixture.h"
#include "server/src/disk/CatalogInfo.h"

namespace {

// Answers the store questions 4984 and 4985 from a table.
class StoreHost final : public IApplication {
 public:
  std::map<int, CUpDownloadSetter*> stores;
  int Query() override { return 1; }
  int CustomMessage(int code, plat::WPARAM, plat::LPARAM l) override {
    auto found = stores.find(code);
    if (found != stores.end() && l != 0) *reinterpret_cast<void**>(l) = found->second;
    return 1;
  }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

// A cache that answers one Path for every item.
class PathOwner final : public ITransferCacheOwner, public ICacheCatalog {
 public:
  explicit PathOwner(std::wstring path) : path_(std::move(path)) {}
  CCacheDatabase* Database() override { return nullptr; }
  CacheItemPtr LoadFolderRow(const std::wstring&) override { return nullptr; }
  void SetDatabaseChanged() override {}
  void ReleaseItems(CacheItemList& items) override { items.clear(); }
  void SetRefreshFlag() override {}
  short FileStyle(const std::wstring&) override { return 0; }
  std::wstring QueryParentId(const std::wstring&, plat::DWORD) override { return {}; }
  ICacheCatalog* Catalog() override { return this; }
  std::wstring GetAccount() override { return {}; }
  bool QueryItemSync(const std::wstring& folderId, std::unique_ptr<CacheFolder>&) override {
    queried = folderId;
    return false;
  }
  bool GetNamePathSync(const std::wstring& itemId, std::wstring& path) override {
    asked = itemId;
    path = path_;
    return !path_.empty();
  }
  std::wstring asked;
  std::wstring queried;

 private:
  std::wstring path_;
};

// Areas 1 and 2 ask the host for the share and subscription stores and take the name path
// from the cache behind each; an unknown area, a store the host does not give and a store
// without its cache give an empty path.
TEST(TransferSeamsAreas, NamePathComesFromTheCacheOfTheArea) {
  CUpDownloadSetter shares;
  CUpDownloadSetter subscriptions;
  CUpDownloadSetter orphan;
  PathOwner shareCache(L"共享/报告/");
  PathOwner subscriptionCache(L"订阅/");
  shares.SetCacheManager(&shareCache);
  subscriptions.SetCacheManager(&subscriptionCache);
  StoreHost host;
  host.stores = {{4984, &shares}, {4985, &subscriptions}};
  const TransportManagerSeams seams = MakeTransferSeams(&host, [] { return std::wstring(L"acc"); });

  EXPECT_EQ(L"共享\\报告", seams.namePath(1, L"S1"));
  EXPECT_EQ(L"S1", shareCache.asked);
  EXPECT_EQ(L"订阅", seams.namePath(2, L"R1"));
  EXPECT_EQ(L"R1", subscriptionCache.asked);
  EXPECT_EQ(L"", seams.namePath(3, L"S1"));

  host.stores = {{4984, &orphan}};
  EXPECT_EQ(L"", seams.namePath(1, L"S1"));
  EXPECT_EQ(L"", seams.namePath(2, L"R1"));
  const TransportManagerSeams hostless = MakeTransferSeams(nullptr, {});
  EXPECT_EQ(L"", hostless.namePath(1, L"S1"));
}

// The extension table of the plug-in: case-sensitive, 0 for what it does not list.
TEST(TransferSeamsAreas, FileTypeCodesOfTheExtensionTable) {
  const TransportManagerSeams seams = MakeTransferSeams(nullptr, {});
  const std::map<std::wstring, int> cases = {{L".jpg", 1}, {L".JPG", 0}, {L".mp3", 2}, {L".mkv", 3},
                                             {L".docx", 5}, {L".", 6},  {L".xls", 7}, {L".pptx", 8},
                                             {L".zip", 0}};
  for (const auto& [extension, code] : cases) EXPECT_EQ(code, seams.fileTypeCode(extension)) << plat::ToUtf8(extension);
}

// An upload takes whole megabytes from the free space, a delete gives them back; nothing
// else moves the figures.
TEST(TransferSeamsAreas, SpaceChangesMoveTheFreeSpace) {
  const TransportManagerSeams seams = MakeTransferSeams(nullptr, {});
  CSpaceStatus& status = CSpaceStatus::GetInstance();
  status.SetSpace(10240, 4096);
  constexpr std::int64_t kFiveMiB = 5 << 20;
  seams.spaceChange(kFiveMiB, false);
  EXPECT_EQ(4091u, status.Figures().free);
  seams.spaceChange(kFiveMiB, true);
  EXPECT_EQ(4096u, status.Figures().free);
  seams.spaceChange(-kFiveMiB, false);
  seams.spaceChange(0, true);
  EXPECT_EQ(4096u, status.Figures().free);
  EXPECT_EQ(10240u, status.Figures().total);
}

class TransferSeamsRunning : public RunningDocCache {
 protected:
  void SetUp() override {
    RunningDocCache::SetUp();
    seams_ = MakeTransferSeams(&host_, [] { return Account(); });
  }

  void AddFolder(const wchar_t* id, const wchar_t* name, const std::wstring& parent) {
    tagCatalogInfo folder;
    folder.catalogID = id;
    folder.catalogName = name;
    folder.parentCatalogID = parent;
    folder.updateTime = L"20261215080000";
    folder.catalogLevel = L"2";
    AddNewFolder(*cache_, folder);
  }

  StoreHost host_;
  TransportManagerSeams seams_;
};

// Area 0 asks this module's running cache: the folder's row Path with "\" between its
// components; a folder the cache does not hold gives an empty path.
TEST_F(TransferSeamsRunning, NamePathOfOwnFolderFromTheRunningCache) {
  AddFolder(L"TLNEW1", L"报告", Root());
  AddFolder(L"TLNEW2", L"二月", L"TLNEW1");
  EXPECT_EQ(Root() + L"\\TLNEW1\\TLNEW2", seams_.namePath(0, L"TLNEW2"));
  EXPECT_EQ(L"", seams_.namePath(0, L"NO-SUCH-FOLDER"));
}

// The incremental upload's record of a cloud file comes from a listing of its folder made
// through this module's running cache; a file the folder lacks gives none, and a shared
// file asks the share module's cache, here one that knows no folder.
TEST_F(TransferSeamsRunning, CloudFileRecordOfTheOwnCache) {
  const std::wstring id = PutFile(Root(), "周报.txt", "hello world");
  ASSERT_FALSE(id.empty());
  const std::unique_ptr<CacheFile> file = seams_.cloudFileRecord(Root(), id, false);
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(id, file->Id);
  EXPECT_EQ(L"周报.txt", file->Name);
  EXPECT_EQ(11, file->ContentSize);
  EXPECT_FALSE(file->Digest.empty());
  EXPECT_FALSE(file->Etage.empty());
  EXPECT_FALSE(file->FileVersion.empty());
  EXPECT_EQ(nullptr, seams_.cloudFileRecord(Root(), L"NO-SUCH-FILE", false));

  CUpDownloadSetter shares;
  PathOwner shareCache(L"");
  shares.SetCacheManager(&shareCache);
  host_.stores = {{4984, &shares}};
  EXPECT_EQ(nullptr, seams_.cloudFileRecord(Root(), id, true));
  EXPECT_EQ(Root(), shareCache.queried);
}

// The event goes out at once and reaches the service's timeline of the account.
TEST_F(TransferSeamsRunning, TimelineEventReachesTheService) {
  tagNewEventReq event;
  event.strReserved = Account();
  event.eventType = L"1";
  event.space = L"我的文件\\报告";
  event.subObjects = L"<obj>a.txt|1|C1||5|20261215080000</obj>";
  event.objectNum = L"1";
  ASSERT_EQ(0, seams_.newEvent(event));

  tagGetEventsReq read;
  read.strReserved = Account();
  read.spaceOwner = Account();
  read.bNum = L"1";
  read.eNum = L"20";
  tagEventRes listed;
  const auto arrived = [&] {
    listed = tagEventRes();
    return getEvents(read, listed, nullptr, nullptr) == 0 && !listed.events.empty();
  };
  ASSERT_EQ(plat::RunLoopUntil(arrived, 20000), plat::LoopEnd::Done);
  ASSERT_EQ(1u, listed.events.size());
  EXPECT_EQ(1, listed.events[0].eventType);
  EXPECT_EQ(1, listed.events[0].objectNum);
  EXPECT_EQ(event.subObjects, listed.events[0].subObjects);
}

}  // namespace
