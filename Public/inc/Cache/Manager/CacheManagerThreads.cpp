// The two threads of the cache: start, the cache thread's loop and the item-release thread.
#include <exception>
#include <initializer_list>
#include <utility>

#include "Cache/CacheType.h"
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
constexpr plat::DWORD kMainCycleMs = 1;  // between main cycles while a step has more to do
// A wake-up keeps this many low cycles coming in quick succession, so that each phase gets its
// turn, about 190 ms at 21 ms per cycle.
constexpr int kLowPhases = 9;            // one rotation of the low cycle's phases
constexpr plat::DWORD kSettleMs = 500;
constexpr int kReleaseBurst = 5000;

}  // namespace

bool CCacheManager::InitCache(plat::HWND view, const std::wstring& userIdText, const std::wstring& accountText) {
  // A non-empty account marks the cache as set up, so a second call is refused. A refusal for an
  // unusable account name happens before account is set and leaves a later call possible.
  if (!plat::IsWindow(view) || userIdText.empty() || !account.empty()) return false;
  if (!accountfolder::IsSafeName(accountText)) {
    MGR_LOG(CLog::kError, L"CCacheManager::InitCache", L"[CacheMgr] the account names no folder; cache not started");
    return false;
  }
  std::wstring data;
  // Moved before the threads start, as the cache thread opens the database. A failed move is
  // logged and does not stop the start.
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
  // Account, user id and view are set before this point because the threads read them without
  // waiting for InitCache.
  started.store(true);
  StartThreads();
  return true;
}
void CCacheManager::StartThreads() {
  if (cacheThread.Running()) return;
  // Set before the thread starts: its loops test running through Stopping, and a 0 there would end
  // them at once. A failed start takes it back.
  running.store(1, std::memory_order_release);
  if (!cacheThread.Start([this](plat::StopSignal& stop) { CacheThread(stop); })) {
    running.store(0, std::memory_order_release);
    return;
  }
  releaseThread.Start([this](plat::StopSignal& stop) { ItemReleaseThread(stop); });
}

void CCacheManager::CacheThread(plat::StopSignal& stop) {
  std::uint32_t lastLow = clock.TickCount();
  // The database comes first, since StartScanner reads its tokens from it.
  OpenDatabase();
  StartScanner();
  // Nothing runs before the view's first request; then the view gets a moment to settle.
  while (!Stopping(stop) && folderGetter->LatestRequest().text.empty()) WaitForWork(stop, plat::INFINITE);
  stop.WaitFor(kSettleMs, clock);
  lingerCycles = kLowPhases;
  while (!Stopping(stop)) {
    cycleTick = clock.TickCount();
    // An exception costs the rest of one cycle and is logged; the loop goes on.
    try {
      CacheThreadMain();
      if (cycleTick - lastLow > kLowCycleMs) {
        CacheThreadLow();
        // Counted from the cycle's start, so time spent in the low cycle is part of the next
        // interval.
        lastLow = cycleTick;
        if (lingerCycles > 0) --lingerCycles;
      }
    } catch (const std::exception& e) {
      MGR_LOG(CLog::kError, kCacheThreadFn, L"[CacheMgr] cycle failed: %S", e.what());
    }
    if (WaitForWork(stop, NextCycleWait(lastLow))) lingerCycles = kLowPhases;
  }
  StopScanner();
  MGR_LOG(CLog::kInfo, kCacheThreadFn, L"[CacheMgr] Type:%d, EndThread.", cacheType);
}

// True means the work signal ended the wait: it is second in the list, so its index is 1. A stop
// or a timeout gives false, and a wait of 0 does not look at the signal.
bool CCacheManager::WaitForWork(plat::StopSignal& stop, plat::DWORD ms) {
  if (ms == 0) return false;
  return clock.WaitAny({&stop.StopEvent(), workSignal.get()}, ms) == plat::WAIT_OBJECT_0 + 1;
}

// Chooses the longest sleep that delays no known work. The order matters: a wake-up noticed during
// the cycle comes first, then main work, then the low cycle, and last the transfer-state save,
// which may allow an endless wait.
plat::DWORD CCacheManager::NextCycleWait(std::uint32_t lastLow) {
  if (std::exchange(wokenInCycle, false)) {
    lingerCycles = kLowPhases;
    return 0;
  }
  if (MainWorkWaits()) return kMainCycleMs;
  const std::uint32_t sinceLow = clock.TickCount() - lastLow;
  // The low cycle needs more than 20 ms, hence the added 1: with 5 ms gone the wait is 16, and
  // waking at exactly 20 would be too early.
  const plat::DWORD toLow = sinceLow > kLowCycleMs ? 0 : kLowCycleMs + 1 - sinceLow;
  if (lingerCycles > 0 || LowWorkWaits()) return toLow;
  const plat::DWORD toStateSave = StateSaveWait();
  // A save that is due runs inside the low cycle, so 0 means waiting for that cycle, not spinning.
  return toStateSave == 0 ? toLow : toStateSave;
}

bool CCacheManager::MainWorkWaits() {
  if ((scanner && scanner->StepWaits()) || shownSearchStale) return true;
  if (path.empty() || request.mode != kRequestFolder) return false;
  const FolderPathEntry& cur = path.back();
  if (cur.dbRead == 0 || refreshFlag.load(std::memory_order_acquire) != 0) return true;
  // Has to choose the source as TakeListedPage does; otherwise the thread would wake for pages it
  // does not take, or sleep while some wait.
  if (cacheType != kOwnFilesCache && cur.virtualFolder != 0) return listGetter->HasShareResultsFor(cur.Id);
  return listGetter->HasPendingFor(cur.Id);
}

bool CCacheManager::LowWorkWaits() {
  const std::initializer_list<const CacheRequestSlot*> slots = {&childNameSlot,      &parentIdSlot,  &namePathSlot,
                                                                &fullPathSlot,       &queryItemSlot, &folderChangedSlot,
                                                                &bigThumbSlot};
  for (const CacheRequestSlot* slot : slots) {
    if (slot->flag.load(std::memory_order_acquire) != 0) return true;
  }
  return !deletedFileIds.empty() || !deletedFolderIds.empty();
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
    clock.WaitAny({&stop.StopEvent(), &releaseSignal}, plat::INFINITE);
    CacheItemList taken;
    {
      plat::CritGuard guard(releaseLock);
      // The swap keeps the lock short: items are freed after it is released, so a thread adding to
      // the list does not wait for the freeing.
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
      // Frees the item here, within the paced loop, instead of together with the others when taken
      // goes out of scope.
      item.reset();
    }
  }
}
