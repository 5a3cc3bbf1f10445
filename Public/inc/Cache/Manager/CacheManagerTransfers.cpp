// The transfer-state store seen from the cache: the manager as the store's owner, the
// store's entries merged into the current folder's items, and the low cycle's
// SaveDownloadState step.
#include <memory>
#include <mutex>
#include <vector>

#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Db/LoadConfiger.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Cache/Transfer/TransferEntryMerge.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

constexpr std::uint32_t kStateSaveMs = 1000;
constexpr plat::DWORD kStoreLockMs = 1;

}  // namespace

CCacheDatabase* CCacheManager::Database() { return database->Connection().IsOpen() ? database.get() : nullptr; }

CacheItemPtr CCacheManager::LoadFolderRow(const std::wstring& folderId) {
  std::unique_ptr<CacheFolder> row;
  if (!LoadFolderRow(folderId, row)) return nullptr;
  return row;
}

// The rows the store inserts belong to transfers the merge has shown already.
void CCacheManager::SetDatabaseChanged() {}

void CCacheManager::SetRefreshFlag() {
  forceStateSave.store(1, std::memory_order_release);
  Wake();
}

void CCacheManager::StoreChanged() {
  storeChanged.store(true, std::memory_order_release);
  Wake();
}

short CCacheManager::FileStyle(const std::wstring& name) {
  return static_cast<short>(LoadConfiger::GetInstance().GetFileStyle(name));
}

std::wstring CCacheManager::QueryParentId(const std::wstring& itemId, plat::DWORD timeoutMs) {
  std::wstring parentId;
  if (!GetParentId(parentId, itemId, timeoutMs)) return {};
  return parentId;
}

bool CCacheManager::QueryTransfers(const FolderPathEntry& cur, TransferMergeLists& lists, bool& changed,
                                   bool saveSoon) {
  CUpDownloadSetter* store = utils->TransferSetter();
  if (store == nullptr || !store->TryAcquire(kStoreLockMs)) return false;  // waits holding nothing
  {
    std::lock_guard guard(viewLock);
    changed = MergeTransferEntries(*store, cur.Id, cur.Path, folderGetter->MergeTarget(), lists);
  }
  store->Release();
  if (saveSoon) SetRefreshFlag();
  return true;
}

void CCacheManager::ApplyTransferLists(const TransferMergeLists& lists) {
  if (!lists.removeIds.empty()) {
    std::lock_guard guard(viewLock);
    folderGetter->RemoveItems(lists.removeIds);
  }
  if (!lists.renames.empty()) ReplaceItemIds(lists.renames);  // takes viewLock itself
}

void CCacheManager::SaveDownloadState() {
  CUpDownloadSetter* store = utils->TransferSetter();
  if (store == nullptr || !StateSaveDue()) return;
  storeChanged.store(false, std::memory_order_release);  // what changes from now on is looked at next time
  PostPendingItems(*store);
  if (request.mode != kRequestFolder) {
    SettleTransferEntries(*store);
    return;
  }
  TransferMergeLists lists;
  bool changed = false;
  if (!QueryTransfers(GetCurFolder(), lists, changed, false)) return;
  if (lists.added || !lists.removeIds.empty() || !lists.renames.empty()) {
    const int style = NotifyBegin();
    ApplyTransferLists(lists);
    RebuildList(0);
    NotifyView(CacheChangeInfo::kChanged, NotifyId(style), style, 0, 1);
  } else if (changed) {
    const int style = GetViewStyle();
    NotifyView(CacheChangeInfo::kRepaintOrFailed, NotifyId(style), style, 0, 1);
  }
}

// At most once a second, the first call starting the clock; at once when forced.
bool CCacheManager::StateSaveDue() {
  const std::uint32_t now = clock.TickCount();
  if (forceStateSave.exchange(0, std::memory_order_acq_rel) == 0) {
    if (!stateSaveTimed) {
      stateSaveTimed = true;
      lastStateSave = now;
      return false;
    }
    if (now - lastStateSave < kStateSaveMs) return false;
  }
  stateSaveTimed = true;
  lastStateSave = now;
  return true;
}

plat::DWORD CCacheManager::StateSaveWait() {
  if (utils->TransferSetter() == nullptr) return plat::INFINITE;
  if (forceStateSave.load(std::memory_order_acquire) != 0) return 0;
  if (!storeChanged.load(std::memory_order_acquire)) return plat::INFINITE;
  if (!stateSaveTimed) return 0;
  const std::uint32_t since = clock.TickCount() - lastStateSave;
  return since >= kStateSaveMs ? 0 : kStateSaveMs - since;
}

// The finished transfers somebody asked about, to the state window (else the view), which
// frees the list.
void CCacheManager::PostPendingItems(CUpDownloadSetter& store) {
  auto items = std::make_unique<std::vector<TransferNotification>>();
  TakePendingItems(store, *items);
  if (items->empty()) return;
  const plat::HWND state = stateWnd.load();
  const plat::HWND target = plat::IsWindow(state) ? state : viewWnd;
  std::vector<TransferNotification>* raw = items.release();  // the queue frees it if undelivered
  plat::PostOwnedMessage(target, WM_CACHE_TRANSFER_STATES, 0, reinterpret_cast<plat::LPARAM>(raw), raw,
                         [](void* p) { delete static_cast<std::vector<TransferNotification>*>(p); });
}

void CCacheManager::SetCacheTransferFlag(plat::HWND window, const std::wstring& id) {
  CUpDownloadSetter* store = utils->TransferSetter();
  if (store) store->FlagTransfer(window, id);
}
