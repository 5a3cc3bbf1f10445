#include "ManagerFixture.h"

#include <cwctype>

namespace {

using VirtualIdsTest = ManagerTest;

// Virtual ids are distinct, 36 characters after "VID_", hexadecimal, the third group in
// lower case and the others in upper case.
TEST_F(VirtualIdsTest, CreatedIdsHaveTheirForm) {
  const std::wstring a = CTransportManager::CreateVirtualID();
  const std::wstring b = CTransportManager::CreateVirtualID();
  EXPECT_NE(a, b);
  for (const std::wstring& id : {a, b}) {
    ASSERT_EQ(36u, id.size());
    EXPECT_EQ(L"VID_", id.substr(0, 4));
    for (std::size_t i = 4; i < id.size(); ++i) {
      const wchar_t c = id[i];
      EXPECT_TRUE(std::iswxdigit(c)) << i;
      const bool thirdGroup = i >= 16 && i < 20;
      if (std::iswalpha(c)) {
        EXPECT_EQ(thirdGroup, std::iswlower(c) != 0) << i;
      }
    }
  }
}

// A real id for a shared item renames the entry in the share module's store only; the
// pair stays findable, with the first real id kept.
TEST_F(VirtualIdsTest, ReplaceRenamesInTheChosenStore) {
  ASSERT_TRUE(InitManager());
  CacheItemList items;
  items.push_back(NewCacheItem(kCacheItemFolder));
  items.back()->Id = L"VID_1";
  ownStore_.AddItems(L"P", items, 1);
  shareStore_.AddItems(L"P", items, 1);
  EXPECT_TRUE(Manager().ReplaceToRealID(L"P", L"VID_1", L"R1", true));
  EXPECT_NE(-1, EntryState(shareStore_, 1, L"P", L"R1"));
  EXPECT_EQ(-1, EntryState(ownStore_, 1, L"P", L"R1"));
  Manager().ReplaceToRealID(L"P", L"VID_1", L"R2", false);
  std::wstring real;
  ASSERT_TRUE(Manager().FindRealId(L"VID_1", real));
  EXPECT_EQ(L"R1", real);
}

// The map is emptied once no task item is left, and kept while one is.
TEST_F(VirtualIdsTest, MapClearsWhenIdle) {
  ASSERT_TRUE(InitManager());
  CTransportManager& m = Manager();
  m.ReplaceToRealID(L"P", L"VID_2", L"R2", false);
  m.AddTaskItemInfo(ItemRecord(1));
  m.ClearVirtualIdsWhenIdle();
  std::wstring real;
  EXPECT_TRUE(m.FindRealId(L"VID_2", real));
  m.DelTaskItemInfo(1);
  m.ClearVirtualIdsWhenIdle();
  EXPECT_FALSE(m.FindRealId(L"VID_2", real));
}

}  // namespace
