/*
 * Judges the result of a write step and adds up bound count queries.
 */
#include "Cache/Db/StatementBatch.h"

bool StepSucceeded(int rc, StepRule rule) {
  if (rc == SQLITE_DONE) return true;
  // Extended codes keep the primary code in their low byte: 1555 & 0xff is 19, SQLITE_CONSTRAINT.
  return rule == StepRule::DoneOrConstraint && (rc & 0xff) == SQLITE_CONSTRAINT;
}

bool AddCount(CSqliteManager& db, std::u16string_view sql, const std::wstring& parentId, int readValue, int& count) {
  CCacheStatement statement;
  if (!PrepareBound(db, sql, statement, parentId, readValue) || !statement.NextRow()) return false;
  count += sqlite3_column_int(statement.Get(), 0);
  return true;
}
