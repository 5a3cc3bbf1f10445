#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Cache/Transfer/TransferEntryMerge.h"
#include "Cache/Transfer/TransferStateCode.h"
#include "FakeCacheOwner.h"
#include "TransferItems.h"

namespace entry_merge {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using xfertest::Find;
using xfertest::Item;
using xfertest::Items;
using Stored = xfertest::FakeCacheOwner::Stored;

constexpr wchar_t kFolder[] = L"1000";
constexpr wchar_t kFolderPath[] = L"00019700101000000001/1000";

class TransferEntryMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_.SetCacheManager(&owner_);
    owner_.rows[kFolder] = {L"\\docs", kFolderPath};
  }

  // Files one entry under the folder and sets its state and progress.
  void File(int upload, short kind, const std::wstring& id, const std::wstring& name, std::int32_t state,
            short progress, const std::wstring& folder = kFolder) {
    store_.AddItems(folder, Items(Item(kind, id, name)), upload);
    store_.Acquire();
    TransferEntryMap& map = *(upload ? store_.Held().uploads : store_.Held().downloads);
    CacheItem* entry = Find(map.at(folder), id);
    entry->State = state;
    entry->Progress = progress;
    store_.Release();
  }
  bool Merge(CacheItemList& listed) { return TryMergeTransferEntries(store_, kFolder, kFolderPath, listed, lists_); }
  std::size_t Entries(int upload, const std::wstring& folder = kFolder) {
    store_.Acquire();
    TransferEntryMap* map = (upload ? store_.Held().uploads : store_.Held().downloads).get();
    const std::size_t n = map && map->count(folder) ? map->at(folder).size() : 0;
    store_.Release();
    return n;
  }

  xfertest::FakeCacheOwner owner_;
  CUpDownloadSetter store_;
  TransferMergeLists lists_;
};

// A running download shows its state and progress on the listed item, whose selection bit
// stays; once over, the item shows the end (300, progress 0) and the settling at the end of
// the merge drops the entry.
TEST_F(TransferEntryMergeTest, DownloadEntryStatesReachListedItems) {
  File(0, kCacheItemFile, L"f1", L"a", kDownloadRunning, 40);
  CacheItemList listed = Items(Item(kCacheItemFile, L"f1", L"a"), Item(kCacheItemFile, L"f2", L"b"));
  listed[0]->State = 0x10000;
  EXPECT_TRUE(Merge(listed));
  EXPECT_EQ(listed[0]->State, 0x10000 | kDownloadRunning);
  EXPECT_EQ(listed[0]->Progress, 40);
  EXPECT_FALSE(Merge(listed)) << "nothing new";

  store_.RemoveEntries(kFolder, Items(Item(kCacheItemFile, L"f1", L"")), 0);
  listed[0]->State = 0x10000 | kDownloadRunning;
  EXPECT_TRUE(Merge(listed));
  EXPECT_EQ(listed[0]->State, 0x10000 | kDownloadDone);
  EXPECT_EQ(listed[0]->Progress, 0);
  EXPECT_EQ(Entries(0), 0u);
  EXPECT_THAT(owner_.released, ElementsAre(L"f1"));
  EXPECT_EQ(listed[1]->State, 0);
}

// A new folder whose id is still virtual shows as a placeholder (origin 8) at the end of
// the listing and is not stored; once it has its real id, the listed placeholder is renamed
// through the rename list and the folder is stored with Path = folder path + "/" + real id
// and NamePath = the parent's + "\" + name.
TEST_F(TransferEntryMergeTest, VirtualFolderIsAPlaceholderUntilItGetsItsRealId) {
  const std::wstring vid = xfertest::VirtualId(3);
  File(1, kCacheItemFolder, vid, L"new", kUploadRunning, 0);
  CacheItemList listed = Items(Item(kCacheItemFile, L"f1", L"a"));
  Merge(listed);
  EXPECT_TRUE(lists_.added);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1]->Id, vid);
  EXPECT_EQ(listed[1]->MatchFlag, 8);
  EXPECT_THAT(owner_.StoredUnder(kFolder), IsEmpty());
  EXPECT_EQ(owner_.databaseChanged, 0);

  ReplaceVirtualId(L"real7", store_, kFolder, vid);
  lists_ = {};
  EXPECT_TRUE(Merge(listed));
  EXPECT_FALSE(lists_.added);
  EXPECT_THAT(lists_.renames, ElementsAre(Pair(vid, L"real7")));
  EXPECT_THAT(owner_.StoredUnder(kFolder),
              ElementsAre(Stored{L"catalog", L"real7", L"\\docs\\new", std::wstring(kFolderPath) + L"/real7"}));
  EXPECT_GE(owner_.databaseChanged, 1);
  EXPECT_EQ(Entries(1), 1u) << "a running folder stays in the store";
}

// The upload cases from a table: which listed item an entry meets and what the merge asks
// of the cache (remove, rename, placeholder) and of the listed item.
TEST_F(TransferEntryMergeTest, UploadCasesFromATable) {
  const std::wstring vid = xfertest::VirtualId(5);
  struct Case {
    const char* what;
    short kind;
    std::wstring entryId, entryNamePath;
    std::int32_t state;
    short progress;
    std::vector<std::wstring> listedIds;  // every listed item is named "n" and of the entry's kind
    std::vector<std::wstring> wantRemoved;
    std::size_t wantListed;  // placeholders appended
    std::int32_t wantFirstState;
  };
  // clang-format off
  const Case cases[] = {
      {"placeholder and real item both listed: the placeholder goes", kCacheItemFolder, L"real", vid, kUploadRunning,
       30, {vid, L"real"}, {vid}, 2, 0},
      {"same name and kind under another id: no placeholder, item untouched", kCacheItemFile, L"f1", L"",
       kUploadRunning, 30, {L"other"}, {}, 1, 0},
      {"same id running: the item takes the entry's state", kCacheItemFile, L"f1", L"", kUploadRunning, 30,
       {L"f1"}, {}, 1, kUploadRunning},
      {"same id, a file over: the listed item goes", kCacheItemFile, L"f1", L"", kUploadRunning, kTransferOver,
       {L"f1"}, {L"f1"}, 1, 0},
      {"nothing listed, a file running: a placeholder", kCacheItemFile, L"f1", L"", kUploadRunning, 30, {}, {}, 1,
       kUploadRunning},
      {"nothing listed, over: no placeholder", kCacheItemFile, L"f1", L"", kUploadRunning, kTransferOver, {}, {}, 0,
       0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xfertest::FakeCacheOwner owner;
    CUpDownloadSetter store;
    store.SetCacheManager(&owner);
    store.AddItems(kFolder, Items(Item(c.kind, c.entryId, L"n")), 1);
    store.Acquire();
    CacheItem& entry = *store.Held().uploads->at(kFolder)[0];
    entry.NamePath = c.entryNamePath;
    entry.State = c.state;
    entry.Progress = c.progress;
    CacheItemList listed;
    for (const std::wstring& id : c.listedIds) listed.push_back(Item(c.kind, id, L"n"));
    TransferMergeLists lists;
    MergeTransferEntries(store, kFolder, kFolderPath, listed, lists);
    store.Release();
    EXPECT_EQ(lists.removeIds, c.wantRemoved);
    ASSERT_EQ(listed.size(), c.wantListed);
    if (!listed.empty()) {
      EXPECT_EQ(LowState(listed[0]->State), c.wantFirstState);
    }
  }
}

// A file upload done leaves the store for FileInfo with its parent row's NamePath, empty
// when the parent has no row; every stored entry is released afterwards.
TEST_F(TransferEntryMergeTest, DoneFileUploadIsStoredWithItsParentsNamePath) {
  File(1, kCacheItemFile, L"f1", L"a", kUploadDone, 100);
  File(1, kCacheItemFile, L"f2", L"b", kUploadDone, 100, L"orphan");
  CacheItemList listed = Items(Item(kCacheItemFile, L"f1", L"a"));
  Merge(listed);
  SettleTransferEntries(store_);
  EXPECT_THAT(owner_.StoredUnder(kFolder), ElementsAre(Stored{L"file", L"f1", L"\\docs", L""}));
  EXPECT_THAT(owner_.StoredUnder(L"orphan"), ElementsAre(Stored{L"file", L"f2", L"", L""}));
  EXPECT_THAT(owner_.released, ElementsAre(L"f1", L"f2"));
  EXPECT_EQ(Entries(1), 0u);
  EXPECT_EQ(Entries(1, L"orphan"), 0u);
}

// Without an open database nothing is stored, yet finished entries still leave the store.
TEST_F(TransferEntryMergeTest, WithoutDatabaseEntriesLeaveUnstored) {
  owner_.database = false;
  File(1, kCacheItemFile, L"f1", L"a", kUploadDone, 100);
  CacheItemList listed;
  Merge(listed);
  owner_.database = true;
  EXPECT_THAT(owner_.StoredUnder(kFolder), IsEmpty());
  EXPECT_THAT(owner_.released, ElementsAre(L"f1"));
}

// Settling stores a running folder with a real id (the store keeps it, and storing it again
// on the next pass keeps one row) and a finished one, releasing it; a virtual folder is
// never stored.
TEST_F(TransferEntryMergeTest, SettlingStoresRealFoldersAndKeepsRunningOnes) {
  File(1, kCacheItemFolder, L"run", L"r", kUploadRunning, 10);
  File(1, kCacheItemFolder, L"over", L"o", kUploadRunning, kTransferOver);
  File(1, kCacheItemFolder, xfertest::VirtualId(1), L"v", kUploadRunning, 10);
  SettleTransferEntries(store_);
  SettleTransferEntries(store_);
  const std::wstring base = std::wstring(kFolderPath) + L"/";
  EXPECT_THAT(owner_.StoredUnder(kFolder),
              UnorderedElementsAre(Stored{L"catalog", L"over", L"\\docs\\o", base + L"over"},
                                   Stored{L"catalog", L"run", L"\\docs\\r", base + L"run"}));
  EXPECT_THAT(owner_.released, ElementsAre(L"over"));
  EXPECT_EQ(Entries(1), 2u);
}

// The merge gives up at once, merging nothing, while another thread holds the store's lock.
TEST_F(TransferEntryMergeTest, BusyLockSkipsTheMerge) {
  File(0, kCacheItemFile, L"f1", L"a", kDownloadRunning, 40);
  CacheItemList listed = Items(Item(kCacheItemFile, L"f1", L"a"));
  store_.Acquire();
  bool merged = true;
  std::thread other([&] { merged = Merge(listed); });
  other.join();
  store_.Release();
  EXPECT_FALSE(merged);
  EXPECT_EQ(listed[0]->Progress, 0);
  EXPECT_TRUE(Merge(listed));
}

// Handing over the pending notifications waits for the store's lock.
TEST_F(TransferEntryMergeTest, PendingItemsAreTakenUnderTheLock) {
  File(0, kCacheItemFile, L"f1", L"a", kDownloadRunning, 40);
  store_.WantNotification(L"f1");
  store_.Acquire();
  std::atomic<bool> taken{false};
  std::vector<TransferNotification> got;
  std::thread cache([&] {
    TakePendingItems(store_, got);
    taken = true;
  });
  store_.Held().pending.push_back({L"early", L""});
  EXPECT_FALSE(taken.load());
  store_.Release();
  cache.join();
  store_.UpdateTaskStates({TransferStateRecord{L"f1", L"", kFolder, kDownloadDone, 100}});
  TakePendingItems(store_, got);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Id, L"early");
  EXPECT_EQ(got[1].Id, L"f1");
}

// A virtual id becomes real: the folder's own entries follow it under the real id with
// the real ParentId; other parents and unknown ids change nothing.
TEST_F(TransferEntryMergeTest, ReplaceVirtualIdRefilesTheFoldersEntries) {
  const std::wstring vid = xfertest::VirtualId(9);
  File(1, kCacheItemFolder, vid, L"new", kUploadRunning, 0);
  File(1, kCacheItemFile, L"f1", L"a", kUploadWaiting, 0, vid);
  EXPECT_EQ(ReplaceVirtualId(L"real", store_, L"elsewhere", vid), 0);
  EXPECT_EQ(ReplaceVirtualId(L"real", store_, kFolder, L"unknown"), 0);
  EXPECT_EQ(Entries(1, vid), 1u);
  EXPECT_EQ(ReplaceVirtualId(L"real", store_, kFolder, vid), 0);
  EXPECT_EQ(Entries(1, vid), 0u);
  ASSERT_EQ(Entries(1, L"real"), 1u);
  store_.Acquire();
  EXPECT_EQ(store_.Held().uploads->at(L"real")[0]->ParentId, L"real");
  EXPECT_EQ(Find(store_.Held().uploads->at(kFolder), L"real")->NamePath, vid);
  store_.Release();
}

}  // namespace entry_merge
