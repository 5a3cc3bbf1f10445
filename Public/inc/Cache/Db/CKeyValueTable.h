#pragma once

#include <string>

#include "Cache/Db/CSqliteManager.h"

// KeyValueTable of Cache.db: single texts under integer keys (keys 0 and 1 hold the
// scanner's sync and snapshot tokens). Statements on the given connection, which must
// outlive the table; same thread rules as the connection.
class CKeyValueTable {
 public:
  static constexpr int kSyncTokenKey = 0;
  static constexpr int kSnapshotTokenKey = 1;

  explicit CKeyValueTable(CSqliteManager& connection) : m_db(connection) {}

  bool Create();
  // True with the stored text when the key has a row whose value is not NULL.
  bool GetKeyValue(int key, std::wstring& value);
  // Replaces the key's value, or inserts a row for a new key; one row per key.
  bool SetKeyValue(int key, const std::wstring& value);

 private:
  CSqliteManager& m_db;
};
