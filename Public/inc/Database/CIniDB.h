#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Database/CLoginDB.h"
#include "Database/CUserDB.h"

// The owner of the process's local stores: the account store <data folder>/account.db,
// opened when the owner is made, and the user store <data folder>/<account>/user.db of the
// signed-in account, opened by Init. One process serves one account: once a user store is
// open, Init for another account is refused, so the stores of two accounts never mix.
//
// Threads: any. The stores live as long as the owner; the process's owner (GetInstance) is
// never destroyed, so its store pointers stay valid until the process ends. At the end
// CloseInstance closes their files, after which their operations fail.
class CIniDB {
 public:
  // The process's owner over the data folder, made (and the account store opened) on the
  // first call; null only when the data folder cannot be made, and the next call tries again.
  static CIniDB* GetInstance();
  // The opener of older passwords the process's owner hands its account store; set before
  // the first GetInstance (the file-manager module sets it when it is made).
  static void SetOlderPasswordOpener(OlderPasswordOpener openOlder);
  // Closes the files of the process's owner's stores, when it was made; for the end of the
  // process, once nothing uses them any more.
  static void CloseInstance();

  // An owner over a data folder of its own (UTF-8), which is created when missing; the
  // account store opens older passwords with openOlder (CLoginT::ProtectClearSecrets).
  explicit CIniDB(std::string dataDir, const OlderPasswordOpener& openOlder = {});
  CIniDB(const CIniDB&) = delete;
  CIniDB& operator=(const CIniDB&) = delete;

  // Opens the account's user store, creating its folder; the account must be a plain folder
  // name (accountfolder::IsSafeName). True when the store is open. After a failure the store
  // object may exist with its file closed: its operations then fail.
  bool Init(std::wstring account);

  // The account store; never null (its operations fail when its file could not be opened).
  CLoginDB* LoginDB() const { return m_pLoginDB.get(); }
  // The user store; null until Init has run. Other threads see it only once Init's opening
  // has ended, never while its file is being set up.
  CUserDB* UserDB() const { return m_userDB.load(std::memory_order_acquire); }

  // Deletes <data folder>/<account> with everything in it, and the account's catalogue
  // cache where earlier versions kept it (accountfolder::Delete).
  bool DeleteAccountFolder(const std::wstring& account) const;

  const std::string& DataDir() const { return m_dataDir; }

 private:
  // Init's work, under m_initMutex.
  bool OpenUserStore(std::wstring account);

  const std::string m_dataDir;
  std::unique_ptr<CLoginDB> m_pLoginDB;
  std::mutex m_initMutex;  // Init against Init
  std::unique_ptr<CUserDB> m_pUserDB;
  std::atomic<CUserDB*> m_userDB{nullptr};  // m_pUserDB, published for other threads
  std::wstring m_userAccount;               // the account whose user store is open
};
