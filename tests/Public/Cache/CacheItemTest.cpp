#include <gtest/gtest.h>

#include <typeinfo>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/CacheItem.h"
#include "Cache/CacheLinkItem.h"
#include "Cache/CachePubAccItem.h"
#include "CacheItemTestSupport.h"

namespace {

struct KindCase {
  short kind;
  const std::type_info& type;
};

const KindCase kKinds[] = {
    {kCacheItemFolder, typeid(CacheFolder)},      {kCacheItemFile, typeid(CacheFile)},
    {kCacheItemPubAcc, typeid(CachePubAccItem)},  {kCacheItemLink, typeid(CacheLinkItem)},
    {kCacheItemLinkOther, typeid(CacheLinkItem)},
};

// A new item of each kind is the record of that kind with every field empty or zero.
TEST(CacheItemTest, NewItemIsTheKindsRecordWithEverythingCleared) {
  for (const auto& c : kKinds) {
    SCOPED_TRACE(c.kind);
    CacheItemPtr item = NewCacheItem(c.kind);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->IsFile, c.kind);
    EXPECT_EQ(typeid(*item), c.type);
    EXPECT_TRUE(cachetest::IsCleared(*item)) << cachetest::Dump(*item);
    cachetest::Fill(*item, 1);
    EXPECT_FALSE(cachetest::IsCleared(*item));
  }
}

// No item is made for a kind outside 0 to 4.
TEST(CacheItemTest, UnknownKindMakesNoItem) {
  for (short kind : {-1, 5, 8, 0x7fff}) EXPECT_EQ(NewCacheItem(kind), nullptr) << kind;
}

// A copy has the kind and class of the item copied and every field equal, the two link
// kinds included; changing the copy leaves the original as it was.
TEST(CacheItemTest, CopyIsEqualAndIndependent) {
  for (const auto& c : kKinds) {
    SCOPED_TRACE(c.kind);
    CacheItemPtr item = NewCacheItem(c.kind);
    cachetest::Fill(*item, 3);
    const std::wstring before = cachetest::Dump(*item);

    CacheItemPtr copy = item->Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->IsFile, c.kind);
    EXPECT_EQ(typeid(*copy), c.type);
    EXPECT_EQ(cachetest::Dump(*copy), before);

    cachetest::Fill(*copy, 4);
    EXPECT_EQ(cachetest::Dump(*item), before);
  }
}

// A list owns its items: copies of a mixed list stay valid and unchanged once the list
// and its items are gone, and each copy is of its item's kind.
TEST(CacheItemTest, CopiedListOutlivesTheOriginal) {
  CacheItemList list;
  for (const auto& c : kKinds) {
    list.push_back(NewCacheItem(c.kind));
    cachetest::Fill(*list.back(), c.kind + 10);
  }
  std::vector<std::wstring> dumps;
  CacheItemList copies;
  for (const auto& item : list) {
    dumps.push_back(cachetest::Dump(*item));
    copies.push_back(item->Copy());
  }
  list.clear();

  ASSERT_EQ(copies.size(), std::size(kKinds));
  for (std::size_t i = 0; i < copies.size(); ++i) {
    EXPECT_EQ(copies[i]->IsFile, kKinds[i].kind);
    EXPECT_EQ(cachetest::Dump(*copies[i]), dumps[i]);
  }
}

}  // namespace
