/*
 * Passes the page's requests on to the session's log-in manager, the cache, the process-wide units
 * and the objects plugged in through the setters. Those pointers and callbacks start out empty, so
 * a request that comes before its setter gets 0 or false, or is logged and dropped. The log-in
 * manager is asked from the session at each use and not kept, because the session's pointer can be
 * cleared while this object lives.
 */
#include "Module/CDocWindowHost.h"

#include "Cache/Manager/CCacheManager.h"
#include "CmdManager/ITransferEngine.h"
#include "Contacts/CAddress.h"
#include "DataPoint/CDataPoint.h"
#include "Log/Log.h"
#include "Login/CLogin.h"
#include "Module/CDocSession.h"
#include "PlugInContract/IApplication.h"
#include "SpaceStatus/CSpaceStatus.h"
#include "Transport/TransportManager/CGetNetDiskInfo.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "UploadPicker/OpenFilePicker.h"
#include "plat/Process.h"
#include "plat/Text.h"

CDocWindowHost::~CDocWindowHost() {
  // The log-in manager holds the addresses of elements of watches_, so they are withdrawn here,
  // before the deque is destroyed.
  CLogin* login = session_.Login();
  if (login == nullptr) return;
  for (LoginReply& watch : watches_) login->RemoveObserver(&watch);
}

void CDocWindowHost::WatchNetwork(plat::HWND window, plat::UINT message) {
  CLogin* login = session_.Login();
  if (login == nullptr) {
    MGR_LOG(CLog::kError, L"CDocWindowHost::WatchNetwork", L"no log-in manager: no network reports");
    return;
  }
  // Growing a deque at its end leaves the earlier elements where they are, so addresses already
  // registered stay valid; a vector could move them. The fields are filled before AddObserver, so
  // no report meets an empty record.
  LoginReply& watch = watches_.emplace_back();
  watch.hWnd = window;
  watch.uMsg = message;
  login->AddObserver(&watch);
}

void CDocWindowHost::StartCache(plat::HWND view) {
  CLogin* login = session_.Login();
  const std::wstring userId = login != nullptr ? login->GetLastLoginRsp().strUserid : std::wstring();
  const std::wstring account = login != nullptr ? login->GetCurAccount() : std::wstring();
  // Without a log-in manager both texts are empty and the cache is still asked; it is the cache
  // that refuses.
  if (!cache_.InitCache(view, userId, account)) {
    MGR_LOG(CLog::kError, L"CDocWindowHost::StartCache", L"cache not started");
  }
}

int CDocWindowHost::HostCode(int code, plat::WPARAM w, plat::LPARAM l) {
  // 0 can also be the host's own answer, so it does not tell the caller that the host is missing.
  return host_ != nullptr ? host_->CustomMessage(code, w, l) : 0;
}

void CDocWindowHost::RefreshContacts() { CAddress::GetInstance().Refresh(); }

void CDocWindowHost::QueueWebTasks() { CGetNetDiskInfo::GetInstance()->AddTask(); }

void CDocWindowHost::SetDataPoint(const std::wstring& id, const std::wstring& value) {
  CDataPoint::SetDataPoint(id, value);
}

void CDocWindowHost::OpenWebAddress(const std::wstring& url) {
  if (!IsWebAddress(url)) {
    MGR_LOG(CLog::kError, L"CDocWindowHost::OpenWebAddress", L"not a web address: not opened");
    return;
  }
  browser_.Open(url);
}

void CDocWindowHost::SetDownloadFolders(StoredFolderFn stored, PickFolderFn pick) {
  storedFolder_ = std::move(stored);
  pickFolder_ = std::move(pick);
}

// Two nulls mean no change to take over and no host record, as when code 1122 comes with both
// parameters 0.
void CDocWindowHost::RefreshSpaceStatus() { CSpaceStatus::GetInstance().Update(nullptr, nullptr); }

bool CDocWindowHost::IsWebDownload(const std::wstring& text) { return HoldsWebDownload(text); }

void CDocWindowHost::HandleWebTask(const std::wstring& folder, const std::wstring& text) {
  CGetNetDiskInfo::GetInstance()->HandleWebTask(folder, text);
}

// An empty std::function tests false, and calling one would throw, so the test comes first; folder
// then stays as it came.
bool CDocWindowHost::StoredDownloadFolder(std::wstring& folder) { return storedFolder_ && storedFolder_(folder); }

bool CDocWindowHost::PickDownloadFolder(plat::HWND parent, std::wstring& folder) {
  return pickFolder_ && pickFolder_(parent, folder);
}

void CDocWindowHost::RunFile(const std::wstring& path) {
  // The caller gets no result: a failure shows only in the log, with its error number.
  if (const plat::DWORD error = plat::OpenWithDefaultApp(plat::ToUtf8(path)); error != 0) {
    MGR_LOG(CLog::kError, L"CDocWindowHost::RunFile", L"open failed: %u", static_cast<unsigned>(error));
  }
}

void CDocWindowHost::AddReturnFile(const ReturnFileInfo& info) {
  if (returnFiles_ == nullptr || !returnFiles_->AddReturnFileInfo(info)) {
    MGR_LOG(CLog::kError, L"CDocWindowHost::AddReturnFile", L"returned file not watched");
  }
}

bool CDocWindowHost::CancelTransfers(const std::vector<ShareDelRequest>& tasks) {
  // False stands both for no transfer manager and for one that did not queue the tasks.
  return transfers_ != nullptr && transfers_->QueueDelTaskEvents(tasks);
}

bool CDocWindowHost::PickUploadPaths(plat::HWND owner, std::vector<std::wstring>& paths) {
  OpenFilePicker picker(owner);
  // paths is replaced only after a successful run, so a picker that answers false leaves the
  // caller's list untouched.
  if (!picker.Run()) return false;
  paths = picker.Result();
  return true;
}
