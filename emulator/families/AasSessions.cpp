/*
 * Keeps log-in sessions and the application lock in the store. The current token sits in the
 * account table, the other session values in aas_session. Refresh, End and Ticket first ask the
 * account table whether the token belongs to the account. Writers of aas_session call Ensure
 * beforehand, because an UPDATE of a missing row succeeds without storing anything; readers take a
 * missing row as empty text or zero.
 */
#include "families/AasSessions.h"

#include <variant>
#include <vector>

#include "families/AccountWire.h"

namespace emu {

namespace {

// Column names come from this list only, never from a request.
bool KnownColumn(const std::string& column) {
  // A column name cannot be a bound parameter, so Text and SetText put it into the SQL themselves,
  // and only after this check. A new text column used through them must be added here.
  for (const char* known : {"login_id", "access_token", "tmp_ticket", "lock_pwd", "lock_session"}) {
    if (column == known) return true;
  }
  return false;
}

}  // namespace

// Two steps: a database at version 1 gets only the nonce table. The columns of aas_session other
// than the account have defaults, which lets Ensure insert a row from the account alone.
void AasSessions::AddSchema(Store& store) {
  store.AddSchema(kFamily, {
      "CREATE TABLE aas_session ("
      " account TEXT PRIMARY KEY,"
      " login_id TEXT NOT NULL DEFAULT '',"
      " access_token TEXT NOT NULL DEFAULT '',"
      " tmp_ticket TEXT NOT NULL DEFAULT '',"
      " sms_code TEXT NOT NULL DEFAULT '',"
      " lock_pwd TEXT NOT NULL DEFAULT '',"
      " lock_fail INTEGER NOT NULL DEFAULT 0,"
      " lock_session TEXT NOT NULL DEFAULT '')",
      "CREATE TABLE aas_login_nonce (account TEXT NOT NULL, nonce TEXT NOT NULL, PRIMARY KEY (account, nonce))",
  });
}

// The primary key over account and nonce makes a second insert fail, so test and record are one
// statement and two equal log-ins cannot both pass. Another store error gives false too. The same
// nonce remains usable for a different account.
bool AasSessions::TakeNonce(const std::string& account, const std::string& nonce) {
  return store_.Exec("INSERT INTO aas_login_nonce (account, nonce) VALUES (?, ?)", {account, nonce}) == 0;
}

// Returns 0 both when the row is new and when it was there already, whose values stay untouched.
int AasSessions::Ensure(const std::string& account) {
  return store_.Exec("INSERT OR IGNORE INTO aas_session (account) VALUES (?)", {account});
}

// Empty text stands for an unknown column, a missing row and a failed query alike; callers cannot
// tell them apart.
std::string AasSessions::Text(const std::string& account, const char* column) {
  if (!KnownColumn(column)) return {};
  std::vector<SqlRow> rows;
  store_.Query(std::string("SELECT ") + column + " FROM aas_session WHERE account = ?", {account}, &rows);
  if (rows.empty() || !std::holds_alternative<std::string>(rows[0][0])) return {};
  return std::get<std::string>(rows[0][0]);
}

bool AasSessions::SetText(const std::string& account, const char* column, const std::string& value) {
  if (!KnownColumn(column) || Ensure(account) != 0) return false;
  return store_.Exec(std::string("UPDATE aas_session SET ") + column + " = ? WHERE account = ?", {value, account}) == 0;
}

std::optional<AasSession> AasSessions::Start(const std::string& account) {
  // The values go in by position, so their order must follow the fields of AasSession. The log-in
  // id is 16 digits.
  AasSession session{RandomText(32), RandomText(16, "0123456789"), RandomText(40), RandomText(24)};
  // One transaction, so the token in the account table and the values in aas_session change
  // together or not at all.
  const int rc = store_.Transaction([&] {
    if (int r = store_.Exec("UPDATE account SET token = ? WHERE account = ?", {session.token, account})) return r;
    if (int r = Ensure(account)) return r;
    return store_.Exec("UPDATE aas_session SET login_id = ?, access_token = ?, tmp_ticket = ? WHERE account = ?",
                       {session.loginId, session.accessToken, session.tmpTicket, account});
  });
  if (rc != 0) return std::nullopt;
  return session;
}

// Replaces the token and the access token; the log-in id and the ticket are read back and stay the
// same.
std::optional<AasSession> AasSessions::Refresh(const std::string& account, const std::string& token) {
  if (!accounts_.FindByToken(account, token)) return std::nullopt;
  AasSession session{RandomText(32), Text(account, "login_id"), RandomText(40), Text(account, "tmp_ticket")};
  if (store_.Exec("UPDATE account SET token = ? WHERE account = ?", {session.token, account}) != 0) return std::nullopt;
  SetText(account, "access_token", session.accessToken);
  return session;
}

// Blanks the token only. The aas_session row stays, and with it the application lock.
bool AasSessions::End(const std::string& account, const std::string& token) {
  if (!accounts_.FindByToken(account, token)) return false;
  return store_.Exec("UPDATE account SET token = '' WHERE account = ?", {account}) == 0;
}

std::optional<std::string> AasSessions::Ticket(const std::string& account, const std::string& token) {
  if (!accounts_.FindByToken(account, token)) return std::nullopt;
  const std::string ticket = RandomText(24);
  SetText(account, "tmp_ticket", ticket);
  return ticket;
}

// Changes the password and leaves the token alone. An unknown account matches no row and still
// gives true, so callers look the account up first.
bool AasSessions::SetPassword(const std::string& account, const std::string& password) {
  return store_.Exec("UPDATE account SET password = ? WHERE account = ?", {password, account}) == 0;
}

std::string AasSessions::LockPassword(const std::string& account) { return Text(account, "lock_pwd"); }

bool AasSessions::SetLockPassword(const std::string& account, const std::string& digest) {
  return SetText(account, "lock_pwd", digest);
}

// Zero failures when the account has no row yet, matching the column's default.
int AasSessions::LockFailures(const std::string& account) {
  std::vector<SqlRow> rows;
  store_.Query("SELECT lock_fail FROM aas_session WHERE account = ?", {account}, &rows);
  if (rows.empty() || !std::holds_alternative<std::int64_t>(rows[0][0])) return 0;
  return static_cast<int>(std::get<std::int64_t>(rows[0][0]));
}

// Failure count and lock session are written by one statement, so a reader never sees one without
// the other. The lock password is not touched.
bool AasSessions::SetLockState(const std::string& account, int failures, const std::string& session) {
  if (Ensure(account) != 0) return false;
  return store_.Exec("UPDATE aas_session SET lock_fail = ?, lock_session = ? WHERE account = ?",
                     {static_cast<std::int64_t>(failures), session, account}) == 0;
}

std::string AasSessions::LockSession(const std::string& account) { return Text(account, "lock_session"); }

}  // namespace emu
