/*
 * Creates the account table under the client home if it is missing and inserts one row for the
 * account. Folder errors come back as they are, while SQLite failures become EIO.
 */
#include "core/RememberedAccount.h"

#include <sqlite3.h>

#include <cerrno>

#include "core/SqlStatement.h"
#include "plat/Folders.h"

namespace emu {

namespace {

constexpr char kCreateAccounts[] =
    "CREATE TABLE IF NOT EXISTS T_ACCOUNT( USERNAME TEXT PRIMARY KEY DEFAULT '',ACCOUNT TEXT DEFAULT '', PHONE_NO "
    "TEXT DEFAULT '',PASS_ID TEXT DEFAULT '',LOGIN_TIME DATETIME,SYNC_DIR TEXT DEFAULT '', REM_PSW INTEGER, "
    "PASSWORD TEXT DEFAULT '')";
// USERNAME is the primary key, so OR IGNORE leaves an existing row, password included, untouched.
constexpr char kRemember[] =
    "INSERT OR IGNORE INTO T_ACCOUNT (USERNAME, ACCOUNT, PHONE_NO, REM_PSW, PASSWORD) VALUES (?, ?, ?, 0, '')";

}  // namespace

int RememberAccount(const std::string& clientHome, const std::string& account) {
  const std::string data = plat::JoinPath(clientHome, "data");
  if (int rc = plat::MakeDirs(data, 0700)) return rc;
  sqlite3* db = nullptr;
  if (sqlite3_open(plat::JoinPath(data, "account.db").c_str(), &db) != SQLITE_OK) {
    // A failed open usually still yields a handle that must be closed; closing null does nothing.
    sqlite3_close(db);
    return EIO;
  }
  int rc = sqlite3_exec(db, kCreateAccounts, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    // The block ends the statement's life before sqlite3_close, which will not close a connection
    // with unfinalized statements.
    SqlStatement remember(db, kRemember);
    rc = remember.Status() == SQLITE_OK ? remember.Run({account, account, account}, nullptr) : remember.Status();
  }
  sqlite3_close(db);
  return rc == SQLITE_OK ? 0 : EIO;
}

}  // namespace emu
