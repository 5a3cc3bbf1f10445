#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"

// The entries of one direction, each list filed under the id of its cloud folder.
using TransferEntryMap = std::map<std::wstring, CacheItemList>;

// A finished transfer somebody asked to hear about.
struct TransferNotification {
  std::wstring Id;
  std::wstring Name;
};

// One state change the transfer engine reports for an item.
struct TransferStateRecord {
  std::wstring Id;
  std::wstring Name;  // empty: the entry keeps its name
  std::wstring ParentId;
  std::int32_t State = 0;  // the whole State word; its low half is a TransferStateCode
  short Progress = 0;
};

// What a transfer state store holds; read and changed only under the store's lock.
struct TransferEntries {
  std::unique_ptr<TransferEntryMap> downloads;  // none until the first download entry
  std::unique_ptr<TransferEntryMap> uploads;    // none until the first upload entry
  std::vector<TransferNotification> pending;
  std::vector<std::wstring> wanted;  // ids no entry has claimed yet
};

// a == b, told apart first by length and last character: the lists hold thousands of ids of
// one length that mostly differ at their ends, and their scans compare each with one id.
inline bool SameId(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && (a.empty() || a.back() == b.back()) && a == b;
}

// True when id contains "VID_": a folder the server has not made yet.
bool IsVirtualId(const std::wstring& id);

// A new entry of the item's kind for the store: the common fields copied, ParentId the
// folder it is filed under, NamePath empty, MatchFlag (its origin) 0.
CacheItemPtr MakeTransferEntry(const CacheItem& item, const std::wstring& folderId);

// The first entry of the list whose Id, or else former virtual id (NamePath), is id; null
// for an empty id or none.
CacheItem* FindTransferEntry(const CacheItemList& entries, const std::wstring& id);
