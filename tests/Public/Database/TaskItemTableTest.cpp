/*
 * Runs the task table's reads, writes and upgrade of an older file against a real database file in
 * a temporary home. The fixture opens the store before each test, and tests then call the table
 * through its CTaskItemT base with records built by Item(). Where the stored form matters, dbtest
 * queries the same file by path, bypassing the store's own conversions. Several reads use one
 * record as both key and result, so tests seed it with a value that shows whether the call wrote
 * to it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DatabaseTestSupport.h"
#include "support/TempHome.h"

namespace task_items {

// The id also goes into the name, so Item(3) is named /home/u/Downloads/item3 and records with
// different ids never share a name. Fields not set here keep the struct's defaults.
tagTaskItemInfo Item(int id, int state = TASK_STATE_WAITING) {
  tagTaskItemInfo item;
  item.TASK_ITEM_ID = id;
  item.TASK_NAME = L"/home/u/Downloads/item" + std::to_wstring(id);
  item.DES_PATH = L"/home/u/Downloads";
  item.TASK_STATE = state;
  item.TASK_PRIORITY = 3;
  return item;
}

// Keeps the order of the items, so comparing the result checks row order as well as which rows
// came back.
std::vector<int> Ids(const std::vector<tagTaskItemInfo>& items) {
  std::vector<int> ids;
  for (const auto& item : items) ids.push_back(item.TASK_ITEM_ID);
  return ids;
}

class TaskItemTableTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs on a store that did not
  // open.
  void SetUp() override { ASSERT_TRUE(store.OpenDB(path)); }

  CTaskItemT& table() { return store; }
  int StateOf(int id) {
    // The state starts at -1, which no test stores, so a read that fills nothing cannot pass for a
    // real state.
    tagTaskItemInfo item = Item(id, -1);
    table().GetById(item);
    return item.TASK_STATE;
  }

  // The declaration order matters: path is built from home, and members are destroyed in reverse,
  // so the store goes before the directory holding its file.
  support::TempHome home;
  std::string path = home.File("user.db");
  CUserDB store;
};

// The stored column order, which positional reads rely on, and the declared time type.
TEST_F(TaskItemTableTest, SchemaKeepsTheColumnOrder) {
  EXPECT_EQ(dbtest::Columns(path, "T_TASK_ITEM"),
            "TASK_ITEM_ID,TASK_NAME,DES_PATH,TOTAL_SIZE,COMPLETED_SIZE,SPEED,TASK_STATE,TASK_PRIORITY,UPLOAD,"
            "IS_DIRECTORY,BEGIN_TIME,END_TIME,CONFICT,SHAREPATH");
  // SQLite accepts this type name and gives the column NUMERIC affinity, so integer times stay
  // integers.
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT type FROM pragma_table_info('T_TASK_ITEM') WHERE name = 'END_TIME'"),
            "DATATIME");
  EXPECT_FALSE(table().CreateTable());  // reopening: both statements fail harmlessly
}

// A file from before SHAREPATH gains it as the last column; its rows read it as empty.
TEST(TaskItemOldFileTest, OldFileGainsSharePath) {
  support::TempHome home;
  const std::string path = home.File("user.db");
  // The old table must exist before OpenDB, because opening is what adds the column. The 13 values
  // are positional: 5 lands in COMPLETED_SIZE and 7 in CONFICT, which the reads below check.
  dbtest::Sqlite(path,
                 "CREATE TABLE T_TASK_ITEM( TASK_ITEM_ID INTEGER PRIMARY KEY, TASK_NAME TEXT DEFAULT '', DES_PATH "
                 "TEXT DEFAULT '', TOTAL_SIZE INTEGER, COMPLETED_SIZE INTEGER, SPEED TEXT DEFAULT '', TASK_STATE "
                 "INTEGER, TASK_PRIORITY INTEGER, UPLOAD INTEGER, IS_DIRECTORY INTEGER, BEGIN_TIME DATATIME, "
                 "END_TIME DATATIME, CONFICT INTEGER );"
                 "INSERT INTO T_TASK_ITEM VALUES(4, '/d/old', '/d', 10, 5, '1KB/s', 2, 3, 1, 0, 100, 200, 7);");
  CUserDB store;
  ASSERT_TRUE(store.OpenDB(path));
  EXPECT_EQ(dbtest::Columns(path, "T_TASK_ITEM").substr(0, 13), "TASK_ITEM_ID,");
  EXPECT_TRUE(dbtest::Columns(path, "T_TASK_ITEM").ends_with(",CONFICT,SHAREPATH"));
  tagTaskItemInfo item;
  // GetById takes the id from the record and fills the other fields of that same record.
  item.TASK_ITEM_ID = 4;
  ASSERT_TRUE(static_cast<CTaskItemT&>(store).GetById(item));
  EXPECT_EQ(item.TASK_NAME, L"/d/old");
  EXPECT_EQ(item.COMPLETED_SIZE, 5);
  EXPECT_EQ(item.CONFICT, 7);
  EXPECT_EQ(item.SHAREPATH, L"");
}

// Every field goes in and comes back through its own column.
TEST_F(TaskItemTableTest, InsertAndReadEveryField) {
  // 1LL << 40 does not fit in 32 bits; a size cut to its lower half would come back as 0.
  tagTaskItemInfo item{7, L"/n", L"/d", L"/share", 1LL << 40, 12345, L"3MB/s", 1, 3, 1, 1, 1700000000, 1700000100, 2};
  ASSERT_TRUE(table().Insert(item));
  std::vector<tagTaskItemInfo> all;
  ASSERT_TRUE(table().GetAll(all));
  ASSERT_EQ(all.size(), 1u);
  const tagTaskItemInfo& r = all[0];
  EXPECT_EQ(std::tie(r.TASK_ITEM_ID, r.TASK_NAME, r.DES_PATH, r.SHAREPATH, r.TOTAL_SIZE, r.COMPLETED_SIZE, r.SPEED,
                     r.TASK_STATE, r.TASK_PRIORITY, r.UPLOAD, r.IS_DIRECTORY, r.BEGIN_TIME, r.END_TIME, r.CONFICT),
            std::tie(item.TASK_ITEM_ID, item.TASK_NAME, item.DES_PATH, item.SHAREPATH, item.TOTAL_SIZE,
                     item.COMPLETED_SIZE, item.SPEED, item.TASK_STATE, item.TASK_PRIORITY, item.UPLOAD,
                     item.IS_DIRECTORY, item.BEGIN_TIME, item.END_TIME, item.CONFICT));
  EXPECT_FALSE(table().Insert(item));  // the id is the key
}

// Sizes from -2^32 to -1 read as their lower 32 bits; times keep only their lower 32 bits.
TEST_F(TaskItemTableTest, SizesAndTimesAsRead) {
  // The stored value goes into both sizes and both times; size and time are what each pair must
  // read back as.
  struct Case {
    std::int64_t stored;
    std::int64_t size;
    std::int64_t time;
  };
  // For example, 5000000000 - 4294967296 = 705032704 is the time read, while the size stays whole.
  // -4294967297 lies just below the converted range, so as a size it is unchanged.
  const Case cases[] = {
      {-1, 4294967295LL, 4294967295LL},
      {-4294967296LL, 0, 0},
      {-4294967297LL, -4294967297LL, 4294967295LL},
      {4294967301LL, 4294967301LL, 5},
      {5000000000LL, 5000000000LL, 705032704LL},
      {0, 0, 0},
  };
  int id = 1;
  for (const Case& c : cases) {
    tagTaskItemInfo item = Item(id);
    item.TOTAL_SIZE = item.COMPLETED_SIZE = c.stored;
    item.BEGIN_TIME = item.END_TIME = c.stored;
    ASSERT_TRUE(table().Insert(item));
    // The increment comes after the id is used, so the read hits the row just inserted and case n
    // has id n.
    tagTaskItemInfo read = Item(id++);
    ASSERT_TRUE(table().GetById(read));
    EXPECT_EQ(read.TOTAL_SIZE, c.size) << c.stored;
    EXPECT_EQ(read.COMPLETED_SIZE, c.size) << c.stored;
    EXPECT_EQ(read.BEGIN_TIME, c.time) << c.stored;
    EXPECT_EQ(read.END_TIME, c.time) << c.stored;
  }
  // Id 4 is the case storing 4294967301. The column still holds the full number, so the cut to 5
  // happens on reading, not on writing. Reordering the cases changes this id.
  EXPECT_EQ(dbtest::Sqlite(path, "SELECT BEGIN_TIME FROM T_TASK_ITEM WHERE TASK_ITEM_ID = 4"), "4294967301");
}

// The finished list: at most 100 done items, latest END_TIME first; other states never.
TEST_F(TaskItemTableTest, FinishedListIsTheLatestHundred) {
  // One transaction spans all 151 inserts, so SQLite commits once instead of once per row.
  ASSERT_TRUE(store.Begin());
  for (int id = 1; id <= 150; ++id) {
    tagTaskItemInfo item = Item(id, TASK_STATE_DONE);
    // 37 and 150 share no factor, so the 150 ids give each time from 1000 to 1149 exactly once,
    // without ties: id 1 gets 1037, id 5 gets 1035.
    item.END_TIME = 1000 + (id * 37) % 150;  // a shuffled order of insertion
    ASSERT_TRUE(table().Insert(item));
  }
  tagTaskItemInfo failed = Item(500, TASK_STATE_FAILED);
  // Later than every done item, so this row would head the list if the state were not filtered.
  failed.END_TIME = 99999;
  ASSERT_TRUE(table().Insert(failed));
  ASSERT_TRUE(store.Commit());
  std::vector<tagTaskItemInfo> finished;
  ASSERT_TRUE(table().GetFinished(finished));
  ASSERT_EQ(finished.size(), 100u);
  EXPECT_EQ(finished.front().END_TIME, 1149);
  EXPECT_EQ(finished.back().END_TIME, 1050);
  EXPECT_TRUE(std::is_sorted(finished.begin(), finished.end(),
                             [](const auto& a, const auto& b) { return a.END_TIME > b.END_TIME; }));
  // Removes all 150 done items, including the 50 that the list left out.
  ASSERT_TRUE(table().DeleteFinished());
  std::vector<tagTaskItemInfo> rest;
  ASSERT_TRUE(table().GetAll(rest));
  EXPECT_EQ(Ids(rest), std::vector<int>{500});
}

// An empty table: maximum 0, no finished items, no folder download found (record untouched).
TEST_F(TaskItemTableTest, EmptyTableReads) {
  // Starting from 42 proves that the 0 is written by GetMaxId and not left over.
  tagTaskItemInfo max = Item(42);
  EXPECT_TRUE(table().GetMaxId(max));
  EXPECT_EQ(max.TASK_ITEM_ID, 0);
  std::vector<tagTaskItemInfo> finished;
  EXPECT_TRUE(table().GetFinished(finished));
  EXPECT_TRUE(finished.empty());
  tagTaskItemInfo wanted = Item(9);
  EXPECT_FALSE(table().FindActiveDirDownload(wanted));
  EXPECT_EQ(wanted.TASK_ITEM_ID, 9);
  ASSERT_TRUE(table().Insert(Item(3)));
  ASSERT_TRUE(table().Insert(Item(11)));
  EXPECT_TRUE(table().GetMaxId(max));
  EXPECT_EQ(max.TASK_ITEM_ID, 11);
}

// Only an unfinished (0, 1, 2, 7) download of a folder with exactly the same name matches.
TEST_F(TaskItemTableTest, FindActiveDirDownloadFilters) {
  struct Row {
    const wchar_t* name;
    int upload, isDir, state;
    bool matches;
  };
  const Row rows[] = {
      {L"/d/Folder", 0, 1, TASK_STATE_WAITING, true},  {L"/d/Folder", 0, 1, TASK_STATE_RUNNING, true},
      {L"/d/Folder", 0, 1, TASK_STATE_PAUSED, true},   {L"/d/Folder", 0, 1, TASK_STATE_ANALYSING, true},
      {L"/d/Folder", 0, 1, TASK_STATE_DELETED, false}, {L"/d/Folder", 0, 1, TASK_STATE_DONE, false},
      {L"/d/Folder", 0, 1, TASK_STATE_FAILED_RETRY, false}, {L"/d/Folder", 0, 1, TASK_STATE_FAILED, false},
      {L"/d/Folder", 1, 1, TASK_STATE_WAITING, false}, {L"/d/Folder", 0, 0, TASK_STATE_WAITING, false},
      {L"/d/folder", 0, 1, TASK_STATE_WAITING, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.upload << row.isDir << row.state << row.matches);
    // Emptying the table lets every case reuse id 5 and leaves its row as the only candidate.
    ASSERT_TRUE(table().DeleteAll());
    tagTaskItemInfo item = Item(5, row.state);
    item.TASK_NAME = row.name;
    item.UPLOAD = row.upload;
    item.IS_DIRECTORY = row.isDir;
    ASSERT_TRUE(table().Insert(item));
    // The record carries the name to look for and receives the match: its id turns from 0 to 5, or
    // stays 0.
    tagTaskItemInfo wanted = Item(0);
    wanted.TASK_NAME = L"/d/Folder";
    EXPECT_EQ(table().FindActiveDirDownload(wanted), row.matches);
    EXPECT_EQ(wanted.TASK_ITEM_ID, row.matches ? 5 : 0);
  }
}

// Writes to an id that does not exist succeed and change nothing.
TEST_F(TaskItemTableTest, WritesToMissingIdsChangeNothing) {
  ASSERT_TRUE(table().Insert(Item(1)));
  EXPECT_TRUE(table().UpdateState(99, TASK_STATE_DONE));
  EXPECT_TRUE(table().Delete(99));
  tagTaskItemInfo missing = Item(99, TASK_STATE_DONE);
  // Update does not insert a missing row; the id list below still holds only 1.
  EXPECT_TRUE(table().Update(missing));
  std::vector<tagTaskItemInfo> all;
  ASSERT_TRUE(table().GetAll(all));
  ASSERT_EQ(Ids(all), std::vector<int>{1});
  EXPECT_EQ(all[0].TASK_STATE, TASK_STATE_WAITING);
  EXPECT_TRUE(table().UpdateState(1, TASK_STATE_PAUSED));
  EXPECT_EQ(StateOf(1), TASK_STATE_PAUSED);
  EXPECT_TRUE(table().Delete(1));
  tagTaskItemInfo gone = Item(1);
  EXPECT_FALSE(table().GetById(gone));
}

// A state read appends its rows and leaves the last one in the filter record; state 8 finds
// nothing.
TEST_F(TaskItemTableTest, GetByStateUsesTheFilterAsRowBuffer) {
  for (int id : {1, 2, 3}) ASSERT_TRUE(table().Insert(Item(id, id == 2 ? TASK_STATE_DONE : TASK_STATE_PAUSED)));
  // The list starts with an entry, so a read that cleared it first would lose 77.
  std::vector<tagTaskItemInfo> list{Item(77)};
  tagTaskItemInfo filter = Item(0, TASK_STATE_PAUSED);
  ASSERT_TRUE(table().GetByState(list, filter));
  EXPECT_EQ(Ids(list), (std::vector<int>{77, 1, 3}));
  EXPECT_EQ(filter.TASK_ITEM_ID, 3);
  std::vector<tagTaskItemInfo> none;
  tagTaskItemInfo fresh;
  EXPECT_TRUE(table().GetByState(none, fresh));
  EXPECT_TRUE(none.empty());
}

// Start-up recovery pauses waiting and running items and leaves every other state.
TEST_F(TaskItemTableTest, PauseRunningTouchesOnlyWaitingAndRunning) {
  // Ids are the state plus one, so state 0 is in row 1 and state 8 in row 9.
  for (int state = 0; state <= 8; ++state) ASSERT_TRUE(table().Insert(Item(state + 1, state)));
  ASSERT_TRUE(table().PauseRunning());
  // Indexed by the state before the call: 0 and 1 become 2, and the rest stay as they were.
  const int expected[] = {2, 2, 2, 3, 4, 5, 6, 7, 8};
  for (int state = 0; state <= 8; ++state) EXPECT_EQ(StateOf(state + 1), expected[state]) << state;
}

}  // namespace task_items
