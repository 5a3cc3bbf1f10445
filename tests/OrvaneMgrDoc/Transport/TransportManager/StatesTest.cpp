#include "ManagerFixture.h"

#include <map>
#include <memory>

#include "Cache/CacheFile.h"
#include "Cache/Transfer/TransferStateCode.h"
#include "Transport/TransportManager/TransferStateItems.h"

namespace {

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

TaskElementRecord Element(std::wstring id, int state, int upload, int conflict = 0, std::wstring sharePath = L"") {
  TaskElementRecord element;
  element.ElementId = std::move(id);
  element.ElementName = L"name-" + element.ElementId;
  element.ParentId = L"P";
  element.State = state;
  element.Upload = upload;
  element.Conflict = conflict;
  element.SharePath = std::move(sharePath);
  element.TotalSize = 100;
  element.CompletedSize = 40;
  return element;
}

TaskItemRecord ItemOf(std::wstring rootId, int upload, int conflict, std::wstring sharePath = L"") {
  TaskItemRecord item;
  item.RootElementId = std::move(rootId);
  item.RootParentId = L"P";
  item.DesPath = L"P";
  item.Upload = upload;
  item.Conflict = conflict;
  item.SharePath = std::move(sharePath);
  item.TotalSize = 10;
  item.CompletedSize = 5;
  return item;
}

// Progress is the whole percent done, 100 past the total and 0 for an empty total.
TEST(TransferStateItemsTest, Progress) {
  struct Case {
    std::int64_t done, total;
    short progress;
  } cases[] = {
      {kGiB, kGiB + kGiB / 2, 66}, {kGiB + 1, kGiB, 100}, {0, 0, 0}, {5, 0, 0},
      {199, 200, 99},  {INT64_MAX / 2, INT64_MAX, 49},
  };
  for (const Case& c : cases) EXPECT_EQ(c.progress, TransferProgress(c.done, c.total)) << c.done << "/" << c.total;
}

// The codes of element states, uploads first; states without a code give 0.
TEST(TransferStateItemsTest, StateCodes) {
  struct Case {
    int state;
    std::int32_t up, down, newUp, newDown;
  } cases[] = {
      {TASK_STATE_WAITING, 101, 201, 101, 201},   {TASK_STATE_RUNNING, 150, 250, 101, 201},
      {TASK_STATE_PAUSED, 0, 0, 199, 299},         {TASK_STATE_DELETED, 0, 0, 101, 201},
      {TASK_STATE_DONE, 200, 300, 101, 201},      {TASK_STATE_FAILED_RETRY, 0, 0, 101, 201},
      {TASK_STATE_FAILED, 102, 202, 102, 202},    {TASK_STATE_ANALYSING, 0, 0, 101, 201},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.up, ElementStateCode(c.state, 1)) << c.state;
    EXPECT_EQ(c.down, ElementStateCode(c.state, 0)) << c.state;
    EXPECT_EQ(c.newUp, NewElementCode(c.state, 1)) << c.state;
    EXPECT_EQ(c.newDown, NewElementCode(c.state, 0)) << c.state;
  }
  EXPECT_EQ(199, ItemPauseCode(true, 1));
  EXPECT_EQ(299, ItemPauseCode(true, 0));
  EXPECT_EQ(150, ItemPauseCode(false, 1));
  EXPECT_EQ(250, ItemPauseCode(false, 0));
}

// A waiting element reports no progress and a done one all of it, whatever its sizes; the
// display name wins over the name.
TEST(TransferStateItemsTest, ElementRecordProgressAndName) {
  TaskElementRecord element = Element(L"E", TASK_STATE_WAITING, 1);
  EXPECT_EQ(0, ElementStateRecord(element, 101).Progress);
  element.State = TASK_STATE_DONE;
  EXPECT_EQ(100, ElementStateRecord(element, 200).Progress);
  element.State = TASK_STATE_RUNNING;
  element.DisplayName = L"shown";
  const TransferStateRecord record = ElementStateRecord(element, 150);
  EXPECT_EQ(40, record.Progress);
  EXPECT_EQ(L"shown", record.Name);
}

using StatesTest = ManagerTest;

// The store of an element: shares by code 4 or a share path, subscriptions by code 7, else
// this module's own.
TEST_F(StatesTest, NewElementsGoToTheirStore) {
  ASSERT_TRUE(InitManager());
  CTransportManager& m = Manager();
  EXPECT_TRUE(m.PublishNewElement(Element(L"own", TASK_STATE_WAITING, 1)));
  EXPECT_TRUE(m.PublishNewElement(Element(L"coded", TASK_STATE_PAUSED, 0, CONFLICT_SHARE)));
  EXPECT_TRUE(m.PublishNewElement(Element(L"pathed", TASK_STATE_FAILED, 1, 0, L"S/1")));
  EXPECT_TRUE(m.PublishNewElement(Element(L"sub", TASK_STATE_WAITING, 0, CONFLICT_SUBSCRIPTION)));
  EXPECT_EQ(101, EntryState(ownStore_, 1, L"P", L"own"));
  EXPECT_EQ(-1, EntryState(shareStore_, 1, L"P", L"own"));
  EXPECT_EQ(299, EntryState(shareStore_, 0, L"P", L"coded"));
  EXPECT_EQ(102, EntryState(shareStore_, 1, L"P", L"pathed"));
  EXPECT_EQ(-1, EntryState(ownStore_, 0, L"P", L"sub"));
  EXPECT_EQ(-1, EntryState(shareStore_, 0, L"P", L"sub"));
  EXPECT_EQ(201, EntryState(subscriptionStore_, 0, L"P", L"sub"));
}

// New elements of a folder collected one by one reach the store in one hand-over; a
// flush without a batch fails.
TEST_F(StatesTest, CollectedElementsArriveTogether) {
  ASSERT_TRUE(InitManager());
  CTransportManager& m = Manager();
  std::unique_ptr<NewElementBatch> batch;
  for (const wchar_t* id : {L"a", L"b"}) EXPECT_TRUE(m.CollectNewElementState(Element(id, 0, 1), batch, false));
  EXPECT_EQ(-1, EntryState(ownStore_, 1, L"P", L"a"));
  EXPECT_TRUE(m.CollectNewElementState(Element(L"a", 0, 1), batch, true));
  EXPECT_EQ(nullptr, batch);
  EXPECT_EQ(101, EntryState(ownStore_, 1, L"P", L"a"));
  EXPECT_EQ(101, EntryState(ownStore_, 1, L"P", L"b"));
  EXPECT_FALSE(m.CollectNewElementState(Element(L"a", 0, 1), batch, true));
}

// An element's state reaches its entry; a state without a code sends nothing.
TEST_F(StatesTest, ElementStateUpdatesTheEntry) {
  ASSERT_TRUE(InitManager());
  CTransportManager& m = Manager();
  TaskElementRecord element = Element(L"e", TASK_STATE_WAITING, 0);
  element.TotalSize = kGiB + kGiB / 2;
  element.CompletedSize = kGiB;
  ASSERT_TRUE(m.PublishNewElement(element));
  element.State = TASK_STATE_RUNNING;
  EXPECT_TRUE(m.PublishElementState(element));
  EXPECT_EQ(250, EntryState(ownStore_, 0, L"P", L"e"));
  EXPECT_EQ(66, EntryProgress(ownStore_, 0, L"P", L"e"));
  element.State = TASK_STATE_FAILED_RETRY;
  EXPECT_FALSE(m.PublishElementState(element));
  EXPECT_EQ(250, EntryState(ownStore_, 0, L"P", L"e"));
}

// Pause notices of a folder whose names were taken are not sent; batched notices reach
// each store once flushed, and the batches are empty afterwards.
TEST_F(StatesTest, PauseBatchesReachEachStore) {
  ASSERT_TRUE(InitManager());
  CTransportManager& m = Manager();
  for (auto [id, conflict, share] :
       {std::tuple{L"mine", 0, L""}, {L"shared", 0, L"S/1"}, {L"sub", int{CONFLICT_SUBSCRIPTION}, L""}})
    ASSERT_TRUE(m.PublishNewElement(Element(id, TASK_STATE_RUNNING, 0, conflict, share)));
  TaskItemRecord taken = ItemOf(L"mine", 0, CONFLICT_CUT_NAMES_TAKEN);
  taken.IsDirectory = 1;
  EXPECT_FALSE(m.PublishItemPaused(taken, false));
  EXPECT_TRUE(m.PublishItemPaused(ItemOf(L"mine", 0, 0), true));
  EXPECT_TRUE(m.PublishItemPaused(ItemOf(L"shared", 0, 0, L"S/1"), true));
  EXPECT_TRUE(m.PublishItemPaused(ItemOf(L"sub", 0, CONFLICT_SUBSCRIPTION), true));
  EXPECT_EQ(201, EntryState(ownStore_, 0, L"P", L"mine"));
  m.FlushPausedStates();
  EXPECT_EQ(299, EntryState(ownStore_, 0, L"P", L"mine"));
  EXPECT_EQ(50, EntryProgress(ownStore_, 0, L"P", L"mine"));
  EXPECT_EQ(299, EntryState(shareStore_, 0, L"P", L"shared"));
  EXPECT_EQ(299, EntryState(subscriptionStore_, 0, L"P", L"sub"));
  EXPECT_TRUE(m.PublishItemResumed(ItemOf(L"mine", 0, 0), false));
  EXPECT_EQ(250, EntryState(ownStore_, 0, L"P", L"mine"));
  m.FlushPausedStates();
  EXPECT_EQ(250, EntryState(ownStore_, 0, L"P", L"mine"));
}

// Removing an element's cache entry ends it in its store.
TEST_F(StatesTest, DeleteTaskElementCacheEndsTheEntry) {
  ASSERT_TRUE(InitManager());
  CTransportManager& m = Manager();
  const TaskElementRecord element = Element(L"gone", TASK_STATE_RUNNING, 0);
  ASSERT_TRUE(m.PublishNewElement(element));
  EXPECT_TRUE(m.DeleteTaskElementCache(element));
  EXPECT_EQ(kDownloadDone, EntryState(ownStore_, 0, L"P", L"gone"));
}

// A cloud delete without a parent id takes the one the store's cache knows and gives it
// to the caller; an empty id is refused; the answer is the delete seam's.
TEST_F(StatesTest, DeleteCloudEntryFillsTheParentId) {
  FakeCacheOwner owner;
  owner.parents[L"F1"] = L"P9";
  shareStore_.SetCacheManager(&owner);
  std::vector<std::wstring> deletes;
  seams_.deleteCloud = [&](const std::wstring& id, bool folder, bool shared) {
    deletes.push_back(id + (folder ? L" folder" : L" file") + (shared ? L" shared" : L""));
    return true;
  };
  ASSERT_TRUE(InitManager());
  std::wstring parent;
  EXPECT_TRUE(Manager().DeleteCloudEntry(L"F1", parent, false, true));
  EXPECT_EQ(L"P9", parent);
  std::wstring given = L"P1";
  EXPECT_TRUE(Manager().DeleteCloudEntry(L"F2", given, true, false));
  EXPECT_EQ(L"P1", given);
  EXPECT_FALSE(Manager().DeleteCloudEntry(L"", given, false, false));
  EXPECT_EQ((std::vector<std::wstring>{L"F1 file shared", L"F2 folder"}), deletes);
  shareStore_.SetCacheManager(nullptr);
}

// The cloud entry of an upload that ended without its bytes goes only when the service
// lists it empty (size 0, or its announced size with the digest of no content) while the
// file is not: an entry with content, one not listed, a virtual id and an empty file stay.
TEST_F(StatesTest, EmptyCloudCopyIsDropped) {
  const std::map<std::wstring, std::pair<double, std::wstring>> listed{
      {L"C1", {0, L""}},
      {L"C2", {100, L"0CC175B9C0F1B6A831C399E269772661"}},
      {L"C4", {0, L""}},
      {L"C5", {100, L"d41d8cd98f00b204e9800998ecf8427e"}}};
  seams_.cloudFileRecord = [&](const std::wstring& folderId, const std::wstring& id, bool) {
    auto found = listed.find(id);
    if (folderId != L"P" || found == listed.end()) return std::unique_ptr<CacheFile>();
    auto file = std::make_unique<CacheFile>();
    file->Id = id;
    file->ContentSize = found->second.first;
    file->Digest = found->second.second;
    return file;
  };
  std::vector<std::wstring> deletes;
  seams_.deleteCloud = [&](const std::wstring& id, bool folder, bool shared) {
    deletes.push_back(id + (folder ? L" folder" : L" file") + (shared ? L" shared" : L""));
    return true;
  };
  ASSERT_TRUE(InitManager());
  EXPECT_TRUE(Manager().DropEmptyCloudCopy(Element(L"C1", TASK_STATE_FAILED, 1)));
  EXPECT_FALSE(Manager().DropEmptyCloudCopy(Element(L"C2", TASK_STATE_FAILED, 1)));
  EXPECT_FALSE(Manager().DropEmptyCloudCopy(Element(L"C3", TASK_STATE_FAILED, 1)));
  EXPECT_FALSE(Manager().DropEmptyCloudCopy(Element(L"VID_C1", TASK_STATE_FAILED, 1)));
  TaskElementRecord empty = Element(L"C4", TASK_STATE_DELETED, 1);
  empty.TotalSize = 0;
  EXPECT_FALSE(Manager().DropEmptyCloudCopy(empty));
  EXPECT_TRUE(Manager().DropEmptyCloudCopy(Element(L"C5", TASK_STATE_DELETED, 1)));
  EXPECT_EQ((std::vector<std::wstring>{L"C1 file", L"C5 file"}), deletes);
}

// A refresh goes to the share module's cache for shared elements.
TEST_F(StatesTest, RefreshParentFolderPicksTheCache) {
  std::vector<std::wstring> refreshed;
  seams_.refreshFolder = [&](const std::wstring& id, bool shared) { refreshed.push_back(id + (shared ? L" shared" : L"")); };
  Manager().RefreshParentFolder(Element(L"a", 4, 1));
  Manager().RefreshParentFolder(Element(L"b", 4, 1, 0, L"S/1"));
  EXPECT_EQ((std::vector<std::wstring>{L"P", L"P shared"}), refreshed);
}

}  // namespace
