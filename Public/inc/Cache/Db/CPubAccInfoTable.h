#pragma once

#include <string>

#include "Cache/CacheItem.h"
#include "Cache/CachePubAccItem.h"
#include "Cache/Db/CSqliteManager.h"

// PubAccInfo of Cache.db (the public-account caches only): one row per public account, a
// folder-like entry with the account's own columns. Statements on the given connection,
// which must outlive the table; same thread rules as the connection.
class CPubAccInfoTable {
 public:
  explicit CPubAccInfoTable(CSqliteManager& connection) : m_db(connection) {}

  bool Create();
  // Appends one public-account item per row (owned by the list); false when a text is NULL
  // (that row's item is dropped) or the select fails.
  bool ReadPubAccs(CacheItemList& out);
  // An id already stored fails the insert.
  bool InsertPubAcc(const CachePubAccItem& item);
  // Every column but CatalogId, of the row with the item's Id.
  bool UpdatePubAcc(const CachePubAccItem& item);
  bool SetSubFlag(const std::wstring& id, int subFlag);
  bool SetThumbnail(const std::wstring& id, int thumbnail);
  bool MarkRead(const std::wstring& id);  // ReadStatus := 1
  // The number of rows with ReadStatus 2.
  bool CountUnread(int& count);
  bool DeletePubAcc(const std::wstring& id);

 private:
  CSqliteManager& m_db;
};
