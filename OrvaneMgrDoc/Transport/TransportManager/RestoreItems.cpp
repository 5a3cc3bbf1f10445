/*
 * Rebuilds the manager's items from the user database after a restart. Items that were waiting or
 * running are first set to paused in the table; then paused, failed and still unlisted items are
 * loaded, while finished ones go to a list of their own. For paused and failed items the element
 * rows decide: bytes done, pending files and failures are worked out from them again, and the
 * unfinished elements are announced anew so that their states can be shown.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Database/CUserDB.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/ElementRules.h"
#include "Untils/Untils.h"

namespace {

// An element as a restart takes it from its row: run figures start afresh, while
// MODIFYTIME stays for the upload tasks to compare the file against. A file's bytes done
// stay within its size (a file that grew since may have counted more).
TaskElementRecord RestoredElement(const tagTaskElementInfo& row, bool withFailure) {
  TaskElementRecord element;
  RowToElement(row, element);
  // A row with 120 bytes done of 100 comes back as 100. The clamp needs a TotalSize of at least 0;
  // folders keep their figure.
  if (element.IsDirectory == 0) element.CompletedSize = std::clamp<std::int64_t>(element.CompletedSize, 0, element.TotalSize);
  element.TryTimes = 0;
  element.TopSpeed = 0;
  element.BeginTime = 0;
  element.EndTime = 0;
  element.Speed.clear();
  if (!withFailure) element.FailDescription.clear();
  return element;
}

// The caller chooses the state. The run times are cleared here, and LoadFinishedItems puts them
// back for its list.
TaskItemRecord RestoredItem(const tagTaskItemInfo& row, int state) {
  TaskItemRecord item;
  RowToItem(row, item);
  item.State = state;
  item.BeginTime = 0;
  item.EndTime = 0;
  item.SpeedText.clear();
  return item;
}

}  // namespace

void CTransportManager::LoadLastTask() {
  LoadPausedItems();
  // LoadPausedItems may just have moved an item to failed-retry, which is then read here a second
  // time. It adds nothing: such an item has only done elements and final failures, and
  // RestoreFailedItem skips both.
  LoadFailedItems();
  LoadListingItems();
}

void CTransportManager::LoadFinishedItems() {
  std::vector<tagTaskItemInfo> rows;
  if (!TaskItemTable().GetFinished(rows)) return;
  std::vector<TaskItemRecord> items;
  // Walked backwards, so the row the query returned first ends up at the back of the list, where
  // the trimming from the front reaches it last.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    TaskItemRecord item = RestoredItem(*row, row->TASK_STATE);
    item.CompletedSize = item.TotalSize;  // done: whatever the row kept of the progress
    item.BeginTime = row->BEGIN_TIME;     // the list shows when it finished
    item.EndTime = row->END_TIME;
    FillRootIds(item);
    int count = 0;
    // A failed query leaves AllInstant unset; only a proven count of 0 sets it.
    if (TaskElementTable().CountNonInstantFiles(item.TaskItemId, count) && count == 0) item.AllInstant = 1;
    items.push_back(std::move(item));
  }
  {
    // The items are complete before the lock is taken, so no database query runs under it.
    std::lock_guard<std::mutex> hold(finishedLock_);
    for (TaskItemRecord& item : items) finished_.push_back(std::move(item));
    while (finished_.size() > kFinishedListSize) finished_.pop_front();
  }
  TablesChanged();
}

// Reads the root's ids from its row unless the item has them already; if there is no such row they
// stay empty.
void CTransportManager::FillRootIds(TaskItemRecord& item) {
  if (!item.RootElementId.empty()) return;
  tagTaskElementInfo first;
  first.TASK_ITEM_ID = item.TaskItemId;
  if (!TaskElementTable().GetFirstElement(first)) return;
  item.RootElementId = first.ELEMENT_ID;
  item.RootParentId = first.PARENT_ID;
}

// Publishes a copy that carries shownState, so the element keeps its own state for the queue.
// InCache is set only when something was published; uploads held up by taken names without a
// TaskUrl are left out and answer false.
bool CTransportManager::AnnounceRestored(TaskElementRecord& element, int shownState, const TaskItemRecord& item) {
  const bool namesTaken = item.Conflict == CONFLICT_NAMES_TAKEN || item.Conflict == CONFLICT_CUT_NAMES_TAKEN;
  if (element.Upload == 1 && namesTaken && element.TaskUrl.empty()) return false;
  TaskElementRecord shown = element;
  shown.State = shownState;
  PublishNewElement(shown);
  element.InCache = 1;
  return true;
}

void CTransportManager::LoadPausedItems() {
  // Must succeed before the query below: rows still marked as waiting or running would not be
  // found among the paused ones.
  if (!TaskItemTable().PauseRunning()) {
    TMGR_LOG(CLog::kError, L"CTransportManager::LoadLastTask", L"设置所有等待和正在执行任务项为暂停状态失败！");
    return;
  }
  std::vector<tagTaskItemInfo> rows;
  tagTaskItemInfo wanted;
  wanted.TASK_STATE = TASK_STATE_PAUSED;
  if (!TaskItemTable().GetByState(rows, wanted)) {
    TMGR_LOG(CLog::kError, L"CTransportManager::LoadLastTask", L"获取所有等待任务项失败！");
    return;
  }
  for (const tagTaskItemInfo& row : rows) RestorePausedItem(row);
}

// Sorts the element rows into done, failed for good and still to run; only the last kind enters
// the queue. Take a finished folder with a done file of 10 bytes and a 30-byte file stopped at 12:
// the item and the folder both get 22 bytes done, and the folder 1 pending file. A folder is
// credited only with files whose rows follow its own, since ForAncestors finds just the records
// added so far.
void CTransportManager::RestorePausedItem(const tagTaskItemInfo& row) {
  std::vector<tagTaskElementInfo> elements;
  if (!TaskElementTable().GetNotDeletedByTaskItem(elements, row.TASK_ITEM_ID)) return;
  QueuedTaskItem queued;
  queued.Item = RestoredItem(row, TASK_STATE_PAUSED);
  queued.Item.CompletedSize = 0;  // rebuilt from the elements below: the row's figure may be stale
  auto& folders = queued.Item.Folders;
  for (const tagTaskElementInfo& elementRow : elements) {
    TaskElementRecord element = RestoredElement(elementRow, false);
    if (element.TaskIndex == 1) {
      queued.Item.RootElementId = element.ElementId;
      queued.Item.RootParentId = element.ParentId;
      // The name shown for an incremental upload is that of the local file, which can differ from
      // the cloud name in ElementName.
      if (element.Conflict == CONFLICT_INC_UPLOAD)
        element.DisplayName = Untils::GetFileName(queued.Item.TaskName, true);
    }
    if (elementRow.TASK_STATE == TASK_STATE_DONE) {
      element.State = TASK_STATE_DONE;
      if (element.IsDirectory == 1) {
        // A finished folder is kept because files below it may still be pending. Its bytes start
        // at 0 and are added up from those files.
        element.CompletedSize = 0;
        folders[element.FolderKey()] = element;
      } else {
        queued.Item.CompletedSize += element.TotalSize;
        ForAncestors(folders, element, [&](TaskElementRecord& folder) { folder.CompletedSize += element.TotalSize; });
      }
      continue;
    }
    if (IsFinalFailure(elementRow.FAIL_DESCRIPTION)) {  // failed for good: stays failed, never run again
      element = RestoredElement(elementRow, true);
      element.State = TASK_STATE_FAILED;
      queued.Item.FailedElements[element.Key()] = element;
      if (element.IsDirectory == 0) queued.Item.HasFailedFile = 1;
      continue;
    }
    if (element.IsDirectory == 0) queued.Item.CompletedSize += element.CompletedSize;
    element.State = TASK_STATE_PAUSED;
    // The root shows the pause for the whole item, while the elements below it show as waiting.
    // The queue copy is made afterwards, so that it includes the InCache set here.
    AnnounceRestored(element, element.TaskIndex == 1 ? TASK_STATE_PAUSED : TASK_STATE_WAITING, queued.Item);
    queued.Queue[element.TaskIndex] = element;
    if (element.IsDirectory == 1) {
      TaskElementRecord folder = element;
      folder.State = TASK_STATE_WAITING;
      folders[element.FolderKey()] = folder;
    } else {
      ForAncestors(folders, element, [&](TaskElementRecord& folder) {
        ++folder.PendingFiles;
        folder.CompletedSize += element.CompletedSize;
      });
    }
  }
  // Folders without a pending file are dropped, as nothing below them will run. A finished folder
  // that still has some goes back to running and is announced here, because the loop above did not
  // announce finished rows.
  for (auto folder = folders.begin(); folder != folders.end();) {
    if (folder->second.PendingFiles < 1) {
      folder = folders.erase(folder);
      continue;
    }
    if (folder->second.State == TASK_STATE_DONE) {
      folder->second.State = TASK_STATE_RUNNING;
      AnnounceRestored(folder->second, folder->second.TaskIndex == 1 ? TASK_STATE_PAUSED : TASK_STATE_WAITING,
                       queued.Item);
    }
    ++folder;
  }
  if (queued.Queue.empty() && !queued.Item.FailedElements.empty()) {  // only what failed for good is left
    queued.Item.State = TASK_STATE_FAILED_RETRY;
    TaskItemTable().UpdateState(queued.Item.TaskItemId, TASK_STATE_FAILED_RETRY);
  }
  // With every element done there is nothing to resume or retry, so the item is not added.
  if (queued.Queue.empty() && queued.Item.FailedElements.empty()) return;
  FillRootIds(queued.Item);
  // Added before the queue is handed over, so that the item's record exists by the time a resume
  // takes it up.
  AddTaskItemInfo(queued.Item);
  if (!queued.Queue.empty() && seams_.addPauseTaskItem) seams_.addPauseTaskItem(queued);
}

void CTransportManager::LoadFailedItems() {
  std::vector<tagTaskItemInfo> rows;
  tagTaskItemInfo wanted;
  wanted.TASK_STATE = TASK_STATE_FAILED_RETRY;
  if (!TaskItemTable().GetByState(rows, wanted)) {
    TMGR_LOG(CLog::kError, L"CTransportManager::LoadLastTask", L"获取所有失败任务项失败！");
    return;
  }
  for (const tagTaskItemInfo& row : rows) RestoreFailedItem(row);
}

// Every element that is neither done nor failed for good becomes a failed one, even if its row
// says it was waiting, so that a retry can take it. A done file of 50 bytes and another stopped at
// 20 give the item 70 bytes done.
void CTransportManager::RestoreFailedItem(const tagTaskItemInfo& row) {
  std::vector<tagTaskElementInfo> elements;
  if (!TaskElementTable().GetNotDeletedByTaskItem(elements, row.TASK_ITEM_ID)) return;
  TaskItemRecord item = RestoredItem(row, TASK_STATE_FAILED_RETRY);
  item.CompletedSize = 0;  // rebuilt from the elements below
  for (const tagTaskElementInfo& elementRow : elements) {
    if (IsFinalFailure(elementRow.FAIL_DESCRIPTION)) continue;
    if (elementRow.TASKINDEX == 1) {
      item.RootElementId = elementRow.ELEMENT_ID;
      item.RootParentId = elementRow.PARENT_ID;
    }
    if (elementRow.TASK_STATE == TASK_STATE_DONE) {
      if (elementRow.IS_DIRECTORY == 0) item.CompletedSize += elementRow.TOTAL_SIZE;
      continue;
    }
    TaskElementRecord element = RestoredElement(elementRow, true);
    if (element.IsDirectory == 0) item.CompletedSize += element.CompletedSize;
    element.State = TASK_STATE_FAILED;
    AnnounceRestored(element, TASK_STATE_FAILED, item);
    item.FailedElements[element.Key()] = element;
    if (element.IsDirectory == 0) item.HasFailedFile = 1;
  }
  // Only done elements and final failures were found, so a retry would have nothing to take and
  // the item is not added.
  if (item.FailedElements.empty()) return;
  FillRootIds(item);
  AddTaskItemInfo(item);
}

// A folder whose listing had not ended is listed again from the start under its old item id. An
// item without a root row is skipped, since the folder id comes from that row.
void CTransportManager::LoadListingItems() {
  std::vector<tagTaskItemInfo> rows;
  tagTaskItemInfo wanted;
  wanted.TASK_STATE = TASK_STATE_ANALYSING;
  if (!TaskItemTable().GetByState(rows, wanted)) return;
  for (const tagTaskItemInfo& row : rows) {
    tagTaskElementInfo first;
    first.TASK_ITEM_ID = row.TASK_ITEM_ID;
    if (!TaskElementTable().GetFirstElement(first)) continue;
    TaskItemRecord item = RestoredItem(row, TASK_STATE_ANALYSING);
    item.RootElementId = first.ELEMENT_ID;
    item.RootParentId = first.PARENT_ID;
    // A non-empty SharePath also makes the elements built from the listing carry share paths.
    item.SharePath = first.SHAREPATH;
    item.ListingPending = 1;
    // The record goes in before the event, as the listing looks it up by this id.
    AddTaskItemInfo(item);
    AddDirDownloadTaskEvent(item.RootElementId, item.TaskItemId);
    PublishNewElement(RestoredElement(first, false));
  }
}
