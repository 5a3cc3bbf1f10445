#pragma once

#include <string>

#include "plat/NamedMutex.h"

// One process at a time serves an account's backup folders: the client's backup module
// and mgr-backup each take this lock before they start an engine on the account's
// autoBackup.db, and hold it while the engine runs. It is the named mutex
// "mgr-backup-folders-ACCOUNT" of the runtime folder, let go when its holder ends, even
// killed. The lock is named by the account as the service answers it at the sign-in, which
// is what the module holds; mgr-backup takes it before its sign-in, from the account as
// typed. One thread uses an object.
class BackupFoldersLock {
 public:
  // The account in the lock's name: without white space at both ends, as the log-in reads
  // it; a mobile number also without its blanks and hyphens and a leading "+86" or "0086".
  static std::wstring LockAccount(const std::wstring& account);

  // True once this object holds the account's lock (at once when it holds it already);
  // false while another holder has it, or for an empty account.
  bool Take(const std::wstring& account);
  // Lets the lock go and closes it, so that its files go with the last handle.
  void Release();
  bool Held() const { return mutex_.Owned(); }

 private:
  plat::NamedMutex mutex_;
};
