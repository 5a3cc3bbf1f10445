/*
 * Takes a picture request from its filing to one posted result. Download files an Entry in
 * pending_, then goes to Fetch when the address is unknown or straight to Start; OnRecord joins
 * the two, and OnTransferEnd moves the finished file into place. The raw Entry pointer travels
 * through the service calls as user data, while pending_ owns the entry. Ends go through End,
 * which removes the entry and reports. Cancelling only marks a request and stops its task, so the
 * entry stays until its own step ends it.
 */
#include "PhotoDown/CPhotoDown.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "Cache/Transfer/ServiceUrlGate.h"
#include "Log/Log.h"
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

std::mutex g_sourceLock;
std::function<std::wstring()> g_source;  // under g_sourceLock

std::filesystem::path PathOf(const std::wstring& text) { return std::filesystem::path(plat::ToUtf8(text)); }

void MakeFolder(const std::wstring& folder) {
  // The folder text ends in a slash, which is cut off before the path is made. A failure is only
  // logged.
  if (!folder.empty() && !Untils::CreateDirPath(folder.substr(0, folder.size() - 1))) {
    MGR_LOG(CLog::kError, L"CPhotoDown", L"the photo folder %s cannot be made", folder);
  }
}

std::wstring SourcedAccount() {
  std::function<std::wstring()> source;
  {
    std::lock_guard<std::mutex> guard(g_sourceLock);
    // Copied so that the source runs without g_sourceLock held; it may then take its time without
    // blocking SetAccountSource.
    source = g_source;
  }
  return source ? source() : std::wstring();
}

}  // namespace

CPhotoDown::CPhotoDown(Seams seams) : seams_(std::move(seams)) {}

CPhotoDown::~CPhotoDown() {
  CancelAll();
  std::unique_lock<std::mutex> guard(lock_);
  // An empty pending_ is not enough: End removes the entry before it reports, and ending_ counts
  // the threads still using this object in that stretch.
  if (!drained_.wait_for(guard, kDrainBound, [this] { return pending_.empty() && ending_ == 0; })) {
    MGR_LOG(CLog::kError, L"CPhotoDown", L"%d downloads did not end", static_cast<int>(pending_.size()));
  }
}

CPhotoDown& CPhotoDown::GetInstance() {
  // Built once, on the first call. The lambda's result initialises the static directly, which the
  // deleted copy constructor requires.
  static CPhotoDown instance = [] {
    Seams seams;
    seams.getFile = [](const tagGetContentInfoParam& param, tagGetContentInfoRet::Callback callback, void* user) {
      return getFile(param, callback, user);
    };
    seams.downloadFile = [](tagTaskInfo* task) { return downloadFile(task); };
    seams.networkUp = [] { return InternetTrackCheckNetState() != 0; };
    // The gate is made once, when the instance is built, and kept inside the function.
    seams.allowUrl = [gate = ServiceUrlGate::FromSdkConfig()](const std::wstring& url) { return gate.Allows(url); };
    seams.account = [] { return SourcedAccount(); };
    seams.folderOf = &FolderOf;
    return CPhotoDown(std::move(seams));
  }();
  return instance;
}

void CPhotoDown::SetAccountSource(std::function<std::wstring()> source) {
  std::lock_guard<std::mutex> guard(g_sourceLock);
  g_source = std::move(source);
}

std::wstring CPhotoDown::FolderOf(const std::wstring& account) {
  // The account becomes a single folder name, so one with a slash or a dot is refused with an
  // empty result.
  if (!IsSafeId(account)) return std::wstring();
  const std::wstring data = Untils::CreateUserDocDir();
  return data.empty() ? std::wstring() : data + L"/" + account + L"/Photo/";
}

// The listener runs under moveLock_, which is not recursive: it must not call Download, IsPending
// or the folder getters, as they take that lock again through Follow.
void CPhotoDown::SetFolderListener(std::function<void(const std::wstring& folder)> listener) {
  std::lock_guard<std::mutex> move(moveLock_);
  listener_ = std::move(listener);
}

// Holds moveLock_ throughout, so moves happen one after another, but takes lock_ only for short
// reads and writes. The account source, the making of the folder and the listener therefore do not
// hold up threads that need just lock_.
std::wstring CPhotoDown::Follow() {
  std::lock_guard<std::mutex> move(moveLock_);
  const std::wstring account = seams_.account ? seams_.account() : std::wstring();
  {
    std::lock_guard<std::mutex> guard(lock_);
    // followed_ sets the first call apart: account_ starts empty, so without it a first call with
    // nobody signed in would look like no change and the listener would not be told.
    if (followed_ && account == account_) return folder_;
  }
  const std::wstring folder = account.empty() || !seams_.folderOf ? std::wstring() : seams_.folderOf(account);
  MakeFolder(folder);
  {
    std::lock_guard<std::mutex> guard(lock_);
    followed_ = true;
    account_ = account;
    folder_ = folder;
    for (auto& [key, entry] : pending_) {
      // Stopped entries stay in pending_ under their old folder's key, so the same id can be filed
      // for the new account meanwhile.
      if (entry->folder != folder_) StopLocked(*entry->request);
    }
  }
  MGR_LOG(CLog::kInfo, L"CPhotoDown::Follow", L"pictures of the account now go to %s", folder);
  if (listener_) listener_(folder);
  return folder;
}

std::wstring CPhotoDown::GetPhotoDir() { return Follow(); }

// Without dots or slashes an id cannot lead out of the folder. It also cannot clash with a
// temporary file: the picture of "a.temp" would have the name of a's temporary file, a.temp.jpg.
bool CPhotoDown::IsSafeId(const std::wstring& id) {
  return !id.empty() && id.size() <= kMaxIdLength && std::all_of(id.begin(), id.end(), [](wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L'-';
  });
}

void CPhotoDown::SetNotifyWindow(plat::HWND window) {
  std::lock_guard<std::mutex> guard(lock_);
  notify_ = window;
}

bool CPhotoDown::IsPending(const std::wstring& contentId) {
  // Must come before lock_ is taken, since Follow locks it itself.
  const std::wstring folder = Follow();
  std::lock_guard<std::mutex> guard(lock_);
  return pending_.count(folder + contentId) != 0;
}

void CPhotoDown::Download(std::unique_ptr<PhotoDownRequest> request) {
  if (!request) return;
  // Copied because the request is moved into its entry below, while later reports still need the
  // id.
  const std::wstring id = request->contentId;
  const std::wstring folder = Follow();
  if (folder.empty() || !IsSafeId(id)) {
    MGR_LOG(CLog::kError, L"CPhotoDown::Download", L"refused: picture id %s", id);
    Report(id, kDownloadNotStarted);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    // An early check that spares the network query; the emplace below decides, as another thread
    // may file the same id in between.
    if (pending_.count(folder + id) != 0) return;
  }
  if (seams_.networkUp && !seams_.networkUp()) {
    Report(id, kNoNetwork);
    return;
  }
  Entry* entry = nullptr;
  {
    // Filed before anything starts, so that a fast reply finds it; under the folder served
    // now, should the account have moved meanwhile.
    std::lock_guard<std::mutex> guard(lock_);
    // Empty when the account has signed out since Follow; entry then stays null and the request is
    // reported as not started.
    if (!folder_.empty()) {
      auto filed = std::make_unique<Entry>(Entry{this, std::move(request), account_, folder_});
      auto [it, added] = pending_.emplace(filed->Key(), std::move(filed));
      if (!added) return;
      // The pointer stays valid after the unlock: cancelling does not remove entries, and End is
      // reached only through the Fetch or Start called below.
      entry = it->second.get();
    }
  }
  if (entry == nullptr) {
    Report(id, kDownloadNotStarted);
    return;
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
  param.ownerMSISDN = entry->account;
  param.path = request.idPath;
  // The id and key are copied before the call because the reply may end and free the entry before
  // getFile returns.
  const std::wstring id = request.contentId;
  const std::wstring key = entry->Key();
  const int rc = seams_.getFile ? seams_.getFile(param, &OnRecord, entry) : -1;
  if (rc != 0) {
    MGR_LOG(CLog::kInfo, L"CPhotoDown::Fetch", L"the record of %s was not asked for: %d", id, rc);
    End(key, entry, kNoAddress);
  }
}

void CPhotoDown::OnRecord(int status, tagGetContentInfoRet* ret, void* user) {
  auto* entry = static_cast<Entry*>(user);
  CPhotoDown& self = *entry->owner;
  bool cancelled = false;
  {
    // The flag is written under lock_ by other threads. A cancel that comes after this check is
    // caught in Start.
    std::lock_guard<std::mutex> guard(self.lock_);
    cancelled = entry->request->cancelled;
  }
  if (cancelled) {
    self.End(entry->Key(), entry, kDownloadFailed);
  } else if (status != 0 || ret == nullptr || ret->bigthumbnailURL.empty()) {
    self.End(entry->Key(), entry, kNoAddress);
  } else {
    entry->request->url = ret->bigthumbnailURL;
    self.Start(entry);
  }
}

void CPhotoDown::Start(Entry* entry) {
  PhotoDownRequest& request = *entry->request;
  const std::wstring id = request.contentId;
  const std::wstring key = entry->Key();
  // Checked here because requests with their own address and those answered by the service both
  // pass through Start.
  if (seams_.allowUrl && !seams_.allowUrl(request.url)) {
    MGR_LOG(CLog::kError, L"CPhotoDown::Start", L"address of %s refused", id);
    End(key, entry, kDownloadNotStarted);
    return;
  }
  const std::wstring temp = entry->TempPath();
  std::error_code ignored;
  std::filesystem::remove(PathOf(temp), ignored);  // the task appends to what it finds
  auto task = std::make_unique<tagTaskInfo>(temp, 0, 0, kFileAttributeNormal);
  if ((task->GetState() & (STATUS_FAILED | STATUS_ERROR)) != 0) {
    End(key, entry, kDownloadNotStarted);
    return;
  }
  task->m_nKind = TASK_KIND_DOWNLOAD;
  task->m_strUrl = request.url;
  task->m_pfnCallback = &OnTransferEnd;
  task->m_pUserData = entry;
  tagTaskInfo* running = task.get();
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Storing the task and testing the flag under one lock leaves no gap: an earlier cancel is
    // seen here, a later one finds the task and stops it.
    if (!request.cancelled) request.task = std::move(task);
  }
  // Still set only when the request was cancelled, as the task was then not moved; nothing has
  // been started yet.
  if (task) {
    End(key, entry, kDownloadFailed);
    return;
  }
  // The transfer may finish and free the entry before this returns, so only local copies are used
  // afterwards.
  if ((seams_.downloadFile ? seams_.downloadFile(running) : -1) != 0) {
    std::filesystem::remove(PathOf(temp), ignored);
    End(key, entry, kDownloadNotStarted);
  }
}

void CPhotoDown::OnTransferEnd(void* user) {
  auto* entry = static_cast<Entry*>(user);
  CPhotoDown& self = *entry->owner;
  const bool done = (entry->request->task->GetState() & STATUS_SUCC) != 0;
  // The paths come from the entry and not from folder_, so a change of account during the transfer
  // does not move the picture elsewhere.
  const std::filesystem::path temp = PathOf(entry->TempPath());
  std::error_code error;
  // Only the success bit counts: a transfer that completed despite a cancel still delivers its
  // picture.
  if (!done) {
    std::filesystem::remove(temp, error);
    self.End(entry->Key(), entry, kDownloadFailed);
    return;
  }
  // rename replaces an older picture in one step.
  std::filesystem::rename(temp, PathOf(entry->PhotoPath()), error);
  if (error) std::filesystem::remove(temp, error);
  self.End(entry->Key(), entry, error ? kRenameFailed : kPhotoReady);
}

void CPhotoDown::End(const std::wstring& key, const Entry* entry, int code) {
  std::unique_ptr<Entry> ended;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = pending_.find(key);
    // Compares the pointer without reading through it, as the entry may be gone already. A second
    // end for the same entry finds no match and reports nothing.
    if (it == pending_.end() || it->second.get() != entry) return;
    ended = std::move(it->second);
    pending_.erase(it);
    // Raised under the same lock as the removal, so the destructor cannot see an empty pending_
    // with no end in progress.
    ++ending_;
  }
  // No longer pending when the window reads the report, so it may ask again at once.
  Report(ended->request->contentId, code);
  // The request and its task are freed while the destructor is still held back by ending_.
  ended.reset();
  std::lock_guard<std::mutex> guard(lock_);
  --ending_;
  // Notified with lock_ held, so the waiting destructor cannot go on and destroy drained_ during
  // the call.
  drained_.notify_all();
}

// Takes lock_ itself, so callers must have released it. The window is copied out and the message
// posted without the lock.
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

// With keep null every entry is stopped, otherwise those whose content id differs, whatever folder
// they were filed under.
void CPhotoDown::Cancel(const std::wstring* keep) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto& [key, entry] : pending_) {
    if (keep != nullptr && entry->request->contentId == *keep) continue;
    StopLocked(*entry->request);
  }
}

// lock_ keeps the task alive during Stop, as End takes entries out of pending_ under the same
// lock. A request still waiting for its record has no task, so only the flag is set and OnRecord
// ends it.
void CPhotoDown::StopLocked(PhotoDownRequest& request) {
  request.cancelled = true;
  if (request.task) request.task->Stop();
}
