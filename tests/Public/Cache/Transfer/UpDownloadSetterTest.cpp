#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Cache/Transfer/TransferEntryMerge.h"
#include "Cache/Transfer/TransferStateCode.h"
#include "FakeCacheOwner.h"
#include "TransferItems.h"

namespace {

using xfertest::Item;
using xfertest::Items;

constexpr wchar_t kFolder[] = L"1000";

class UpDownloadSetterTest : public ::testing::Test {
 protected:
  void SetUp() override { store_.SetCacheManager(&owner_); }

  // The entry filed under the folder in the map (upload or download); null when none.
  const CacheItem* Entry(int upload, const std::wstring& folder, const std::wstring& id) {
    store_.Acquire();
    const CacheItem* found = nullptr;
    TransferEntryMap* map = (upload ? store_.Held().uploads : store_.Held().downloads).get();
    if (map && map->count(folder)) found = xfertest::Find(map->at(folder), id);
    store_.Release();
    return found;
  }
  std::size_t Count(int upload, const std::wstring& folder) {
    store_.Acquire();
    TransferEntryMap* map = (upload ? store_.Held().uploads : store_.Held().downloads).get();
    const std::size_t n = map && map->count(folder) ? map->at(folder).size() : 0;
    store_.Release();
    return n;
  }
  std::vector<TransferNotification> Pending() {
    std::vector<TransferNotification> out;
    TakePendingItems(store_, out);
    return out;
  }

  xfertest::FakeCacheOwner owner_;
  CUpDownloadSetter store_;
};

// Filing keeps one entry per id and folder, only folders and files, each a fresh entry
// filed under the folder: ParentId the folder, NamePath empty, origin 0, a file's style
// from the configuration.
TEST_F(UpDownloadSetterTest, FilingMakesOneEntryPerItemOfFolderOrFileKind) {
  owner_.styles[L"a.jpg"] = 2;
  CacheItemList items = Items(Item(kCacheItemFile, L"f1", L"a.jpg"), Item(kCacheItemFolder, L"d1", L"dir"),
                              Item(kCacheItemPubAcc, L"p1", L"acc"));
  items[0]->NamePath = L"x\\y";
  items[0]->MatchFlag = 8;
  items[0]->ParentId = L"elsewhere";
  items[0]->State = kDownloadRunning;
  ASSERT_EQ(store_.AddItems(kFolder, items, 0), 0);
  ASSERT_EQ(store_.AddItems(kFolder, items, 0), 0);
  EXPECT_EQ(Count(0, kFolder), 2u);
  EXPECT_EQ(Count(1, kFolder), 0u);
  const CacheItem* file = Entry(0, kFolder, L"f1");
  ASSERT_NE(file, nullptr);
  EXPECT_NE(file, items[0].get());
  EXPECT_EQ(file->ParentId, kFolder);
  EXPECT_EQ(file->NamePath, L"");
  EXPECT_EQ(file->MatchFlag, 0);
  EXPECT_EQ(file->Style, 2);
  EXPECT_EQ(file->State, kDownloadRunning);
  EXPECT_EQ(Entry(0, kFolder, L"p1"), nullptr);
}

// Updates from a table, applied in order to one upload entry: the whole State word and the
// progress are copied until the entry is over (progress 101); the side follows the code.
TEST_F(UpDownloadSetterTest, UpdatesCopyStateAndProgressUntilTheEntryIsOver) {
  ASSERT_EQ(store_.AddItems(kFolder, Items(Item(kCacheItemFile, L"f1", L"a.txt")), 1), 0);
  struct Step {
    const char* what;
    std::int32_t state;
    short progress;
    bool end;  // RemoveEntries before the update
    std::int32_t wantState;
    short wantProgress;
  };
  const Step steps[] = {
      {"running", kUploadRunning, 40, false, kUploadRunning, 40},
      {"paused", kUploadPaused, 45, false, kUploadPaused, 45},
      {"a download code misses the upload entry", kDownloadRunning, 70, false, kUploadPaused, 45},
      {"after the end", kUploadRunning, 60, true, kUploadRunning, kTransferOver},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.end) store_.RemoveEntries(kFolder, Items(Item(kCacheItemFile, L"f1", L"")), 1);
    store_.UpdateTaskStates({TransferStateRecord{L"f1", L"", kFolder, s.state, s.progress}});
    const CacheItem* entry = Entry(1, kFolder, L"f1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->State, s.wantState);
    EXPECT_EQ(entry->Progress, s.wantProgress);
  }
}

// An update finds its entry by Id or by the former virtual id kept in NamePath; it renames
// the entry when it carries a name; the ParentId must name the entry's folder.
TEST_F(UpDownloadSetterTest, UpdateFindsEntryByIdOrFormerVirtualId) {
  const std::wstring vid = xfertest::VirtualId(1);
  ASSERT_EQ(store_.AddItems(kFolder, Items(Item(kCacheItemFolder, vid, L"new")), 1), 0);
  ReplaceVirtualId(L"real1", store_, kFolder, vid);
  store_.UpdateTaskStates({TransferStateRecord{vid, L"renamed", kFolder, kUploadRunning, 10},
                           TransferStateRecord{L"real1", L"", L"other", kUploadRunning, 99}});
  const CacheItem* entry = Entry(1, kFolder, L"real1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->NamePath, vid);
  EXPECT_EQ(entry->Name, L"renamed");
  EXPECT_EQ(entry->Progress, 10);
}

// Notifications: a wanted id is claimed by its entry's next update; a finished update then
// adds one notification (id and name) for it, and none for an entry nobody asked about.
// Taking them empties the list.
TEST_F(UpDownloadSetterTest, FinishedUpdatesNotifyOnlyWantedEntries) {
  ASSERT_EQ(store_.AddItems(kFolder, Items(Item(kCacheItemFile, L"f1", L"a"), Item(kCacheItemFile, L"f2", L"b")), 0),
            0);
  store_.WantNotification(L"f1");
  store_.UpdateTaskStates({TransferStateRecord{L"f1", L"a.txt", kFolder, kDownloadDone, 100},
                           TransferStateRecord{L"f2", L"b.txt", kFolder, kDownloadDone, 100}});
  std::vector<TransferNotification> got = Pending();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Id, L"f1");
  EXPECT_EQ(got[0].Name, L"a.txt");
  EXPECT_TRUE(Pending().empty());
  store_.Acquire();
  EXPECT_TRUE(store_.Held().wanted.empty());
  store_.Release();
}

// Ending a folder ends every entry below it at any depth, also contents filed under the
// folder's former virtual id, and sets the owner's refresh flag.
TEST_F(UpDownloadSetterTest, RemovingAFolderEndsItsWholeSubtree) {
  const std::wstring vid = xfertest::VirtualId(7);
  ASSERT_EQ(store_.AddItems(kFolder, Items(Item(kCacheItemFolder, L"d1", L"top")), 1), 0);
  ASSERT_EQ(store_.AddItems(L"d1", Items(Item(kCacheItemFolder, vid, L"mid"), Item(kCacheItemFile, L"f1", L"")), 1), 0);
  ASSERT_EQ(store_.AddItems(vid, Items(Item(kCacheItemFolder, L"d3", L"low")), 1), 0);
  ASSERT_EQ(store_.AddItems(L"d3", Items(Item(kCacheItemFile, L"f3", L"")), 1), 0);
  ASSERT_EQ(store_.AddItems(L"unrelated", Items(Item(kCacheItemFile, L"f9", L"")), 1), 0);
  // The middle folder got its real id without its contents being filed anew.
  store_.Acquire();
  CacheItem* mid = xfertest::Find(store_.Held().uploads->at(L"d1"), vid);
  mid->Id = L"d2";
  mid->NamePath = vid;
  store_.Release();

  store_.RemoveEntries(L"root", Items(Item(kCacheItemFolder, L"d1", L"")), 1);
  for (const auto& [folder, id] : std::vector<std::pair<std::wstring, std::wstring>>{
           {kFolder, L"d1"}, {L"d1", L"d2"}, {L"d1", L"f1"}, {vid, L"d3"}, {L"d3", L"f3"}}) {
    SCOPED_TRACE(id);
    ASSERT_NE(Entry(1, folder, id), nullptr);
    EXPECT_EQ(Entry(1, folder, id)->Progress, kTransferOver);
  }
  EXPECT_EQ(Entry(1, kFolder, L"d1")->State, kDownloadDone);
  EXPECT_EQ(Entry(1, L"unrelated", L"f9")->Progress, 0);
  EXPECT_EQ(owner_.refreshes, 1);
}

// IsDownloading looks at the download map only, under the given folder.
TEST_F(UpDownloadSetterTest, IsDownloadingAsksTheDownloadMapOnly) {
  EXPECT_FALSE(store_.IsDownloading(kFolder, L"f1"));
  ASSERT_EQ(store_.AddItems(kFolder, Items(Item(kCacheItemFile, L"up", L"")), 1), 0);
  ASSERT_EQ(store_.AddItems(kFolder, Items(Item(kCacheItemFile, L"down", L"")), 0), 0);
  EXPECT_FALSE(store_.IsDownloading(kFolder, L"up"));
  EXPECT_TRUE(store_.IsDownloading(kFolder, L"down"));
  EXPECT_FALSE(store_.IsDownloading(L"other", L"down"));
}

// An upload code goes to the download map while the store has no upload map.
TEST_F(UpDownloadSetterTest, UploadCodeUsesDownloadMapWithoutUploadMap) {
  ASSERT_EQ(store_.AddItems(kFolder, Items(Item(kCacheItemFile, L"f1", L"")), 0), 0);
  store_.UpdateTaskStates({TransferStateRecord{L"f1", L"", kFolder, kUploadRunning, 5}});
  EXPECT_EQ(Entry(0, kFolder, L"f1")->State, kUploadRunning);
}

// The parent id is asked from the owner with the 12 s bound; never for an empty id.
TEST_F(UpDownloadSetterTest, ParentIdIsAskedFromTheOwner) {
  owner_.parentAnswer = L"p1";
  EXPECT_EQ(store_.GetParentId(L""), L"");
  EXPECT_EQ(store_.GetParentId(L"f1"), L"p1");
  ASSERT_EQ(owner_.parentQueries.size(), 1u);
  EXPECT_EQ(owner_.parentQueries[0].second, 12000u);
  store_.SetCacheManager(nullptr);
  EXPECT_EQ(store_.GetParentId(L"f1"), L"");
}

}  // namespace
