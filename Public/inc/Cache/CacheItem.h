#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The kinds an item can be; the value is the item's IsFile field.
enum CacheItemKind : short {
  kCacheItemFolder = 0,
  kCacheItemFile = 1,
  kCacheItemPubAcc = 2,
  kCacheItemLink = 3,       // a share link whose object type is 1
  kCacheItemLinkOther = 4,  // any other share link
};

struct CacheItem;
// Whoever holds the pointer owns the item; a list of them owns every item in it.
using CacheItemPtr = std::unique_ptr<CacheItem>;
using CacheItemList = std::vector<CacheItemPtr>;

// One entry of the catalogue cache in memory: a folder, a file, a public account or a share
// link. The kind (IsFile) is fixed when the item is made and is the item's own class, so an
// item is always freed and copied as what it really is, whatever its fields say. Plain data:
// no lock; one thread at a time.
struct CacheItem {
  virtual ~CacheItem() = default;
  CacheItem& operator=(const CacheItem&) = delete;

  // A new item of the same kind (and class) with every field equal; the caller owns it.
  virtual CacheItemPtr Copy() const = 0;

  double ContentSize = 0;
  std::wstring Id;  // catalogue or content id
  std::wstring Name;
  std::wstring UpdateTime;  // as the server sends it
  std::wstring ParentId;
  std::wstring NamePath;  // folder names from the top, "\" between them
  std::wstring Etage;
  std::int32_t State = 0;
  std::int32_t Related = 0;  // not stored
  short ShareType = 0;       // bit 0: has a share link; bit 1: shared with contacts
  short Progress = 0;
  const short IsFile;
  short BeRead = 0;
  short IsShared = 0;
  short MatchFlag = 0;  // 0 not matched, 1 matched, 2 new, 8 added by the transfer state
  short Reserved = 0;   // not stored
  short Style = 0;

 protected:
  explicit CacheItem(short kind) : IsFile(kind) {}
  CacheItem(const CacheItem&) = default;
};

// A new item of the kind with every string empty and every number 0; null for a kind that
// is none of CacheItemKind.
CacheItemPtr NewCacheItem(short kind);
