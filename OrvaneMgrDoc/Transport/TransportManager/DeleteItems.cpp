// Deletes of whole task items from the transfer window, and the clearing of the finished list.
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Cache/Transfer/TransferEntries.h"
#include "Database/CUserDB.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportManager/CTransportManager.h"

namespace {

// Deletes a task item from whichever stage it has reached, and separately clears the finished
// list. DelTaskItem tries the queues first, then lets CancelUnqueuedItem look through the running,
// starting and directory-listing stages; that method's result and two flags decide which clean-up
// steps follow. The in-memory info goes next, then the cached root element and temporary files,
// and the database rows last, because RootElementOf still reads them. The whole delete runs under
// commandLock_, while the shorter locks guard single lookups.
constexpr const wchar_t* kDelete = L"CTransportManager::DelTaskItem";

// The root element as the item's record knows it.
TaskElementRecord RecordRoot(const TaskItemRecord& item) {
  // ParentId is not filled here, since finding it depends on the stage the item was in;
  // RootElementOf deals with it.
  TaskElementRecord root;
  root.TaskItemId = item.TaskItemId;
  root.TaskIndex = 1;
  root.ElementId = item.RootElementId;
  root.IsDirectory = item.IsDirectory;
  root.Conflict = item.Conflict;
  root.SharePath = item.SharePath;
  root.Upload = item.Upload;
  return root;
}

}  // namespace

bool CTransportManager::DelTaskItem(const TaskItemRecord& item) {
  const int id = item.TaskItemId;
  if (userStore_.load() == nullptr) return false;
  std::lock_guard<std::recursive_mutex> command(commandLock_);
  TMGR_LOG(CLog::kInfo, kDelete, L"删除任务项：%d", id);
  bool clean = true;
  bool inListingTable = false;
  const bool queued = (seams_.findAndDelTaskItem && seams_.findAndDelTaskItem(id)) ||
                      (seams_.findAndDelPauseTaskItem && seams_.findAndDelPauseTaskItem(id));
  // An item found in a queue skips this call, so both flags keep their starting values: the cache
  // is cleaned and the root is looked up in the element table.
  const bool running = !queued && CancelUnqueuedItem(id, inListingTable, clean);
  DelTaskItemInfo(id);
  if (clean) DeleteTaskElementCache(RootElementOf(item, inListingTable));
  // A running item's tasks remove their own temporary files once cancelled.
  if (!running) RemoveDownloadTemps(id);
  TaskItemTable().Delete(id);
  return TaskElementTable().DeleteByTaskItem(id);
}

// True means only that the item was taken out of running_. Every other outcome returns false, so
// the caller removes the temporary files itself.
bool CTransportManager::CancelUnqueuedItem(int taskItemId, bool& inListingTable, bool& clean) {
  {
    std::lock_guard<std::mutex> hold(runningLock_);
    auto found = running_.find(taskItemId);
    if (found != running_.end()) {
      CancelRunningItem(found);
      TMGR_LOG(CLog::kInfo, kDelete, L"取消正在执行的任务项：%d", taskItemId);
      return true;
    }
    // Checked under the same hold of runningLock_ as the lookup above, so running_ cannot change
    // between the two under that lock.
    if (HoldForHandOver(taskItemId, TASK_STATE_DELETED)) {
      TMGR_LOG(CLog::kInfo, kDelete, L"取消正在开始执行的任务项：%d", taskItemId);
      return false;
    }
  }
  {
    std::lock_guard<std::mutex> hold(dirLock_);
    for (auto at = dirDownloads_.begin(); at != dirDownloads_.end(); ++at) {
      if (at->second != taskItemId) continue;
      // The erase invalidates the iterator, so the loop must be left at once.
      dirDownloads_.erase(at);
      inListingTable = true;
      return false;
    }
  }
  TaskItemRecord current;
  if (GetTaskItemInfo(taskItemId, current) && current.State == TASK_STATE_ANALYSING) {
    TMGR_LOG(CLog::kInfo, kDelete, L"取消正在获取下载目录信息的任务项：%d", taskItemId);
    // Stops the caller from deleting the root's cache entry for an item still being analysed.
    clean = false;
    CancelListing();
    return false;
  }
  TMGR_LOG(CLog::kInfo, kDelete, L"取消正在执行任务项时未找该任务项：%d", taskItemId);
  return false;
}

// The caller must hold runningLock_. The pointer is moved out before the erase so the item
// outlives its map entry; the iterator is unusable afterwards.
void CTransportManager::CancelRunningItem(std::map<int, std::shared_ptr<CTransportItem>>::iterator at) {
  std::shared_ptr<CTransportItem> running = std::move(at->second);
  running_.erase(at);
  running->SetTaskItemState(TASK_STATE_DELETED);
  KeepUntilStopped(std::move(running));
}

// From the first element's row when there is one; else from the record, with an upload's
// parent being its destination.
TaskElementRecord CTransportManager::RootElementOf(const TaskItemRecord& item, bool fromListingTable) {
  TaskElementRecord root = RecordRoot(item);
  if (fromListingTable) {
    root.ParentId = KnownParentId(item, root.ElementId);
    return root;
  }
  tagTaskElementInfo row;
  row.TASK_ITEM_ID = item.TaskItemId;
  if (TaskElementTable().GetFirstElement(row)) {
    RowToElement(row, root);
    SwapVirtualId(root.ElementId, kDelete, L"[TMgrLog] 取消任务项删除缓存时发现Id已经被替换，Vid：%s，ID：%s");
    return root;
  }
  TMGR_LOG(CLog::kInfo, kDelete, L"取消任务项时数据库未找到该记录：%d，%s", item.TaskItemId, item.RootElementId);
  SwapVirtualId(root.ElementId, kDelete, L"[TMgrLog] 取消任务项数据库未找到该记录时发现Id已经被替换，Vid：%s，ID：%s");
  root.ParentId = item.Upload == 1 ? item.DesPath : KnownParentId(item, root.ElementId);
  return root;
}

// May return an empty string when the record has no parent and no store is available.
std::wstring CTransportManager::KnownParentId(const TaskItemRecord& item, const std::wstring& elementId) {
  if (!item.RootParentId.empty()) return item.RootParentId;
  CUpDownloadSetter* store = Store(SlotOf(item.Conflict, item.SharePath));
  return store != nullptr ? store->GetParentId(elementId) : std::wstring();
}

// The id changes only when true is returned.
bool CTransportManager::SwapVirtualId(std::wstring& id, const wchar_t* function, const wchar_t* text) {
  if (!IsVirtualId(id)) return false;
  std::wstring real;
  if (!FindRealId(id, real)) return false;
  MGR_LOG(CLog::kInfo, function, text, id, real);
  id = std::move(real);
  return true;
}

bool CTransportManager::ClearFinishedItems() {
  if (userStore_.load() == nullptr) return false;
  {
    // Held just for the clear, and released before the database work.
    std::lock_guard<std::mutex> hold(finishedLock_);
    finished_.clear();
  }
  TablesChanged();
  // The elements first: they are found through their finished items.
  return TaskElementTable().DeleteFinished() && TaskItemTable().DeleteFinished();
}
