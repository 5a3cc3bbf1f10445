#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Cache/CacheItem.h"
#include "Cache/Getters/SharerRecord.h"

// The sort keys of the file view.
enum FolderSortKey : std::int32_t {
  kSortName = 0,       // names in GBK, ASCII letters folded
  kSortSize = 1,
  kSortUpdateTime = 2,
  kSortNamePath = 3,
  kSortSharerName = 4,
  kSortBrowseCount = 5,
  kSortDownloadCount = 6,
  kSortSaveCount = 7,
  kSortCreateTime = 8,
  kSortShareTime = 9,
  kSortExtension = 10,
};

// How one sort runs. Folders sort before files (kind-4 links before kind-3 links in link
// mode) in both orders; only the key's own comparison follows the order. Keys 0 to 3 keep
// the first `pinned` entries in place; keys 4 to 9 sort only when nothing is pinned; key 10
// sorts the whole list. An item's Related, when 1 or more, is the 1-based index of its
// sharer record in `sharers` (keys 4 and 9); a record that is missing compares equal.
struct FolderSortSpec {
  std::int32_t key = kSortName;
  bool descending = false;
  std::size_t pinned = 0;
  bool linkMode = false;
  const std::vector<SharerRecord>* sharers = nullptr;
};

// Sorts the pointers in place (stable: entries that compare equal keep their order). An
// unknown key leaves the list as it is. Items are never copied.
void SortFolderItems(std::vector<CacheItem*>& items, const FolderSortSpec& spec);

// The three-way comparison the sort uses (-1 before, 0 equal, 1 after), for keys 1 to 10;
// key 0 compares names converted once per sort, so it is not offered here.
int CompareForSort(const CacheItem& a, const CacheItem& b, const FolderSortSpec& spec);
