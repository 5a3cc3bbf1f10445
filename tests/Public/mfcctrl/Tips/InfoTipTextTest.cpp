#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cache/CacheLinkItem.h"
#include "mfcctrl/Tips/InfoTipText.h"

namespace {

using Lines = std::vector<std::wstring>;

CacheItemPtr Item(short kind, const std::wstring& name, double size = 0, const std::wstring& time = L"") {
  CacheItemPtr item = NewCacheItem(kind);
  item->Name = name;
  item->ContentSize = size;
  item->UpdateTime = time;
  return item;
}

// A folder reads "--" and 文件夹; a file its size, its date to the minute and its type.
TEST(InfoTipTextTest, FilesAndFolders) {
  const InfoTipText folder = BuildInfoTipText(*Item(kCacheItemFolder, L"照片", 4096, L"20240102030405"), 0);
  EXPECT_EQ(folder.title, L"照片");
  EXPECT_EQ(folder.lines, (Lines{L"照片", L"大小：--", L"修改日期：2024/01/02 03:04", L"类型：文件夹"}));

  const InfoTipText file = BuildInfoTipText(*Item(kCacheItemFile, L"a.b.txt", 2048, L"20231231235959"), 3);
  EXPECT_EQ(file.lines, (Lines{L"a.b.txt", L"大小：2.00  KB", L"修改日期：2023/12/31 23:59", L"类型：b.txt文件"}));
}

// The type is what follows the first dot; no dot is an unknown file; a short stamp stays.
TEST(InfoTipTextTest, TypeAndShortStamp) {
  const struct {
    const wchar_t* name;
    const wchar_t* type;
  } cases[] = {
      {L"README", L"未知文件"}, {L"notes.", L"文件"}, {L".bashrc", L"bashrc文件"}, {L"a.tar.gz", L"tar.gz文件"}};
  for (const auto& c : cases) EXPECT_EQ(ItemTypeText(*Item(kCacheItemFile, c.name)), c.type) << c.name;
  EXPECT_EQ(BuildInfoTipText(*Item(kCacheItemFile, L"x", 0, L"2024"), 0).lines[2], L"修改日期：2024");
}

// In the share-link list a link gets its three counters and its share time; a share time
// too short to split is shown as it is. Elsewhere, or for an item that is no link, the
// ordinary lines.
TEST(InfoTipTextTest, ShareLinks) {
  CacheLinkItem link;
  link.Name = L"合同.pdf";
  link.BrowseCount = 12;
  link.DownloadCount = 0;
  link.SaveCount = 3;
  link.CreateTime = L"20240315083000";
  EXPECT_EQ(BuildInfoTipText(link, kShareLinkViewKind).lines,
            (Lines{L"合同.pdf", L"浏览次数：12", L"下载次数：0", L"转存次数：3", L"分享时间：2024/03/15 08:30"}));
  link.CreateTime = L"2024031508";
  EXPECT_EQ(BuildInfoTipText(link, kShareLinkViewKind).lines.back(), L"分享时间：2024031508");

  EXPECT_EQ(BuildInfoTipText(link, 0).lines[1].substr(0, 3), L"大小：");
  EXPECT_EQ(BuildInfoTipText(*Item(kCacheItemFolder, L"f"), kShareLinkViewKind).lines[3], L"类型：文件夹");
}

}  // namespace
