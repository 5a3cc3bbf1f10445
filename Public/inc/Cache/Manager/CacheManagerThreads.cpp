// The two threads of the cache: start, the cache thread's loop and the item-release thread.
#include <exception>

#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Getters/COutLinkListGetter.h"
#include "Cache/Getters/CPubAccGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Database/AccountFolder.h"
#include "Log/Log.h"
#include "Untils/Untils.h"
#include "plat/Text.h"
#include "plat/msg/Window.h"

namespace {

constexpr const wchar_t* kCacheThreadFn = L"CCacheManager::CacheThread";
constexpr std::uint32_t kLowCycleMs = 20;
constexpr plat::DWORD kFirstRequestPollMs = 50;
constexpr plat::DWORD kSettleMs = 500;
constexpr int kReleaseBurst = 5000;

}  // namespace

bool CCacheManager::InitCache(plat::HWND view, const std::wstring& userIdText, const std::wstring& accountText) {
  if (!plat::IsWindow(view) || userIdText.empty() || !account.empty()) return false;
  if (!accountfolder::IsSafeName(accountText)) {
    MGR_LOG(CLog::kError, L"CCacheManager::InitCache", L"[CacheMgr] the account names no folder; cache not started");
    return false;
  }
  std::wstring data;
  if (Untils::GetUserDocDir(data) && !accountfolder::MoveOlderCache(plat::ToUtf8(data), accountText)) {
    MGR_LOG(CLog::kWarn, L"CCacheManager::InitCache", L"[CacheMgr] the cache of an earlier version stays where it was");
  }
  account = accountText;
  userId = userIdText;
  viewWnd = view;
  utils->Start();
  outLinkGetter->SetAccount(account);
  listGetter->SetAccount(userId, account);
  thumbnails->Start(viewWnd, GetThumbDir(), userId, account);
  started.store(true);
  StartThreads();
  return true;
}
void CCacheManager::StartThreads() {
  if (cacheThread.Running()) return;
  running.store(1, std::memory_order_release);
  if (!cacheThread.Start([this](plat::StopSignal& stop) { CacheThread(stop); })) {
    running.store(0, std::memory_order_release);
    return;
  }
  releaseThread.Start([this](plat::StopSignal& stop) { ItemReleaseThread(stop); });
}

void CCacheManager::CacheThread(plat::StopSignal& stop) {
  std::uint32_t lastLow = clock.TickCount();
  OpenDatabase();
  StartScanner();
  // Nothing runs before the view's first request; then the view gets a moment to settle.
  while (!Stopping(stop) && folderGetter->LatestRequest().text.empty()) stop.WaitFor(kFirstRequestPollMs, clock);
  stop.WaitFor(kSettleMs, clock);
  while (!Stopping(stop)) {
    cycleTick = clock.TickCount();
    try {
      CacheThreadMain();
      if (cycleTick - lastLow > kLowCycleMs) {
        CacheThreadLow();
        lastLow = cycleTick;
      }
    } catch (const std::exception& e) {
      MGR_LOG(CLog::kError, kCacheThreadFn, L"[CacheMgr] cycle failed: %S", e.what());
    }
    stop.WaitFor(1, clock);
  }
  StopScanner();
  MGR_LOG(CLog::kInfo, kCacheThreadFn, L"[CacheMgr] Type:%d, EndThread.", cacheType);
}

// A Cache.db that cannot be opened leaves every later statement failing; the cycles go on.
void CCacheManager::OpenDatabase() {
  const std::wstring dbPath = GetDbPath();
  Untils::CreateDirPath(dbPath.substr(0, dbPath.rfind(L'/')));
  if (!database->Open(dbPath) || !database->CreateTables()) {
    MGR_LOG(CLog::kError, kCacheThreadFn, L"[CacheMgr] Cache.db not opened: %s", dbPath);
  }
}

bool CCacheManager::Stopping(const plat::StopSignal& stop) const {
  return running.load(std::memory_order_acquire) == 0 || stop.Requested();
}

void CCacheManager::ItemReleaseThread(plat::StopSignal& stop) {
  while (!Stopping(stop)) {
    stop.WaitFor(1, clock);
    CacheItemList taken;
    {
      plat::CritGuard guard(releaseLock);
      taken.swap(releaseList);
    }
    // Frees in bursts, pausing 2 ms after each 5,000, so that a big release does not hold a core.
    int count = 0;
    for (CacheItemPtr& item : taken) {
      if (count > kReleaseBurst) {
        count = 0;
        stop.WaitFor(2, clock);
      } else {
        ++count;
      }
      item.reset();
    }
  }
}
