/*
 * Reads Cache.db by SQL on its own connection. The constructor opens it once and keeps the outcome
 * in open_; Count and HasFolder go through Scalar, which returns false if that opening failed.
 */
#include "CacheRows.h"

#include "Cache/Db/CCacheStatement.h"
#include "StaticTable/StaticTable.h"

namespace {

constexpr int kBusyWaitMs = 10000;

}  // namespace

// db_ is declared before open_, so it is already constructed when this initializer uses it; that
// order in the class must stay.
CacheRows::CacheRows(const std::wstring& dbPath)
    : open_(db_.Open(dbPath) && db_.ShareWithOtherConnections(kBusyWaitMs)) {}

bool CacheRows::Scalar(std::u16string_view sql, const std::vector<std::wstring>& values, std::int64_t* result) {
  CCacheStatement statement;
  if (!open_ || !db_.Prepare(sql, statement)) return false;
  // SQLite numbers parameters from 1, so values[0] is bound to the first question mark.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!statement.Bind(static_cast<int>(i) + 1, values[i])) return false;
  }
  // COUNT(*) without GROUP BY gives one row even for an empty table, so for these queries no row
  // means the read failed, not a count of 0.
  if (!statement.NextRow()) return false;
  *result = sqlite3_column_int64(statement.Get(), 0);
  return true;
}

bool CacheRows::Count(std::int64_t* folders, std::int64_t* files) {
  return Scalar(u"SELECT COUNT(*) FROM CatalogInfo WHERE CatalogId <> ?", {MY_FILE_ID}, folders) &&
         Scalar(u"SELECT COUNT(*) FROM FileInfo", {}, files);
}

bool CacheRows::HasFolder(const std::wstring& id) {
  std::int64_t count = 0;
  return Scalar(u"SELECT COUNT(*) FROM CatalogInfo WHERE CatalogId = ?", {id}, &count) && count != 0;
}
