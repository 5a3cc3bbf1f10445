/*
 * Runs the key-value, sharer and public-account tables against the fixture's database, which all
 * three share. Each test writes through a table object, then checks the result by reading it back
 * through the same object, by counting rows or by comparing whole-record dumps. The tables have to
 * be created before any other call on them, so the set-up does that for every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/CachePubAccItem.h"
#include "Cache/Db/CKeyValueTable.h"
#include "Cache/Db/CPubAccInfoTable.h"
#include "Cache/Db/CSharerTable.h"
#include "CacheDbTestSupport.h"
#include "CacheItemTestSupport.h"

namespace {

using cachedbtest::CacheDbFixture;

class SmallTablesTest : public ::testing::Test, public CacheDbFixture {
 protected:
  void SetUp() override {
    // A failed assertion here keeps the test body from running, so no test works on a table that
    // could not be created.
    ASSERT_TRUE(keyValues.Create());
    ASSERT_TRUE(sharers.Create());
    ASSERT_TRUE(pubAccs.Create());
  }
  // The fixture is a base class, so its db is constructed before these members and destroyed after
  // them.
  CKeyValueTable keyValues{db};
  CSharerTable sharers{db};
  CPubAccInfoTable pubAccs{db};
};

// A new key gets a row, a known key its value replaced; one row per key; NULL reads as none.
TEST_F(SmallTablesTest, KeyValuesInsertThenReplace) {
  std::wstring value;
  EXPECT_FALSE(keyValues.GetKeyValue(0, value));
  ASSERT_TRUE(keyValues.SetKeyValue(0, L"token-1"));
  ASSERT_TRUE(keyValues.SetKeyValue(-5, L"negative"));
  ASSERT_TRUE(keyValues.SetKeyValue(0, L"token-2 令牌"));
  // Three writes used two distinct keys, 0 and -5, so two rows remain.
  EXPECT_EQ(Count("KeyValueTable"), 2);
  ASSERT_TRUE(keyValues.GetKeyValue(0, value));
  EXPECT_EQ(value, L"token-2 令牌");
  ASSERT_TRUE(keyValues.GetKeyValue(-5, value));
  EXPECT_EQ(value, L"negative");

  // Raw SQL puts a real NULL in the row. The read below then returns false although the key
  // exists, so false does not prove that a row is absent.
  ASSERT_TRUE(db.Execute(u"INSERT INTO KeyValueTable( Key, Value ) VALUES( 7, NULL )"));
  EXPECT_FALSE(keyValues.GetKeyValue(7, value));
  EXPECT_TRUE(keyValues.SetKeyValue(7, L"set"));  // the row exists: updated, not inserted again
  ASSERT_TRUE(keyValues.GetKeyValue(7, value));
  EXPECT_EQ(value, L"set");
}

// Sharer records go in, change by folder id and come back whole.
TEST_F(SmallTablesTest, SharersRoundTrip) {
  ASSERT_TRUE(sharers.InsertSharer({L"d1", L"13800000000", L"张三", L"20240101120000"}));
  ASSERT_TRUE(sharers.InsertSharer({L"d2", L"13900000000", L"Li", L"20240102"}));
  // The folder id d1 is already taken: the insert fails and the stored record keeps its name, as
  // records[0] shows below.
  EXPECT_FALSE(sharers.InsertSharer({L"d1", L"x", L"x", L"x"}));
  ASSERT_TRUE(sharers.UpdateSharer({L"d2", L"13700000000", L"Lee", L"20240103"}));
  std::vector<SharerRecord> records;
  ASSERT_TRUE(sharers.ReadSharers(records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Name, L"张三");
  EXPECT_EQ(records[1].Number, L"13700000000");
  EXPECT_EQ(records[1].Name, L"Lee");
  EXPECT_EQ(records[1].ShareTime, L"20240103");
}

// Every PubAccInfo column comes back in its field; the single-column writes touch only theirs.
TEST_F(SmallTablesTest, PubAccountsRoundTripAndSingleColumnWrites) {
  CachePubAccItem account;
  cachetest::Fill(account, 3);
  // Fields without a column stay empty.
  account.UpdateTime.clear();
  account.ParentId.clear();
  account.NamePath.clear();
  account.Etage.clear();
  account.Related = account.MatchFlag = account.Reserved = account.Style = 0;
  account.QueryTime = 0;
  account.SortInfo = account.CatalogLevel = 0;
  ASSERT_TRUE(pubAccs.InsertPubAcc(account));
  CacheItemList read;
  ASSERT_TRUE(pubAccs.ReadPubAccs(read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->IsFile, kCacheItemPubAcc);
  EXPECT_EQ(cachetest::Dump(*read[0]), cachetest::Dump(account));

  account.Desc = L"changed";
  ASSERT_TRUE(pubAccs.UpdatePubAcc(account));
  ASSERT_TRUE(pubAccs.SetSubFlag(account.Id, 9));
  ASSERT_TRUE(pubAccs.SetThumbnail(account.Id, 0x10001));
  // The expected record gets the same two values, so the full dump also proves that the
  // single-column writes left the updated Desc alone.
  account.SubFlag = 9;
  account.Thumbnail = 0x10001;
  // Emptied first so that read[0] can only be the row as it is now, not the item from the earlier
  // read.
  read.clear();
  ASSERT_TRUE(pubAccs.ReadPubAccs(read));
  EXPECT_EQ(cachetest::Dump(*read[0]), cachetest::Dump(account));
}

// Unread accounts are those with ReadStatus 2; marking one read sets 1.
TEST_F(SmallTablesTest, PubAccountsUnreadCount) {
  for (const wchar_t* id : {L"a", L"b", L"c"}) {
    CachePubAccItem account;
    account.Id = id;
    account.ReadStatus = 2;
    ASSERT_TRUE(pubAccs.InsertPubAcc(account));
  }
  // Starting at -1 exposes a count that was never written, or one added to the old value, which
  // would give 2.
  int unread = -1;
  ASSERT_TRUE(pubAccs.CountUnread(unread));
  EXPECT_EQ(unread, 3);
  ASSERT_TRUE(pubAccs.MarkRead(L"a"));
  ASSERT_TRUE(pubAccs.DeletePubAcc(L"b"));
  ASSERT_TRUE(pubAccs.CountUnread(unread));
  // Of three unread accounts a is now read and b is deleted, which leaves c; the rows of a and c
  // remain.
  EXPECT_EQ(unread, 1);
  EXPECT_EQ(Count("PubAccInfo"), 2);
}

}  // namespace
