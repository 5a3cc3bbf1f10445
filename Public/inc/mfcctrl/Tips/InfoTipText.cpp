/*
 * Turns a cache item into the labelled lines of its information tip. BuildInfoTipText puts the
 * name first, then one of two helpers appends either a share link's counters and time or an item's
 * size, date and type. Time stamps are formatted on a copy, so the item stays unchanged.
 */
#include "mfcctrl/Tips/InfoTipText.h"

#include <cstdint>

#include "Cache/CacheLinkItem.h"
#include "mfcctrl/View/ItemTexts.h"

namespace {

std::wstring Counter(const wchar_t* label, std::int32_t value) { return label + std::to_wstring(value); }

// A stamp shorter than the minute stays as it is.
std::wstring StampText(std::wstring stamp) {
  FormatTimeText(&stamp);
  return stamp;
}

void AddLinkLines(const CacheLinkItem& link, std::vector<std::wstring>* lines) {
  lines->push_back(Counter(L"浏览次数：", link.BrowseCount));
  lines->push_back(Counter(L"下载次数：", link.DownloadCount));
  lines->push_back(Counter(L"转存次数：", link.SaveCount));
  lines->push_back(L"分享时间：" + StampText(link.CreateTime));
}

void AddItemLines(const CacheItem& item, std::vector<std::wstring>* lines) {
  std::wstring size = L"--";
  // A folder keeps the "--" set above.
  if (item.IsFile != kCacheItemFolder) FormatSizeText(item.ContentSize, &size);
  lines->push_back(L"大小：" + size);
  lines->push_back(L"修改日期：" + StampText(item.UpdateTime));
  lines->push_back(L"类型：" + ItemTypeText(item));
}

}  // namespace

InfoTipText BuildInfoTipText(const CacheItem& item, int viewKind) {
  InfoTipText text{item.Name, {item.Name}};
  // Both tests must hold: a link shown in another view, or another item in the share-link list,
  // gets the ordinary lines.
  const auto* link = viewKind == kShareLinkViewKind ? dynamic_cast<const CacheLinkItem*>(&item) : nullptr;
  if (link) {
    AddLinkLines(*link, &text.lines);
  } else {
    AddItemLines(item, &text.lines);
  }
  return text;
}

std::wstring ItemTypeText(const CacheItem& item) {
  if (item.IsFile == kCacheItemFolder) return L"文件夹";
  // "archive.tar.gz" gives "tar.gz文件".
  const std::size_t dot = item.Name.find(L'.');
  if (dot == std::wstring::npos) return L"未知文件";
  return item.Name.substr(dot + 1) + L"文件";
}
