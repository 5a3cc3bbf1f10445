#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/SqlValue.h"

namespace emu {

// One prepared statement, kept for many runs and finalized with the object. Used under the
// store lock only.
class SqlStatement {
 public:
  SqlStatement(sqlite3* db, const std::string& sql);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // SQLITE_OK once prepared, else the failing code.
  int Status() const { return status_; }
  // True when running it cannot change the database (transaction control counts as such).
  bool ReadOnly() const { return sqlite3_stmt_readonly(stmt_) != 0; }
  // Binds params and steps to the end; rows (when given) receive each result row. The
  // statement is reset and its bindings cleared afterwards. 0 or the SQLite code.
  int Run(const std::vector<SqlValue>& params, std::vector<SqlRow>* rows);

 private:
  int Bind(const std::vector<SqlValue>& params);
  int Step(std::vector<SqlRow>* rows);
  SqlRow CurrentRow() const;

  sqlite3_stmt* stmt_ = nullptr;
  int status_ = SQLITE_OK;
};

}  // namespace emu
