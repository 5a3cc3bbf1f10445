#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "Database/CSqliteTool.h"

// One prepared statement of a table operation: prepared from fixed UTF-16 text (or taken
// from the connection's prepared statements of that text), bound by position from 1,
// stepped, reset and given back when the object goes. Holds the connection's transaction
// lock for its whole life (see CSqliteTool). Used on one thread.
class CStatement {
 public:
  CStatement(CSqliteTool& tool, std::u16string_view sql);
  ~CStatement();
  CStatement(const CStatement&) = delete;
  CStatement& operator=(const CStatement&) = delete;

  // Prepared and every bind so far succeeded.
  bool Ok() const { return m_ok; }

  // Binds the values in order from position 1: int as 32-bit, std::int64_t as 64-bit,
  // std::wstring as UTF-16 text (an empty string as an empty text, not NULL).
  template <class... Values>
  bool BindAll(const Values&... values) {
    int position = 1;
    (Bind(position++, values), ...);
    return m_ok;
  }
  void Bind(int position, int value);
  void Bind(int position, std::int64_t value);
  void Bind(int position, const std::wstring& value);

  // One step: SQLITE_ROW, SQLITE_DONE or an error code (SQLITE_MISUSE when not Ok).
  int Step();
  // One write: true when prepared, bound and the step is done.
  bool Run();
  // Resets for the next set of bindings.
  bool Reset();

  // Column readers of the current row, by position.
  int Int(int column) const;
  std::int64_t Int64(int column) const;
  std::wstring Text(int column) const;
  // Sizes: a value whose upper 32 bits are all ones reads as its lower 32 bits unsigned.
  std::int64_t Size(int column) const;
  // Times: the lower 32 bits unsigned.
  std::int64_t Time(int column) const;
  // The row id of the connection's last INSERT; read it right after Run, while this
  // statement still holds the connection.
  std::int64_t InsertedRowId() const;

 private:
  std::unique_lock<std::recursive_mutex> m_lock;
  CSqliteTool& m_tool;
  CSqliteTool::Prepared m_prepared;
  sqlite3_stmt* m_statement = nullptr;
  // The bound texts, which the statement reads in place until its bindings are cleared.
  std::deque<std::u16string> m_texts;
  bool m_ok = false;
};
