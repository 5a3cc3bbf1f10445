/*
 * Keeps one text per integer key in SQLite. Reading steps a local select, and writing first probes
 * for the key to choose between update and insert.
 */
#include "Cache/Db/CKeyValueTable.h"

#include <cstdint>

#include "Cache/Db/StatementBatch.h"

namespace {

constexpr char16_t kCreateKeyValue[] =
    u"CREATE TABLE if not exists KeyValueTable(    Key       BIGINT PRIMARY KEY,    Value     TEXT DEFAULT '')";
constexpr char16_t kKeyValueSelect[] = u"SELECT Value from KeyValueTable where Key = ?";
constexpr char16_t kKeyValueInsert[] = u"INSERT INTO KeyValueTable( Key, Value ) VALUES( ?, ? )";
constexpr char16_t kKeyValueUpdate[] = u"UPDATE KeyValueTable set Value = ? where Key = ?";

}  // namespace

bool CKeyValueTable::Create() { return m_db.Execute(kCreateKeyValue); }

bool CKeyValueTable::GetKeyValue(int key, std::wstring& value) {
  CCacheStatement statement;
  return PrepareBound(m_db, kKeyValueSelect, statement, static_cast<std::int64_t>(key)) && statement.NextRow() &&
         CSqliteManager::GetColumnText(statement.Get(), 0, value);
}

bool CKeyValueTable::SetKeyValue(int key, const std::wstring& value) {
  const auto wideKey = static_cast<std::int64_t>(key);
  CCacheStatement probe;
  // A row whose value is NULL counts as existing here, although GetKeyValue reports it as absent.
  const bool exists = PrepareBound(m_db, kKeyValueSelect, probe, wideKey) && probe.NextRow();
  // Ends the read before the write, so that an open select does not hold its lock on the database
  // meanwhile.
  probe.Finalize();
  return exists ? RunOnce(m_db, kKeyValueUpdate, value, wideKey) : RunOnce(m_db, kKeyValueInsert, wideKey, value);
}
