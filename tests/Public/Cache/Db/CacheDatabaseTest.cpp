#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Db/SubtreeDelete.h"
#include "CacheDbTestSupport.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

using cachedbtest::File;
using cachedbtest::Folder;
using Names = std::vector<std::wstring>;

// Runs sql on a connection of its own to the file and gives the first column of each row.
Names Column(const std::string& file, const std::string& sql) {
  Names values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        values.push_back(plat::FromUtf8(text == nullptr ? "" : text));
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return values;
}

// Waits (real time, bounded) until the condition holds.
bool WaitUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class CacheDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database.Open(plat::FromUtf8(DbFile())));
    ASSERT_TRUE(database.CreateTables());
  }
  std::string DbFile() const { return dir.File("Cache.db"); }
  Names Ids(const char* table, const char* idColumn) {
    Names ids = Column(DbFile(), std::string("SELECT ") + idColumn + " FROM " + table);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // A chain of depth folders below parent, each with one file; the ids of the rows made.
  void Chain(const std::wstring& parent, const std::wstring& prefix, int depth, Names& folders, Names& files) {
    ASSERT_TRUE(database.Connection().BeginTransaction());
    std::wstring above = parent;
    for (int level = 0; level < depth; ++level) {
      const std::wstring id = prefix + std::to_wstring(level);
      auto folder = Folder(id, above);
      auto file = cachedbtest::File(id + L"f", id);
      ASSERT_TRUE(database.InsertRow(folder.get()));
      ASSERT_TRUE(database.InsertRow(file.get()));
      folders.push_back(id);
      files.push_back(id + L"f");
      above = id;
    }
    ASSERT_TRUE(database.Connection().CommitTransaction());
  }

  support::TempDir dir;
  CCacheDatabase database;
};

// Each cache kind gets its own set of tables, the catalogue ones always.
TEST(CacheDatabaseKindTest, TablesFollowTheCacheKind) {
  const std::pair<int, Names> cases[] = {
      {0, {L"CatalogInfo", L"FileInfo", L"KeyValueTable"}},
      {1, {L"CatalogInfo", L"FileInfo", L"KeyValueTable", L"SharerTable"}},
      {2, {L"CatalogInfo", L"FileInfo", L"KeyValueTable", L"SharerTable"}},
      {3, {L"CatalogInfo", L"FileInfo", L"KeyValueTable", L"PubAccInfo"}},
      {7, {L"CatalogInfo", L"FileInfo", L"KeyValueTable", L"PubAccInfo"}},
  };
  for (const auto& [kind, expected] : cases) {
    support::TempDir dir;
    CCacheDatabase database(kind);
    ASSERT_TRUE(database.Open(plat::FromUtf8(dir.File("Cache.db"))));
    ASSERT_TRUE(database.CreateTables());
    ASSERT_TRUE(database.CreateTables()) << "a second start finds the tables";
    Names tables = Column(dir.File("Cache.db"), "SELECT name FROM sqlite_master WHERE type = 'table'");
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, expected) << kind;
  }
}

// The file is journalled in WAL mode, so the deleter's connection never blocks the readers.
TEST_F(CacheDatabaseTest, TheFileIsInWalMode) {
  EXPECT_EQ(Column(DbFile(), "PRAGMA journal_mode"), Names{L"wal"});
}

// Single-row writes go to the table of the item's kind; a null item is refused.
TEST_F(CacheDatabaseTest, RowWritesGoToTheTableOfTheKind) {
  auto folder = Folder(L"d", L"root");
  auto file = File(L"f", L"root");
  ASSERT_TRUE(database.InsertRow(folder.get()));
  ASSERT_TRUE(database.InsertRow(file.get()));
  folder->Name = L"renamed";
  file->Name = L"renamed.txt";
  ASSERT_TRUE(database.UpdateRow(folder.get()));
  ASSERT_TRUE(database.UpdateRow(file.get()));
  EXPECT_FALSE(database.InsertRow(nullptr));
  EXPECT_FALSE(database.UpdateRow(nullptr));

  CacheItemList children;
  ASSERT_TRUE(database.ReadFolderChildren(L"root", children));
  ASSERT_TRUE(database.ReadFileChildren(L"root", children));
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->IsFile, kCacheItemFolder);
  EXPECT_EQ(children[0]->Name, L"renamed");
  EXPECT_EQ(children[1]->IsFile, kCacheItemFile);
  EXPECT_EQ(children[1]->Name, L"renamed.txt");
}

// Rows that cannot be read (a NULL text) are left out of the children.
TEST_F(CacheDatabaseTest, UnreadableRowsAreDropped) {
  auto good = Folder(L"good", L"root");
  ASSERT_TRUE(database.InsertRow(good.get()));
  ASSERT_TRUE(database.Connection().Execute(u"INSERT INTO CatalogInfo( CatalogId, ParentId, Etage ) VALUES( 'bad', 'root', NULL )"));
  CacheItemList children;
  ASSERT_TRUE(database.ReadFolderChildren(L"root", children));
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0]->Id, L"good");
}

// A moved folder takes every row below it along: Path and NamePath prefixes of the folders,
// NamePath of the files; all in the caller's transaction.
TEST_F(CacheDatabaseTest, MovedFolderTakesItsDescendantsAlong) {
  auto a = Folder(L"a", L"r");
  a->Path = L"r/a";
  a->NamePath = L"Mine\\A";
  auto sub = Folder(L"s", L"a");
  sub->Path = L"r/a/s";
  sub->NamePath = L"Mine\\A\\S";
  auto file = File(L"f", L"s");
  file->NamePath = L"Mine\\A\\S";
  ASSERT_TRUE(database.InsertFolderRows({a.get(), sub.get()}));
  ASSERT_TRUE(database.InsertFileRows({file.get()}));

  ASSERT_TRUE(database.Connection().BeginTransaction());
  ASSERT_TRUE(database.MoveFolderRow({L"a", L"t", L"r/t/a", L"Mine\\T\\A"}));
  ASSERT_TRUE(database.Connection().CommitTransaction());
  EXPECT_EQ(Column(DbFile(), "SELECT ParentId || ' ' || Path || ' ' || NamePath FROM CatalogInfo ORDER BY CatalogId"),
            (Names{L"t r/t/a Mine\\T\\A", L"a r/t/a/s Mine\\T\\A\\S"}));
  EXPECT_EQ(Column(DbFile(), "SELECT NamePath FROM FileInfo"), Names{L"Mine\\T\\A\\S"});
  EXPECT_FALSE(database.MoveFolderRow({L"unknown", L"t", L"x", L"y"}));
}

// Share flags change per item: each row keeps its own other bit, folders and files alike.
TEST_F(CacheDatabaseTest, ShareBitsKeepEachRowsOwnValue) {
  auto linked = Folder(L"d", L"root");
  linked->ShareType = 1;
  auto plain = File(L"f", L"root");
  auto linkedFile = File(L"g", L"root");
  linkedFile->ShareType = 1;
  ASSERT_TRUE(database.InsertRow(linked.get()));
  ASSERT_TRUE(database.InsertFileRows({plain.get(), linkedFile.get()}));
  ASSERT_TRUE(database.SetShareBits({plain.get(), linked.get(), linkedFile.get()}, 1, 2));
  EXPECT_EQ(Column(DbFile(), "SELECT ShareType FROM CatalogInfo"), Names{L"3"});
  EXPECT_EQ(Column(DbFile(), "SELECT ShareType FROM FileInfo ORDER BY FileId"), (Names{L"2", L"3"}));
}

// The scanner's tokens are read only when both keys are stored.
TEST_F(CacheDatabaseTest, ScannerKeysNeedBothTokens) {
  std::wstring sync;
  std::wstring snapshot;
  EXPECT_FALSE(database.ReadScannerKeys(sync, snapshot));
  ASSERT_TRUE(database.KeyValues().SetKeyValue(CKeyValueTable::kSyncTokenKey, L"s1"));
  EXPECT_FALSE(database.ReadScannerKeys(sync, snapshot));
  ASSERT_TRUE(database.KeyValues().SetKeyValue(CKeyValueTable::kSnapshotTokenKey, L"p1"));
  ASSERT_TRUE(database.ReadScannerKeys(sync, snapshot));
  EXPECT_EQ(sync, L"s1");
  EXPECT_EQ(snapshot, L"p1");
}

// The deleter removes a deep subtree (its own row last) while the cache thread's connection
// goes on writing batches in transactions of its own.
TEST_F(CacheDatabaseTest, DeleterRemovesADeepSubtreeWhileTheCacheWrites) {
  Names deleted;
  Names deletedFiles;
  Names kept;
  Names keptFiles;
  Chain(L"root", L"gone", 60, deleted, deletedFiles);
  Chain(L"root", L"stay", 3, kept, keptFiles);

  std::atomic<bool> writing{true};
  std::atomic<int> failures{0};
  std::atomic<int> batches{0};
  std::thread writer([&] {
    for (int batch = 0; writing || batch < 3; ++batch) {
      auto folder = Folder(L"new" + std::to_wstring(batch), L"stay0");
      const bool ok = database.Connection().BeginTransaction() && database.InsertRow(folder.get()) &&
                      database.Connection().CommitTransaction();
      if (!ok) ++failures;
      ++batches;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the cache thread's pace between batches
    }
  });
  EXPECT_EQ(database.AddDeleteIds({L"gone0"}), 1);
  const bool emptied = WaitUntil(
      [&] { return Column(DbFile(), "SELECT CatalogId FROM CatalogInfo WHERE CatalogId LIKE 'gone%'").empty(); });
  writing = false;
  writer.join();
  ASSERT_TRUE(emptied);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Column(DbFile(), "SELECT FileId FROM FileInfo WHERE FileId LIKE 'gone%'"), Names{});
  EXPECT_EQ(Column(DbFile(), "SELECT count(*) FROM CatalogInfo WHERE CatalogId LIKE 'new%'"),
            Names{std::to_wstring(batches.load())});
  EXPECT_EQ(Ids("FileInfo", "FileId"), keptFiles);
}

// A damaged file whose ParentIds loop (a folder its own parent, two folders each other's):
// the walk visits each folder once and ends, removing the rows below the id.
TEST_F(CacheDatabaseTest, SubtreeWalkEndsOnACycleOfParents) {
  const struct {
    const char* name;
    std::vector<std::pair<std::wstring, std::wstring>> folders;  // id, parent
    Names left;
  } cases[] = {
      {"own parent", {{L"a", L"a"}, {L"b", L"a"}, {L"other", L"root"}}, {L"other"}},
      {"two-folder cycle", {{L"a", L"b"}, {L"b", L"a"}, {L"c", L"b"}, {L"other", L"root"}}, {L"other"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(database.Connection().Execute(u"DELETE FROM CatalogInfo") &&
                database.Connection().Execute(u"DELETE FROM FileInfo"));
    for (const auto& [id, parent] : c.folders) {
      auto folder = Folder(id, parent);
      auto file = File(id + L"f", id);
      ASSERT_TRUE(database.InsertRow(folder.get()));
      ASSERT_TRUE(database.InsertRow(file.get()));
    }
    EXPECT_TRUE(DeleteSubtrees(database.Folders(), database.Files(), {L"a"}));
    EXPECT_EQ(Ids("CatalogInfo", "CatalogId"), c.left);
    EXPECT_EQ(Ids("FileInfo", "FileId"), Names{L"otherf"});
  }
}

// An id queued twice is deleted twice: the second pass finds nothing and the list goes on.
TEST_F(CacheDatabaseTest, AnIdQueuedTwiceDoesNotStopTheList) {
  Names folders;
  Names files;
  Chain(L"root", L"a", 2, folders, files);
  Chain(L"root", L"b", 2, folders, files);
  database.AddDeleteIds({L"a0", L"a0", L"b0"});
  EXPECT_TRUE(WaitUntil([&] { return Ids("CatalogInfo", "CatalogId").empty(); }));
  EXPECT_EQ(Ids("FileInfo", "FileId"), Names{});
}

// A stop while the deleter waits for the cache's write lock cuts the wait short: the thread
// is joined and the queued subtree stays; later ids are not taken any more.
TEST_F(CacheDatabaseTest, StopWithPendingWorkJoinsTheThread) {
  Names folders;
  Names files;
  Chain(L"root", L"a", 3, folders, files);
  ASSERT_TRUE(database.Connection().BeginTransaction());  // holds the write lock
  database.AddDeleteIds({L"a0"});
  EXPECT_TRUE(database.Deleter().Running());
  EXPECT_TRUE(database.Deleter().Stop(CSubtreeDeleter::kStopWaitMs));
  EXPECT_FALSE(database.Deleter().Running());
  ASSERT_TRUE(database.Connection().RollbackTransaction());
  const std::size_t pending = database.Deleter().Pending();  // a0, unless the thread took it
  database.AddDeleteIds({L"a1"});
  EXPECT_EQ(database.Deleter().Pending(), pending);
  EXPECT_FALSE(database.Deleter().Running());
  EXPECT_EQ(Ids("CatalogInfo", "CatalogId"), (Names{L"a0", L"a1", L"a2"}));
}

// A database that never deleted anything has no deleter thread to wait for.
TEST_F(CacheDatabaseTest, StopWithoutDeletesHasNoThread) {
  EXPECT_FALSE(database.Deleter().Running());
  EXPECT_TRUE(database.Deleter().Stop(0));
}

}  // namespace
