#pragma once

#include <memory>
#include <string>

#include "Engine/BackupFoldersLock.h"
#include "Engine/CBackupEngine.h"
#include "LoginTool.h"
#include "NoticeBoard.h"

// The backup engine of one signed-in account in a process without the plug-in: the flat API
// set up and signed in as qs-login does, the account's autoBackup.db in the per-user data
// folder, and the engine with a NoticeBoard as its window. One process serves an account's
// folders at a time (BackupFoldersLock, which the client's backup module takes too); commands
// made meanwhile go to a serving mgr-backup over a local channel.
//
// One session per process, used from one thread.
class BackupSession {
 public:
  static constexpr int kNotSignedIn = -201;
  static constexpr int kInUse = 32;  // another process (a run, a client) serves the account's folders
  static constexpr plat::DWORD kStopWaitMs = 10000;

  BackupSession();
  ~BackupSession();  // Stop
  BackupSession(const BackupSession&) = delete;
  BackupSession& operator=(const BackupSession&) = delete;

  int SignIn(const std::string& account, const std::string& password);
  // Takes the account's folders for this process, before SignIn, so that a client serving
  // them keeps its session: 0, or kInUse.
  int TakeFolders(const std::string& account);
  // Starts the engine in mode (after SignIn); 0 or the engine's code.
  int Start(CBackupEngine::Mode mode);
  bool Stop(plat::DWORD ms = kStopWaitMs);

  // Whether SignIn succeeded with this password.
  bool SignedInWith(const std::string& password) const { return signedIn_ && password == password_; }
  const std::wstring& Account() const { return login_.Account(); }
  CBackupEngine& Engine() { return engine_; }
  NoticeBoard& Board() { return board_; }
  const std::string& Err() const { return err_; }

 private:
  int Fail(const std::string& what, int code);

  static constexpr plat::DWORD kLibraryWorkerWaitMs = 1000;
  LoginTool login_{kLibraryWorkerWaitMs};  // first made, last ended: the flat API's life
  bool signedIn_ = false;
  std::string password_;
  BackupFoldersLock foldersLock_;
  NoticeBoard board_;
  CBackupEngine engine_;
  std::string err_;
};
