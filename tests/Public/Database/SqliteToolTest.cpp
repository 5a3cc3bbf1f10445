#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "DatabaseTestSupport.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

tagTaskItemInfo Item(int id) {
  tagTaskItemInfo item;
  item.TASK_ITEM_ID = id;
  item.TASK_NAME = L"/home/u/file" + std::to_wstring(id);
  return item;
}

std::vector<int> ItemIds(CTaskItemT& table) {
  std::vector<tagTaskItemInfo> items;
  table.GetAll(items);
  std::vector<int> ids;
  for (const auto& item : items) ids.push_back(item.TASK_ITEM_ID);
  return ids;
}

// A store that reports the first time a thread has to wait for the connection.
class WatchedStore : public dbtest::UserStore {
 public:
  std::future<void> FirstWait() { return waited_.get_future(); }

 protected:
  void OnTransactionWait() override {
    if (!fired_.exchange(true)) waited_.set_value();
  }

 private:
  std::promise<void> waited_;
  std::atomic<bool> fired_{false};
};

class SqliteToolTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.OpenDB(path)); }

  CTaskItemT& items() { return store; }

  support::TempHome home;
  std::string path = home.File("user.db");
  WatchedStore store;
};

// A store whose file was never opened fails at the prepare step and keeps no error text;
// only ExecSql reports one.
TEST(SqliteToolClosedTest, OperationsFailWithoutTouchingTheErrorText) {
  CUserDB closed;
  tagTaskItemInfo item = Item(1);
  EXPECT_FALSE(static_cast<CTaskItemT&>(closed).Insert(item));
  EXPECT_FALSE(static_cast<CTaskItemT&>(closed).GetById(item));
  EXPECT_FALSE(closed.ExecStatement(u"DELETE FROM T_TASK_ITEM"));
  EXPECT_EQ(closed.LastError(), "");
  EXPECT_FALSE(closed.Begin());
  EXPECT_FALSE(closed.ExecSql("PRAGMA user_version"));
  EXPECT_NE(closed.LastError(), "");
}

// ExecSql keeps the engine's message; a later failure replaces it.
TEST_F(SqliteToolTest, ExecSqlKeepsTheEnginesMessage) {
  EXPECT_FALSE(store.ExecSql("SELECT * FROM T_NOTHING"));
  EXPECT_NE(store.LastError().find("no such table: T_NOTHING"), std::string::npos);
  EXPECT_FALSE(store.ExecSql("NOT SQL"));
  EXPECT_NE(store.LastError().find("syntax error"), std::string::npos);
  EXPECT_TRUE(store.ExecStatement(u"DELETE FROM T_TASK_ITEM"));
  EXPECT_FALSE(store.ExecStatement(u"SELECT 1"));  // a row is not "done"
}

// An empty text goes in as an empty text, not NULL; a NULL column reads as empty text.
TEST_F(SqliteToolTest, EmptyTextIsStoredAsTextAndNullReadsEmpty) {
  tagTaskItemInfo item = Item(1);
  item.SPEED = L"";
  ASSERT_TRUE(items().Insert(item));
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT typeof(SPEED) FROM T_TASK_ITEM"), "text");
  dbtest::Sqlite(path, "UPDATE T_TASK_ITEM SET DES_PATH = NULL, TASK_NAME = NULL");
  tagTaskItemInfo read = Item(1);
  read.DES_PATH = L"stale";
  ASSERT_TRUE(items().GetById(read));
  EXPECT_EQ(read.TASK_NAME, L"");
  EXPECT_EQ(read.DES_PATH, L"");
}

// Text keeps characters outside the basic plane and CJK through the UTF-16 edge.
TEST_F(SqliteToolTest, TextRoundTripsThroughUtf16) {
  tagTaskItemInfo item = Item(1);
  item.TASK_NAME = L"/文档/😀 ä";
  ASSERT_TRUE(items().Insert(item));
  tagTaskItemInfo read = Item(1);
  ASSERT_TRUE(items().GetById(read));
  EXPECT_EQ(read.TASK_NAME, item.TASK_NAME);
  EXPECT_EQ(dbtest::Sqlite(path, "PRAGMA encoding"), "UTF-16le");
}

// Another thread's statement waits for a transaction instead of joining it: rolling the
// transaction back keeps the other thread's row.
TEST_F(SqliteToolTest, OtherThreadsStatementsStayOutOfATransaction) {
  std::future<void> waited = store.FirstWait();
  ASSERT_TRUE(store.Begin());
  ASSERT_TRUE(items().Insert(Item(1)));
  auto other = std::async(std::launch::async, [&] { return items().Insert(Item(2)); });
  ASSERT_EQ(waited.wait_for(30s), std::future_status::ready);  // the other thread is held back
  EXPECT_TRUE(store.Rollback());
  EXPECT_TRUE(other.get());
  EXPECT_EQ(ItemIds(items()), std::vector<int>{2});
}

// A writing transaction holds the file's write lock from its start: another connection's
// write in between is refused, not the transaction's own write after its read, as it is
// after a plain begin.
TEST_F(SqliteToolTest, WritingTransactionKeepsOtherConnectionsOut) {
  for (const bool writing : {true, false}) {
    SCOPED_TRACE(writing ? "writing" : "plain");
    dbtest::UserStore other;
    ASSERT_TRUE(other.OpenDB(path));
    ASSERT_TRUE(other.ExecSql("PRAGMA busy_timeout = 0"));
    ASSERT_TRUE(store.Begin(writing));
    ItemIds(items());  // the transaction reads first
    const int id = writing ? 1 : 2;
    EXPECT_EQ(static_cast<CTaskItemT&>(other).Insert(Item(10 + id)), !writing);
    EXPECT_EQ(items().Insert(Item(id)), writing);
    EXPECT_TRUE(store.Commit());
  }
  EXPECT_EQ(ItemIds(items()), (std::vector<int>{1, 12}));
}

// A commit that fails rolls the transaction back and frees the connection for other threads.
TEST_F(SqliteToolTest, FailedCommitRollsBackAndReleases) {
  ASSERT_TRUE(store.ExecSql("PRAGMA foreign_keys = ON"));
  ASSERT_TRUE(store.ExecSql("CREATE TABLE P(ID INTEGER PRIMARY KEY)"));
  ASSERT_TRUE(store.ExecSql("CREATE TABLE C(PID INTEGER REFERENCES P(ID) DEFERRABLE INITIALLY DEFERRED)"));
  ASSERT_TRUE(store.Begin());
  ASSERT_TRUE(items().Insert(Item(1)));
  ASSERT_TRUE(store.ExecSql("INSERT INTO C VALUES(7)"));
  EXPECT_FALSE(store.Commit());
  EXPECT_NE(store.LastError().find("FOREIGN KEY"), std::string::npos);
  auto other = std::async(std::launch::async, [&] { return items().Insert(Item(2)); });
  ASSERT_EQ(other.wait_for(30s), std::future_status::ready);
  EXPECT_TRUE(other.get());
  EXPECT_EQ(ItemIds(items()), std::vector<int>{2});
  EXPECT_TRUE(store.Begin());
  EXPECT_TRUE(store.Commit());
}

// Only the thread that began a transaction can end it; a nested Begin is refused and keeps
// the outer transaction.
TEST_F(SqliteToolTest, TransactionBelongsToItsThread) {
  ASSERT_TRUE(store.Begin());
  EXPECT_FALSE(store.Begin());
  ASSERT_TRUE(items().Insert(Item(1)));
  std::thread([&] {
    EXPECT_FALSE(store.Commit());
    EXPECT_FALSE(store.Rollback());
  }).join();
  EXPECT_TRUE(store.Commit());
  EXPECT_FALSE(store.Commit());
  EXPECT_EQ(ItemIds(items()), std::vector<int>{1});
}

// Batches from two threads, each in its own transaction, all arrive.
TEST_F(SqliteToolTest, ConcurrentTransactionsFromTwoThreads) {
  auto batch = [&](int first) {
    for (int round = 0; round < 20; ++round) {
      if (!store.Begin()) return false;
      for (int i = 0; i < 5; ++i) {
        if (!items().Insert(Item(first + round * 5 + i))) return false;
      }
      if (!store.Commit()) return false;
    }
    return true;
  };
  auto a = std::async(std::launch::async, batch, 1);
  auto b = std::async(std::launch::async, batch, 1001);
  EXPECT_TRUE(a.get());
  EXPECT_TRUE(b.get());
  EXPECT_EQ(ItemIds(items()).size(), 200u);
}

// The user store runs a write-ahead log with synchronous NORMAL, case-sensitive LIKE and
// in-memory temp tables.
TEST_F(SqliteToolTest, UserStorePragmas) {
  EXPECT_EQ(store.QueryText("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(store.QueryText("PRAGMA synchronous"), "1");
  EXPECT_EQ(store.QueryText("PRAGMA temp_store"), "2");
  EXPECT_EQ(store.QueryText("SELECT 'a' LIKE 'A'"), "0");
  EXPECT_EQ(store.QueryText("PRAGMA cache_size"), "8000");
}

}  // namespace
