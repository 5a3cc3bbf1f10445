/*
 * Sorts item pointers by one key in two layers: a kind rule that ignores the direction, such as
 * folders before files, and the key's own comparison, which a descending order negates.
 * SortFolderItems chooses the range and the route: names go through SortByName, the other keys
 * through CompareForSort. Both routes use a stable sort, so items that compare equal keep their
 * earlier order in either direction.
 */
#include "Cache/Getters/FolderSort.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "Cache/CacheLinkItem.h"
#include "plat/Text.h"

namespace {

// Keeps results at -1, 0 or 1, so the negation in Ordered cannot overflow, however large a value a
// comparison returns.
int Sign(int value) { return (value > 0) - (value < 0); }

// A file after a folder, whatever the order; 0 when the kinds do not decide.
int FoldersFirst(const CacheItem& a, const CacheItem& b) {
  if (a.IsFile == kCacheItemFile && b.IsFile == kCacheItemFolder) return 1;
  if (a.IsFile == kCacheItemFolder && b.IsFile == kCacheItemFile) return -1;
  return 0;
}

// Kind-4 links before kind-3 links, whatever the order.
int OtherLinksFirst(const CacheItem& a, const CacheItem& b) {
  if (a.IsFile == kCacheItemLink && b.IsFile == kCacheItemLinkOther) return 1;
  if (a.IsFile == kCacheItemLinkOther && b.IsFile == kCacheItemLink) return -1;
  return 0;
}

// The kind value is all the cast relies on, so an item of either link kind has to be a
// CacheLinkItem.
const CacheLinkItem* AsLink(const CacheItem& item) {
  const bool link = item.IsFile == kCacheItemLink || item.IsFile == kCacheItemLinkOther;
  return link ? static_cast<const CacheLinkItem*>(&item) : nullptr;
}

// Related is a 1-based index into the sharer rows: 1 is the first row, 0 or less means none. An
// index past the end also gives null, so callers must test the result.
const SharerRecord* SharerOf(const CacheItem& item, const FolderSortSpec& spec) {
  if (!spec.sharers || item.Related < 1) return nullptr;
  const auto index = static_cast<std::size_t>(item.Related) - 1;
  return index < spec.sharers->size() ? &(*spec.sharers)[index] : nullptr;
}

int CompareSizes(double a, double b) {
  if (std::fabs(a - b) < 0.000001) return 0;
  return a < b ? -1 : 1;
}

template <class Field>
int CompareLinkCounts(const CacheItem& a, const CacheItem& b, Field field) {
  const CacheLinkItem* la = AsLink(a);
  const CacheLinkItem* lb = AsLink(b);
  // An item that is not a link counts as 0. The comparison is unsigned, so a negative count ranks
  // above the ordinary ones: -1 becomes 4294967295.
  const auto va = static_cast<std::uint32_t>(la ? la->*field : 0);
  const auto vb = static_cast<std::uint32_t>(lb ? lb->*field : 0);
  return (va > vb) - (va < vb);
}

// The dot is part of the result: "a.tar.gz" gives ".gz", and a name without a dot gives an empty
// view. The view points into name, which must outlive it.
std::wstring_view Extension(const std::wstring& name) {
  const std::size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring_view() : std::wstring_view(name).substr(dot);
}

int CompareExtensions(const CacheItem& a, const CacheItem& b) {
  // Two folders are ordered by their whole names, since a dot in a folder name is not treated as
  // an extension.
  if (a.IsFile == kCacheItemFolder && b.IsFile == kCacheItemFolder) return Sign(plat::CompareLogical(a.Name, b.Name));
  if (a.IsFile != kCacheItemFile || b.IsFile != kCacheItemFile) return 0;
  const std::wstring_view ea = Extension(a.Name);
  const std::wstring_view eb = Extension(b.Name);
  if (ea.empty() || eb.empty()) return 0;
  return Sign(plat::CompareLogical(ea, eb));
}

int CompareShareTimes(const CacheItem& a, const CacheItem& b, const FolderSortSpec& spec) {
  const SharerRecord* sa = SharerOf(a, spec);
  const SharerRecord* sb = SharerOf(b, spec);
  if (!sa || !sb) return 0;
  // A plain comparison by code unit, unlike the logical one used for the other texts, so "10"
  // comes before "9".
  return Sign(plat::ToUtf16(sa->ShareTime).compare(plat::ToUtf16(sb->ShareTime)));
}

int CompareSharerNames(const CacheItem& a, const CacheItem& b, const FolderSortSpec& spec) {
  const SharerRecord* sa = SharerOf(a, spec);
  const SharerRecord* sb = SharerOf(b, spec);
  if (!sa || !sb) return 0;
  return Sign(plat::CompareLogical(sa->Name, sb->Name));
}

int CompareCreateTimes(const CacheItem& a, const CacheItem& b) {
  const CacheLinkItem* la = AsLink(a);
  const CacheLinkItem* lb = AsLink(b);
  if (!la || !lb) return 0;
  return Sign(plat::CompareLogical(la->CreateTime, lb->CreateTime));
}

// The kind rule of a key: which kinds come first whatever the order.
int KindRule(const CacheItem& a, const CacheItem& b, const FolderSortSpec& spec) {
  switch (spec.key) {
    case kSortBrowseCount:
    case kSortDownloadCount:
    case kSortSaveCount:
      return OtherLinksFirst(a, b);
    case kSortName:
    case kSortCreateTime:
      // These two keys serve both kinds of list, so linkMode decides whether the link kinds or
      // folders and files are kept apart.
      return spec.linkMode ? OtherLinksFirst(a, b) : FoldersFirst(a, b);
    default:
      return FoldersFirst(a, b);
  }
}

// The key's own comparison in ascending order.
int KeyCompare(const CacheItem& a, const CacheItem& b, const FolderSortSpec& spec) {
  switch (spec.key) {
    case kSortSize: return CompareSizes(a.ContentSize, b.ContentSize);
    case kSortUpdateTime: return Sign(plat::CompareLogical(a.UpdateTime, b.UpdateTime));
    case kSortNamePath: return Sign(plat::CompareLogical(a.NamePath, b.NamePath));
    case kSortSharerName: return CompareSharerNames(a, b, spec);
    case kSortBrowseCount: return CompareLinkCounts(a, b, &CacheLinkItem::BrowseCount);
    case kSortDownloadCount: return CompareLinkCounts(a, b, &CacheLinkItem::DownloadCount);
    case kSortSaveCount: return CompareLinkCounts(a, b, &CacheLinkItem::SaveCount);
    case kSortCreateTime:
      return spec.linkMode ? CompareCreateTimes(a, b) : Sign(plat::CompareLogical(a.UpdateTime, b.UpdateTime));
    case kSortShareTime: return CompareShareTimes(a, b, spec);
    case kSortExtension: return CompareExtensions(a, b);
    default: return 0;
  }
}

// A decided kind passes through unchanged: kind 1 stays 1 in a descending sort, while key -1 turns
// into 1. That is why folders stay in front in both directions.
int Ordered(int kind, int key, bool descending) { return kind != 0 ? kind : (descending ? -key : key); }

// Names as the name rule compares them: GBK bytes with ASCII letters folded.
int CompareGbkNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The unsigned cast makes bytes above 127 rank after ASCII; as signed char they would be
    // negative and come first.
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i]);
    const int la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
    const int lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
    if (la != lb) return la < lb ? -1 : 1;
  }
  // With equal bytes up to the shorter length, the shorter name comes first: "ab" before "abc".
  return (a.size() > b.size()) - (a.size() < b.size());
}

void SortByName(std::vector<CacheItem*>::iterator begin, std::vector<CacheItem*>::iterator end,
                const FolderSortSpec& spec) {
  // Each name is converted to GBK once and kept beside its item, instead of twice in every
  // comparison of the sort.
  std::vector<std::pair<CacheItem*, std::string>> named;
  named.reserve(static_cast<std::size_t>(end - begin));
  for (auto it = begin; it != end; ++it) named.emplace_back(*it, plat::ToGbk((*it)->Name));
  std::stable_sort(named.begin(), named.end(), [&spec](const auto& a, const auto& b) {
    const int kind = KindRule(*a.first, *b.first, spec);
    return Ordered(kind, CompareGbkNoCase(a.second, b.second), spec.descending) < 0;
  });
  // Overwriting the range is possible because named holds its own copies of the pointers. The
  // names are not needed after this.
  for (auto& [item, name] : named) *begin++ = item;
}

}  // namespace

// For kSortName this tells only the kinds apart, as KeyCompare has no case for that key and gives
// 0; the order of names exists only in SortByName.
int CompareForSort(const CacheItem& a, const CacheItem& b, const FolderSortSpec& spec) {
  return Ordered(KindRule(a, b, spec), KeyCompare(a, b, spec), spec.descending);
}

void SortFolderItems(std::vector<CacheItem*>& items, const FolderSortSpec& spec) {
  // A key outside the known range leaves the list as it is.
  if (spec.key < kSortName || spec.key > kSortExtension) return;
  const bool afterPinned = spec.key <= kSortNamePath;
  const bool wholeListUnpinned = spec.key >= kSortSharerName && spec.key <= kSortShareTime;
  // With pinned items at the front, the keys from kSortSharerName to kSortShareTime do not sort at
  // all, so the order stays as it was.
  if (wholeListUnpinned && spec.pinned > 0) return;
  auto begin = items.begin();
  // The pinned items keep their places and sorting starts behind them. The minimum keeps begin
  // inside the list: 5 pinned with 3 items gives an empty range.
  if (afterPinned) begin += static_cast<std::ptrdiff_t>(std::min(spec.pinned, items.size()));
  if (spec.key == kSortName) return SortByName(begin, items.end(), spec);
  std::stable_sort(begin, items.end(),
                   [&spec](const CacheItem* a, const CacheItem* b) { return CompareForSort(*a, *b, spec) < 0; });
}
