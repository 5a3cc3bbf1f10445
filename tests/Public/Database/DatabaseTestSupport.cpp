/*
 * Runs SQL for the database tests from two sides: in a separate sqlite3 process, which sees what
 * is committed to the file, or on the store's own connection, where its per-connection settings
 * show.
 */
#include "DatabaseTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/ProgramRun.h"

namespace dbtest {

std::string Sqlite(const std::string& db, const std::string& sql) {
  const support::ProgramRun run = support::RunProgram({"sqlite3", db, sql});
  EXPECT_EQ(run.exitCode, 0) << sql;
  std::string out = run.output;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

std::string Columns(const std::string& db, const std::string& table) {
  return Sqlite(db, "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid)");
}

std::string UserStore::QueryText(const char* sql) {
  std::string value;
  // Each row overwrites the one before, so the first column of the last row is left.
  auto keep = [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
    return 0;
  };
  EXPECT_EQ(sqlite3_exec(m_pDB, sql, keep, &value, nullptr), SQLITE_OK) << sql;
  return value;
}

}  // namespace dbtest
