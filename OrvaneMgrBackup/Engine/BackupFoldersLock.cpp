#include "Engine/BackupFoldersLock.h"

#include "plat/Text.h"

namespace {

constexpr char kNamePrefix[] = "mgr-backup-folders-";

}  // namespace

bool BackupFoldersLock::Take(const std::wstring& account) {
  if (mutex_.Owned()) return true;
  if (account.empty()) return false;
  if (!mutex_.IsOpen()) mutex_.Create(kNamePrefix + plat::ToUtf8(account), false);
  return mutex_.IsOpen() && mutex_.TryLock();
}

void BackupFoldersLock::Release() {
  if (mutex_.Owned()) mutex_.Unlock();
}
