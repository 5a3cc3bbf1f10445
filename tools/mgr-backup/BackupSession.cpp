/*
 * Brings one account's backup engine up in steps: the folders' lock, the sign-in, then the start,
 * which refuses to go on without a sign-in and puts the database in the account's own folder.
 * Failures add a line to one error text and hand back a code.
 */
#include "BackupSession.h"

#include "Database/AccountFolder.h"
#include "plat/Folders.h"
#include "plat/Text.h"

BackupSession::BackupSession() = default;

BackupSession::~BackupSession() { Stop(); }

int BackupSession::Fail(const std::string& what, int code) {
  err_ += "mgr-backup: " + what + " failed with result " + std::to_string(code) + "\n";
  return code;
}

int BackupSession::SignIn(const std::string& account, const std::string& password) {
  if (int rc = login_.Run({account, password}); rc != 0) {
    err_ += login_.Err();
    return rc;
  }
  signedIn_ = true;
  // Kept to check the password that comes with a relayed command.
  password_ = password;
  return 0;
}

int BackupSession::TakeFolders(const std::string& account) {
  if (!foldersLock_.Take(plat::FromUtf8(account))) {
    err_ += "mgr-backup: the folders of " + account + " are served by another process\n";
    return kInUse;
  }
  return 0;
}

int BackupSession::Start(CBackupEngine::Mode mode) {
  if (!signedIn_) return Fail("start", kNotSignedIn);
  const std::string folder = accountfolder::Make(plat::DataDir(), Account());
  if (folder.empty()) return Fail("the account's folder", CBackupEngine::kStoreFailed);
  CBackupEngine::Setup setup;
  setup.account = Account();
  setup.databasePath = plat::JoinPath(folder, "autoBackup.db");
  // The engine posts its notices here, so the board is declared before it and outlives it.
  setup.window = &board_;
  setup.mode = mode;
  if (int rc = engine_.Start(setup); rc != 0) return Fail("the engine's start", rc);
  return 0;
}

bool BackupSession::Stop(plat::DWORD ms) { return engine_.Stop(ms); }
