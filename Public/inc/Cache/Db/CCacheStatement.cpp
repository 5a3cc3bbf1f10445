/*
 * Wraps one SQLite statement so that it has a single owner and is finalized once. Binding and
 * stepping on an empty wrapper report failure instead of reaching SQLite. For a list, the cycle is
 * bind, run, Reset, then bind again.
 */
#include "Cache/Db/CCacheStatement.h"

#include "plat/Text.h"

CCacheStatement& CCacheStatement::operator=(CCacheStatement&& other) noexcept {
  if (this != &other) {
    // Without this the statement held so far would leak when its pointer is overwritten.
    Finalize();
    m_statement = other.m_statement;
    other.m_statement = nullptr;
  }
  return *this;
}

bool CCacheStatement::Bind(int position, const std::wstring& text) {
  if (m_statement == nullptr) return false;
  const std::u16string units = plat::ToUtf16(text);
  // The length is in bytes, so three units pass 6. SQLITE_TRANSIENT makes SQLite copy the text,
  // which is needed because units dies on return.
  return sqlite3_bind_text16(m_statement, position, units.data(), static_cast<int>(units.size() * 2),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool CCacheStatement::Bind(int position, int value) {
  return m_statement != nullptr && sqlite3_bind_int(m_statement, position, value) == SQLITE_OK;
}

bool CCacheStatement::Bind(int position, std::int64_t value) {
  return m_statement != nullptr && sqlite3_bind_int64(m_statement, position, value) == SQLITE_OK;
}

bool CCacheStatement::Bind(int position, double value) {
  return m_statement != nullptr && sqlite3_bind_double(m_statement, position, value) == SQLITE_OK;
}

int CCacheStatement::Step() {
  if (m_statement == nullptr) return SQLITE_MISUSE;
  return sqlite3_step(m_statement);
}

bool CCacheStatement::Reset() {
  if (m_statement == nullptr) return false;
  // The result is ignored because it repeats the error of the last step, not a failure to reset.
  sqlite3_reset(m_statement);
  return sqlite3_clear_bindings(m_statement) == SQLITE_OK;
}

void CCacheStatement::Finalize() {
  if (m_statement == nullptr) return;
  // The pointer is cleared afterwards, so a second call, such as the destructor's, does nothing.
  sqlite3_finalize(m_statement);
  m_statement = nullptr;
}
