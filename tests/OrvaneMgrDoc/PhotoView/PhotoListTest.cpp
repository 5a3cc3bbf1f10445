// The preview's picture list taken from a listing, and its layout on a screen.
#include <gtest/gtest.h>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "PhotoView/PhotoList.h"
#include "PhotoView/PhotoViewLayout.h"

namespace {

CacheItemList Listing(int pictures, int everyOther) {
  CacheItemList items;
  for (int i = 0; i < pictures; ++i) {
    auto file = std::make_unique<CacheFile>();
    file->Id = L"p" + std::to_wstring(i);
    file->Style = everyOther != 0 && i % everyOther == 0 ? 3 : 1;
    items.push_back(std::move(file));
  }
  return items;
}

std::vector<CacheItem*> View(const CacheItemList& items) {
  std::vector<CacheItem*> view;
  for (const auto& item : items) view.push_back(item.get());
  return view;
}

// 6000 pictures with the chosen one in the middle: 2500 up to it (it included), 2500 after.
TEST(PhotoListTest, AtMost2500OnEachSide) {
  const CacheItemList items = Listing(6000, 0);
  const PhotoList list = CollectPhotos(View(items), 3000);
  ASSERT_EQ(list.photos.size(), 5000u);
  EXPECT_EQ(list.current, 2499);
  EXPECT_EQ(list.photos[2499].id, L"p3000");
  EXPECT_EQ(list.photos.front().id, L"p501");
  EXPECT_EQ(list.photos.back().id, L"p5500");
}

// Other files and folders are left out; the listing's order is kept.
TEST(PhotoListTest, OnlyPicturesInListingOrder) {
  CacheItemList items = Listing(7, 3);  // p0, p3, p6 are videos
  items.insert(items.begin() + 2, std::make_unique<CacheFolder>());
  const PhotoList list = CollectPhotos(View(items), 5);  // p4
  std::vector<std::wstring> ids;
  for (const PhotoFacts& photo : list.photos) ids.push_back(photo.id);
  EXPECT_EQ(ids, (std::vector<std::wstring>{L"p1", L"p2", L"p4", L"p5"}));
  EXPECT_EQ(list.current, 2);
  EXPECT_EQ(CollectPhotos(View(items), 99).current, -1);
}

// The strip shows an odd number of cells; the picture box and the tool bar follow the
// screen's height and the mode.
TEST(PhotoViewLayoutTest, PartsFollowTheScreen) {
  EXPECT_EQ(PhotoViewLayout::StripCells(1366), 19);
  EXPECT_EQ(PhotoViewLayout::StripCells(1920), 27);
  EXPECT_EQ(PhotoViewLayout::StripCells(1452), 21);
  const PhotoViewLayout tall(1920, 1080, 0);
  EXPECT_EQ(tall.picture.top, (1080 - 806) / 2 + 50);
  EXPECT_EQ(tall.picture.bottom - tall.picture.top, 600);
  EXPECT_EQ(tall.Slot(0).left, (1920 - 220) / 2);
  EXPECT_EQ(tall.Slot(1).left - tall.Slot(0).left, 38);
  EXPECT_EQ(tall.strip.right - tall.strip.left, 27 * 66);
  const PhotoViewLayout low(1024, 700, 1);
  EXPECT_EQ(low.picture.top, 50);
  EXPECT_EQ(low.picture.bottom, 700 - 156);
  EXPECT_EQ(low.Slot(0).left, (1024 - 120) / 2);
  EXPECT_EQ(low.close.left, 1024 - 49);
}

}  // namespace
