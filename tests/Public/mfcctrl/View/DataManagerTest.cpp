/*
 * Checks how CDataManager answers questions about the shown folder and turns edits into tasks of
 * the catalogue cache. The fixture opens a database in a temporary directory, sets a current
 * folder and puts items straight into the folder getter, so a test decides exactly what the data
 * manager sees. Queries are compared with those items, while edits are checked by their return
 * code and by the task left at the end of the queue. A last test runs the same calls on a data
 * manager that has no cache behind it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CCreateFolder.h"
#include "Cache/Manager/CMyDocCopy.h"
#include "Cache/Manager/CMyDocMove.h"
#include "Cache/Manager/CUpdateCatalog.h"
#include "Cache/Manager/CUpdateFile.h"
#include "Cache/Manager/CacheMoveTarget.h"
#include "mfcctrl/View/CDataManager.h"
#include "plat/Text.h"
#include "server/src/disk/CatalogEditRecords.h"
#include "server/src/disk/CatalogMoveRecords.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

// A catalogue cache over a Cache.db of the test's own whose threads never start: its edits
// stay queued in its task list for the test to read.
class TestCache : public CCacheManager {
 public:
  explicit TestCache(plat::Clock& time) : CCacheManager(0, time) {}
  using CCacheManager::curFolderItem;
  using CCacheManager::database;
  using CCacheManager::folderGetter;
  using CCacheManager::taskList;
};

// Id of the folder the fixture makes current; the items that ShowFolder and ShowFile create name
// it as their parent.
const std::wstring kCur = L"00019700101000000777";

// Member order matters: the cache keeps its database file inside dir, is built from clock and is
// pointed to by data. Members are destroyed in reverse, so data goes before the cache, and the
// cache before its clock and directory.
class DataManagerTest : public ::testing::Test {
 protected:
  // Opens the database and creates its tables before any test acts, then installs a current folder
  // directly under the root. Its Path joins the root's id and its own with a slash, the id path
  // form, while NamePath joins display names with a backslash.
  void SetUp() override {
    ASSERT_TRUE(cache.database->Open(plat::FromUtf8(dir.File("Cache.db"))));
    ASSERT_TRUE(cache.database->CreateTables());
    auto cur = std::make_unique<CacheFolder>();
    cur->Id = kCur;
    cur->ParentId = CDataManager::kRootId;
    cur->Name = L"cur";
    cur->NamePath = L"我的文件\\cur";
    cur->Path = std::wstring(CDataManager::kRootId) + L"/" + kCur;
    cache.curFolderItem = std::move(cur);
  }

  // Takes the raw pointer before the move, since item is empty afterwards. The getter owns the
  // item from then on, so a test may use the pointer only while the getter still holds it. The
  // display list is rebuilt after each item, which lets a test add items one at a time and query
  // at once.
  CacheItem* Show(CacheItemPtr item) {
    CacheItem* raw = item.get();
    cache.folderGetter->AdoptItem(std::move(item));
    cache.folderGetter->RebuildDisplayList(false);
    return raw;
  }
  CacheItem* ShowFolder(const std::wstring& id, const std::wstring& name) {
    auto item = std::make_unique<CacheFolder>();
    item->Id = id;
    item->ParentId = kCur;
    item->Name = name;
    return Show(std::move(item));
  }
  CacheItem* ShowFile(const std::wstring& id, const std::wstring& name, double size = 0) {
    auto item = std::make_unique<CacheFile>();
    item->Id = id;
    item->ParentId = kCur;
    item->Name = name;
    item->ContentSize = size;
    return Show(std::move(item));
  }
  // The task queued last, when count tasks are queued; the cache keeps owning it.
  template <class Task>
  Task* LastTask(std::size_t count = 1) {
    // A wrong count and a wrong task type both give null, so one ASSERT_NE in the caller covers
    // the two. With a count of one or more, the check also keeps back() off an empty list.
    if (cache.taskList.size() != count) return nullptr;
    return dynamic_cast<Task*>(cache.taskList.back());
  }

  support::TempDir dir;
  support::ManualClock clock;
  TestCache cache{clock};
  CDataManager data{&cache};
};

// Two items share the id F1 on purpose: both are counted, which makes three with the folder, and
// FindItem answers with the one added first. Index 3 is one past the end and gives null. Contains
// compares whole names and minds case, so neither "docs" nor "a" matches.
TEST_F(DataManagerTest, ReadsTheShownList) {
  CacheItem* docs = ShowFolder(L"D1", L"Docs");
  CacheItem* first = ShowFile(L"F1", L"a.txt");
  ShowFile(L"F1", L"again.txt");
  ASSERT_EQ(data.GetCount(), 3u);
  EXPECT_EQ(data.GetItem(0), docs);
  EXPECT_EQ(data.GetItem(3), nullptr);
  EXPECT_EQ(data.FindItem(L"F1"), first);
  EXPECT_EQ(data.FindItem(L"F9"), nullptr);
  EXPECT_TRUE(data.Contains(L"Docs"));
  EXPECT_FALSE(data.Contains(L"docs"));
  EXPECT_FALSE(data.Contains(L"a"));
}

// The lowest free number wins: with the plain name and " (2)" taken by folders, the answer is "
// (1)", not " (3)".
TEST_F(DataManagerTest, NewFolderNames) {
  const std::wstring base = CDataManager::kNewFolderName;
  struct Case {
    std::vector<std::wstring> folders;
    std::vector<std::wstring> files;
    std::wstring expected;
  } cases[] = {
      {{}, {}, base},
      {{L"Docs"}, {base, base + L" (1)"}, base},  // files do not count
      {{base}, {}, base + L" (1)"},
      {{base, base + L" (1)"}, {base + L" (2)"}, base + L" (2)"},
      {{base, base + L" (2)"}, {}, base + L" (1)"},
  };
  for (const Case& c : cases) {
    // Without this the folders of the previous row would still hold their names. The D and F
    // prefixes below keep ids apart when a file and a folder carry the same name.
    cache.folderGetter->Clear();
    for (const std::wstring& name : c.folders) ShowFolder(L"D" + name, name);
    for (const std::wstring& name : c.files) ShowFile(L"F" + name, name);
    EXPECT_EQ(data.MakeNewFolderName(), c.expected) << plat::ToUtf8(c.expected);
  }
}

// A new data manager starts at the root. Opening a folder records its id and leaves a request in
// the getter, which stays pending here because no thread takes it.
TEST_F(DataManagerTest, CurrentFolderAndRoot) {
  EXPECT_TRUE(data.IsRoot());
  EXPECT_EQ(data.OpenFolder(kCur), 0);
  EXPECT_FALSE(data.IsRoot());
  EXPECT_EQ(data.GetCurrentId(), kCur);
  EXPECT_TRUE(cache.folderGetter->IsPending());
  EXPECT_EQ(cache.folderGetter->LatestRequest().text, kCur);
  // Ids that must not pass for the root: one with a tail after a slash, one of nineteen characters
  // where kCur has twenty, and an empty one.
  for (const wchar_t* id : {L"00019700101000000001/x", L"0001970010100000000", L""}) {
    data.OpenFolder(id);
    EXPECT_FALSE(data.IsRoot()) << plat::ToUtf8(id);
  }
  data.OpenFolder(CDataManager::kRootId);
  EXPECT_TRUE(data.IsRoot());
  data.SetCurrentPath(L"p");
  data.SetCurrentNamePath(L"np");
  EXPECT_EQ(data.GetCurrentPath(), L"p");
  EXPECT_EQ(data.GetCurrentNamePath(), L"np");
}

// An empty parent id is refused before anything is queued; a valid one carries the request's name
// into the task.
TEST_F(DataManagerTest, NewFolderIsQueuedUnderItsParent) {
  tagCreateCatalogParam request;
  request.newCatalogName = L"made";
  EXPECT_EQ(data.NewFolder(L"", request), -1);
  EXPECT_TRUE(cache.taskList.empty());
  EXPECT_EQ(data.NewFolder(kCur, request), 0);
  auto* task = LastTask<CCreateFolder>();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->parentId, kCur);
  EXPECT_EQ(task->param.newCatalogName, L"made");
  EXPECT_TRUE(data.Contains(L"made"));  // shown at once, before the service answers
}

TEST_F(DataManagerTest, RenameGoesByKind) {
  CacheItem* file = ShowFile(L"F1", L"a.txt");
  CacheItem* folder = ShowFolder(L"D1", L"Docs");
  EXPECT_EQ(data.Rename(*file, L"b.txt", L"path-f"), 0);
  auto* fileTask = LastTask<CUpdateFile>();
  ASSERT_NE(fileTask, nullptr);
  EXPECT_EQ(fileTask->param.contentID, L"F1");
  EXPECT_EQ(fileTask->param.contentName, L"b.txt");
  EXPECT_EQ(fileTask->param.path, L"path-f");
  EXPECT_EQ(data.Rename(*folder, L"Papers", L"path-d"), 0);
  // A count of 2 shows that the folder's rename was added behind the file's task instead of
  // replacing it.
  auto* folderTask = LastTask<CUpdateCatalog>(2);
  ASSERT_NE(folderTask, nullptr);
  EXPECT_EQ(folderTask->param.catalogID, L"D1");
  EXPECT_EQ(folderTask->param.catalogName, L"Papers");
  EXPECT_EQ(folderTask->param.path, L"path-d");
  EXPECT_EQ(folderTask->parentId, kCur);
}

// A refused rename must leave no trace: nothing is queued and the shown item keeps its name.
TEST_F(DataManagerTest, RenameRefusesNamesThatNameNoItem) {
  CacheItem* file = ShowFile(L"F1", L"a.txt");
  for (const wchar_t* name : {L"", L".", L".."}) {
    EXPECT_EQ(data.Rename(*file, name, L"p"), -1) << plat::ToUtf8(name);
  }
  EXPECT_TRUE(cache.taskList.empty());
  EXPECT_EQ(file->Name, L"a.txt");
}

TEST_F(DataManagerTest, CopyAndMoveAreQueued) {
  ShowFolder(L"D1", L"Docs");
  tagCopyContentCatalogParam copy;
  copy.contentInfoList = {L"F1"};
  EXPECT_EQ(data.Copy(L"D9", copy), -1);  // neither the shown folder nor one of its items
  EXPECT_EQ(data.Copy(L"D1", copy), 0);
  // Expecting a single task also proves that the refused copy to D9 queued nothing.
  auto* copyTask = LastTask<CMyDocCopy>();
  ASSERT_NE(copyTask, nullptr);
  EXPECT_EQ(copyTask->target, L"D1");
  EXPECT_EQ(copyTask->param.contentInfoList, copy.contentInfoList);

  tagMoveContentCatalogParam move;
  EXPECT_EQ(data.MoveList(move, CacheMoveTarget{}, {}), -1);  // nothing to move
  move.catalogInfoList = {L"D1"};
  // The folder names given in the move target come back as the task's movedFolderNames.
  EXPECT_EQ(data.MoveList(move, CacheMoveTarget{L"n", L"p", {L"Docs"}}, {}), 0);
  auto* moveTask = LastTask<CMyDocMove>(2);
  ASSERT_NE(moveTask, nullptr);
  EXPECT_EQ(moveTask->param.catalogInfoList, move.catalogInfoList);
  EXPECT_EQ(moveTask->movedFolderNames, std::vector<std::wstring>{L"Docs"});
}

// The cloud path is the current path, a slash and the item's id, so R/C and F1 give R/C/F1. A
// file's size loses its fraction, 1900.75 becoming 1900, and a folder records 0 even though its
// ContentSize is 500.
TEST_F(DataManagerTest, OperationRecords) {
  data.SetCurrentPath(L"R/C");
  auto* file = static_cast<CacheFile*>(ShowFile(L"F1", L"a.txt", 1900.75));
  file->Digest = L"ABCD";
  file->BeRead = 1;
  file->Style = 3;
  const ItemOperationRecord f = data.MakeOperationRecord(*file);
  EXPECT_EQ(f.folder, 0);
  EXPECT_EQ(f.key, L"F1");
  EXPECT_EQ(f.name, L"a.txt");
  EXPECT_EQ(f.parent, kCur);
  EXPECT_EQ(f.digest, L"ABCD");
  EXPECT_EQ(f.cloudPath, L"R/C/F1");
  EXPECT_EQ(f.size, 1900);
  EXPECT_EQ(f.read, 1);
  EXPECT_EQ(f.style, 3);
  CacheItem* folder = ShowFolder(L"D1", L"Docs");
  folder->ContentSize = 500;
  const ItemOperationRecord d = data.MakeOperationRecord(*folder);
  EXPECT_EQ(d.folder, 1);
  EXPECT_EQ(d.size, 0);
  EXPECT_EQ(d.cloudPath, L"R/C/D1");
  // Sizes that fit no whole byte count are clamped, never undefined.
  for (double size : {-5.0, std::numeric_limits<double>::quiet_NaN(), 1e30}) {
    file->ContentSize = size;
    const std::int64_t bytes = data.MakeOperationRecord(*file).size;
    // The comparison size > 0 is false for NaN as well as for -5, so both expect 0, while 1e30
    // expects the largest 64-bit value.
    EXPECT_EQ(bytes, size > 0 ? std::numeric_limits<std::int64_t>::max() : 0) << size;
  }
}

// Queries answer null, zero or empty and edits answer -1. OpenFolder also fails, yet the id it was
// given still becomes the current one, and a new folder gets the plain default name.
TEST(DataManagerWithoutCacheTest, AnswersEmptyAndRefusesEdits) {
  CDataManager data;
  auto file = std::make_unique<CacheFile>();
  EXPECT_EQ(data.GetCount(), 0u);
  EXPECT_EQ(data.GetItem(0), nullptr);
  EXPECT_EQ(data.FindItem(L""), nullptr);
  EXPECT_FALSE(data.Contains(L""));
  EXPECT_EQ(data.MakeNewFolderName(), CDataManager::kNewFolderName);
  EXPECT_EQ(data.GetThumbnailDir(), L"");
  EXPECT_EQ(data.OpenFolder(L"X"), -1);
  EXPECT_EQ(data.GetCurrentId(), L"X");
  EXPECT_EQ(data.NewFolder(L"P", {}), -1);
  EXPECT_EQ(data.Rename(*file, L"n", L""), -1);
  EXPECT_EQ(data.Copy(L"P", {}), -1);
  EXPECT_EQ(data.MoveList({}, {}, {}), -1);
}

}  // namespace
