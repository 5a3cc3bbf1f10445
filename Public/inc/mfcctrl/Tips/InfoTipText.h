#pragma once

#include <string>
#include <vector>

struct CacheItem;

// The information tip's texts for one item: the title (the item's name) and the lines,
// the name first.
struct InfoTipText {
  std::wstring title;
  std::vector<std::wstring> lines;
};

// The view kind of the share-link list.
inline constexpr int kShareLinkViewKind = 5;

// A share link in the share-link list gets its counters and share time; anything else its
// size, modification time and type.
InfoTipText BuildInfoTipText(const CacheItem& item, int viewKind);

// "文件夹" for a folder; for a file what follows the name's first "." and then "文件", or
// "未知文件" when the name has no ".".
std::wstring ItemTypeText(const CacheItem& item);
