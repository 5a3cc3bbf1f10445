/*
 * Owns one SQLite connection and puts its statements and transactions under a single recursive
 * lock. A statement takes the lock through LockStatement, while Begin keeps a hold of its own that
 * EndTransaction gives back, so other threads wait for the whole transaction. Prepared statements
 * are kept by their text: TakePrepared moves an entry out of the map and ReturnPrepared puts it
 * back reset. Open must come first, as the operations fail while there is no connection.
 */
#include "Database/CSqliteTool.h"

#include <sqlite3.h>

#include "plat/Text.h"

CSqliteTool::~CSqliteTool() { Close(); }

void CSqliteTool::Close() {
  auto lock = LockStatement();
  // SQLite refuses to close a connection that still has prepared statements, so the kept ones go
  // first. If the close is refused all the same, m_pDB is kept and the connection stays open.
  for (const auto& [sql, statement] : m_prepared) sqlite3_finalize(statement);
  m_prepared.clear();
  if (m_pDB != nullptr && sqlite3_close(m_pDB) == SQLITE_OK) m_pDB = nullptr;
}

CSqliteTool::Prepared CSqliteTool::TakePrepared(std::u16string_view sql) {
  if (m_pDB == nullptr) return {};
  // The entry leaves the map while in use, so a nested use of the same text prepares a second
  // statement instead of disturbing the first. The map allows equal keys, so both can come back.
  if (auto it = m_prepared.find(sql); it != m_prepared.end()) return m_prepared.extract(it);
  sqlite3_stmt* statement = nullptr;
  const int bytes = static_cast<int>(sql.size() * sizeof(char16_t));
  if (sqlite3_prepare16_v3(m_pDB, sql.data(), bytes, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return {};
  }
  return m_prepared.extract(m_prepared.emplace(std::u16string(sql), statement));
}

void CSqliteTool::ReturnPrepared(Prepared prepared) {
  if (prepared.empty()) return;
  sqlite3_stmt* statement = prepared.mapped();
  // Resetting ends the statement's run, and clearing drops its pointers to texts that the
  // CStatement is about to free.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  // Only idle entries count, as those in use are outside the map. With 64 already kept, the
  // returned statement is finalized instead.
  if (m_prepared.size() >= kPreparedKept) {
    sqlite3_finalize(statement);
    return;
  }
  m_prepared.insert(std::move(prepared));
}

bool CSqliteTool::Open(const std::string& path) {
  auto lock = LockStatement();
  if (m_pDB != nullptr) return true;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite can hand out a connection even when opening fails, and it must still be closed.
    sqlite3_close(db);
    return false;
  }
  m_pDB = db;
  sqlite3_busy_timeout(m_pDB, kBusyWaitMs);
  // Takes effect only before the database has content; an existing file keeps its encoding.
  sqlite3_exec(m_pDB, "PRAGMA encoding = 'UTF-16'", nullptr, nullptr, nullptr);
  return true;
}

bool CSqliteTool::ExecSql(const char* sql) {
  auto lock = LockStatement();
  char* message = nullptr;
  if (m_pDB == nullptr) {
    m_strError = "database not open";
    return false;
  }
  if (sqlite3_exec(m_pDB, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  KeepError(message);
  return false;
}

int CSqliteTool::UseStoreSettings() {
  for (const char* pragma :
       {"PRAGMA cache_size = 8000;", "PRAGMA default_cache_size=8000;", "PRAGMA synchronous = NORMAL;",
        "PRAGMA auto_vacuum = 0;", "PRAGMA temp_store = MEMORY;", "PRAGMA case_sensitive_like=1;"}) {
    ExecSql(pragma);
  }
  // Results of the settings above are ignored; only a failure here is reported as
  // kNoWriteAheadLog.
  if (!ExecSql("PRAGMA journal_mode = WAL;")) return kNoWriteAheadLog;
  auto lock = LockStatement();
  return sqlite3_wal_checkpoint(m_pDB, nullptr);
}

bool CSqliteTool::ExecStatement(std::u16string_view sql) {
  auto lock = LockStatement();
  sqlite3_stmt* statement = nullptr;
  const int bytes = static_cast<int>(sql.size() * sizeof(char16_t));
  if (m_pDB == nullptr) return false;
  if (sqlite3_prepare16_v2(m_pDB, sql.data(), bytes, &statement, nullptr) != SQLITE_OK) return false;
  // A statement that yields a row stops at SQLITE_ROW and so returns false.
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  sqlite3_finalize(statement);
  return done;
}

bool CSqliteTool::RunKept(std::u16string_view sql) {
  auto lock = LockStatement();
  if (m_pDB == nullptr) {
    m_strError = "database not open";
    return false;
  }
  Prepared prepared = TakePrepared(sql);
  const bool done = !prepared.empty() && sqlite3_step(prepared.mapped()) == SQLITE_DONE;
  // The message is read before the statement goes back, since later calls on the connection can
  // replace it.
  if (!done) m_strError = sqlite3_errmsg(m_pDB);
  ReturnPrepared(std::move(prepared));
  return done;
}

bool CSqliteTool::Begin(bool writing) {
  // The lock is recursive, so a thread already in a transaction gets through here; the depth check
  // below is what refuses it. On success the lock stays held after return.
  m_txMutex.lock();
  if (m_txDepth > 0) {  // already in this thread's transaction: SQLite does not nest them
    m_txMutex.unlock();
    return false;
  }
  if (!RunKept(writing ? u"BEGIN IMMEDIATE" : u"BEGIN")) {
    m_txMutex.unlock();
    return false;
  }
  m_txOwner = std::this_thread::get_id();
  m_txDepth = 1;
  return true;
}

bool CSqliteTool::EndTransaction(bool commit) {
  // Trying is enough: the thread that began already holds the lock, so it succeeds at once, and
  // any other thread is turned away instead of waiting. If the lock happens to be free, the depth
  // check returns false.
  std::unique_lock<std::recursive_mutex> lock(m_txMutex, std::try_to_lock);
  if (!lock.owns_lock() || m_txDepth == 0 || m_txOwner != std::this_thread::get_id()) return false;
  const bool ended = RunKept(commit ? u"COMMIT" : u"ROLLBACK");
  // A failed COMMIT can leave the transaction open; it must not outlive the lock.
  if (m_pDB != nullptr && sqlite3_get_autocommit(m_pDB) == 0) sqlite3_exec(m_pDB, "ROLLBACK", nullptr, nullptr, nullptr);
  m_txDepth = 0;
  m_txOwner = {};
  m_txMutex.unlock();  // the hold taken by Begin; `lock` releases its own
  return ended;
}

std::string CSqliteTool::LastError() const {
  std::lock_guard<std::recursive_mutex> lock(m_txMutex);
  return m_strError;
}

std::wstring CSqliteTool::ColumnText(sqlite3_stmt* statement, int column) {
  // The text is fetched before its length, so that the byte count is that of the UTF-16 form: 10
  // bytes make 5 units.
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
  if (text == nullptr) return {};
  const int bytes = sqlite3_column_bytes16(statement, column);
  return plat::FromUtf16(std::u16string_view(text, static_cast<size_t>(bytes) / sizeof(char16_t)));
}

std::unique_lock<std::recursive_mutex> CSqliteTool::LockStatement() {
  std::unique_lock<std::recursive_mutex> lock(m_txMutex, std::try_to_lock);
  // Trying first means the hook runs only when another thread really holds the lock; a nested call
  // on the owning thread succeeds at once.
  if (!lock.owns_lock()) {
    OnTransactionWait();
    lock.lock();
  }
  return lock;
}

// Takes over the message and frees it; without one, the connection's last error is copied.
void CSqliteTool::KeepError(char* message) {
  m_strError = message != nullptr ? message : sqlite3_errmsg(m_pDB);
  sqlite3_free(message);
}
