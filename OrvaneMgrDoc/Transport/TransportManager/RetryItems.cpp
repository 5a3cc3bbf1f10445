// Retries of failed task items: from the window, from a start-all and automatic ones.
#include <algorithm>

#include "Database/CUserDB.h"
#include "Transport/Records/FailTexts.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/ElementRules.h"

namespace {

constexpr const wchar_t* kRetry = L"CTransportManager::RetryTaskItem";

// A failed element as a new run takes it; what it already moved stays.
TaskElementRecord RetriedElement(const TaskElementRecord& failed) {
  TaskElementRecord element = failed;
  element.State = TASK_STATE_WAITING;
  element.BeginTime = 0;
  element.EndTime = 0;
  // RunOutcome in the dispatch code compares TryTimes with the task's limit, so a count left from
  // the failed run would use up the new run's attempts.
  element.TryTimes = 0;
  element.Speed.clear();
  return element;
}

// Moves the retryable failed elements of item into queue, reopening the folders above each
// file; true when a failed file stays failed for good.
bool TakeRetryable(TaskItemRecord& item, std::map<int, TaskElementRecord>& queue) {
  bool keepsFailedFiles = false;
  for (auto at = item.FailedElements.begin(); at != item.FailedElements.end();) {
    const TaskElementRecord& failed = at->second;
    // A final failure stays in FailedElements and is not queued. Only a file sets the result; a
    // folder that failed for good does not.
    if (IsFinalFailure(failed.FailDescription)) {
      if (failed.IsDirectory == 0) keepsFailedFiles = true;
      ++at;
      continue;
    }
    TaskElementRecord element = RetriedElement(failed);
    if (element.IsDirectory == 0) {
      // The new run counts its files off against the folders above them, so each retried file adds
      // one to PendingFiles there: two files from one folder add 2. A retried folder element adds
      // nothing.
      ForAncestors(item.Folders, element, [](TaskElementRecord& folder) {
        ++folder.PendingFiles;
        folder.FailedFiles = 0;
        folder.State = TASK_STATE_RUNNING;
      });
    }
    queue[element.TaskIndex] = std::move(element);
    // The erase ends the life of the record that failed refers to, which is why a copy was queued
    // first; it also returns the next position for the loop.
    at = item.FailedElements.erase(at);
  }
  return keepsFailedFiles;
}

}  // namespace

// Works on an item in TASK_STATE_FAILED_RETRY only, and returns false for an unknown id or any
// other state. commandLock_ is held for the whole retry, itemLock_ just while the record changes,
// so the database and the queue are reached without itemLock_.
bool CTransportManager::RetryTaskItem(int taskItemId) {
  std::lock_guard<std::recursive_mutex> command(commandLock_);
  QueuedTaskItem queued;
  std::wstring listedRoot;  // set for a folder download whose listing is to come again
  bool listing = false;
  {
    std::lock_guard<std::mutex> hold(itemLock_);
    auto found = items_.find(taskItemId);
    if (found == items_.end() || found->second.State != TASK_STATE_FAILED_RETRY) return false;
    TaskItemRecord& item = found->second;
    // With its listing still pending, the folder download goes back to dirDownloads_ to be listed
    // again instead of having its failed elements queued.
    if (item.ListingPending != 0) {
      TMGR_LOG(CLog::kInfo, kRetry, L"重试失败的未加载文件信息的目录下载任务项，%d", taskItemId);
      item.State = TASK_STATE_ANALYSING;
      listedRoot = item.RootElementId;
      listing = true;
    } else {
      TMGR_LOG(CLog::kInfo, kRetry, L"重试失败的任务项，%d", taskItemId);
      const bool keepsFailedFiles = TakeRetryable(item, queued.Queue);
      // An empty queue means TakeRetryable moved nothing, so the record is still as it was and the
      // item stays failed.
      if (queued.Queue.empty()) return false;
      item.State = TASK_STATE_WAITING;
      item.HasFailedFile = keepsFailedFiles ? 1 : 0;
      item.BeginTime = 0;
      item.EndTime = 0;
      // Copied last, so the queued item carries the waiting state and the cleared times, and its
      // FailedElements no longer hold what is now in the queue.
      queued.Item = item;
    }
  }
  if (listing) {
    WriteRetriedRows(taskItemId, TASK_STATE_ANALYSING, nullptr);
    {
      std::lock_guard<std::mutex> dir(dirLock_);
      dirDownloads_.emplace(listedRoot, taskItemId);
    }
    // Set after the entry is in the map, so that a thread woken by it finds the entry.
    dirSignal_.Set();
    return true;
  }
  // The rows are written before the hand-over, because the dispatch thread may pop the item as
  // soon as it is queued.
  WriteRetriedRows(taskItemId, TASK_STATE_WAITING, &queued);
  return seams_.addTaskItem && seams_.addTaskItem(queued);
}

// A null queued writes the item's state alone, as the listing case needs. Without an open store
// nothing is written and the retry goes on in memory.
void CTransportManager::WriteRetriedRows(int taskItemId, int state, const QueuedTaskItem* queued) {
  CUserDB* store = userStore_.load();
  if (store == nullptr) return;
  // When Begin fails, the updates still run, each on its own, and Commit is left out.
  const bool inTransaction = store->Begin();
  TaskItemTable().UpdateState(taskItemId, state);
  if (queued != nullptr) {
    for (const auto& [index, element] : queued->Queue) UpdateElementRow(element);
  }
  if (inTransaction) store->Commit();
}

// The caller holds itemLock_. One failed element with a matching text is enough to pick the item,
// whatever its other elements failed of.
std::vector<int> CTransportManager::UnansweredItemsLocked(bool signInToo) const {
  const auto retryable = [signInToo](const auto& failed) {
    const std::wstring& text = failed.second.FailDescription;
    return text == kNoAnswerText || (signInToo && text == kSignInRefusedText);
  };
  std::vector<int> picked;
  for (const auto& [id, item] : items_) {
    if (item.State != TASK_STATE_FAILED_RETRY) continue;
    const auto retried = serviceRetries_.find(id);
    // An item that has used up its service retries is no longer reported, which also lets the loop
    // in AwaitTheService end while the item is still failed.
    if (retried != serviceRetries_.end() && retried->second >= kServiceRetries) continue;
    if (std::any_of(item.FailedElements.begin(), item.FailedElements.end(), retryable)) picked.push_back(id);
  }
  return picked;
}

int CTransportManager::RetryUnansweredItems() { return RetryItemsFailedForService(true); }

int CTransportManager::RetryItemsFailedForService(bool signInToo) {
  std::vector<int> picked;
  {
    std::lock_guard<std::mutex> hold(itemLock_);
    picked = UnansweredItemsLocked(signInToo);
    // Counted under the same lock as the pick and before the retry, so a retry that returns false
    // uses up one of the item's kServiceRetries as well.
    for (int id : picked) ++serviceRetries_[id];
  }
  int retried = 0;
  // Runs after itemLock_ is released, since RetryTaskItem locks that non-recursive mutex itself.
  for (int id : picked) {
    TMGR_LOG(CLog::kInfo, L"CTransportManager::RetryUnansweredItems", L"服务恢复后重试因无法连接或登录失效而失败的任务项，%d",
             id);
    retried += RetryTaskItem(id) ? 1 : 0;
  }
  return retried;
}

// Returns true when an item was picked, even if its retry then returned false. With a limit of 3,
// an item at count 2 is picked and goes to 3; the next call passes it over.
bool CTransportManager::AutoRetryFailedItems() {
  std::vector<int> picked;
  {
    std::lock_guard<std::mutex> hold(itemLock_);
    const int limit = maxRetryNum_.load();
    for (auto& [id, item] : items_) {
      if (item.State != TASK_STATE_FAILED_RETRY || item.AutoRetryCount >= limit) continue;
      ++item.AutoRetryCount;
      picked.push_back(id);
    }
    // With nothing left to pick, clearing this stops OnAllDone from posting another automatic
    // retry.
    if (picked.empty()) retryPending_.store(0);
  }
  for (int id : picked) RetryTaskItem(id);
  return !picked.empty();
}
