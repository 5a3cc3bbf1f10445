/*
 * Passes the states of items and elements on to the transfer state stores, of which there are
 * three: own, share and subscription. SlotOf picks one from the conflict code and the share path,
 * and the publishing methods convert the record and send it there. New elements are collected per
 * parent and added in one call; pause and resume states go out at once or wait in a list per store
 * until a flush.
 */
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Log/Log.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/TransferStateItems.h"
#include "plat/Format.h"

namespace {

CacheItemList ListOf(CacheItemPtr item) {
  CacheItemList list;
  list.push_back(std::move(item));
  return list;
}

}  // namespace

CTransportManager::StoreSlot CTransportManager::SlotOf(int conflict, const std::wstring& sharePath) {
  // A share path outranks the conflict code: a subscription conflict with a share path still lands
  // in the share store.
  if (conflict == CONFLICT_SHARE || !sharePath.empty()) return kShareStore;
  if (conflict == CONFLICT_SUBSCRIPTION) return kSubscriptionStore;
  return kOwnStore;
}

CUpDownloadSetter* CTransportManager::Store(StoreSlot slot) const { return stores_[slot].load(); }

std::wstring CTransportManager::LocalTimeText() {
  const plat::SYSTEMTIME t = clock_.LocalTime();
  return plat::Format(L"%04d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

bool CTransportManager::PublishNewElement(const TaskElementRecord& element) {
  std::unique_ptr<NewElementBatch> batch;
  CollectNewElementState(element, batch, false);
  return CollectNewElementState(element, batch, true);
}

// Without flush the element joins the batch, whose parent id comes from the first element that has
// one, so the elements of a batch must share one parent. With flush the element is not added; it
// just selects the store and the direction. The batch is emptied even when the store refuses it.
bool CTransportManager::CollectNewElementState(const TaskElementRecord& element,
                                               std::unique_ptr<NewElementBatch>& batch, bool flush) {
  if (!flush) {
    if (!batch) batch = std::make_unique<NewElementBatch>();
    if (batch->parentId.empty()) batch->parentId = element.ParentId;
    CacheItemPtr item = NewElementItem(element);
    if (element.Upload == 1) item->UpdateTime = LocalTimeText();
    batch->items.push_back(std::move(item));
    return true;
  }
  if (!batch) return false;
  std::unique_ptr<NewElementBatch> taken = std::move(batch);
  if (taken->items.empty()) return true;
  CUpDownloadSetter* store = Store(SlotOf(element.Conflict, element.SharePath));
  return store != nullptr && store->AddItems(taken->parentId, taken->items, element.Upload) == 0;
}

bool CTransportManager::PublishElementState(const TaskElementRecord& element) {
  // Code 0 stands for a state that is not passed to the store.
  const std::int32_t code = ElementStateCode(element.State, element.Upload);
  CUpDownloadSetter* store = Store(SlotOf(element.Conflict, element.SharePath));
  if (code == 0 || store == nullptr) return false;
  return store->UpdateTaskStates({ElementStateRecord(element, code)}) == 0;
}

bool CTransportManager::PublishItemPaused(const TaskItemRecord& item, bool batch) {
  return PublishItemState(item, true, batch);
}

bool CTransportManager::PublishItemResumed(const TaskItemRecord& item, bool batch) {
  return PublishItemState(item, false, batch);
}

bool CTransportManager::PublishItemState(const TaskItemRecord& item, bool paused, bool batch) {
  const bool namesTaken = item.Conflict == CONFLICT_NAMES_TAKEN || item.Conflict == CONFLICT_CUT_NAMES_TAKEN;
  // With either names-taken conflict a folder item is not published, while a file item is.
  if (namesTaken && item.IsDirectory != 0) return false;
  const StoreSlot slot = SlotOf(item.Conflict, item.SharePath);
  CUpDownloadSetter* store = Store(slot);
  if (store == nullptr) return false;
  TransferStateRecord record = ItemStateRecord(item, ItemPauseCode(paused, item.Upload));
  if (!batch) return store->UpdateTaskStates({record}) == 0;
  // True here means collected; the store's own answer comes at the flush and is not reported.
  std::lock_guard<std::mutex> hold(batchLock_);
  (paused ? pausedBatches_ : resumedBatches_)[slot].push_back(std::move(record));
  return true;
}

void CTransportManager::FlushPausedStates() { FlushStates(pausedBatches_); }

void CTransportManager::FlushResumedStates() { FlushStates(resumedBatches_); }

void CTransportManager::FlushStates(StateBatches& batches) {
  StateBatches taken;
  {
    std::lock_guard<std::mutex> hold(batchLock_);
    // Swapped out under the lock and sent without it, so callers adding states do not wait for a
    // store; what they add meanwhile goes out with the next flush.
    for (int slot = 0; slot < kStoreSlots; ++slot) taken[slot].swap(batches[slot]);
  }
  for (int slot = 0; slot < kStoreSlots; ++slot) {
    CUpDownloadSetter* store = Store(static_cast<StoreSlot>(slot));
    if (!taken[slot].empty() && store != nullptr) store->UpdateTaskStates(taken[slot]);
  }
}

bool CTransportManager::DeleteTaskElementCache(const TaskElementRecord& element) {
  // Indexed by the slot, so the texts must follow the order of StoreSlot.
  static const wchar_t* const kTexts[kStoreSlots] = {
      L"[TMgrLog] 从缓存中删除TaskElement,Dir:%d, PId:%s, Id:%s",
      L"[TMgrLog] 从共享缓存中删除TaskElement,Dir:%d, PId:%s, Id:%s",
      L"[TMgrLog] 从订阅缓存中删除TaskElement,Dir:%d, PId:%s, Id:%s",
  };
  const StoreSlot slot = SlotOf(element.Conflict, element.SharePath);
  CUpDownloadSetter* store = Store(slot);
  if (store == nullptr) return true;
  store->RemoveEntries(element.ParentId, ListOf(RemovedElementItem(element)), element.Upload);
  MGR_LOG(CLog::kInfo, L"CTransportManager::DeleteTaskElementCache", kTexts[slot], element.IsDirectory,
          element.ParentId, element.ElementId);
  return true;
}

void CTransportManager::RefreshParentFolder(const TaskElementRecord& element) {
  if (seams_.refreshFolder) seams_.refreshFolder(element.ParentId, !element.SharePath.empty());
}

bool CTransportManager::DeleteCloudEntry(const std::wstring& idPath, std::wstring& parentId, bool folder,
                                         bool shared) {
  if (idPath.empty()) return false;
  CUpDownloadSetter* store = Store(shared ? kShareStore : kOwnStore);
  // A parent id given by the caller is kept; an empty one is looked up before the delete is
  // queued.
  if (parentId.empty() && store != nullptr) parentId = store->GetParentId(idPath);
  return seams_.deleteCloud && seams_.deleteCloud(idPath, folder, shared);
}
