// account.db opened on damaged bytes: the store opens the file (rewriting secrets kept in
// the clear), the remembered accounts are listed as the log-in dialog lists them, and an
// account's rows are updated as a sign-in updates them. Every operation may fail; none may
// crash, hang or leak.

#include <cstdint>
#include <string>

#include "Database/CLoginDB.h"
#include "StoreFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  storefuzz::Init("account_db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CLoginDB db;
  if (!db.OpenDB(storefuzz::PlaceFile(data, size, "account.db"))) return 0;
  AccountRowList rows;
  db.SelectAll(rows);
  AccountRowMap byUser;
  db.SelectAllByUser(byUser);
  tagAccountRow row = rows.empty() ? tagAccountRow{} : rows.front();
  std::wstring lockPsw;
  int hotKey = 0;
  int safeSet = 0;
  db.SelectLock(row.ACCOUNT, lockPsw, hotKey, safeSet);
  // Signing in again: the row with a new time and password; " " keeps the lock unset
  // (a lock password would cost a key derivation per input).
  row.LOGIN_TIME = L"2026-12-16 08:00:00";
  row.PASSWORD = L"secret";
  db.Update(row);
  db.UpdatePassword(L"secret", row.ACCOUNT);
  db.UpdateLock(row.ACCOUNT, L" ", hotKey, safeSet);
  tagAccountRow added;
  added.USERNAME = L"u13900000000";
  added.ACCOUNT = L"13900000000";
  db.Insert(added);
  db.DeleteByUserName(added.USERNAME);
  return 0;
}
