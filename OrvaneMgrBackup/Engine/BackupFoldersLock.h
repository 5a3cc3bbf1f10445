#pragma once

#include <string>

#include "plat/NamedMutex.h"

// One process at a time serves an account's backup folders: the client's backup module
// and mgr-backup each take this lock before they start an engine on the account's
// autoBackup.db, and hold it while the engine runs. It is the named mutex
// "mgr-backup-folders-ACCOUNT" of the runtime folder, let go when its holder ends, even
// killed. One thread uses an object.
class BackupFoldersLock {
 public:
  // True once this object holds the account's lock (at once when it holds it already);
  // false while another holder has it, or for an empty account.
  bool Take(const std::wstring& account);
  void Release();
  bool Held() const { return mutex_.Owned(); }

 private:
  plat::NamedMutex mutex_;
};
