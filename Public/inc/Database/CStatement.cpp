/*
 * Wraps one prepared statement from taking it off the connection to giving it back, with the
 * connection's lock held throughout. A failed prepare or bind clears m_ok, after which binds do
 * nothing and Step returns SQLITE_MISUSE, so callers can bind and run without checking between.
 * The column readers do not check it and need a current row.
 */
#include "Database/CStatement.h"

#include <sqlite3.h>

#include "plat/Text.h"

// The lock is the first member, so it is taken before the statement and released after the
// destructor has given it back.
CStatement::CStatement(CSqliteTool& tool, std::u16string_view sql)
    : m_lock(tool.LockStatement()), m_tool(tool), m_prepared(tool.TakePrepared(sql)) {
  m_statement = m_prepared.empty() ? nullptr : m_prepared.mapped();
  m_ok = m_statement != nullptr;
}

// The bindings are cleared before the texts go.
CStatement::~CStatement() { m_tool.ReturnPrepared(std::move(m_prepared)); }

void CStatement::Bind(int position, int value) {
  m_ok = m_ok && sqlite3_bind_int(m_statement, position, value) == SQLITE_OK;
}

void CStatement::Bind(int position, std::int64_t value) {
  m_ok = m_ok && sqlite3_bind_int64(m_statement, position, value) == SQLITE_OK;
}

void CStatement::Bind(int position, const std::wstring& value) {
  if (!m_ok) return;
  // SQLite reads the text in place, and a deque does not move its elements as more are added.
  const std::u16string& text = m_texts.emplace_back(plat::ToUtf16(value));
  const int bytes = static_cast<int>(text.size() * sizeof(char16_t));
  m_ok = sqlite3_bind_text16(m_statement, position, text.data(), bytes, SQLITE_STATIC) == SQLITE_OK;
}

int CStatement::Step() { return m_ok ? sqlite3_step(m_statement) : SQLITE_MISUSE; }

bool CStatement::Run() { return Step() == SQLITE_DONE; }

bool CStatement::Reset() {
  if (!m_ok || sqlite3_reset(m_statement) != SQLITE_OK || sqlite3_clear_bindings(m_statement) != SQLITE_OK) return false;
  // The texts can go only now that no binding points at them.
  m_texts.clear();
  return true;
}

int CStatement::Int(int column) const { return sqlite3_column_int(m_statement, column); }

std::int64_t CStatement::Int64(int column) const { return sqlite3_column_int64(m_statement, column); }

std::wstring CStatement::Text(int column) const { return CSqliteTool::ColumnText(m_statement, column); }

std::int64_t CStatement::Size(int column) const {
  const std::int64_t value = Int64(column);
  // For example, -2147483648 has all upper bits set and reads as 2147483648, while 5 is returned
  // unchanged.
  const bool upperAllOnes = (static_cast<std::uint64_t>(value) >> 32) == 0xFFFFFFFFu;
  return upperAllOnes ? static_cast<std::int64_t>(static_cast<std::uint32_t>(value)) : value;
}

std::int64_t CStatement::Time(int column) const {
  // A stored -1 reads as 4294967295; higher bits are dropped whatever they hold.
  return static_cast<std::int64_t>(static_cast<std::uint32_t>(Int64(column)));
}

std::int64_t CStatement::InsertedRowId() const {
  return m_statement != nullptr ? sqlite3_last_insert_rowid(sqlite3_db_handle(m_statement)) : 0;
}
