#pragma once

#include <string>

#include "BackupSession.h"

// The backup engine as mgr-backup run serves it, in this process: signed in to the
// emulator's demo account, serving (watching) every bound folder of the account's
// autoBackup.db. From one thread.
class BackupSide {
 public:
  BackupSide() = default;
  BackupSide(const BackupSide&) = delete;
  BackupSide& operator=(const BackupSide&) = delete;

  bool Start(const std::string& account, const std::string& password);
  // Binds the local folder into a new cloud folder of its name under cloudParentId.
  bool Bind(const std::string& localPath, const std::string& cloudParentId);
  // Waits until the folder is backed up whole and nothing else is to do, for up to seconds
  // of real time; false when it ended with failures or the time ran out.
  bool AwaitDone(const std::string& localPath, int seconds);
  bool Stop() { return session_.Stop(); }
  // What failed, as mgr-backup prints it.
  const std::string& Err() const { return session_.Err(); }

 private:
  BackupSession session_;
};
