// Elements whose catalogue entries the file views deleted.
#include <vector>

#include "Database/CUserDB.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/Records/TaskSizes.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportManager/CTransportManager.h"

namespace {

constexpr const wchar_t* kSync = L"CTransportManager::SyncDelTaskElement";
constexpr const wchar_t* kTry = L"CTransportManager::TryToDelTaskElement";

// Path and name are joined with no separator between them. TryToDelTaskElement looks up a failed
// element by this same string, so both sides must build it alike.
std::wstring KeyOf(const tagTaskElementInfo& row) { return row.ELEMENT_PATH + row.ELEMENT_NAME; }

// The record of the item whose root the row is.
TaskItemRecord ItemOfRoot(const tagTaskElementInfo& row) {
  TaskItemRecord item;
  item.TaskItemId = row.TASK_ITEM_ID;
  item.State = row.TASK_STATE;
  item.Upload = row.UPLOAD;
  item.IsDirectory = row.IS_DIRECTORY;
  item.Conflict = row.CONFICT;
  item.SharePath = row.SHAREPATH;
  // The root row's parent serves both as the destination and as the root's parent.
  item.DesPath = row.PARENT_ID;
  item.RootParentId = row.PARENT_ID;
  item.RootElementId = row.ELEMENT_ID;
  return item;
}

}  // namespace

// Takes each id the view sends, swaps it for the real id where a replacement is recorded, and
// deletes the entry behind it. Without a user store nothing is done, and the requests are not kept
// for later.
void CTransportManager::SyncDelTaskElement(const std::vector<ShareDelRequest>& requests) {
  if (userStore_.load() == nullptr) return;
  for (const ShareDelRequest& request : requests) {
    std::wstring id = request.id;
    std::wstring real;
    // An id with no recorded replacement goes on unchanged, so real ids and virtual ids not yet
    // replaced both reach DeleteViewEntry.
    if (FindRealId(id, real)) {
      TMGR_LOG(CLog::kInfo, kSync, L"主界面要删除任务元素时发现Id已经被替换，Vid：%s，ID：%s", id, real);
      id = real;
    }
    DeleteViewEntry(id);
    TMGR_LOG(CLog::kInfo, kSync, L"主界面要删除任务元素完成，%s", id);
  }
}

// Picks the way to delete from the stored row: a root takes its whole item with it, a file goes
// alone, and a folder takes what lies below it. The command lock is held throughout; it must be
// recursive, because TryToDelTaskElement locks it again on the same thread.
void CTransportManager::DeleteViewEntry(const std::wstring& id) {
  std::lock_guard<std::recursive_mutex> command(commandLock_);
  TMGR_LOG(CLog::kInfo, kSync, L"主界面要删除任务元素，%s", id);
  tagTaskElementInfo row;
  row.ELEMENT_ID = id;
  if (!TaskElementTable().GetByElementId(row)) return;
  // A folder upload whose element list is still being built is left untouched, root included, so
  // this test has to come before the root test.
  if (row.UPLOAD == 1 && row.TASK_ITEM_ID == scratch_.buildingFolderItem.load()) {
    TMGR_LOG(CLog::kInfo, kSync, L"不允许删除正在加载任务中的目录上传任务项的任务元素，%s", id);
  } else if (row.TASKINDEX == 1) {
    TMGR_LOG(CLog::kInfo, kSync, L"主界面要删除的任务元素是任务项，%s", id);
    DelTaskItem(ItemOfRoot(row));
  } else if (row.IS_DIRECTORY != 1) {
    // The row is a local copy, so its fields can still be used after the table row is deleted.
    DeleteElementRow(row);
    DeleteViewElement(row, L"[TMgrLog] 即将删除任务时发现该文件父目录Id已经被替换，Vid：%s，ID：%s");
  } else {
    DeleteViewElement(row, L"[TMgrLog] 即将删除任务时发现该文件夹父目录Id已经被替换，Vid：%s，ID：%s");
    DeleteViewFolder(row);
  }
}

// Takes the element out of its item and deletes its row.
void CTransportManager::DeleteElementRow(const tagTaskElementInfo& row) {
  TMGR_LOG(CLog::kInfo, kSync, L"即将删除任务%s，TaskItemId：%d，TaskIndex：%d", KeyOf(row), row.TASK_ITEM_ID,
           row.TASKINDEX);
  // The item lets go of the element before the row is deleted. Both calls address it by item id
  // and index.
  TryToDelTaskElement(row.TASK_ITEM_ID, row.TASKINDEX, KeyOf(row));
  TaskElementTable().DeleteByTaskIndex(row.TASK_ITEM_ID, row.TASKINDEX);
}

void CTransportManager::DeleteViewElement(const tagTaskElementInfo& row, const wchar_t* replacedParentText) {
  TaskElementRecord element;
  element.ParentId = row.PARENT_ID;
  element.ElementId = row.ELEMENT_ID;
  element.Conflict = row.CONFICT;
  element.IsDirectory = row.IS_DIRECTORY;
  element.SharePath = row.SHAREPATH;
  element.Upload = row.UPLOAD;
  // The parent may itself have been replaced since the row was written, so its id is exchanged
  // before the cache is told.
  SwapVirtualId(element.ParentId, kSync, replacedParentText);
  DeleteTaskElementCache(element);
}

// Everything below the folder that still runs or waits leaves its item; then every row below
// it goes, and the folder's own.
void CTransportManager::DeleteViewFolder(const tagTaskElementInfo& row) {
  // The closing slash keeps siblings out: the folder "/a/doc" gives "/a/doc/", which "/a/doc/x"
  // starts with but "/a/doc2/x" does not.
  const std::wstring prefix = KeyOf(row) + L"/";
  std::vector<tagTaskElementInfo> below;
  if (TaskElementTable().GetActiveByPathPrefix(prefix, below) && !below.empty()) {
    for (const tagTaskElementInfo& child : below) {
      TMGR_LOG(CLog::kInfo, kSync, L"即将删除任务%s，TaskItemId：%d，TaskIndex：%d", KeyOf(child), child.TASK_ITEM_ID,
               child.TASKINDEX);
      TryToDelTaskElement(child.TASK_ITEM_ID, child.TASKINDEX, KeyOf(child));
    }
    TaskElementTable().DeleteByPathPrefix(prefix);
  }
  DeleteElementRow(row);
}

// Asks the two seams first, then the running items, then the stored items, and stops at the first
// that has the element. Every path returns true, also when nothing was found, so the result
// doesn't tell whether an element was removed.
bool CTransportManager::TryToDelTaskElement(int taskItemId, int taskIndex, const std::wstring& key) {
  std::lock_guard<std::recursive_mutex> command(commandLock_);
  if (seams_.findAndDelTaskElementOfTaskItem && seams_.findAndDelTaskElementOfTaskItem(taskItemId, taskIndex))
    return true;
  if (seams_.findAndDelTaskElementOfPauseTaskItem &&
      seams_.findAndDelTaskElementOfPauseTaskItem(taskItemId, taskIndex))
    return true;
  // The running lock is kept until the return, with the item lock taken inside it. Code that needs
  // both must take them in this order, or two threads can block each other.
  std::lock_guard<std::mutex> hold(runningLock_);
  auto running = running_.find(taskItemId);
  if (running != running_.end()) {
    CTransportItem& item = *running->second;
    item.DeleteElement(taskIndex);
    TMGR_LOG(CLog::kInfo, kTry, L"删除正在执行的任务，TaskItemId：%d，TaskIndex：%d", taskItemId, taskIndex);
    // The delete ended the item: nothing is left to run.
    if (item.Finished()) running_.erase(running);
    return true;
  }
  std::lock_guard<std::mutex> items(itemLock_);
  auto found = items_.find(taskItemId);
  // Only an item waiting to retry its failures has an element to take out here; in other states
  // this step changes nothing.
  if (found == items_.end() || found->second.State != TASK_STATE_FAILED_RETRY) return true;
  TaskItemRecord& record = found->second;
  auto failed = record.FailedElements.find(key);
  if (failed == record.FailedElements.end()) return true;
  // The sizes are taken off first, since erasing the entry would invalidate the element they are
  // read from.
  RemoveElementSizes(record, failed->second);
  record.FailedElements.erase(failed);
  return true;
}
