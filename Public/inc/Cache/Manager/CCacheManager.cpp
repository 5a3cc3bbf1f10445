#include "Cache/Manager/CCacheManager.h"

#include <exception>
#include <memory>
#include <mutex>

#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Getters/COutLinkListGetter.h"
#include "Cache/Getters/CPubAccGetter.h"
#include "Cache/Manager/CCacheScanner.h"
#include "Cache/Manager/CTaskItem.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Cache/Transfer/SdkThumbnailTransport.h"
#include "Cache/Transfer/ServiceUrlGate.h"
#include "Cache/Manager/CacheMessages.h"
#include "Database/AccountFolder.h"
#include "Log/Log.h"
#include "Untils/Untils.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

constexpr const wchar_t* kCloseCacheFn = L"CCacheManager::CloseCache";
constexpr plat::DWORD kJoinMs = 10000;         // bound on each thread's end at close
constexpr plat::UINT kNotifySendMs = 5000;     // bound on the view taking a kind-0 notification

// This plug-in's cache keeps its own store; the share and subscription caches' stores
// belong to their plug-ins.
CUpDownloadSetter* TransferStoreOf(int cacheType) {
  return cacheType == 0 ? CUpDownloadSetter::GetInstance() : nullptr;
}

}  // namespace

CCacheManager& CCacheManager::GetInstance() {
  static CCacheManager instance;
  return instance;
}

CCacheManager::CCacheManager(int type, plat::Clock& clockRef) : CCacheManager(type, clockRef, TransferStoreOf(type)) {}

CCacheManager::CCacheManager(int type, plat::Clock& clockRef, CUpDownloadSetter* transferStore)
    : folderGetter(std::make_unique<CFolderGetter>()),
      thumbTransport(std::make_unique<SdkThumbnailTransport>()),
      database(std::make_unique<CCacheDatabase>(type, clockRef)),
      listGetter(std::make_unique<CPubAccGetter>()),
      utils(std::make_unique<CCacheUtils>(*editService, transferStore)),
      outLinkGetter(std::make_unique<COutLinkListGetter>()),
      cacheType(type),
      clock(clockRef) {
  createdTime = clock.UnixTime();
  thumbnails = std::make_unique<CThumbnailManager>(*thumbTransport, ServiceUrlGate::FromSdkConfig(), clock);
  scanner = MakeScanner();
  // Whoever hands the cache thread work wakes it.
  folderGetter->SetWake(workSignal);
  listGetter->SetWake(workSignal);
  outLinkGetter->SetWake(workSignal);
  utils->SetDoneSignal(workSignal);
  thumbnails->SetFinishedSignal(workSignal);
  if (scanner) scanner->SetOwnerWake(workSignal);
  if (transferStore) transferStore->SetCacheManager(this);
}

CCacheManager::~CCacheManager() {
  CloseCache();
  utils->Stop(kJoinMs);  // a manager never started may still hold queued tasks
  FreeTasks();
  CUpDownloadSetter* store = utils->TransferSetter();
  if (store && store->CacheManager() == this) store->SetCacheManager(nullptr);
}

void CCacheManager::CloseCache() {
  if (!started.exchange(false)) return;
  MGR_LOG(CLog::kInfo, kCloseCacheFn, L"[CacheMgr] Begin CloseCache.");
  running.store(0, std::memory_order_release);
  cacheThread.RequestStop();
  releaseThread.RequestStop();
  if (!cacheThread.Join(kJoinMs)) MGR_LOG(CLog::kError, kCloseCacheFn, L"[CacheMgr] cache thread did not end.");
  MGR_LOG(CLog::kInfo, kCloseCacheFn, L"[CacheMgr] Close ThunmbMgr.");
  thumbnails->Stop();
  if (!releaseThread.Join(kJoinMs)) MGR_LOG(CLog::kError, kCloseCacheFn, L"[CacheMgr] release thread did not end.");
  MGR_LOG(CLog::kInfo, kCloseCacheFn, L"[CacheMgr] Close Utils.");
  if (!utils->Stop(kJoinMs)) MGR_LOG(CLog::kError, kCloseCacheFn, L"[CacheMgr] edit worker did not end.");
  FreeTasks();
  MGR_LOG(CLog::kInfo, kCloseCacheFn, L"[CacheMgr] End CloseCache.");
}

// Tasks whose results will never be applied, once the worker stopped taking them: freed now
// when never issued or done, otherwise by the late reply.
void CCacheManager::FreeTasks() {
  std::vector<CTaskItem*> left;
  {
    plat::CritGuard guard(taskLock);
    left.swap(taskList);
  }
  for (CTaskItem* task : left) {
    if (task->Abandon()) delete task;
  }
}

std::wstring CCacheManager::CacheDir() const {
  std::wstring data;
  if (!accountfolder::IsSafeName(account) || !Untils::GetUserDocDir(data)) return {};
  return data + L"/" + account + L"/Cache";
}

std::wstring CCacheManager::GetDbPath() {
  const std::wstring dir = CacheDir();
  return dir.empty() ? dir : dir + L"/Cache.db";
}

std::wstring CCacheManager::GetThumbDir() {
  const std::wstring dir = CacheDir();
  return dir.empty() ? dir : dir + L"/ThumbFile/";
}

void CCacheManager::SetRefresh() {
  refreshFlag.store(1, std::memory_order_release);
  Wake();
}

void CCacheManager::ReleaseItems(CacheItemList& items) {
  if (items.empty()) return;
  {
    plat::CritGuard guard(releaseLock);
    for (CacheItemPtr& item : items) releaseList.push_back(std::move(item));
  }
  items.clear();
  releaseSignal.Set();
}

FolderPathEntry& CCacheManager::GetCurFolder() {
  if (path.empty()) {
    FolderPathEntry root;
    root.Id = kRootId;
    root.Name = cacheType == 1 ? L"收到的共享" : L"我的文件";
    root.virtualFolder = 1;  // an empty Cache.db has no root row yet: one is made, not refused
    std::lock_guard guard(viewLock);
    path.push_back(root);
    PublishPath();
  }
  return path.back();
}

std::wstring CCacheManager::GetPathText() {
  std::wstring text;
  for (const FolderPathEntry& entry : path) text += entry.Name + L"\\";
  if (!text.empty()) text.pop_back();
  return text;
}

bool CCacheManager::NotifyView(int kind, const std::wstring& id, int style, int first, int final) {
  if (!plat::IsWindow(viewWnd)) return false;
  auto info = std::make_unique<CacheChangeInfo>();
  info->Id = id;
  info->kind = kind;
  info->style = style;
  info->first = first;
  info->final = final;
  {
    std::lock_guard guard(viewLock);
    if (curFolderItem) {
      info->NamePath = curFolderItem->NamePath;
      info->Path = curFolderItem->Path;
    }
  }
  if (kind != CacheChangeInfo::kAboutToChange) {
    // The queue owns the record from here on, delivered or not.
    CacheChangeInfo* raw = info.release();
    return plat::PostOwnedMessage(viewWnd, WM_CACHE_DATA_CHANGE_EVENT, 0, reinterpret_cast<plat::LPARAM>(raw), raw,
                                  [](void* p) { delete static_cast<CacheChangeInfo*>(p); }) != 0;
  }
  // Sent with a bound, so that a view that waits for the cache never deadlocks it: a message
  // the view did not take in time never runs and its record stays ours.
  plat::DWORD_PTR result = 0;
  if (plat::SendMessageTimeout(viewWnd, WM_CACHE_DATA_CHANGE_EVENT, 0, reinterpret_cast<plat::LPARAM>(info.get()),
                               plat::SMTO_NORMAL, kNotifySendMs, &result) == 0) {
    return false;
  }
  info.release();
  return true;
}

int CCacheManager::GetViewStyle() {
  if (cacheType != 0) return cacheType;
  if (request.mode == kRequestFolder) return CacheChangeInfo::kStyleFolder;
  if (request.mode == kRequestSearch) return CacheChangeInfo::kStyleSearch;
  return request.mode - kRequestCategoryFirst;  // the category number
}

void CCacheManager::PostListingFailed(const std::wstring& id) {
  if (!plat::IsWindow(viewWnd)) return;
  const std::int32_t code = ListingFailure(id);
  plat::PostMessage(viewWnd, WM_CACHE_LISTING_FAILED, static_cast<plat::WPARAM>(code != 0 ? code : -1), 0);
}

void CCacheManager::PostFolderGone(const std::wstring& id) {
  if (!plat::IsWindow(viewWnd)) return;
  auto* copy = new std::wstring(id);  // the queue frees it when it cannot be delivered
  plat::PostOwnedMessage(viewWnd, WM_CACHE_FOLDER_GONE, 0, reinterpret_cast<plat::LPARAM>(copy), copy,
                         [](void* p) { delete static_cast<std::wstring*>(p); });
}
