#pragma once

#include <mutex>
#include <string>

#include "PlugInContract/LoginRecords.h"

// The current log-in information of the process: written by the sign-in paths, read by
// every thread, always under its own lock (a leaf: nothing is called while it is held).
class CCurrentLogin {
 public:
  // Copies record in field by field: strings that are not empty, REM_PSW and AUTO_LOGIN
  // when not -1; the lock fields are never copied.
  void MakeCurrent(const AccountInfo& record);
  void SetLock(const std::wstring& lockPsw, int hotKey, int safeSet);

  AccountInfo Get() const;
  std::wstring Account() const;
  std::wstring UserName() const;
  std::wstring Password() const;
  std::wstring PassId() const;

 private:
  mutable std::mutex m_lock;
  AccountInfo m_info;
};
