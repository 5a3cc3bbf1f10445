#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/Store.h"

namespace emu {

// One prepared statement with its parameters bound, finalized with the object.
// Used under the store lock only.
class SqlStatement {
 public:
  SqlStatement(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& params);
  ~SqlStatement();
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // SQLITE_OK once prepared and bound, else the failing code.
  int Status() const { return status_; }
  // Steps to the end; rows (when given) receive each result row. 0 or the SQLite code.
  int Run(std::vector<SqlRow>* rows);

 private:
  int Bind(const std::vector<SqlValue>& params);
  SqlRow CurrentRow() const;

  sqlite3_stmt* stmt_ = nullptr;
  int status_ = SQLITE_OK;
};

}  // namespace emu
