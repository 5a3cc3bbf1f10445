/*
 * Builds the rows and the database that the cache table tests work on. Items made in memory go in
 * through the table classes and come back through the same row readers for lists and single
 * lookups, so a test can compare what it stored with what it reads. Counting bypasses those
 * classes and asks SQLite directly.
 */
#include "CacheDbTestSupport.h"

#include <sqlite3.h>

#include <string>

#include "Cache/CacheItemRow.h"
#include "plat/Text.h"

namespace cachedbtest {

std::unique_ptr<CacheFolder> Folder(const std::wstring& id, const std::wstring& parentId, const std::wstring& name) {
  auto folder = std::make_unique<CacheFolder>();
  folder->Id = id;
  folder->ParentId = parentId;
  folder->Name = name;
  return folder;
}

std::unique_ptr<CacheFile> File(const std::wstring& id, const std::wstring& parentId, const std::wstring& name) {
  auto file = std::make_unique<CacheFile>();
  file->Id = id;
  file->ParentId = parentId;
  file->Name = name;
  return file;
}

std::vector<std::unique_ptr<CacheFolder>> FolderRows(CCacheStatement& statement) {
  std::vector<std::unique_ptr<CacheFolder>> rows;
  while (statement.NextRow()) rows.push_back(ReadCatalogRow(statement.Get()));
  return rows;
}

std::vector<std::unique_ptr<CacheFile>> FileRows(CCacheStatement& statement) {
  std::vector<std::unique_ptr<CacheFile>> rows;
  while (statement.NextRow()) rows.push_back(ReadFileRow(statement.Get()));
  return rows;
}

// The tables are created only after a successful open; a failed one raises nothing here.
CacheDbFixture::CacheDbFixture() {
  if (db.Open(Path())) {
    db.Execute(u"PRAGMA synchronous=OFF");  // no waits for the disk in the statement tests
    folders.Create();
    files.Create();
  }
}

std::wstring CacheDbFixture::Path() const { return plat::FromUtf8(dir.File("Cache.db")); }

std::unique_ptr<CacheFolder> CacheDbFixture::StoredFolder(const std::wstring& id) {
  CCacheStatement statement;
  // Null means the query failed or no row has the id, so a test can check absence with it.
  if (!folders.QueryCatalogById(id, statement) || !statement.NextRow()) return nullptr;
  return ReadCatalogRow(statement.Get());
}

std::unique_ptr<CacheFile> CacheDbFixture::StoredFile(const std::wstring& id) {
  CCacheStatement statement;
  if (!files.QueryFileById(id, statement) || !statement.NextRow()) return nullptr;
  return ReadFileRow(statement.Get());
}

int CacheDbFixture::Count(const char* table) {
  sqlite3* other = nullptr;
  // Stays -1 if the open, prepare or step fails, which keeps a failure distinct from an empty
  // table's 0.
  int count = -1;
  if (sqlite3_open_v2(dir.File("Cache.db").c_str(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    // A table name cannot be a bound parameter, so it is joined into the text.
    const std::string sql = std::string("SELECT count(*) FROM ") + table;
    if (sqlite3_prepare_v2(other, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = sqlite3_column_int(statement, 0);
    }
    // Finalized before the close, since sqlite3_close refuses a connection with open statements; a
    // null statement is a no-op.
    sqlite3_finalize(statement);
  }
  sqlite3_close(other);
  return count;
}

}  // namespace cachedbtest
