#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DatabaseTestSupport.h"
#include "support/TempHome.h"

namespace {

// Writes bytes over the file at offset.
void Overwrite(const std::string& path, long offset, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(offset);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A user.db with a row in each queue table, closed.
void MakeQueue(const std::string& path) {
  CUserDB db;
  ASSERT_TRUE(db.OpenDB(path));
  tagTaskItemInfo item;
  item.TASK_ITEM_ID = 7;
  ASSERT_TRUE(static_cast<ITaskItemT&>(db).Insert(item));
  tagTaskElementInfo element;
  element.TASK_ITEM_ID = 7;
  ASSERT_TRUE(static_cast<ITaskElementT&>(db).Insert(element));
}

// Spoils the page kind of the table's first page.
void DamageTable(const std::string& path, const char* table) {
  const long pageSize = std::stol(dbtest::Sqlite(path, "PRAGMA page_size"));
  const long page = std::stol(dbtest::Sqlite(path, std::string("SELECT rootpage FROM sqlite_master WHERE name = '") +
                                                        table + "'"));
  Overwrite(path, (page - 1) * pageSize, std::string(1, '\x77'));
}

}  // namespace

// A queue whose tables cannot be read on a damaged file: the list and maximum reads fail
// instead of passing a partial or missing result off as the table's contents.
TEST(DamagedUserStoreTest, QueueReadsFailOnDamagedTables) {
  for (const char* table : {"T_TASK_ITEM", "T_TASK_ELEMENT"}) {
    SCOPED_TRACE(table);
    support::TempHome home;
    const std::string path = home.File("user.db");
    MakeQueue(path);
    DamageTable(path, table);
    CUserDB db;
    ASSERT_TRUE(db.OpenDB(path));
    const bool items = std::string(table) == "T_TASK_ITEM";
    std::vector<tagTaskItemInfo> itemRows;
    EXPECT_EQ(static_cast<ITaskItemT&>(db).GetAll(itemRows), !items);
    tagTaskItemInfo maxItem;
    maxItem.TASK_ITEM_ID = -5;
    EXPECT_EQ(static_cast<ITaskItemT&>(db).GetMaxId(maxItem), !items);
    EXPECT_EQ(maxItem.TASK_ITEM_ID, items ? -5 : 7);
    std::vector<tagTaskElementInfo> elementRows;
    EXPECT_EQ(static_cast<ITaskElementT&>(db).GetAll(elementRows), items);
    tagTaskElementInfo maxElement;
    EXPECT_EQ(static_cast<ITaskElementT&>(db).GetMaxItemId(maxElement), items);
  }
}

// A file that is no database at all opens (SQLite reads it lazily), and then every read and
// write of the store fails.
TEST(DamagedUserStoreTest, NotADatabaseFailsEveryOperation) {
  support::TempHome home;
  const std::string path = home.File("user.db");
  std::ofstream(path, std::ios::binary) << std::string(2048, 'x');
  CUserDB db;
  ASSERT_TRUE(db.OpenDB(path));
  std::vector<tagTaskItemInfo> items;
  EXPECT_FALSE(static_cast<ITaskItemT&>(db).GetAll(items));
  tagTaskItemInfo max;
  EXPECT_FALSE(static_cast<ITaskItemT&>(db).GetMaxId(max));
  std::vector<tagTaskElementInfo> elements;
  EXPECT_FALSE(static_cast<ITaskElementT&>(db).GetAll(elements));
  std::vector<tagConfigItem> settings;
  EXPECT_FALSE(static_cast<IConfigT&>(db).SelectAll(settings));
  EXPECT_FALSE(static_cast<ITaskItemT&>(db).Insert(max));
}
