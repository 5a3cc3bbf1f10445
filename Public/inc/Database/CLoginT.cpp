/*
 * Reads and writes the rows of T_ACCOUNT, turning secrets into their stored forms on the way in;
 * on the way out the password is opened again, while the lock password stays in its stored form.
 * Writers of secrets prepare those forms first and only then make a CStatement, whose constructor
 * takes the connection's lock. The batch writers, InsertList and ProtectClearSecrets, also wrap
 * their statements in Begin and Commit or Rollback. Whole rows travel by column position, so the
 * helpers that bind and read them depend on the column order CreateTable lays down.
 */
#include "Database/CLoginT.h"

#include <string_view>

#include "Database/CStatement.h"
#include "Database/LockPassword.h"
#include "Database/RowReads.h"
#include "plat/DataProtection.h"
#include "plat/Text.h"

namespace {

// Names no columns, so the twelve values must follow the table's order. A row with the same
// USERNAME is replaced whole, its lock columns included.
constexpr std::u16string_view kInsertAccount =
    u"INSERT OR REPLACE INTO T_ACCOUNT VALUES( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )";

// The remembered password as stored; "" stays "".
bool ProtectPassword(const std::wstring& password, std::wstring& stored) {
  if (password.empty()) {
    stored.clear();
    return true;
  }
  std::string base64;
  if (plat::ProtectText(plat::ToUtf8(password), &base64) != 0) return false;
  stored = plat::FromUtf8(base64);
  return true;
}

// A stored password in the clear; a value that fails to unprotect reads as "".
std::wstring ReadPassword(const std::wstring& stored) {
  std::string plain;
  return plat::UnprotectText(plat::ToUtf8(stored), &plain) == 0 ? plat::FromUtf8(plain) : std::wstring();
}

// The row with its secrets in their stored forms.
bool StoredRow(const tagAccountRow& row, tagAccountRow& stored) {
  // Copies the whole row first, so that only the two secret columns differ from the caller's; on
  // false the copy may still hold a secret in the clear and must not be written.
  stored = row;
  return ProtectPassword(row.PASSWORD, stored.PASSWORD) && lockpsw::ToStoredForm(row.LOCK_PSW, stored.LOCK_PSW);
}

void BindAccountRow(CStatement& st, const tagAccountRow& r) {
  st.BindAll(r.USERNAME, r.ACCOUNT, r.PHONE_NO, r.PASS_ID, r.LOGIN_TIME, r.SYNC_DIR, r.REM_PSW, r.PASSWORD,
             r.AUTO_LOGIN, r.LOCK_PSW, r.LOCK_HOTKEY, r.SAFE_SET);
}

// Positions are those of SELECT * on the table: the eight columns of CREATE TABLE are 0 to 7, the
// four added ones 8 to 11.
void ReadAccountRow(const CStatement& row, tagAccountRow& r) {
  r.USERNAME = row.Text(0);
  r.ACCOUNT = row.Text(1);
  r.PHONE_NO = row.Text(2);
  r.PASS_ID = row.Text(3);
  r.LOGIN_TIME = row.Text(4);
  r.SYNC_DIR = row.Text(5);
  r.REM_PSW = row.Int(6);
  r.PASSWORD = ReadPassword(row.Text(7));
  r.AUTO_LOGIN = row.Int(8);
  r.LOCK_PSW = row.Text(9);
  r.LOCK_HOTKEY = row.Int(10);
  r.SAFE_SET = row.Int(11);
}

// A row's secret columns: as stored, or their rewrites (empty for a value that is fine).
struct ClearSecret {
  std::int64_t rowId = 0;
  std::wstring password;
  std::wstring lockPsw;
};

// A value counts as clear when unprotecting it succeeds and gives the same text back. One that
// fails to unprotect is not clear, so it is left as it is rather than protected a second time.
bool PasswordInClear(const std::wstring& stored) {
  std::string plain;
  const std::string utf8 = plat::ToUtf8(stored);
  return !stored.empty() && plat::UnprotectText(utf8, &plain) == 0 && plain == utf8;
}

// The password an unprotected PASSWORD value stands for: opened when it is in the older
// form, else the value itself.
std::wstring UnprotectedPassword(const std::wstring& stored, const OlderPasswordOpener& openOlder) {
  // The opener may be an empty function, which would throw when called, so it is tested first. An
  // opened but empty result is not taken, as it would lose the stored value.
  std::wstring opened;
  return openOlder && openOlder(stored, opened) && !opened.empty() ? opened : stored;
}

// The rewrite of one row's secrets; false when one of them cannot be protected.
bool RewriteSecrets(const std::wstring& password, const std::wstring& lockPsw, const OlderPasswordOpener& openOlder,
                    ClearSecret& secret) {
  // On failure secret.password stays empty, which later means that the column is kept. When only
  // the lock password fails below, the password's rewrite stays in secret and the caller still
  // writes it.
  if (PasswordInClear(password) && !ProtectPassword(UnprotectedPassword(password, openOlder), secret.password))
    return false;
  if (lockpsw::IsStoredForm(lockPsw)) return true;
  std::string plain;  // a lock password protected by an earlier build reads back in the clear
  const bool opened = plat::UnprotectText(plat::ToUtf8(lockPsw), &plain) == 0;
  return lockpsw::Make(opened ? plat::FromUtf8(plain) : lockPsw, secret.lockPsw);
}

}  // namespace

// Without IF NOT EXISTS the first statement fails on a table that is already there, so false is
// the usual result for an existing store. The ALTER statements run either way: each adds its
// column to an older table and fails without effect where the column exists. Their order fixes
// positions 8 to 11, which the row helpers rely on.
bool CLoginT::CreateTable() {
  const bool created = ExecStatement(
      u"CREATE TABLE T_ACCOUNT( USERNAME TEXT PRIMARY KEY DEFAULT '',ACCOUNT TEXT DEFAULT '', PHONE_NO TEXT "
      u"DEFAULT '',PASS_ID TEXT DEFAULT '',LOGIN_TIME DATETIME,SYNC_DIR TEXT DEFAULT '', REM_PSW INTEGER, "
      u"PASSWORD TEXT DEFAULT '')");
  ExecStatement(u"ALTER TABLE 'T_ACCOUNT' ADD 'AUTO_LOGIN' INT;");
  ExecStatement(u"ALTER TABLE 'T_ACCOUNT' ADD 'LOCK_PSW' TEXT;");
  ExecStatement(u"ALTER TABLE 'T_ACCOUNT' ADD 'LOCK_HOTKEY' INT;");
  ExecStatement(u"ALTER TABLE 'T_ACCOUNT' ADD 'SAFE_SET' INT;");
  return created;
}

bool CLoginT::InsertList(const AccountRowList& rows) {
  // Every secret is converted before Begin, so the slow work runs without the connection's lock
  // and one failure leaves the table untouched.
  AccountRowList stored(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!StoredRow(rows[i], stored[i])) return false;
  }
  if (!Begin()) return false;
  bool all = true;
  {
    // The inner block gives the statement back, reset and with its hold on the lock released,
    // before the transaction ends.
    CStatement st(*this, kInsertAccount);
    for (const tagAccountRow& row : stored) {
      BindAccountRow(st, row);
      all = st.Run() && st.Reset();
      if (!all) break;
    }
  }
  // The comma drops Rollback's own result, so a failed batch returns false however the rollback
  // went. An empty list commits an empty transaction and returns true.
  return all ? Commit() : (Rollback(), false);
}

bool CLoginT::Insert(const tagAccountRow& row) {
  tagAccountRow stored;
  if (!StoredRow(row, stored)) return false;
  CStatement st(*this, kInsertAccount);
  BindAccountRow(st, stored);
  return st.Run();
}

bool CLoginT::SelectAll(AccountRowList& rows) {
  CStatement st(*this, u"SELECT * FROM T_ACCOUNT ORDER BY LOGIN_TIME DESC");
  return dbrows::AppendRows(st, rows, ReadAccountRow);
}

// Finds the row by USERNAME and leaves the lock columns alone, which UpdateLock writes. True means
// the statement ran, even when no row matched.
bool CLoginT::Update(const tagAccountRow& row) {
  std::wstring password;
  if (!ProtectPassword(row.PASSWORD, password)) return false;
  CStatement st(*this,
                u"UPDATE T_ACCOUNT SET ACCOUNT = ?,PHONE_NO = ?, PASS_ID = ?, LOGIN_TIME = ?, SYNC_DIR = ?, "
                u"REM_PSW = ?, PASSWORD = ?, AUTO_LOGIN = ? WHERE USERNAME = ? ");
  st.BindAll(row.ACCOUNT, row.PHONE_NO, row.PASS_ID, row.LOGIN_TIME, row.SYNC_DIR, row.REM_PSW, password,
             row.AUTO_LOGIN, row.USERNAME);
  return st.Run();
}

// ACCOUNT is not the key, so this can remove several rows; DeleteByUserName removes at most one.
bool CLoginT::DeleteByAccount(const std::wstring& account) {
  CStatement st(*this, u"DELETE FROM T_ACCOUNT WHERE ACCOUNT = ?");
  st.BindAll(account);
  return st.Run();
}

bool CLoginT::DeleteAll() {
  CStatement st(*this, u"DELETE FROM T_ACCOUNT");
  return st.Run();
}

// Adds to the caller's map, replacing entries with the same USERNAME and keeping the others. If a
// step fails, the rows read so far stay in the map and the result is false.
bool CLoginT::SelectAllByUser(AccountRowMap& rows) {
  CStatement st(*this, u"SELECT * FROM T_ACCOUNT");
  if (!st.Ok()) return false;
  tagAccountRow row;
  for (;;) {
    const int rc = st.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE;
    ReadAccountRow(st, row);
    rows[row.USERNAME] = row;
  }
}

bool CLoginT::UpdateLock(const std::wstring& account, std::wstring lockPsw, int hotKey, int safeSet) {
  std::wstring stored;
  if (!lockpsw::ToStoredForm(lockPsw, stored)) return false;
  CStatement st(*this, u"UPDATE T_ACCOUNT SET LOCK_PSW = ?, LOCK_HOTKEY = ?, SAFE_SET = ? WHERE ACCOUNT = ?");
  st.BindAll(stored, hotKey, safeSet, account);
  return st.Run();
}

// When several rows share the account, the last one stepped wins. When none matches, the outputs
// keep the caller's values and the result is still true, so callers should set them beforehand.
bool CLoginT::SelectLock(const std::wstring& account, std::wstring& lockPsw, int& hotKey, int& safeSet) {
  CStatement st(*this, u"SELECT LOCK_PSW,LOCK_HOTKEY,SAFE_SET FROM T_ACCOUNT WHERE ACCOUNT = ?");
  st.BindAll(account);
  if (!st.Ok()) return false;
  while (st.Step() == SQLITE_ROW) {
    lockPsw = st.Text(0);
    hotKey = st.Int(1);
    safeSet = st.Int(2);
  }
  return true;
}

// Only rows with REM_PSW = 1 take the new password, so none is stored for an account that does not
// remember it; that case also returns true.
bool CLoginT::UpdatePassword(const std::wstring& password, const std::wstring& account) {
  std::wstring stored;
  if (!ProtectPassword(password, stored)) return false;
  CStatement st(*this, u"UPDATE T_ACCOUNT SET PASSWORD = ? WHERE ACCOUNT = ? AND REM_PSW = 1");
  st.BindAll(stored, account);
  return st.Run();
}

bool CLoginT::DeleteByUserName(const std::wstring& userName) {
  CStatement st(*this, u"DELETE FROM T_ACCOUNT WHERE USERNAME = ?");
  st.BindAll(userName);
  return st.Run();
}

bool CLoginT::MakeLockPassword(const std::wstring& password, std::wstring& lockPsw) {
  return lockpsw::Make(password, lockPsw);
}

bool CLoginT::LockPasswordMatches(const std::wstring& lockPsw, const std::wstring& candidate) {
  return lockpsw::Matches(lockPsw, candidate);
}

// Works in three passes: read all rows, prepare the rewrites without the lock, then write them in
// one transaction.
bool CLoginT::ProtectClearSecrets(const OlderPasswordOpener& openOlder) {
  std::vector<ClearSecret> stored;  // rowid with the values as they are
  {
    CStatement st(*this, u"SELECT rowid, PASSWORD, LOCK_PSW FROM T_ACCOUNT");
    while (st.Ok() && st.Step() == SQLITE_ROW) stored.push_back({st.Int64(0), st.Text(1), st.Text(2)});
  }
  bool complete = true;
  std::vector<ClearSecret> rewrites;
  for (const ClearSecret& row : stored) {
    ClearSecret secret{row.rowId, {}, {}};
    // The call stands before && so that later rows are still tried after one fails; the failure is
    // only remembered in complete.
    complete = RewriteSecrets(row.password, row.lockPsw, openOlder, secret) && complete;
    if (!secret.password.empty() || !secret.lockPsw.empty()) rewrites.push_back(secret);
  }
  if (rewrites.empty()) return complete;
  if (!Begin()) return false;
  for (const ClearSecret& secret : rewrites) {
    // Numbered parameters let each value be used twice, and an empty one keeps its column. With
    // password "", lock form "X" and row id 7, row 7 keeps its PASSWORD and gets LOCK_PSW "X".
    CStatement st(*this,
                  u"UPDATE T_ACCOUNT SET PASSWORD = CASE WHEN ?1 = '' THEN PASSWORD ELSE ?1 END, "
                  u"LOCK_PSW = CASE WHEN ?2 = '' THEN LOCK_PSW ELSE ?2 END WHERE rowid = ?3");
    st.BindAll(secret.password, secret.lockPsw, secret.rowId);
    if (!st.Run()) {
      Rollback();
      return false;
    }
  }
  // The rewrites that worked are committed even when another secret could not be protected; the
  // result is then false.
  return Commit() && complete;
}
