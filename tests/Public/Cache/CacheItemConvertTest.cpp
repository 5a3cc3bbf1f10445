/*
 * Checks how catalogue and content records, whose numbers are held as text, become folder and file
 * items. Catalog() supplies a filled record that a test passes on as it is or changes in one or
 * two fields before converting it. Several source fields are set although the item must not take
 * them over, so a field that stays empty is a real result and not just the echo of a blank source.
 */
#include <gtest/gtest.h>

#include "Cache/CacheItemConvert.h"
#include "CacheItemTestSupport.h"
#include "server/src/disk/CatalogInfo.h"
#include "server/src/disk/ContentInfo.h"

namespace {

tagCatalogInfo Catalog() {
  tagCatalogInfo info;
  info.catalogID = L"00019700101000000777";
  info.catalogName = L"相册";
  info.updateTime = L"20240303101010";
  info.parentCatalogID = L"00019700101000000001";
  info.path = L"00019700101000000001/00019700101000000777";
  info.catalogType = L"1";
  info.catalogLevel = L"2";
  info.shareType = L"1";
  info.dirEtag = L"etag";
  info.isShared = L"1";
  info.readFlag = L"1";
  return info;
}

// The named fields come over; Etage, NamePath and the fields not named stay empty.
TEST(CacheItemConvertTest, FolderTakesTheCatalogueFields) {
  auto folder = FolderFromCatalogInfo(Catalog());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->Id, L"00019700101000000777");
  EXPECT_EQ(folder->Name, L"相册");
  EXPECT_EQ(folder->UpdateTime, L"20240303101010");
  EXPECT_EQ(folder->ParentId, L"00019700101000000001");
  EXPECT_EQ(folder->Path, L"00019700101000000001/00019700101000000777");
  EXPECT_EQ(folder->CatalogLevel, 2);
  EXPECT_EQ(folder->ShareType, 1);
  // The source has dirEtag "etag", and isShared and readFlag "1", so these checks fail if any of
  // them is copied across.
  EXPECT_TRUE(folder->Etage.empty());
  EXPECT_TRUE(folder->NamePath.empty());
  EXPECT_EQ(folder->IsShared, 0);
  EXPECT_EQ(folder->BeRead, 0);
}

// Whatever the catalogue type, the item is a folder and the type is its Style only.
TEST(CacheItemConvertTest, CatalogueTypeNeverMakesAFile) {
  // The values lie inside and outside the item kinds' range of 0 to 4, and none may reach IsFile.
  for (const wchar_t* type : {L"0", L"1", L"2", L"3", L"5", L"-1"}) {
    SCOPED_TRACE(type);
    tagCatalogInfo info = Catalog();
    info.catalogType = type;
    auto folder = FolderFromCatalogInfo(info);
    EXPECT_EQ(folder->IsFile, kCacheItemFolder);
    EXPECT_EQ(folder->Style, std::wcstol(type, nullptr, 10));
  }
}

// Numbers are the leading decimal value of their text; a folder keeps the low 8 bits of
// its share type.
TEST(CacheItemConvertTest, NumbersFromText) {
  struct Case {
    const wchar_t* text;
    short shareType;
    int level;
  };
  // 259 is 0x103: its low 8 bits give share type 3 while the level stays 259. -1 gives 0xFF, so
  // the kept byte is not sign-extended. Parsing skips leading space, stops at the first non-digit
  // ("3x" is 3) and gives 0 where there is no number.
  const Case cases[] = {
      {L"", 0, 0}, {L"abc", 0, 0}, {L"3x", 3, 3}, {L" 2", 2, 2}, {L"259", 3, 259}, {L"-1", 0xFF, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    tagCatalogInfo info = Catalog();
    // Both fields get the same text, so the narrowing shows up in the share type alone.
    info.shareType = c.text;
    info.catalogLevel = c.text;
    auto folder = FolderFromCatalogInfo(info);
    EXPECT_EQ(folder->ShareType, c.shareType);
    EXPECT_EQ(folder->CatalogLevel, c.level);
  }
}

// A file takes the content fields, the whole size past 4 GiB, and the given style.
TEST(CacheItemConvertTest, FileTakesTheContentFields) {
  tagContentInfo info;
  info.contentID = L"c1";
  info.contentName = L"视频.mp4";
  // This is 5 GiB + 1; cut to 32 bits it would be 1073741825. A double holds whole numbers up to
  // 2^53 exactly, so the comparison below can be exact.
  info.contentSize = L"5368709121";
  info.updateTime = L"20240404";
  info.parentCatalogId = L"p1";
  info.fileEtag = L"fe";
  info.shareType = L"2";
  info.thumbnailURL = L"http://t/1";
  info.bigthumbnailURL = L"http://t/2";
  info.digest = L"D1G";
  info.fileVersion = L"v3";
  info.isShared = L"1";

  auto file = FileFromContentInfo(info, 4);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->IsFile, kCacheItemFile);
  EXPECT_EQ(file->ContentSize, 5368709121.0);
  EXPECT_EQ(file->Id, L"c1");
  EXPECT_EQ(file->Name, L"视频.mp4");
  EXPECT_EQ(file->UpdateTime, L"20240404");
  EXPECT_EQ(file->ParentId, L"p1");
  EXPECT_EQ(file->Etage, L"fe");
  EXPECT_EQ(file->ShareType, 2);
  EXPECT_EQ(file->ThumbnailUrl, L"http://t/1");
  EXPECT_EQ(file->BigThumbnailUrl, L"http://t/2");
  EXPECT_EQ(file->Digest, L"D1G");
  EXPECT_EQ(file->FileVersion, L"v3");
  EXPECT_EQ(file->Style, 4);
  EXPECT_TRUE(file->NamePath.empty());
  // The record's isShared is "1", yet the item's flag stays 0, as it does for folders.
  EXPECT_EQ(file->IsShared, 0);
}

}  // namespace
