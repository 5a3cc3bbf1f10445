/*
 * Builds entries for the transfer store and finds them by current or former id. A lookup scans the
 * list in order and returns a pointer to an entry the list still owns, so it is valid only while
 * that entry lives.
 */
#include "Cache/Transfer/TransferEntries.h"

bool IsVirtualId(const std::wstring& id) { return id.find(L"VID_") != std::wstring::npos; }

CacheItemPtr MakeTransferEntry(const CacheItem& item, const std::wstring& folderId) {
  CacheItemPtr entry = NewCacheItem(item.IsFile);
  entry->ContentSize = item.ContentSize;
  entry->Id = item.Id;
  entry->Name = item.Name;
  entry->UpdateTime = item.UpdateTime;
  entry->ParentId = folderId;
  entry->Etage = item.Etage;
  entry->State = item.State;
  entry->Related = item.Related;
  entry->ShareType = item.ShareType;
  entry->Progress = item.Progress;
  entry->BeRead = item.BeRead;
  entry->IsShared = item.IsShared;
  entry->Reserved = item.Reserved;
  entry->Style = item.Style;
  return entry;
}

CacheItem* FindTransferEntry(const CacheItemList& entries, const std::wstring& id) {
  // Entries without a former id have an empty NamePath, so an empty id would match the first of
  // them.
  if (id.empty()) return nullptr;
  for (const CacheItemPtr& entry : entries) {
    if (SameId(entry->Id, id) || SameId(entry->NamePath, id)) return entry.get();
  }
  return nullptr;
}
