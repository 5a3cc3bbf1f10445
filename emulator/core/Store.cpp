/*
 * Runs SQL on one SQLite connection under one re-entrant lock. Single statements go through Run,
 * which gets them compiled from the statement cache; scripts go straight to sqlite3_exec. Both
 * answer SQLITE_MISUSE while no database is open. Open creates the version table that Migrate
 * reads, so it has to come before Migrate, as do the AddSchema calls.
 */
#include "core/Store.h"

#include <mutex>

namespace emu {

namespace {

constexpr char kVersionTable[] =
    "CREATE TABLE IF NOT EXISTS schema_version (family TEXT PRIMARY KEY, version INTEGER NOT NULL)";

// Doubles each quote inside the name, as SQL asks: a"b becomes "a""b".
std::string QuoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

Store::~Store() { Close(); }

int Store::Open(const std::string& path) {
  std::lock_guard guard(lock_);
  // Reopening drops the earlier connection first. Close takes the lock a second time, which works
  // because it is re-entrant.
  Close();
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and that handle must be closed
    // too.
    Close();
    return rc;
  }
  sqlite3_busy_timeout(db_, 5000);
  // WAL without syncs: neither a commit nor a checkpoint waits for the disk. A test peer's
  // state survives the process ending at any point; only a crash of the machine may lose it.
  rc = ExecScript("PRAGMA journal_mode=WAL");
  if (rc == 0) rc = ExecScript("PRAGMA synchronous=OFF");
  return rc ? rc : ExecScript(kVersionTable);
}

void Store::Close() {
  std::lock_guard guard(lock_);
  // Statements go before their connection: sqlite3_close_v2 would otherwise keep it alive until
  // the last one is finalized.
  statements_.Clear();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Store::AddSchema(const std::string& family, std::vector<std::string> steps) {
  std::lock_guard guard(lock_);
  schemas_.push_back({family, std::move(steps)});
}

int Store::Migrate() {
  return Transaction([this] {
    for (const Schema& schema : schemas_) {
      if (int rc = ApplySteps(schema)) return rc;
    }
    return 0;
  });
}

int Store::ApplySteps(const Schema& schema) {
  int have = SchemaVersion(schema.family);
  if (have < 0) return SQLITE_ERROR;
  // The stored version is also the index of the first missing step. With version 1 and two steps,
  // only steps[1] runs and 2 is recorded.
  for (std::size_t step = static_cast<std::size_t>(have); step < schema.steps.size(); ++step) {
    if (int rc = ExecScript(schema.steps[step])) return rc;
  }
  if (static_cast<std::size_t>(have) == schema.steps.size()) return 0;
  return Exec("INSERT OR REPLACE INTO schema_version (family, version) VALUES (?, ?)",
              {schema.family, static_cast<std::int64_t>(schema.steps.size())});
}

// -1 when the version cannot be read.
int Store::SchemaVersion(const std::string& family) {
  std::vector<SqlRow> rows;
  if (Query("SELECT version FROM schema_version WHERE family = ?", {family}, &rows)) return -1;
  // No row means that the family has had no step yet, so ApplySteps starts with the first.
  if (rows.empty()) return 0;
  const auto* version = std::get_if<std::int64_t>(&rows.front().front());
  return version ? static_cast<int>(*version) : -1;
}

int Store::Exec(const std::string& sql, const std::vector<SqlValue>& params) {
  return Query(sql, params, nullptr);
}

int Store::Query(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) {
  return Run(sql, params, rows, false);
}

// Transaction control leaves the generation to the statements it frames (BEGIN IMMEDIATE
// counts as a write to SQLite, yet changes no row).
int Store::Run(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows,
               bool control) {
  std::lock_guard guard(lock_);
  if (!db_) return SQLITE_MISUSE;
  SqlStatement* statement = nullptr;
  if (int rc = statements_.Find(db_, sql, &statement)) return rc;
  if (!control && !statement->ReadOnly()) Changing();
  return statement->Run(params, rows);
}

int Store::ExecScript(const std::string& sql) {
  std::lock_guard guard(lock_);
  if (!db_) return SQLITE_MISUSE;
  Changing();
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

// The lock is held for the whole body, so no other thread's statement can slip into the
// transaction. A Transaction inside a body fails at its BEGIN and returns before any rollback,
// leaving the outer one to decide.
int Store::Transaction(const std::function<int()>& body) {
  std::lock_guard guard(lock_);
  if (int rc = Run("BEGIN IMMEDIATE", {}, nullptr, true)) return rc;
  int rc = body();
  if (rc == 0) rc = Run("COMMIT", {}, nullptr, true);
  // A failed COMMIT is rolled back as well. The rollback's own result is dropped so that the
  // caller gets the first error.
  if (rc != 0) {
    Changing();
    Run("ROLLBACK", {}, nullptr, true);
  }
  return rc;
}

int Store::ClearAll() {
  return Transaction([this] {
    // The names are read to the end before the first delete. Running in one transaction, a failed
    // delete brings back the rows of the tables already emptied.
    std::vector<SqlRow> tables;
    int rc = Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                   "AND name <> 'schema_version'",
                   {}, &tables);
    for (std::size_t i = 0; rc == 0 && i < tables.size(); ++i) {
      rc = ExecScript("DELETE FROM " + QuoteIdentifier(std::get<std::string>(tables[i].front())));
    }
    return rc;
  });
}

}  // namespace emu
