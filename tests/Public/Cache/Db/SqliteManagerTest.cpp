#include <gtest/gtest.h>

#include "CacheDbTestSupport.h"

namespace {

using cachedbtest::CacheDbFixture;
using cachedbtest::Folder;

class SqliteManagerTest : public ::testing::Test, public CacheDbFixture {};

// A second open keeps the first connection, which goes on working.
TEST_F(SqliteManagerTest, OpenOnAnOpenManagerFailsAndKeepsTheConnection) {
  ASSERT_TRUE(db.IsOpen());
  sqlite3* first = db.Handle();
  EXPECT_FALSE(db.Open(Path()));
  EXPECT_EQ(db.Handle(), first);
  EXPECT_TRUE(folders.InsertCatalog(*Folder(L"c1", L"root")));
}

// Execute is for statements that finish: one that yields a row, or a broken one, fails.
TEST_F(SqliteManagerTest, ExecuteSucceedsOnlyWhenTheStepIsDone) {
  EXPECT_TRUE(db.Execute(u"CREATE TABLE if not exists T( A INT )"));
  EXPECT_TRUE(db.Execute(u"INSERT INTO T VALUES( 1 )"));
  EXPECT_FALSE(db.Execute(u"SELECT A FROM T"));
  EXPECT_FALSE(db.Execute(u"SELEKT nonsense"));
}

// Every operation of a closed manager fails without touching anything.
TEST(SqliteManagerClosedTest, OperationsOfAClosedManagerFail) {
  CSqliteManager db;
  CCatalogInfoTable folders(db);
  CCacheStatement statement;
  EXPECT_FALSE(db.Execute(u"CREATE TABLE T( A INT )"));
  EXPECT_FALSE(db.Prepare(u"SELECT 1", statement));
  EXPECT_FALSE(db.BeginTransaction());
  EXPECT_FALSE(folders.Create());
  EXPECT_FALSE(folders.InsertCatalog(*Folder(L"c1", L"root")));
  EXPECT_FALSE(folders.QueryCatalogsByParent(L"root", statement));
  EXPECT_FALSE(statement.Prepared());
}

// A rollback takes back every write of the batch; a commit keeps them.
TEST_F(SqliteManagerTest, TransactionsCommitOrRollBackTheWholeBatch) {
  auto a = Folder(L"a", L"root");
  auto b = Folder(L"b", L"root");
  ASSERT_TRUE(db.BeginTransaction());
  ASSERT_TRUE(folders.InsertCatalogs({a.get(), b.get()}));
  EXPECT_EQ(Count("CatalogInfo"), 0);  // not visible before the commit
  ASSERT_TRUE(db.RollbackTransaction());
  EXPECT_FALSE(folders.CatalogExists(L"a"));

  auto kept = Folder(L"c", L"root");
  ASSERT_TRUE(db.BeginTransaction());
  ASSERT_TRUE(folders.InsertCatalog(*kept));
  ASSERT_TRUE(db.CommitTransaction());
  EXPECT_EQ(Count("CatalogInfo"), 1);
  EXPECT_FALSE(db.CommitTransaction());  // none open
}

// Text columns come back as UTF-16 with every character; NULL is empty and false.
TEST_F(SqliteManagerTest, ColumnReadersTakeTextAndNumbersOfTheRow) {
  CCacheStatement statement;
  ASSERT_TRUE(db.Prepare(u"SELECT '根\\照片😀', NULL, 70000, 2.5", statement));
  ASSERT_TRUE(statement.NextRow());
  std::wstring text;
  EXPECT_TRUE(CSqliteManager::GetColumnText(statement.Get(), 0, text));
  EXPECT_EQ(text, L"根\\照片😀");
  EXPECT_FALSE(CSqliteManager::GetColumnText(statement.Get(), 1, text));
  EXPECT_EQ(text, L"");
  short low = 0;
  double size = 0;
  EXPECT_TRUE(CSqliteManager::GetColumnShort(statement.Get(), 2, low));
  EXPECT_EQ(low, static_cast<short>(70000));
  EXPECT_TRUE(CSqliteManager::GetColumnDouble(statement.Get(), 3, size));
  EXPECT_EQ(size, 2.5);
}

}  // namespace
