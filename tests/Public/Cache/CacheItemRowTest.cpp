/*
 * Checks how rows of the CatalogInfo and FileInfo tables become folder and file items. A test
 * inserts rows with Insert, and FirstRow runs a SELECT * and passes the statement, stepped onto
 * its first row, to ReadCatalogRow or ReadFileRow. SELECT * returns columns in table order, so the
 * column order in kTables, the value order in the row templates and the expected fields have to
 * change together. The fixture owns the connection and the one statement open at a time.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Cache/CacheItemRow.h"

namespace {

// Text columns default to '' and number columns have no default, so a row inserted with its key
// alone has empty texts and NULL numbers. NullTextDropsTheRow builds its last row that way.
const char kTables[] =
    "CREATE TABLE CatalogInfo(CatalogId TEXT DEFAULT '' PRIMARY KEY, CatalogName TEXT DEFAULT '',"
    " UpdateTime TEXT DEFAULT '', ParentId TEXT DEFAULT '', Path TEXT DEFAULT '', Etage TEXT DEFAULT '',"
    " CatalogState INT, ShareType INT, Progress INT, BeRead INT, ContentSize double, QueryTime INT,"
    " BeModified INT, SortInfo INT, IsComplete INT, IsFile INT, IsShared INT, NamePath TEXT DEFAULT '',"
    " CatalogLevel INT, Style INT);"
    "CREATE TABLE FileInfo(FileId TEXT DEFAULT '' PRIMARY KEY, FileName TEXT DEFAULT '',"
    " UpdateTime TEXT DEFAULT '', ParentId TEXT DEFAULT '', Etage TEXT DEFAULT '', FileState INT,"
    " ShareType INT, Progress INT, BeRead INT, ContentSize double, ThumbnailUrl TEXT DEFAULT '',"
    " FileVersion TEXT DEFAULT '', hType INT, Thumbnail INT, Digest TEXT DEFAULT '',"
    " BigThumbnailUrl TEXT DEFAULT '', FileStyle INT, IsFile INT, IsShared INT, NamePath TEXT DEFAULT '');";

// Rows of distinct values per column; the names and paths carry non-ASCII text.
const char kFolderRow[] =
    "INSERT INTO CatalogInfo VALUES('c1', '照片', '20240101', 'p0', '/p0/c1', 'e1', %d, 3, 4, 5,"
    " 6.5, 1700000000007, 8, 9, 10, %d, 11, '根\\照片', 12, 13)";
// Like kFolderRow, a format for Insert: the first %d is the state and the second is IsFile. The
// size is 5 GiB, which 32 bits would cut to 1073741824.
const char kFileRow[] =
    "INSERT INTO FileInfo VALUES('f1', '报告.doc', '20240202', 'c1', 'e2', %d, 2, 3, 4,"
    " 5368709120, 'thumb', 'v7', 8, 9, 'digest', 'big', 10, %d, 11, '根\\照片')";

// Each test gets a new in-memory database that vanishes on closing, so no rows pass from one test
// to another.
class CacheItemRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    Exec(kTables);
  }
  void TearDown() override {
    // The statement goes first, as sqlite3_close refuses to close a connection that still has one.
    // Finalizing null does nothing, so a test that never called FirstRow ends cleanly too.
    sqlite3_finalize(statement_);
    sqlite3_close(db_);
  }

  // Takes several statements separated by semicolons. A failed ASSERT leaves only this helper, and
  // the calling test runs on.
  void Exec(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }

  void Insert(const char* format, int state, int isFile) {
    // The finished statement must stay below 512 bytes, counted in UTF-8; snprintf cuts off the
    // rest.
    char sql[512];
    std::snprintf(sql, sizeof sql, format, state, isFile);
    Exec(sql);
  }

  // The statement stepped onto the first row of the full-row select.
  sqlite3_stmt* FirstRow(const char* table) {
    // Ends the statement of the previous call, so a pointer returned earlier must not be used
    // after this.
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    const std::string sql = std::string("SELECT * FROM ") + table;
    // EXPECT and not ASSERT, because ASSERT needs a function returning void.
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement_, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(statement_), SQLITE_ROW);
    return statement_;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

// Every column of a CatalogInfo row lands in its own field of a folder.
TEST_F(CacheItemRowTest, FolderRowFillsEveryFieldByPosition) {
  Insert(kFolderRow, 2, 0);
  auto folder = ReadCatalogRow(FirstRow("CatalogInfo"));
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->Id, L"c1");
  EXPECT_EQ(folder->Name, L"照片");
  EXPECT_EQ(folder->UpdateTime, L"20240101");
  EXPECT_EQ(folder->ParentId, L"p0");
  EXPECT_EQ(folder->Path, L"/p0/c1");
  EXPECT_EQ(folder->Etage, L"e1");
  EXPECT_EQ(folder->State, 2);
  EXPECT_EQ(folder->ShareType, 3);
  EXPECT_EQ(folder->Progress, 4);
  EXPECT_EQ(folder->BeRead, 5);
  EXPECT_EQ(folder->ContentSize, 6.5);
  // Needs 64 bits; a 32-bit read of the column would lose the upper part.
  EXPECT_EQ(folder->QueryTime, 1700000000007);
  EXPECT_EQ(folder->BeModified, 8);
  EXPECT_EQ(folder->SortInfo, 9);
  EXPECT_EQ(folder->IsComplete, 10);
  EXPECT_EQ(folder->IsFile, kCacheItemFolder);
  EXPECT_EQ(folder->IsShared, 11);
  EXPECT_EQ(folder->NamePath, L"根\\照片");
  EXPECT_EQ(folder->CatalogLevel, 12);
  EXPECT_EQ(folder->Style, 13);
}

// Every column of a FileInfo row lands in its own field of a file; a size past 32 bits stays whole.
TEST_F(CacheItemRowTest, FileRowFillsEveryFieldByPosition) {
  Insert(kFileRow, 1, 1);
  auto file = ReadFileRow(FirstRow("FileInfo"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Id, L"f1");
  EXPECT_EQ(file->Name, L"报告.doc");
  EXPECT_EQ(file->UpdateTime, L"20240202");
  EXPECT_EQ(file->ParentId, L"c1");
  EXPECT_EQ(file->Etage, L"e2");
  EXPECT_EQ(file->State, 1);
  EXPECT_EQ(file->ShareType, 2);
  EXPECT_EQ(file->Progress, 3);
  EXPECT_EQ(file->BeRead, 4);
  EXPECT_EQ(file->ContentSize, 5368709120.0);
  EXPECT_EQ(file->ThumbnailUrl, L"thumb");
  EXPECT_EQ(file->FileVersion, L"v7");
  EXPECT_EQ(file->hType, 8);
  EXPECT_EQ(file->Thumbnail, 9);
  EXPECT_EQ(file->Digest, L"digest");
  EXPECT_EQ(file->BigThumbnailUrl, L"big");
  EXPECT_EQ(file->Style, 10);
  EXPECT_EQ(file->IsFile, kCacheItemFile);
  EXPECT_EQ(file->IsShared, 11);
  EXPECT_EQ(file->NamePath, L"根\\照片");
}

// Loading clears bit 0x10000 of State and keeps the others; the stored IsFile column never
// turns a folder row into another kind, nor a file row.
TEST_F(CacheItemRowTest, LoadClearsSelectionBitAndKeepsTheTablesKind) {
  struct Case {
    int stored;
    int expected;
    int isFile;
  };
  // 0x30001 becomes 0x20001, as only bit 0x10000 goes and its neighbour 0x20000 stays; 0x123 lacks
  // the bit and is unchanged. The isFile values differ from the table's own kind in several rows,
  // and the kind must still come from the table.
  const Case cases[] = {{0x10000, 0, 0}, {0x10123, 0x123, 1}, {0x30001, 0x20001, 3}, {0x123, 0x123, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The templates have fixed keys, 'c1' and 'f1', so a second insert would break the primary key
    // if the last round's rows remained.
    Exec("DELETE FROM CatalogInfo; DELETE FROM FileInfo;");
    Insert(kFolderRow, c.stored, c.isFile);
    Insert(kFileRow, c.stored, c.isFile);

    auto folder = ReadCatalogRow(FirstRow("CatalogInfo"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->State, c.expected);
    EXPECT_EQ(folder->IsFile, kCacheItemFolder);

    auto file = ReadFileRow(FirstRow("FileInfo"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->State, c.expected);
    EXPECT_EQ(file->IsFile, kCacheItemFile);
  }
}

// A NULL in any text column drops the row; NULL numbers read as 0.
TEST_F(CacheItemRowTest, NullTextDropsTheRow) {
  // One column at a time is NULL while the others keep their values, so a failure points to the
  // column in the trace. A text column added to kTables needs an entry here as well.
  const char* folderTexts[] = {"CatalogId", "CatalogName", "UpdateTime", "ParentId", "Path", "Etage", "NamePath"};
  for (const char* column : folderTexts) {
    SCOPED_TRACE(column);
    Exec("DELETE FROM CatalogInfo;");
    Insert(kFolderRow, 0, 0);
    // No WHERE is needed, as the table holds a single row. SQLite allows NULL in a TEXT primary
    // key, so the id columns can be tested the same way.
    Exec(std::string("UPDATE CatalogInfo SET ") + column + " = NULL");
    EXPECT_EQ(ReadCatalogRow(FirstRow("CatalogInfo")), nullptr);
  }
  const char* fileTexts[] = {"FileId",       "FileName",    "UpdateTime", "ParentId",        "Etage",
                             "ThumbnailUrl", "FileVersion", "Digest",     "BigThumbnailUrl", "NamePath"};
  for (const char* column : fileTexts) {
    SCOPED_TRACE(column);
    Exec("DELETE FROM FileInfo;");
    Insert(kFileRow, 0, 1);
    Exec(std::string("UPDATE FileInfo SET ") + column + " = NULL");
    EXPECT_EQ(ReadFileRow(FirstRow("FileInfo")), nullptr);
  }

  Exec("INSERT INTO FileInfo(FileId) VALUES('bare')");
  // Removes the last round's row, whose FileId is still 'f1' because that round cleared NamePath.
  // A row with a NULL FileId would not match <> and would stay.
  Exec("DELETE FROM FileInfo WHERE FileId <> 'bare'");
  auto bare = ReadFileRow(FirstRow("FileInfo"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Id, L"bare");
  EXPECT_EQ(bare->ContentSize, 0.0);
  EXPECT_EQ(bare->Thumbnail, 0);
}

}  // namespace
