/*
 * Answers the module's questions about the signed-in account by asking the log-in manager, the
 * databases, the SDK and the host at the moment of each call. It keeps just two atomic pointers,
 * the log-in manager and the host, and caches no account data. When a source is missing, the
 * getters return empty or null values and the setters do nothing, so callers can ask before
 * log-in.
 */
#include "Module/CDocSession.h"

#include "Account/NoteClientRequest.h"
#include "DataPoint/CDataPoint.h"
#include "Database/CIniDB.h"
#include "Log/Log.h"
#include "Login/CLogin.h"
#include "Module/COrvaneMgrDocApp.h"
#include "Module/NoteClientStarter.h"
#include "OrvaneMsgBox.h"
#include "PlugInContract/IApplication.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"
#include "Settings/DownloadFolder.h"
#include "SpaceStatus/CSpaceStatus.h"

namespace {

constexpr int kCodeHideTrayMenu = 1108;
constexpr plat::UINT kNoticeButtons = 0x0001;  // OK alone
constexpr plat::UINT kNoticeIcon = 0x20;
constexpr wchar_t kNoticeCaption[] = L"Tessaly管家";

}  // namespace

// Reads the pointer once into a local, so the null test and the call use the same manager even if
// another thread sets a new one between them.
AccountInfo CDocSession::CurrentLogin() {
  CLogin* login = Login();
  return login != nullptr ? login->GetCurInfo() : AccountInfo{};
}

bool CDocSession::LockSettingsLoaded() {
  CLogin* login = Login();
  return login != nullptr && login->LockSettingsLoaded();
}

void CDocSession::SetLockSettings(const std::wstring& lockPsw, int hotKey, int safeSet) {
  if (CLogin* login = Login()) login->SetCurLock(lockPsw, hotKey, safeSet);
}

std::wstring CDocSession::Token() {
  std::wstring token;
  // Without a log-in manager the SDK is not asked. A nonzero result also gives an empty string, so
  // a caller cannot tell the two cases apart.
  if (Login() == nullptr || getTokenByDomain(L"AAS", token) != 0) return {};
  return token;
}

std::wstring CDocSession::AccountType(const std::wstring& account) { return CLogin::GetAccountType(account); }

ILoginT* CDocSession::AccountStore() {
  CIniDB* stores = CIniDB::GetInstance();
  return stores != nullptr ? stores->LoginDB() : nullptr;
}

void CDocSession::RecordDataPoint(const std::wstring& code, const std::wstring& value) {
  CDataPoint::SetDataPoint(code, value);
}

// Takes over the request. If no thread starts, the failure is only logged and the caller hears
// nothing.
void CDocSession::StartNoteClient(std::unique_ptr<NoteClientRequest> request) {
  if (!StartNoteClientThread(std::move(request)))
    MGR_LOG(CLog::kError, L"CDocSession::StartNoteClient", L"no thread for the note client");
}

// Each of these three fetches the log-in afresh. Values that must belong together should come from
// one CurrentLogin call, as the account may change between two.
std::wstring CDocSession::Account() { return CurrentLogin().ACCOUNT; }
std::wstring CDocSession::PassId() { return CurrentLogin().PASS_ID; }
std::wstring CDocSession::UnifiedId() { return CurrentLogin().UNIFIED_ID; }

// Null when either the stores or the user database is missing, so callers test the result before
// use.
IConfigT* CDocSession::UserConfig() {
  CIniDB* stores = CIniDB::GetInstance();
  CUserDB* user = stores != nullptr ? stores->UserDB() : nullptr;
  return user != nullptr ? static_cast<CConfigT*>(user) : nullptr;
}

// The figures of the module's space status, which the main window shows (Notify 1122).
bool CDocSession::GetSpaceStatus(SpaceStatus& out) {
  const tagSpaceRecord record = CSpaceStatus::GetInstance().Record();
  // An empty total text means there are no figures yet; out is then left untouched.
  if (record.totalText.empty()) return false;
  out.totalSpace = record.totalText;
  out.usedSpace = record.usedText;
  out.spaceText = record.text;
  out.spaceValue = record.percentUsed;
  return true;
}

std::wstring CDocSession::ClientVersion() {
  const tagConfigParam* config = GetSdkConfig();
  return config != nullptr ? config->Version : std::wstring();
}

plat::skin::Skin* CDocSession::SkinObject() { return DocApp().m_hSkin; }

void CDocSession::CloseTrayMenu() {
  if (IApplication* host = host_.load()) host->CustomMessage(kCodeHideTrayMenu, 0, 0);
}

std::wstring CDocSession::DefaultDownloadFolder() { return downloadfolder::DefaultFolder(); }

void CDocSession::Notice(plat::HWND owner, const std::wstring& text) {
  UMessageBox(owner, text.c_str(), kNoticeCaption, kNoticeButtons, kNoticeIcon, 0, 0, nullptr, nullptr);
}

void CDocSession::SetProxy(const ProxyInfo& info) {
  if (CLogin* login = Login()) login->SetProxy(info);
}
