#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "Cache/Db/CCacheStatement.h"

// One connection to a cache database (Cache.db), null while closed. Text goes in and out as
// UTF-16. None of the operations logs; every failure is a false result.
//
// Threads: a connection belongs to one thread at a time (the cache thread; the subtree
// deleter has a connection of its own). A transaction is the connection's: every statement
// run on it between Begin and Commit/Rollback is part of it.
class CSqliteManager {
 public:
  CSqliteManager() = default;
  // Closes the connection; when the close fails (a statement still open) the handle stays.
  virtual ~CSqliteManager();
  CSqliteManager(const CSqliteManager&) = delete;
  CSqliteManager& operator=(const CSqliteManager&) = delete;

  // Opens or creates the file; false when a connection is already open (it stays) or SQLite
  // refuses the file.
  bool Open(const std::wstring& path);
  bool IsOpen() const { return m_db != nullptr; }
  sqlite3* Handle() const { return m_db; }

  // For a file that a second connection writes too: the journal in WAL mode (kept in the
  // file), so readers never wait for a writer, and a wait of up to busyMs for the other
  // connection's write lock before a statement gives up. A commit does not wait for the disk
  // (synchronous NORMAL): a crash of the machine may lose the last transactions, never the
  // file's consistency.
  bool ShareWithOtherConnections(int busyMs);

  // Prepares and steps one statement; true only when the step is done (a statement that
  // yields a row fails).
  bool Execute(std::u16string_view sql);
  // Prepares one statement for the caller, who steps it; it is finalized with the object.
  bool Prepare(std::u16string_view sql, CCacheStatement& statement);

  // "BEGIN IMMEDIATE TRANSACTION", "COMMIT TRANSACTION;", "ROLLBACK TRANSACTION;". The
  // begin takes the write lock at once, so a batch never fails half-way because the other
  // connection wrote between its first read and its first write.
  bool BeginTransaction();
  bool CommitTransaction();
  bool RollbackTransaction();

  // Columns of the current row. A NULL text gives an empty text and false; the numbers are
  // always read (16-bit: the low half of the 32-bit value).
  static bool GetColumnText(sqlite3_stmt* statement, int column, std::wstring& text);
  static bool GetColumnInt(sqlite3_stmt* statement, int column, int& value);
  static bool GetColumnShort(sqlite3_stmt* statement, int column, short& value);
  static bool GetColumnDouble(sqlite3_stmt* statement, int column, double& value);

 private:
  bool ExecuteText(const char* sql);

  sqlite3* m_db = nullptr;
};
