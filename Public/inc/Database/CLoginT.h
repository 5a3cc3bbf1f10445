#pragma once

#include <functional>
#include <string>

#include "Database/CSqliteTool.h"
#include "Database/ILoginT.h"

// Opens a PASSWORD value that older versions kept in their own protected form (upper-case
// hexadecimal of a cipher the file-manager module knows): true with the password; false
// for a value that is not in that form or does not open.
using OlderPasswordOpener = std::function<bool(const std::wstring& stored, std::wstring& password)>;

// T_ACCOUNT on the account store's connection: USERNAME (primary key), ACCOUNT, PHONE_NO,
// PASS_ID, LOGIN_TIME, SYNC_DIR, REM_PSW, PASSWORD, then the added AUTO_LOGIN, LOCK_PSW,
// LOCK_HOTKEY, SAFE_SET, in this order.
//
// Secrets at rest: PASSWORD is kept under the user's data protection (plat::ProtectText;
// written protected, read back in the clear; a value that fails to unprotect reads empty);
// LOCK_PSW holds the lock password's salted digest (lockpsw), never the password. A write
// whose secret cannot be protected fails and stores nothing. Any thread (see CSqliteTool);
// the digest is made before the connection is locked.
class CLoginT : public ILoginT, public virtual CSqliteTool {
 public:
  bool CreateTable() override;
  bool InsertList(const AccountRowList& rows) override;
  bool Insert(const tagAccountRow& row) override;
  bool SelectAll(AccountRowList& rows) override;
  bool Update(const tagAccountRow& row) override;
  bool DeleteByAccount(const std::wstring& account) override;
  bool DeleteAll() override;
  bool SelectAllByUser(AccountRowMap& rows) override;
  bool UpdateLock(const std::wstring& account, std::wstring lockPsw, int hotKey, int safeSet) override;
  bool SelectLock(const std::wstring& account, std::wstring& lockPsw, int& hotKey, int& safeSet) override;
  bool UpdatePassword(const std::wstring& password, const std::wstring& account) override;
  bool DeleteByUserName(const std::wstring& userName) override;

  // The stored form of a lock password the user chose ("" and " " stay as they are).
  static bool MakeLockPassword(const std::wstring& password, std::wstring& lockPsw);
  // Whether candidate is the lock password of this stored form (never for "" or " ").
  static bool LockPasswordMatches(const std::wstring& lockPsw, const std::wstring& candidate);

  // Rewrites secrets that older versions kept unprotected: a PASSWORD value without the
  // platform's protection is opened with openOlder when that takes it (the older form), else
  // taken as the password in the clear, and protected; LOCK_PSW values that are not a digest
  // become one. One transaction; true when nothing was left to rewrite.
  bool ProtectClearSecrets(const OlderPasswordOpener& openOlder = {});
};
