/*
 * Keeps the emulator's accounts in one SQLite table and turns its rows into AccountRecord values.
 * The schema has to be registered and migrated before the other calls can work. The lookups share
 * one row conversion and give nullopt both for no match and for a failed query, so a caller can't
 * tell the two apart.
 */
#include "core/AccountTable.h"

#include <vector>

namespace emu {

namespace {

constexpr char kSelect[] = "SELECT account, password, token, user_id FROM account WHERE account = ?";

// Reads the columns by position, so each SELECT here must name account, password, token and
// user_id in that order.
std::optional<AccountRecord> FirstRecord(const std::vector<SqlRow>& rows) {
  if (rows.empty()) return std::nullopt;
  const SqlRow& row = rows.front();
  return AccountRecord{std::get<std::string>(row[0]), std::get<std::string>(row[1]),
                       std::get<std::string>(row[2]), std::get<std::string>(row[3])};
}

}  // namespace

void AccountTable::AddSchema(Store& store) {
  store.AddSchema(kFamily, {
      "CREATE TABLE account ("
      " account TEXT PRIMARY KEY,"
      " password TEXT NOT NULL,"
      " token TEXT NOT NULL DEFAULT '',"
      " user_id TEXT NOT NULL UNIQUE)",
  });
}

int AccountTable::Add(const std::string& account, const std::string& password, const std::string& userId) {
  // OR IGNORE also skips a row whose user_id is already taken, since that column is UNIQUE; 0
  // therefore means no SQL error, not that a row was added.
  return store_.Exec("INSERT OR IGNORE INTO account (account, password, user_id) VALUES (?, ?, ?)",
                     {account, password, userId});
}

std::optional<AccountRecord> AccountTable::Find(const std::string& account) {
  std::vector<SqlRow> rows;
  if (store_.Query(kSelect, {account}, &rows)) return std::nullopt;
  return FirstRecord(rows);
}

std::optional<AccountRecord> AccountTable::FindByToken(const std::string& account, const std::string& token) {
  // Signed-out accounts hold an empty token, so without this test an empty one would match them.
  if (token.empty()) return std::nullopt;
  std::vector<SqlRow> rows;
  // Extends the WHERE clause that ends kSelect; the bound values follow the order of the two
  // question marks.
  if (store_.Query(std::string(kSelect) + " AND token = ?", {account, token}, &rows)) return std::nullopt;
  return FirstRecord(rows);
}

std::optional<AccountRecord> AccountTable::FindByAnyToken(const std::string& token) {
  if (token.empty()) return std::nullopt;
  std::vector<SqlRow> rows;
  if (store_.Query("SELECT account, password, token, user_id FROM account WHERE token = ?", {token}, &rows)) {
    return std::nullopt;
  }
  return FirstRecord(rows);
}

}  // namespace emu
