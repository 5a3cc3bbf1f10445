/*
 * Names the cache's files, ends its work in order and answers lookups in the account list. Lookups
 * hold the account lock only while they search and copy, so a result stays valid when the cache
 * thread replaces the list. The tab, mode and republish values are atomics, set from outside
 * before the cache thread is told to look again.
 */
#include "PubAccCache/CPubAccCacheManager.h"

#include <algorithm>
#include <cwctype>

#include "Cache/CacheType.h"
#include "Cache/Getters/CPubAccGetter.h"
#include "Cache/Manager/PendingTasks.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Database/AccountFolder.h"
#include "PubAccTasks/CDoPubAcc.h"
#include "PubAccTasks/CReplyPubAcc.h"
#include "Untils/Untils.h"

namespace {

constexpr std::size_t kMaxIdLength = 64;

bool IsPlainId(const std::wstring& id) {
  // The ranges are plain ASCII whatever the locale; dots and separators are refused, so an
  // accepted id is always a single path component.
  if (id.empty() || id.size() > kMaxIdLength) return false;
  return std::all_of(id.begin(), id.end(), [](wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'-' || c == L'_';
  });
}

}  // namespace

CPubAccCacheManager& CPubAccCacheManager::GetInstance() {
  static CPubAccCacheManager cache;
  return cache;
}

CPubAccCacheManager::CPubAccCacheManager(IPubAccService& service, plat::Clock& clockRef)
    : CCacheManager(kPubAccCache, clockRef, CUpDownloadSetter::GetInstance()), service_(service), utils_(service) {
  listGetter->SetPubAccService(service, clockRef);
}

CPubAccCacheManager::~CPubAccCacheManager() {
  // Stopping can't be left to the base destructor: the cache thread runs overrides that use
  // members of this class. Tasks are abandoned last, after the worker that runs them has been told
  // to stop.
  CloseCache();
  utils->Stop(CCacheUtils::kStopWaitMs);
  AbandonTasks(taskListLock_, subscribeTasks_);
  AbandonTasks(taskListLock_, readTasks_);
}

std::wstring CPubAccCacheManager::PubAccDir() const {
  std::wstring data;
  // The account becomes a folder name, so an unsuitable one gives an empty path. GetDbPath and
  // GetThumbDir pass the emptiness on instead of building a path from the file system's root.
  if (!accountfolder::IsSafeName(account) || !Untils::GetUserDocDir(data)) return {};
  return data + L"/" + account + L"/PubAcc";
}

std::wstring CPubAccCacheManager::GetDbPath() {
  const std::wstring dir = PubAccDir();
  return dir.empty() ? dir : dir + L"/PubAcc.db";
}

std::wstring CPubAccCacheManager::GetThumbDir() {
  const std::wstring dir = PubAccDir();
  return dir.empty() ? dir : dir + L"/ThumbFile/";
}

bool CPubAccCacheManager::AtRoot(const FolderPathEntry& cur) const { return path.size() == 1 && cur.Id == kRootId; }

void CPubAccCacheManager::SetRootTab(int tab, int displayMode) {
  // Both values are stored before Wake, so the woken thread finds the new pair.
  tab_.store(tab);
  displayMode_.store(displayMode);
  Wake();  // the root is read again for the tab
}

void CPubAccCacheManager::SetRefresh() {
  // Raised before the base call, so the flag is already there when the refresh is acted on.
  republish_.store(true);
  CCacheManager::SetRefresh();
}

PubAccList CPubAccCacheManager::CopyAccounts() const {
  PubAccList copies;
  std::lock_guard guard(accountLock_);
  for (const std::unique_ptr<CachePubAccItem>& item : accounts_) copies.push_back(item->CopyAccount());
  return copies;
}

std::unique_ptr<CachePubAccItem> CPubAccCacheManager::FindAccount(const std::wstring& catalogId) const {
  std::lock_guard guard(accountLock_);
  for (const std::unique_ptr<CachePubAccItem>& item : accounts_) {
    if (item->Id == catalogId) return item->CopyAccount();
  }
  return nullptr;
}

std::unique_ptr<CachePubAccItem> CPubAccCacheManager::FindPubAccount(const std::wstring& pubAccount) const {
  std::lock_guard guard(accountLock_);
  for (const std::unique_ptr<CachePubAccItem>& item : accounts_) {
    if (item->PubAccount == pubAccount) return item->CopyAccount();
  }
  return nullptr;
}

bool CPubAccCacheManager::AccountIdOfPath(const std::wstring& text, std::wstring& catalogId) {
  const std::wstring root = std::wstring(kRootId) + L"/";
  if (!text.starts_with(root)) return false;
  const std::size_t end = text.find(L'/', root.size());
  // For the root id followed by /ab12/x this cuts out ab12. Nothing after the slash gives an empty
  // id, which IsPlainId refuses; catalogId is left unchanged on every failure.
  std::wstring id = text.substr(root.size(), end == std::wstring::npos ? std::wstring::npos : end - root.size());
  if (!IsPlainId(id)) return false;
  catalogId = std::move(id);
  return true;
}

std::unique_ptr<CachePubAccItem> CPubAccCacheManager::CurrentAccount() const {
  std::wstring folderPath;
  {
    // The path is copied in its own scope so that viewLock is released before FindAccount takes
    // the account lock; the two must not be held together.
    std::lock_guard guard(viewLock);
    if (!curFolderItem) return nullptr;
    folderPath = curFolderItem->Path;
  }
  std::wstring id;
  if (!AccountIdOfPath(folderPath, id)) return nullptr;
  return FindAccount(id);
}

int CPubAccCacheManager::IsSubscribeState(const std::wstring& pubAccount, int expected) const {
  if (pubAccount.empty()) return 1;
  std::unique_ptr<CachePubAccItem> item = FindPubAccount(pubAccount);
  if (!item) return 1;
  const bool subscribed = item->SubFlag == 1;
  // Expected 1 with SubFlag 0 gives 0, expected 1 with SubFlag 1 gives 1. Any non-zero expected
  // counts as 1, and any SubFlag other than 1 as not subscribed.
  return (expected == 0 && subscribed) || (expected != 0 && !subscribed) ? 0 : 1;
}

int CPubAccCacheManager::GetChildName(const std::wstring& folderId, std::vector<CacheChildEntry>& children) {
  if (!folderId.empty() && folderId != kRootId) return CCacheManager::GetChildName(folderId, children);
  // Read once, so the whole list follows one mode even if SetRootTab runs meanwhile.
  const int mode = displayMode_.load();
  if (mode == kModeRecommended) return 1;
  std::lock_guard guard(accountLock_);
  for (const std::unique_ptr<CachePubAccItem>& item : accounts_) {
    // Mode 1 takes the accounts with SubFlag 1, mode 0 all others. Entries are appended, so
    // children keeps what it already held.
    if ((item->SubFlag == 1) == (mode == kModeSubscribed)) children.push_back({item->Id, item->Name, {}});
  }
  return 1;
}
