/*
 * Reads and changes the lock fields of the current log-in information and mirrors them to the
 * account's row in the store. Each setter takes a copy of the log-in, replaces one field and
 * passes all three to StoreLock. The remembered password goes the other way: the store's row is
 * cleared or refilled while the session keeps its protected copy.
 */
#include "Account/CLockSettings.h"

#include "Account/IAccountSession.h"
#include "Database/CLoginT.h"
#include "Log/Log.h"
#include "Protect/ProtectPassword.h"

namespace {

AccountInfo FromRow(const tagAccountRow& row) {
  AccountInfo info;
  info.ACCOUNT = row.ACCOUNT;
  info.USERNAME = row.USERNAME;
  info.PASS_ID = row.PASS_ID;
  info.PHONE_NO = row.PHONE_NO;
  info.PASSWORD = row.PASSWORD;
  // Direction 1 protects the row's password, the reverse of the 0 in RestoreRememberedPassword, so
  // the listed accounts carry it in the same form as the current log-in.
  ProtectPassword(info.PASSWORD, 1);
  info.REM_PSW = row.REM_PSW;
  info.AUTO_LOGIN = row.AUTO_LOGIN;
  info.LOCK_PSW = row.LOCK_PSW;
  info.LOCK_HOTKEY = row.LOCK_HOTKEY;
  info.SAFE_SET = row.SAFE_SET;
  return info;
}

bool HasPassword(const std::wstring& lockPsw) { return !lockPsw.empty() && lockPsw != L" "; }

}  // namespace

CLockSettings::CLockSettings(IAccountSession& session) : session_(session) {}

int CLockSettings::IsLockPasswordSet() { return HasPassword(session_.CurrentLogin().LOCK_PSW) ? 1 : 0; }

int CLockSettings::LockPasswordEquals(const wchar_t* text) {
  if (text == nullptr) return 0;
  return CLoginT::LockPasswordMatches(session_.CurrentLogin().LOCK_PSW, text) ? 1 : 0;
}

int CLockSettings::SetLockPassword(const wchar_t* text) {
  std::wstring stored;
  // A null text counts as "", which clears the lock. The digest is made before anything is stored,
  // so a failure leaves session and store as they were.
  if (!CLoginT::MakeLockPassword(text == nullptr ? L"" : text, stored)) {
    MGR_LOG(CLog::kError, L"CLockSettings::SetLockPassword", L"lock password digest failed");
    return 0;
  }
  const AccountInfo login = session_.CurrentLogin();
  StoreLock(stored, login.LOCK_HOTKEY, login.SAFE_SET);
  return 1;
}

int CLockSettings::SetLockHotKey(const int* value) {
  if (value == nullptr) return 1;
  const AccountInfo login = session_.CurrentLogin();
  StoreLock(login.LOCK_PSW, *value, login.SAFE_SET);
  return 1;
}

int CLockSettings::SetSafeSetting(const int* value) {
  if (value == nullptr) return 1;
  const AccountInfo login = session_.CurrentLogin();
  // The value is stored inverted and FillLockRecord inverts it back: 0 is kept as SAFE_SET 1 and
  // read as lockOption 0, while 5 is kept as 0 and read as 1.
  StoreLock(login.LOCK_PSW, login.LOCK_HOTKEY, *value == 0 ? 1 : 0);
  return 1;
}

int CLockSettings::FillLockRecord(tagLockRecord* record) {
  if (record == nullptr || !session_.LockSettingsLoaded()) return 0;
  const AccountInfo login = session_.CurrentLogin();
  record->password = login.LOCK_PSW;
  record->hotKey = login.LOCK_HOTKEY;
  record->lockOption = login.SAFE_SET == 0 ? 1 : 0;
  return 1;
}

int CLockSettings::ClearRememberedPassword() {
  // Only the store's row is emptied. The session's PASSWORD must stay, since
  // RestoreRememberedPassword refills the row from it.
  if (ILoginT* store = session_.AccountStore()) store->UpdatePassword(L"", session_.CurrentLogin().ACCOUNT);
  return 1;
}

// The store takes the password in the clear and protects it itself.
int CLockSettings::RestoreRememberedPassword() {
  ILoginT* store = session_.AccountStore();
  if (store == nullptr) return 1;
  const AccountInfo login = session_.CurrentLogin();
  std::wstring password = login.PASSWORD;
  ProtectPassword(password, 0);
  store->UpdatePassword(password, login.ACCOUNT);
  return 1;
}

int CLockSettings::ListRememberedAccounts(tagAccountListRecord* list) {
  ILoginT* store = session_.AccountStore();
  if (list == nullptr || store == nullptr) return 1;
  AccountRowList rows;
  store->SelectAll(rows);
  for (const tagAccountRow& row : rows) list->accounts.push_back(FromRow(row));
  return 1;
}

// All three fields are written together, so a caller must pass the current values of those it does
// not change. Without an open store the new settings live in the session only.
void CLockSettings::StoreLock(const std::wstring& lockPsw, int hotKey, int safeSet) {
  session_.SetLockSettings(lockPsw, hotKey, safeSet);
  ILoginT* store = session_.AccountStore();
  if (store != nullptr) store->UpdateLock(session_.CurrentLogin().ACCOUNT, lockPsw, hotKey, safeSet);
}
