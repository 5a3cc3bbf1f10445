/*
 * Wraps one SQLite handle: opening and closing it, running statements and transactions, and
 * reading columns. Open sets the handle, and Prepare and ExecuteText test it, so statements on a
 * closed connection fail before they reach SQLite. Execute and ShareWithOtherConnections build on
 * Prepare and UTF-16 text, while the transaction commands are narrow text for sqlite3_exec.
 */
#include "Cache/Db/CSqliteManager.h"

#include "plat/Text.h"

CSqliteManager::~CSqliteManager() {
  if (m_db != nullptr && sqlite3_close(m_db) == SQLITE_OK) m_db = nullptr;
}

bool CSqliteManager::Open(const std::wstring& path) {
  if (m_db != nullptr) return false;
  const std::u16string file = plat::ToUtf16(path);
  sqlite3* db = nullptr;
  if (sqlite3_open16(file.c_str(), &db) != SQLITE_OK) {
    // SQLite usually hands back a handle even when the open fails, and it has to be closed;
    // closing null does nothing.
    sqlite3_close(db);
    return false;
  }
  m_db = db;
  return true;
}

bool CSqliteManager::ShareWithOtherConnections(int busyMs) {
  if (m_db == nullptr) return false;
  CCacheStatement statement;
  if (!Prepare(u"PRAGMA journal_mode=WAL", statement) || !statement.NextRow()) return false;
  std::wstring mode;
  GetColumnText(statement.Get(), 0, mode);
  return mode == L"wal" && Execute(u"PRAGMA synchronous=NORMAL") && sqlite3_busy_timeout(m_db, busyMs) == SQLITE_OK;
}

bool CSqliteManager::Execute(std::u16string_view sql) {
  CCacheStatement statement;
  return Prepare(sql, statement) && statement.Run();
}

bool CSqliteManager::Prepare(std::u16string_view sql, CCacheStatement& statement) {
  statement.Finalize();
  if (m_db == nullptr) return false;
  // The length is in bytes, two per UTF-16 unit: 10 units give 20.
  const int rc = sqlite3_prepare16_v2(m_db, sql.data(), static_cast<int>(sql.size() * 2), &statement.m_statement,
                                      nullptr);
  // An empty or comment-only text gives SQLITE_OK with a null statement, which counts as a failure
  // here.
  if (rc == SQLITE_OK && statement.m_statement != nullptr) return true;
  statement.Finalize();
  return false;
}

bool CSqliteManager::ExecuteText(const char* sql) {
  if (m_db == nullptr) return false;
  char* error = nullptr;
  const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
  sqlite3_free(error);
  return rc == SQLITE_OK;
}

bool CSqliteManager::BeginTransaction() { return ExecuteText("BEGIN IMMEDIATE TRANSACTION"); }
bool CSqliteManager::CommitTransaction() { return ExecuteText("COMMIT TRANSACTION;"); }
bool CSqliteManager::RollbackTransaction() { return ExecuteText("ROLLBACK TRANSACTION;"); }

bool CSqliteManager::GetColumnText(sqlite3_stmt* statement, int column, std::wstring& text) {
  const void* units = sqlite3_column_text16(statement, column);
  if (units == nullptr) {
    text.clear();
    return false;
  }
  // The size is asked for after the text, which has by then been converted to UTF-16: 10 bytes are
  // 5 units.
  const auto count = static_cast<std::size_t>(sqlite3_column_bytes16(statement, column)) / 2;
  text = plat::FromUtf16(std::u16string_view(static_cast<const char16_t*>(units), count));
  return true;
}

bool CSqliteManager::GetColumnInt(sqlite3_stmt* statement, int column, int& value) {
  value = sqlite3_column_int(statement, column);
  return true;
}

bool CSqliteManager::GetColumnShort(sqlite3_stmt* statement, int column, short& value) {
  value = static_cast<short>(sqlite3_column_int(statement, column));
  return true;
}

bool CSqliteManager::GetColumnDouble(sqlite3_stmt* statement, int column, double& value) {
  value = sqlite3_column_double(statement, column);
  return true;
}
