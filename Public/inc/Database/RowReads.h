#pragma once

#include <sqlite3.h>

#include <utility>
#include <vector>

#include "Database/CStatement.h"

// The read shapes of the table operations over a prepared and bound statement.
namespace dbrows {

// One fresh record per row, appended; true when the rows were read to the end.
template <class Row, class Read>
bool AppendRows(CStatement& statement, std::vector<Row>& list, Read read) {
  if (!statement.Ok()) return false;
  for (;;) {
    const int rc = statement.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE;
    Row row;
    read(statement, row);
    list.push_back(std::move(row));
  }
}

// Each row read into buffer (the caller's filter record), then appended.
template <class Row, class Read>
bool AppendRowsVia(CStatement& statement, std::vector<Row>& list, Row& buffer, Read read) {
  if (!statement.Ok()) return false;
  for (;;) {
    const int rc = statement.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE;
    read(statement, buffer);
    list.push_back(buffer);
  }
}

// Every row read into record in turn; true when at least one row matched.
template <class Row, class Read>
bool ReadEachRow(CStatement& statement, Row& record, Read read) {
  bool matched = false;
  while (statement.Ok() && statement.Step() == SQLITE_ROW) {
    read(statement, record);
    matched = true;
  }
  return matched;
}

// The first column of the single row as a count; count is untouched unless a row came.
inline bool ReadCount(CStatement& statement, int& count) {
  if (statement.Step() != SQLITE_ROW) return false;
  count = statement.Int(0);
  return true;
}

}  // namespace dbrows
