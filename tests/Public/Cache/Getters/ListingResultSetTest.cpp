#include <gtest/gtest.h>

#include <string>

#include "Cache/CacheItem.h"
#include "Cache/Getters/ListingResultSet.h"
#include "GetterTestItems.h"

namespace {

CacheItemList Folders(int count) {
  CacheItemList folders;
  for (int i = 0; i < count; ++i) folders.push_back(gettertest::Folder(std::to_wstring(i), L"f"));
  return folders;
}

// 1,200 folders are handed over as 501, 501 and 198, in listing order; done comes only with
// the call that drains the set, and only once the listing is complete.
TEST(ListingResultSetTest, HandsOverBatchesOf501) {
  for (bool completeFirst : {true, false}) {
    SCOPED_TRACE(completeFirst);
    ListingResultSet set;
    set.Begin(L"F", L"\\F");
    CacheItemList folders = Folders(1200);
    CacheItemList files;
    set.Add(folders, files);
    set.pending = true;
    set.complete = completeFirst;
    CacheItemList taken;
    bool done = true;
    for (std::size_t expected : {501u, 1002u, 1200u}) {
      set.Take(taken, files, done);
      EXPECT_EQ(taken.size(), expected);
      EXPECT_EQ(done, completeFirst && expected == 1200u);
    }
    EXPECT_FALSE(set.pending);
    EXPECT_EQ(taken[501]->Id, L"501");
    EXPECT_EQ(taken.back()->Id, L"1199");
    if (completeFirst) continue;
    set.complete = true;
    set.Take(taken, files, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(taken.size(), 1200u);
  }
}

// Items that arrive after a hand-over follow in a later one; a new listing drops what was
// left of the old one.
TEST(ListingResultSetTest, LaterPagesAndNewListings) {
  ListingResultSet set;
  set.Begin(L"F", L"");
  CacheItemList none;
  CacheItemList page = Folders(2);
  set.Add(page, none);
  CacheItemList taken;
  bool done = false;
  set.Take(taken, none, done);
  page = Folders(3);
  set.Add(page, none);
  set.Take(taken, none, done);
  EXPECT_EQ(taken.size(), 5u);
  page = Folders(4);
  set.Add(page, none);
  set.Begin(L"G", L"");
  set.complete = true;
  set.Take(taken, none, done);
  EXPECT_EQ(taken.size(), 5u);
  EXPECT_TRUE(done);
  EXPECT_EQ(set.SetId(), L"G");
}

}  // namespace
