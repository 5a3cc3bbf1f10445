#pragma once

#include <string>

#include "PlugInContract/AccountRecords.h"
#include "PlugInContract/LockRecord.h"

class IAccountSession;

// The interface lock's settings of the current account (LOCK_PSW, LOCK_HOTKEY, SAFE_SET of
// the current log-in information, kept per account in the account store) and the
// remembered-account list. The lock password is only ever held in its stored form, a
// salted digest (lockpsw): "" and " " mean none, and a candidate is checked against the
// digest. Host's UI thread.
class CLockSettings {
 public:
  // The session must outlive the object.
  explicit CLockSettings(IAccountSession& session);

  // 1249: a lock password is set.
  int IsLockPasswordSet();
  // 1250: text is the lock password (never for a null text, "" or " ").
  int LockPasswordEquals(const wchar_t* text);
  // 1251: stores text's digest ("" and " " clear it); 0 when no digest could be made
  // (nothing changes), else 1.
  int SetLockPassword(const wchar_t* text);
  // 1252: the hot key *value.
  int SetLockHotKey(const int* value);
  // 1253: 0 for a null record or before the settings are loaded; else the stored lock
  // password, the hot key and 1 when SAFE_SET is 0, and 1.
  int FillLockRecord(tagLockRecord* record);
  // 1255: the account store forgets the current account's remembered password while the UI
  // is locked; the current log-in information keeps it.
  int ClearRememberedPassword();
  // 1256: SAFE_SET = 1 when *value is 0, else 0.
  int SetSafeSetting(const int* value);
  // 1258: the account store gets the remembered password back.
  int RestoreRememberedPassword();
  // 1050: appends every remembered account, newest sign-in first; nothing without a store.
  int ListRememberedAccounts(tagAccountListRecord* list);

 private:
  // The current log-in information's lock fields, then the account store's row.
  void StoreLock(const std::wstring& lockPsw, int hotKey, int safeSet);

  IAccountSession& session_;
};
