#pragma once

#include <string>

#include "Database/AccountRow.h"

// The operations of T_ACCOUNT, in slot order; true on success. Account operations select
// every row of the account (ACCOUNT is not unique).
class ILoginT {
 public:
  virtual ~ILoginT() = default;

  // False on a file that has the table (the added columns are still tried).
  virtual bool CreateTable() = 0;
  // All rows or none, in one transaction.
  virtual bool InsertList(const AccountRowList& rows) = 0;
  // Insert or replace the row of row.USERNAME, in one statement.
  virtual bool Insert(const tagAccountRow& row) = 0;
  // Appends every row, latest LOGIN_TIME first.
  virtual bool SelectAll(AccountRowList& rows) = 0;
  // Every column but the lock columns, by USERNAME; true also when none matched.
  virtual bool Update(const tagAccountRow& row) = 0;
  virtual bool DeleteByAccount(const std::wstring& account) = 0;
  virtual bool DeleteAll() = 0;
  virtual bool SelectAllByUser(AccountRowMap& rows) = 0;
  // lockPsw: a stored form (SelectLock, MakeLockPassword), "" or " "; any other text is
  // taken as a password in the clear and stored as its digest.
  virtual bool UpdateLock(const std::wstring& account, std::wstring lockPsw, int hotKey, int safeSet) = 0;
  // The lock values of the account's last row; outputs untouched when it has none.
  virtual bool SelectLock(const std::wstring& account, std::wstring& lockPsw, int& hotKey, int& safeSet) = 0;
  // Only rows whose REM_PSW is 1.
  virtual bool UpdatePassword(const std::wstring& password, const std::wstring& account) = 0;
  virtual bool DeleteByUserName(const std::wstring& userName) = 0;
};
