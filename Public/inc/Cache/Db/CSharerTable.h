#pragma once

#include <string>
#include <vector>

#include "Cache/Db/CSqliteManager.h"

// One received shared folder: the columns of SharerTable.
struct SharerRecord {
  std::wstring FolderId;
  std::wstring Number;  // the sharer's number
  std::wstring Name;    // the sharer's name
  std::wstring ShareTime;
};

// SharerTable of Cache.db (the received-shares caches only). Statements on the given
// connection, which must outlive the table; same thread rules as the connection.
class CSharerTable {
 public:
  explicit CSharerTable(CSqliteManager& connection) : m_db(connection) {}

  bool Create();
  // Appends one record per row; false when a text is NULL or the select fails.
  bool ReadSharers(std::vector<SharerRecord>& out);
  // A folder id already stored fails the insert.
  bool InsertSharer(const SharerRecord& record);
  // Number, name and share time of the row with the record's folder id.
  bool UpdateSharer(const SharerRecord& record);

 private:
  CSqliteManager& m_db;
};
