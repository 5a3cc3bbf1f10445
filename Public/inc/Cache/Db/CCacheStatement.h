#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

// One prepared statement of Cache.db, finalized when the object goes (or by Finalize), so
// that no path leaves a statement open and the connection can close. Move-only; used by one
// thread at a time. Positions count from 1 as in SQLite.
class CCacheStatement {
 public:
  CCacheStatement() = default;
  ~CCacheStatement() { Finalize(); }
  CCacheStatement(CCacheStatement&& other) noexcept : m_statement(other.m_statement) { other.m_statement = nullptr; }
  CCacheStatement& operator=(CCacheStatement&& other) noexcept;
  CCacheStatement(const CCacheStatement&) = delete;
  CCacheStatement& operator=(const CCacheStatement&) = delete;

  bool Prepared() const { return m_statement != nullptr; }
  // The statement for the row readers (ReadCatalogRow, ReadFileRow); stays owned here.
  sqlite3_stmt* Get() const { return m_statement; }

  // Text as UTF-16 (empty text, never NULL); 16- and 32-bit numbers as 32-bit integers.
  // False when not prepared or SQLite refuses the value.
  bool Bind(int position, const std::wstring& text);
  bool Bind(int position, int value);
  bool Bind(int position, std::int64_t value);
  bool Bind(int position, double value);
  // Binds the values at positions first, first + 1, ...; false at the first refusal.
  template <class... Values>
  bool BindFrom(int first, const Values&... values) {
    bool ok = true;
    ((ok = ok && Bind(first++, values)), ...);
    return ok;
  }

  // One step: SQLITE_ROW, SQLITE_DONE or an error code (SQLITE_MISUSE when not prepared).
  int Step();
  bool NextRow() { return Step() == SQLITE_ROW; }
  // One write: true when the step is done.
  bool Run() { return Step() == SQLITE_DONE; }
  // For the next element of a list: resets the statement and clears its bindings.
  bool Reset();
  void Finalize();

 private:
  friend class CSqliteManager;
  sqlite3_stmt* m_statement = nullptr;
};
