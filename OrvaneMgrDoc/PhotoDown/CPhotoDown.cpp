#include "PhotoDown/CPhotoDown.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "Cache/Transfer/ServiceUrlGate.h"
#include "Log/Log.h"
#include "Login/CLogin.h"
#include "QuorelSdk/SdkContent.h"
#include "QuorelSdk/SdkEvent.h"
#include "QuorelSdk/SdkTransfer.h"
#include "Untils/Untils.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

constexpr std::size_t kMaxIdLength = 128;
constexpr plat::DWORD kFileAttributeNormal = 0x80;
// Only guards the end of the process against a transfer that never ends.
constexpr auto kDrainBound = std::chrono::seconds(5);

std::filesystem::path PathOf(const std::wstring& text) { return std::filesystem::path(plat::ToUtf8(text)); }

}  // namespace

CPhotoDown::CPhotoDown(std::wstring folder, Seams seams) : folder_(std::move(folder)), seams_(std::move(seams)) {
  if (!folder_.empty() && !Untils::CreateDirPath(folder_.substr(0, folder_.size() - 1))) {
    MGR_LOG(CLog::kError, L"CPhotoDown", L"the photo folder %s cannot be made", folder_);
  }
}

CPhotoDown::~CPhotoDown() {
  CancelAll();
  std::unique_lock<std::mutex> guard(lock_);
  if (!drained_.wait_for(guard, kDrainBound, [this] { return pending_.empty() && ending_ == 0; })) {
    MGR_LOG(CLog::kError, L"CPhotoDown", L"%d downloads did not end", static_cast<int>(pending_.size()));
  }
}

CPhotoDown& CPhotoDown::GetInstance() {
  static CPhotoDown instance = [] {
    const std::wstring account = CLogin::GetInstance()->GetCurAccount();
    const std::wstring data = Untils::CreateUserDocDir();
    // An account that cannot name a folder gets no folder: every request is refused.
    const bool usable = IsSafeId(account) && !data.empty();
    Seams seams;
    seams.getFile = [](const tagGetContentInfoParam& param, tagGetContentInfoRet::Callback callback, void* user) {
      return getFile(param, callback, user);
    };
    seams.downloadFile = [](tagTaskInfo* task) { return downloadFile(task); };
    seams.networkUp = [] { return InternetTrackCheckNetState() != 0; };
    seams.allowUrl = [gate = ServiceUrlGate::FromSdkConfig()](const std::wstring& url) { return gate.Allows(url); };
    seams.account = account;
    return CPhotoDown(usable ? data + L"/" + account + L"/Photo/" : std::wstring(), std::move(seams));
  }();
  return instance;
}

bool CPhotoDown::IsSafeId(const std::wstring& id) {
  return !id.empty() && id.size() <= kMaxIdLength && std::all_of(id.begin(), id.end(), [](wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L'-';
  });
}

void CPhotoDown::SetNotifyWindow(plat::HWND window) {
  std::lock_guard<std::mutex> guard(lock_);
  notify_ = window;
}

bool CPhotoDown::IsPending(const std::wstring& contentId) const {
  std::lock_guard<std::mutex> guard(lock_);
  return pending_.count(contentId) != 0;
}

void CPhotoDown::Download(std::unique_ptr<PhotoDownRequest> request) {
  if (!request) return;
  const std::wstring id = request->contentId;
  if (folder_.empty() || !IsSafeId(id)) {
    MGR_LOG(CLog::kError, L"CPhotoDown::Download", L"refused: picture id %s", id);
    Report(id, kDownloadNotStarted);
    return;
  }
  if (IsPending(id)) return;
  if (seams_.networkUp && !seams_.networkUp()) {
    Report(id, kNoNetwork);
    return;
  }
  Entry* entry = nullptr;
  {
    // Filed before anything starts, so that a fast reply finds it.
    std::lock_guard<std::mutex> guard(lock_);
    auto [it, added] = pending_.emplace(id, std::make_unique<Entry>(Entry{this, std::move(request)}));
    if (!added) return;
    entry = it->second.get();
  }
  if (entry->request->url.empty()) {
    Fetch(entry);
  } else {
    Start(entry);
  }
}

void CPhotoDown::Fetch(Entry* entry) {
  const PhotoDownRequest& request = *entry->request;
  tagGetContentInfoParam param;
  param.contentID = request.contentId;
  param.ownerMSISDN = seams_.account;
  param.path = request.idPath;
  const std::wstring id = request.contentId;
  const int rc = seams_.getFile ? seams_.getFile(param, &OnRecord, entry) : -1;
  if (rc != 0) {
    MGR_LOG(CLog::kInfo, L"CPhotoDown::Fetch", L"the record of %s was not asked for: %d", id, rc);
    End(id, entry, kNoAddress);
  }
}

void CPhotoDown::OnRecord(int status, tagGetContentInfoRet* ret, void* user) {
  auto* entry = static_cast<Entry*>(user);
  CPhotoDown& self = *entry->owner;
  const std::wstring id = entry->request->contentId;
  bool cancelled = false;
  {
    std::lock_guard<std::mutex> guard(self.lock_);
    cancelled = entry->request->cancelled;
  }
  if (cancelled) {
    self.End(id, entry, kDownloadFailed);
  } else if (status != 0 || ret == nullptr || ret->bigthumbnailURL.empty()) {
    self.End(id, entry, kNoAddress);
  } else {
    entry->request->url = ret->bigthumbnailURL;
    self.Start(entry);
  }
}

void CPhotoDown::Start(Entry* entry) {
  PhotoDownRequest& request = *entry->request;
  const std::wstring id = request.contentId;
  if (seams_.allowUrl && !seams_.allowUrl(request.url)) {
    MGR_LOG(CLog::kError, L"CPhotoDown::Start", L"address of %s refused", id);
    End(id, entry, kDownloadNotStarted);
    return;
  }
  const std::wstring temp = GetTempPath(id);
  std::error_code ignored;
  std::filesystem::remove(PathOf(temp), ignored);  // the task appends to what it finds
  auto task = std::make_unique<tagTaskInfo>(temp, 0, 0, kFileAttributeNormal);
  if ((task->GetState() & (STATUS_FAILED | STATUS_ERROR)) != 0) {
    End(id, entry, kDownloadNotStarted);
    return;
  }
  task->m_nKind = TASK_KIND_DOWNLOAD;
  task->m_strUrl = request.url;
  task->m_pfnCallback = &OnTransferEnd;
  task->m_pUserData = entry;
  tagTaskInfo* running = task.get();
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!request.cancelled) request.task = std::move(task);
  }
  if (task) {
    End(id, entry, kDownloadFailed);
    return;
  }
  if ((seams_.downloadFile ? seams_.downloadFile(running) : -1) != 0) {
    std::filesystem::remove(PathOf(temp), ignored);
    End(id, entry, kDownloadNotStarted);
  }
}

void CPhotoDown::OnTransferEnd(void* user) {
  auto* entry = static_cast<Entry*>(user);
  CPhotoDown& self = *entry->owner;
  const std::wstring id = entry->request->contentId;
  const bool done = (entry->request->task->GetState() & STATUS_SUCC) != 0;
  const std::filesystem::path temp = PathOf(self.GetTempPath(id));
  std::error_code error;
  if (!done) {
    std::filesystem::remove(temp, error);
    self.End(id, entry, kDownloadFailed);
    return;
  }
  // rename replaces an older picture in one step.
  std::filesystem::rename(temp, PathOf(self.GetPhotoPath(id)), error);
  if (error) std::filesystem::remove(temp, error);
  self.End(id, entry, error ? kRenameFailed : kPhotoReady);
}

void CPhotoDown::End(const std::wstring& id, const Entry* entry, int code) {
  std::unique_ptr<Entry> ended;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = pending_.find(id);
    if (it == pending_.end() || it->second.get() != entry) return;
    ended = std::move(it->second);
    pending_.erase(it);
    ++ending_;
  }
  // No longer pending when the window reads the report, so it may ask again at once.
  Report(id, code);
  ended.reset();
  std::lock_guard<std::mutex> guard(lock_);
  --ending_;
  drained_.notify_all();
}

void CPhotoDown::Report(const std::wstring& contentId, int code) {
  plat::HWND window = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    window = notify_;
  }
  if (window == nullptr || !plat::IsWindow(window)) return;
  plat::PostOwnedMessage(window, kPhotoDownResult, std::make_unique<std::wstring>(contentId), code);
}

void CPhotoDown::CancelAll() { Cancel(nullptr); }

void CPhotoDown::CancelOthers(const std::wstring& contentId) { Cancel(&contentId); }

void CPhotoDown::Cancel(const std::wstring* keep) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto& [id, entry] : pending_) {
    if (keep != nullptr && id == *keep) continue;
    entry->request->cancelled = true;
    if (entry->request->task) entry->request->task->Stop();
  }
}
