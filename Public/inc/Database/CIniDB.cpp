/*
 * Owns the process-wide pair of stores: account.db in the data folder, opened on construction, and
 * user.db in an account's own folder, opened by Init. One lock guards the instance and the opener,
 * the other the opening and closing of the stores. SetOlderPasswordOpener has to run before the
 * GetInstance call that creates the instance, since the opener is handed over only there.
 */
#include "Database/CIniDB.h"

#include "Database/AccountFolder.h"
#include "Log/Log.h"
#include "Untils/Untils.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

std::mutex g_instanceLock;
OlderPasswordOpener g_openOlder;  // under g_instanceLock
CIniDB* g_instance = nullptr;     // under g_instanceLock; never destroyed

}  // namespace

// Returns null while the user's folder cannot be determined; a later call tries again.
CIniDB* CIniDB::GetInstance() {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  std::wstring dataDir;
  if (g_instance == nullptr && Untils::GetUserDocDir(dataDir)) g_instance = new CIniDB(plat::ToUtf8(dataDir), g_openOlder);
  return g_instance;
}

void CIniDB::CloseInstance() {
  CIniDB* instance = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    // Only the pointer is taken under this lock, so closing the stores does not block GetInstance.
    // It stays valid because the instance is never destroyed.
    instance = g_instance;
  }
  if (instance == nullptr) return;
  std::lock_guard<std::mutex> init(instance->m_initMutex);
  if (instance->m_pUserDB) instance->m_pUserDB->Close();
  instance->m_pLoginDB->Close();
}

void CIniDB::SetOlderPasswordOpener(OlderPasswordOpener openOlder) {
  std::lock_guard<std::mutex> lock(g_instanceLock);
  g_openOlder = std::move(openOlder);
}

CIniDB::CIniDB(std::string dataDir, const OlderPasswordOpener& openOlder)
    : m_dataDir(std::move(dataDir)), m_pLoginDB(std::make_unique<CLoginDB>()) {
  plat::MakeDirs(m_dataDir, 0700);
  m_pLoginDB->OpenDB(plat::JoinPath(m_dataDir, "account.db"), openOlder);
}

bool CIniDB::Init(std::wstring account) {
  MGR_LOG(CLog::kInfo, L"CIniDB::Init", L"数据库初始化");
  std::lock_guard<std::mutex> lock(m_initMutex);
  if (!m_pUserDB) m_pUserDB = std::make_unique<CUserDB>();
  const bool opened = OpenUserStore(std::move(account));
  // Published even when opening failed. The release order lets a thread that loads the pointer
  // with acquire see a fully built CUserDB.
  m_userDB.store(m_pUserDB.get(), std::memory_order_release);
  return opened;
}

bool CIniDB::OpenUserStore(std::wstring account) {
  // While a store is open, only the same account may pass.
  if (m_pUserDB->IsOpen() && account != m_userAccount) {
    MGR_LOG(CLog::kError, L"CIniDB::Init", L"user store already open for another account");
    return false;
  }
  const std::string folder = accountfolder::Make(m_dataDir, account);
  if (folder.empty()) {
    MGR_LOG(CLog::kError, L"CIniDB::Init", L"account folder refused");
    return false;
  }
  if (!m_pUserDB->OpenDB(plat::JoinPath(folder, "user.db"))) return false;
  m_userAccount = std::move(account);
  return true;
}

bool CIniDB::DeleteAccountFolder(const std::wstring& account) const {
  // Run before the && below, so a failure in either place does not skip the other.
  const bool older = accountfolder::Delete(plat::JoinPath(m_dataDir, accountfolder::kOlderCacheRoot), account);
  return accountfolder::Delete(m_dataDir, account) && older;
}
