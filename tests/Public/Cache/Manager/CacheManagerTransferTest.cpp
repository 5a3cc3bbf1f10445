// The transfer-state store in the manager's cycles: a folder read from Cache.db takes the
// states of its transfers, virtual ids turn real, and the SaveDownloadState step posts the
// finished transfers and brings the shown folder up to date, filled by the test directly.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/TransferEntryMerge.h"
#include "Cache/Transfer/TransferStateCode.h"
#include "ManagerFixture.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr const wchar_t* kRoot = CCacheManager::kRootId;
constexpr const wchar_t* kRootName = L"我的文件";
const std::wstring kVirtual1 = L"VID_0123456789ABCDEF0123456789ABCDE1";
const std::wstring kVirtual2 = L"VID_0123456789ABCDEF0123456789ABCDE2";

class CacheManagerTransferTest : public ManagerTest {
 protected:
  // The root, whose row is in Cache.db, is the current folder.
  void SetUp() override {
    auto root = Folder(kRoot, L"", kRootName, kRootName);
    root->Path = kRoot;
    Insert(std::move(root));
    getter.RequestFolder(kRoot);
    Apply();
    ASSERT_TRUE(manager.ReloadCurFolder());
  }

  // Files an entry of the item under the root with its state and progress.
  void Transfer(int upload, CacheItemPtr item, std::int32_t state, short progress) {
    item->State = state;
    item->Progress = progress;
    CacheItemList items;
    items.push_back(std::move(item));
    store.AddItems(kRoot, items, upload);
  }
  // A download under the root that somebody asked about, ended by the transfer engine.
  void FinishWantedDownload(const std::wstring& id, const std::wstring& name) {
    Transfer(0, File(id, kRoot, name), kDownloadRunning, 50);
    store.WantNotification(id);
    CacheItemList ended;
    ended.push_back(File(id, kRoot, name));
    store.RemoveEntries(kRoot, ended, 0);
  }

  void ReadRoot() { manager.ReadDatabase(manager.GetCurFolder()); }
  void SaveNow() {
    manager.forceStateSave = 1;
    manager.SaveDownloadState();
  }
  // Delivers what was posted to the test thread's windows.
  static void Deliver() {
    plat::MSG msg;
    while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) plat::DispatchMessage(&msg);
  }
  std::vector<Seen> NotificationsSince(std::size_t from) {
    std::vector<Seen> all = Notifications();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  std::vector<std::wstring> ItemIds() {
    std::vector<std::wstring> ids;
    for (const CacheItemPtr& item : getter.AllItems()) ids.push_back(item->Id);
    return ids;
  }
  CacheItemPtr Row(const std::wstring& id, short kind) {
    CacheItemList rows;
    manager.LoadItemsByIds({id}, kind, rows);
    return rows.empty() ? nullptr : std::move(rows.front());
  }
};

Seen Change(int kind, int first = 0) { return {kind, CacheChangeInfo::kStyleFolder, first, 1, kRoot}; }

// The store sees the manager as its owner for the manager's lifetime; the plug-in's own
// manager uses the plug-in's store.
TEST_F(CacheManagerTransferTest, ManagerOwnsItsStoreForItsLifetime) {
  EXPECT_EQ(store.CacheManager(), static_cast<ITransferCacheOwner*>(&manager));
  CUpDownloadSetter* own = CUpDownloadSetter::GetInstance();
  {
    CCacheManager plugIn;
    EXPECT_EQ(own->CacheManager(), static_cast<ITransferCacheOwner*>(&plugIn));
  }
  EXPECT_EQ(own->CacheManager(), nullptr);
}

// Rows read from Cache.db take the state and progress of their transfers; an upload the
// folder lacks is appended and shown, pinned with MatchFlag 8, and the state step is due.
TEST_F(CacheManagerTransferTest, FolderReadFromCacheDbTakesItsTransfers) {
  Insert(File(L"f1", kRoot, L"a.txt"));
  Insert(File(L"f2", kRoot, L"b.txt"));
  Insert(Folder(L"d1", kRoot, L"docs"));
  Transfer(0, File(L"f1", kRoot, L"a.txt"), kDownloadRunning, 40);
  Transfer(1, File(L"u1", kRoot, L"up.txt"), kUploadRunning, 10);

  ReadRoot();
  EXPECT_THAT(ItemIds(), UnorderedElementsAre(L"d1", L"f1", L"f2", L"u1"));
  const CacheItem* f1 = getter.FindItem(L"f1");
  EXPECT_EQ(f1->State, kDownloadRunning);
  EXPECT_EQ(f1->Progress, 40);
  const CacheItem* f2 = getter.FindItem(L"f2");
  EXPECT_EQ(f2->State, 0);
  EXPECT_EQ(f2->Progress, 0);
  const CacheItem* u1 = getter.FindShown(L"u1");
  ASSERT_NE(u1, nullptr);
  EXPECT_EQ(u1->MatchFlag, 8);
  EXPECT_EQ(u1->State, kUploadRunning);
  EXPECT_EQ(u1->Progress, 10);
  EXPECT_EQ(getter.DisplayList().size(), 4u);
  EXPECT_THAT(Notifications(), ElementsAre(Change(CacheChangeInfo::kAboutToChange), Change(CacheChangeInfo::kChanged, 1)));
  EXPECT_EQ(manager.forceStateSave.load(), 1);
}

// A store whose lock is taken gives nothing: the folder is shown from its rows alone.
TEST_F(CacheManagerTransferTest, BusyStoreLeavesTheRowsAsRead) {
  Insert(File(L"f1", kRoot, L"a.txt"));
  Transfer(0, File(L"f1", kRoot, L"a.txt"), kDownloadRunning, 40);
  Transfer(1, File(L"u1", kRoot, L"up.txt"), kUploadRunning, 10);
  clock.AdvanceOnWaits();
  store.Acquire();
  ReadRoot();
  store.Release();
  EXPECT_THAT(ItemIds(), ElementsAre(L"f1"));
  EXPECT_EQ(getter.FindItem(L"f1")->Progress, 0);
  EXPECT_EQ(manager.forceStateSave.load(), 0);
  EXPECT_EQ(getter.DisplayList().size(), 1u);
}

// Folders the transfer engine made under virtual ids: a placeholder row whose real folder is
// listed too is dropped; one that is not takes the real id, with Path and NamePath below the
// current folder, and the store keeps the real folder's row in Cache.db.
TEST_F(CacheManagerTransferTest, VirtualIdsTurnRealOrGo) {
  Insert(Folder(kVirtual1, kRoot, L"a"));
  Insert(Folder(L"R1", kRoot, L"a"));
  Insert(Folder(kVirtual2, kRoot, L"b"));
  Transfer(1, Folder(kVirtual1, kRoot, L"a"), kUploadRunning, 50);
  Transfer(1, Folder(kVirtual2, kRoot, L"b"), kUploadRunning, 50);
  ReplaceVirtualId(L"R1", store, kRoot, kVirtual1);
  ReplaceVirtualId(L"R2", store, kRoot, kVirtual2);

  ReadRoot();
  EXPECT_THAT(ItemIds(), UnorderedElementsAre(L"R1", L"R2"));
  EXPECT_EQ(getter.DisplayList().size(), 2u);
  auto* renamed = dynamic_cast<CacheFolder*>(getter.FindItem(L"R2"));
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->Path, std::wstring(kRoot) + L"/R2");
  EXPECT_EQ(renamed->NamePath, std::wstring(kRootName) + L"\\b");
  EXPECT_EQ(renamed->Progress, 50);
  CacheItemPtr stored = Row(L"R2", kCacheItemFolder);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(static_cast<CacheFolder&>(*stored).Path, std::wstring(kRoot) + L"/R2");
  EXPECT_EQ(stored->NamePath, std::wstring(kRootName) + L"\\b");
}

// The finished transfers somebody asked about go to the state window at most once a second
// (the first call starts the clock), at once when forced, also by the transfer engine
// ending entries; without a state window they go to the view.
TEST_F(CacheManagerTransferTest, FinishedTransfersGoToTheStateWindow) {
  std::vector<std::wstring> toState;
  plat::HWND state = plat::CreateWindow(L"TestState", L"", nullptr,
                                        [&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
                                          if (m != WM_CACHE_TRANSFER_STATES) return plat::DefWindowProc(h, m, w, l);
                                          toState.push_back(TakeTransferList(l));
                                          return 0;
                                        });
  manager.SetCacheTransferFlag(state, L"f1");  // as the command manager asks for a download
  FinishWantedDownload(L"f1", L"a.mp4");

  struct Step {
    std::uint64_t advance;
    bool forced;
    std::vector<std::wstring> posted;
  } steps[] = {
      {0, false, {}},             // the first call starts the clock
      {999, false, {}},           // not a second yet
      {1, false, {L"f1:a.mp4"}},  // a second
      {0, true, {}},              // forced, with nothing pending
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.advance);
    clock.Advance(step.advance);
    manager.forceStateSave = step.forced ? 1 : 0;
    manager.SaveDownloadState();
    Deliver();
    EXPECT_EQ(toState, step.posted);
    toState.clear();
  }

  FinishWantedDownload(L"f2", L"b.mp4");  // the ending forces the next step
  EXPECT_EQ(manager.forceStateSave.load(), 1);
  manager.SaveDownloadState();
  Deliver();
  EXPECT_THAT(toState, ElementsAre(L"f2:b.mp4"));

  plat::DestroyWindow(state);
  FinishWantedDownload(L"f3", L"c.mp4");
  manager.SaveDownloadState();
  Notifications();
  EXPECT_THAT(transfersToView, ElementsAre(L"f3:c.mp4"));
}

// In a shown folder the step brings the items up to date: a changed progress only repaints;
// a new upload is appended and shown; its placeholder goes once the upload is over.
TEST_F(CacheManagerTransferTest, SaveStepUpdatesTheShownFolder) {
  Insert(File(L"f1", kRoot, L"a.txt"));
  Transfer(0, File(L"f1", kRoot, L"a.txt"), kDownloadRunning, 40);
  ReadRoot();
  std::size_t from = Notifications().size();

  store.UpdateTaskStates({{L"f1", L"", kRoot, kDownloadRunning, 70}});
  SaveNow();
  EXPECT_EQ(getter.FindItem(L"f1")->Progress, 70);
  EXPECT_THAT(NotificationsSince(from), ElementsAre(Change(CacheChangeInfo::kRepaintOrFailed)));

  from = Notifications().size();
  Transfer(1, File(L"u1", kRoot, L"up.txt"), kUploadRunning, 5);
  SaveNow();
  ASSERT_NE(getter.FindShown(L"u1"), nullptr);
  EXPECT_EQ(getter.FindShown(L"u1")->MatchFlag, 8);
  EXPECT_THAT(NotificationsSince(from),
              ElementsAre(Change(CacheChangeInfo::kAboutToChange), Change(CacheChangeInfo::kChanged)));

  from = Notifications().size();
  CacheItemList ended;
  ended.push_back(File(L"u1", kRoot, L"up.txt"));
  store.RemoveEntries(kRoot, ended, 1);
  manager.SaveDownloadState();
  EXPECT_THAT(ItemIds(), ElementsAre(L"f1"));
  EXPECT_EQ(getter.DisplayList().size(), 1u);
  EXPECT_THAT(NotificationsSince(from),
              ElementsAre(Change(CacheChangeInfo::kAboutToChange), Change(CacheChangeInfo::kChanged)));

  from = Notifications().size();
  SaveNow();
  EXPECT_THAT(NotificationsSince(from), IsEmpty()) << "nothing changed";
}

// While a search is shown the step settles the store: a finished upload is written to
// FileInfo under its folder's NamePath and leaves the store; the view hears nothing.
TEST_F(CacheManagerTransferTest, SaveStepWritesFinishedUploadsDuringASearch) {
  Insert(Folder(L"d1", kRoot, L"docs", std::wstring(kRootName) + L"\\docs"));
  CacheItemList uploaded;
  auto file = File(L"u2", L"d1", L"done.txt");
  file->State = kUploadDone;
  uploaded.push_back(std::move(file));
  store.AddItems(L"d1", uploaded, 1);
  getter.RequestSearch(L"done");
  Apply();
  const std::size_t from = Notifications().size();

  SaveNow();
  CacheItemPtr row = Row(L"u2", kCacheItemFile);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->ParentId, L"d1");
  EXPECT_EQ(row->NamePath, std::wstring(kRootName) + L"\\docs");
  store.Acquire();
  EXPECT_TRUE(store.Held().uploads->empty());
  store.Release();
  EXPECT_THAT(NotificationsSince(from), IsEmpty());
}

}  // namespace
