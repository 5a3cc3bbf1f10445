#pragma once

#include <string>
#include <string_view>

#include "Cache/Db/CSqliteManager.h"

// What a step of a write must report to count as success.
enum class StepRule {
  Done,
  DoneOrConstraint,  // inserts: an id already stored leaves its row and is no failure
};

bool StepSucceeded(int rc, StepRule rule);

// Runs one statement over a list: prepares sql once and, per element, binds it with
// bind(statement, element) (false fails the element), steps and resets. Stops at the first
// failing element, leaving the earlier ones applied. An empty list prepares nothing and
// gives emptyResult.
template <class List, class Binder>
bool RunForEach(CSqliteManager& db, std::u16string_view sql, const List& list, Binder bind, StepRule rule,
                bool emptyResult) {
  if (list.empty()) return emptyResult;
  CCacheStatement statement;
  if (!db.Prepare(sql, statement)) return false;
  for (const auto& element : list) {
    if (!bind(statement, element) || !StepSucceeded(statement.Step(), rule)) return false;
    statement.Reset();
  }
  return true;
}

// Prepares sql, binds values from position 1 and steps once; true when the step is done.
template <class... Values>
bool RunOnce(CSqliteManager& db, std::u16string_view sql, const Values&... values) {
  CCacheStatement statement;
  return db.Prepare(sql, statement) && statement.BindFrom(1, values...) && statement.Run();
}

// Prepares sql and binds values from position 1, for the caller to step.
template <class... Values>
bool PrepareBound(CSqliteManager& db, std::u16string_view sql, CCacheStatement& statement, const Values&... values) {
  if (db.Prepare(sql, statement) && statement.BindFrom(1, values...)) return true;
  statement.Finalize();
  return false;
}

// Runs a count select with parentId and readValue bound and adds column 0 of its one row to
// count; false when no row comes back.
bool AddCount(CSqliteManager& db, std::u16string_view sql, const std::wstring& parentId, int readValue, int& count);
