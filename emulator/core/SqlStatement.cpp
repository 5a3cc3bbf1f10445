/*
 * Wraps one SQLite statement from compiling to finalizing. The constructor compiles the SQL and
 * keeps the result code, and Run refuses to go on unless that code is SQLITE_OK. A run binds the
 * parameters, steps through the result and copies each row out if the caller wants rows. The
 * copies own their text, so they stay valid after the reset that ends the run.
 */
#include "core/SqlStatement.h"

namespace emu {

SqlStatement::SqlStatement(sqlite3* db, const std::string& sql) {
  // The persistent flag tells SQLite that the statement will be kept and reused. When compiling
  // fails stmt_ is null, which sqlite3_finalize accepts.
  status_ = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                               nullptr);
}

SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

int SqlStatement::Bind(const std::vector<SqlValue>& params) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers parameters from 1, so params[0] goes to the first placeholder.
    int index = static_cast<int>(i + 1);
    int rc = SQLITE_OK;
    if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
      rc = sqlite3_bind_int64(stmt_, index, *n);
    } else if (const auto* s = std::get_if<std::string>(&params[i])) {
      rc = sqlite3_bind_text(stmt_, index, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    } else {
      rc = sqlite3_bind_null(stmt_, index);
    }
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

SqlRow SqlStatement::CurrentRow() const {
  SqlRow row;
  int columns = sqlite3_column_count(stmt_);
  row.reserve(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    int type = sqlite3_column_type(stmt_, c);
    if (type == SQLITE_NULL) {
      row.emplace_back(nullptr);
    } else if (type == SQLITE_INTEGER) {
      row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, c)));
    } else {
      // Text, blobs and floating-point values all come out as bytes in a string. The pointer may
      // be null for a value of no bytes, so the size decides whether it is read.
      const void* data = sqlite3_column_blob(stmt_, c);
      int size = sqlite3_column_bytes(stmt_, c);
      row.emplace_back(size > 0 ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                                : std::string());
    }
  }
  return row;
}

int SqlStatement::Step(std::vector<SqlRow>* rows) {
  int rc;
  while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    if (rows) rows->push_back(CurrentRow());
  }
  return rc == SQLITE_DONE ? 0 : rc;
}

// The parameters are bound without a copy: they outlive the run, and the reset and the
// cleared bindings leave the statement holding none of them.
int SqlStatement::Run(const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) {
  if (status_ != SQLITE_OK) return status_;
  int rc = Bind(params);
  if (rc == SQLITE_OK) rc = Step(rows);
  // The reset would report the error of the last step again; rc already holds it.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  return rc;
}

}  // namespace emu
