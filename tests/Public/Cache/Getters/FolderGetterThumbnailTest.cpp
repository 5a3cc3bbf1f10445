#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/Getters/CFolderGetter.h"
#include "GetterTestItems.h"

namespace {

using ::testing::ElementsAre;

CacheItemPtr Picture(const std::wstring& id, const std::wstring& small, const std::wstring& big, int thumbnail) {
  CacheItemPtr item = gettertest::File(id, id + L".jpg");
  auto& file = static_cast<CacheFile&>(*item);
  file.ThumbnailUrl = small;
  file.BigThumbnailUrl = big;
  file.Thumbnail = thumbnail;
  return item;
}

int Thumbnail(const CFolderGetter& getter, const std::wstring& id) {
  return static_cast<const CacheFile*>(getter.FindItem(id))->Thumbnail;
}

// Finished thumbnails mark their half of Thumbnail on listed files that have the address of
// that size, keep the other half, and leave the id list; folders, files without the
// address and ids not listed are left alone.
TEST(FolderGetterThumbnailTest, ReadyThumbnailsMarkTheirHalf) {
  CFolderGetter getter;
  CacheItemList items;
  items.push_back(Picture(L"a", L"s", L"b", 0x10000));
  items.push_back(Picture(L"b", L"", L"b", 0));
  items.push_back(gettertest::Folder(L"d", L"dir"));
  items.push_back(Picture(L"c", L"s", L"", 1));
  getter.AppendItems(items);

  std::vector<std::wstring> ids{L"a", L"b", L"d", L"x"};
  std::vector<CacheItem*> ready;
  getter.SetThumbnailReady(ids, ready);
  EXPECT_THAT(gettertest::Ids(ready), ElementsAre(L"a"));
  EXPECT_EQ(Thumbnail(getter, L"a"), 0x10001);
  EXPECT_EQ(Thumbnail(getter, L"b"), 0);
  EXPECT_THAT(ids, ElementsAre(L"b", L"d", L"x"));

  ready.clear();
  ids = {L"b", L"c"};
  getter.SetBigThumbnailReady(ids, ready);
  EXPECT_THAT(gettertest::Ids(ready), ElementsAre(L"b"));
  EXPECT_EQ(Thumbnail(getter, L"b"), 0x10000);
  EXPECT_EQ(Thumbnail(getter, L"c"), 1);
  EXPECT_THAT(ids, ElementsAre(L"c"));
}

}  // namespace
