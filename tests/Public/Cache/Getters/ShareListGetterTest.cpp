#include <gtest/gtest.h>

#include <string>

#include "Cache/CacheItem.h"
#include "Cache/Getters/CShareListGetter.h"
#include "GetterTestItems.h"

namespace {

using gettertest::Ids;

// Shares join the list as a listing page's items do: under the folder the list is for, with
// the name path of the received shares; they wait for that folder only.
TEST(ShareListGetterTest, SharesJoinUnderTheirFolder) {
  CShareListGetter getter;
  EXPECT_FALSE(getter.HasShareResultsFor(L"root"));  // starts empty and complete
  getter.BeginShares(L"root");
  CacheItemList folders;
  folders.push_back(gettertest::Folder(L"d1", L"Trip"));
  CacheItemList files;
  files.push_back(gettertest::File(L"c1", L"map.txt"));
  getter.AddShares(folders, files, false, false);
  EXPECT_TRUE(folders.empty());
  EXPECT_TRUE(getter.HasShareResultsFor(L"root"));
  EXPECT_FALSE(getter.HasShareResultsFor(L"d1"));

  CacheItemList takenFolders;
  CacheItemList takenFiles;
  bool done = true;
  bool error = true;
  ASSERT_TRUE(getter.FetchShareItems(takenFolders, takenFiles, done, error));
  EXPECT_FALSE(done);  // the list goes on
  EXPECT_FALSE(error);
  ASSERT_EQ(Ids(takenFolders), std::vector<std::wstring>{L"d1"});
  ASSERT_EQ(Ids(takenFiles), std::vector<std::wstring>{L"c1"});
  EXPECT_EQ(takenFolders[0]->ParentId, L"root");
  EXPECT_EQ(takenFolders[0]->NamePath, L"收到的共享\\Trip");
  EXPECT_EQ(takenFiles[0]->ParentId, L"root");
  EXPECT_EQ(takenFiles[0]->NamePath, L"收到的共享");
  EXPECT_FALSE(getter.HasShareResultsFor(L"root"));

  // The end of the list waits on its own, even with no share in it.
  getter.AddShares(folders, files, true, true);
  EXPECT_TRUE(getter.HasShareResultsFor(L"root"));
  takenFolders.clear();
  takenFiles.clear();
  ASSERT_TRUE(getter.FetchShareItems(takenFolders, takenFiles, done, error));
  EXPECT_TRUE(done);
  EXPECT_TRUE(error);
  EXPECT_TRUE(takenFolders.empty() && takenFiles.empty());
  EXPECT_FALSE(getter.HasShareResultsFor(L"root"));
}

// A new list drops what was left of the one before, which never reaches the cache.
TEST(ShareListGetterTest, NewListDropsTheRestOfTheOld) {
  CShareListGetter getter;
  getter.BeginShares(L"root");
  CacheItemList folders;
  for (int i = 0; i < 600; ++i) folders.push_back(gettertest::Folder(L"old" + std::to_wstring(i), L"x"));
  CacheItemList files;
  getter.AddShares(folders, files, true, false);
  CacheItemList taken;
  bool done = false;
  bool error = false;
  ASSERT_TRUE(getter.FetchShareItems(taken, files, done, error));
  EXPECT_EQ(taken.size(), 501u);
  EXPECT_FALSE(done);  // 99 left

  getter.BeginShares(L"root");
  folders.push_back(gettertest::Folder(L"new", L"y"));
  getter.AddShares(folders, files, true, false);
  taken.clear();
  ASSERT_TRUE(getter.FetchShareItems(taken, files, done, error));
  EXPECT_EQ(Ids(taken), std::vector<std::wstring>{L"new"});
  EXPECT_TRUE(done);
}

}  // namespace
