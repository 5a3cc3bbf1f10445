#include <gtest/gtest.h>

#include "Database/ConfigValue.h"
#include "DatabaseTestSupport.h"
#include "support/TempHome.h"

namespace {

class ConfigTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.OpenDB(path)); }
  CConfigT& table() { return store; }

  support::TempHome home;
  std::string path = home.File("user.db");
  CUserDB store;
};

// The table's format: name then value, the name as key.
TEST_F(ConfigTableTest, Schema) {
  EXPECT_EQ(dbtest::Columns(path, "T_CONFIG"), "CONFIG_NAME,CONFIG_VALUE");
  EXPECT_FALSE(table().CreateTable());
}

// A name is inserted once and updated afterwards; values are kept as given, a trailing
// separator included.
TEST_F(ConfigTableTest, InsertThenUpdateKeepsValuesUnchanged) {
  ASSERT_TRUE(table().Insert({L"Cache", L"/home/u/Downloads/"}));
  EXPECT_FALSE(table().Insert({L"Cache", L"/elsewhere"}));
  tagConfigItem read{L"Cache", L""};
  ASSERT_TRUE(table().Select(read));
  EXPECT_EQ(read.value, L"/home/u/Downloads/");
  ASSERT_TRUE(table().Update({L"Cache", L"/media/disk/文件"}));
  ASSERT_TRUE(table().Select(read));
  EXPECT_EQ(read.value, L"/media/disk/文件");
  EXPECT_TRUE(table().Update({L"InitCache", L"1"}));  // no such row: nothing written
  tagConfigItem missing{L"InitCache", L"kept"};
  EXPECT_FALSE(table().Select(missing));
  EXPECT_EQ(missing.value, L"kept");
}

// SelectAll appends every row without clearing the list.
// A single value is written whatever is stored: new, over a value, over an empty value (which
// an Insert could never replace).
TEST_F(ConfigTableTest, WriteValueInsertsOrUpdatesEvenAnEmptyRow) {
  EXPECT_EQ(configvalue::Read(table(), L"Cache"), L"");
  ASSERT_TRUE(configvalue::Write(table(), L"Cache", L""));
  ASSERT_TRUE(configvalue::Write(table(), L"Cache", L"/media/disk/下载"));
  EXPECT_EQ(configvalue::Read(table(), L"Cache"), L"/media/disk/下载");
  ASSERT_TRUE(configvalue::Write(table(), L"Cache", L"/home/u"));
  EXPECT_EQ(configvalue::Read(table(), L"Cache"), L"/home/u");
}

TEST_F(ConfigTableTest, SelectAllAppends) {
  ASSERT_TRUE(table().Insert({L"Cache", L"/d"}));
  ASSERT_TRUE(table().Insert({L"InitCache", L"0"}));
  std::vector<tagConfigItem> list{{L"before", L""}};
  ASSERT_TRUE(table().SelectAll(list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].name, L"Cache");
  EXPECT_EQ(list[2].value, L"0");
}

}  // namespace
