// The share cache's leave, cancel and read-mark tasks: queued from any thread, their results
// applied on the cache thread.
#include <memory>

#include "Cache/CacheType.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/PendingTasks.h"
#include "PlugInContract/ShareCopyOrder.h"
#include "ShareCache/CShareCacheManager.h"
#include "ShareCache/ShareCacheMessages.h"
#include "ShareTasks/CLeaveShare.h"
#include "ShareTasks/CReplyShare.h"
#include "plat/msg/Messaging.h"

// The task is listed in pendingLeaves_ before the worker gets it, so it cannot finish while still
// unknown to ProcessLeaveResults. The list keeps ownership; the worker is handed the plain
// pointer.
int CShareCacheManager::QueueLeaveShare(const std::vector<std::wstring>& fileIds,
                                        const std::vector<std::wstring>& folderIds) {
  auto* task = new CLeaveShare(service_);
  // The request takes folders before files, the reverse of this method's parameters. Swapping them
  // would still compile, since both are string lists.
  task->leaveReq = {account, folderIds, fileIds};
  {
    plat::CritGuard guard(taskListLock_);
    pendingLeaves_.push_back(task);
  }
  utils->PushTask(task);
  return 1;
}

int CShareCacheManager::QueueCancelShare(const std::vector<CancelShareItem>& items, int localOnly) {
  if (items.empty()) return 0;
  auto* task = new CancleShare(service_, localOnly);
  // One request per item, in the caller's order; ApplyCancelResult later pairs requests and
  // statuses by index.
  for (const CancelShareItem& item : items) task->cancelReqs.push_back({account, item.objId, item.objType});
  {
    plat::CritGuard guard(taskListLock_);
    pendingCancels_.push_back(task);
  }
  utils->PushTask(task);
  return 1;
}

// Either list may be empty, as the two calls ignore an empty one.
void CShareCacheManager::QueueReplyShare(const std::vector<std::wstring>& fileIds,
                                         const std::vector<std::wstring>& folderIds) {
  MarkFilesRead(fileIds);
  MarkFoldersRead(folderIds);
}

int CShareCacheManager::MarkFilesRead(const std::vector<std::wstring>& fileIds) {
  if (fileIds.empty()) return 0;
  {
    plat::CritGuard guard(taskListLock_);
    // Ids are appended, so several calls before the next low cycle are merged into one batch. Wake
    // follows the insert so that the cycle it prompts finds them.
    pendingFileIds_.insert(pendingFileIds_.end(), fileIds.begin(), fileIds.end());
  }
  Wake();
  return 1;
}

int CShareCacheManager::MarkFoldersRead(const std::vector<std::wstring>& folderIds) {
  if (folderIds.empty()) return 0;
  {
    plat::CritGuard guard(taskListLock_);
    pendingFolderIds_.insert(pendingFolderIds_.end(), folderIds.begin(), folderIds.end());
  }
  Wake();
  return 1;
}

// Finished leaves and cancels are applied first and read marks last, so the unread count posted by
// FlushReadMarks already reflects the removed shares.
void CShareCacheManager::LowCycleHook() {
  ProcessLeaveResults();
  ProcessCancelResults();
  if (!contactsStarted_) {
    contactsStarted_ = true;  // one try, whatever its outcome
    // The signal is registered before the fetch starts, so a quick reply still wakes this cache.
    contacts_.WakeOnComplete(workSignal);
    contacts_.StartFetch();
  }
  if (!namesResolved_ && contacts_.Complete()) {
    // One pass over the sharers known now is enough: rows merged from later listings are named in
    // ListingTakenHook.
    namesResolved_ = true;
    ResolveSharerNames();
    LinkSharerRows();
  }
  FlushReadMarks();
}

void CShareCacheManager::ProcessLeaveResults() {
  // The finished tasks come back as unique_ptr, so they are freed when the loop ends and
  // ApplyLeaveResult must not keep a reference.
  for (const std::unique_ptr<CLeaveShare>& task : TakeDoneTasks(taskListLock_, pendingLeaves_)) ApplyLeaveResult(*task);
}

void CShareCacheManager::ProcessCancelResults() {
  for (const std::unique_ptr<CancleShare>& task : TakeDoneTasks(taskListLock_, pendingCancels_)) ApplyCancelResult(*task);
}

// A failed leave is all or nothing at the service: nothing leaves the cache.
void CShareCacheManager::ApplyLeaveResult(CLeaveShare& task) {
  if (task.Status() != 0) return PostFailure(kShareErrorLeave, task.Status(), task.resultText);
  RemoveSharedItems(task.leaveReq.contentIDList, task.leaveReq.catalogIDList);
}

// Only the shares the service cancelled leave the cache.
void CShareCacheManager::ApplyCancelResult(CancleShare& task) {
  std::vector<std::wstring> files;
  std::vector<std::wstring> folders;
  for (std::size_t i = 0; i < task.cancelReqs.size(); ++i) {
    // A non-zero status keeps its share listed: with statuses {0, 5}, the first share goes and the
    // second stays.
    if (i < task.statuses.size() && task.statuses[i] != 0) continue;
    const tagCancelShareReq& req = task.cancelReqs[i];
    // A share whose type the caller did not know may be either.
    if (req.objType != L"2") files.push_back(req.objID);
    // Type "1" goes to files alone and type "2" to folders alone; another value, such as an empty
    // one, lands in both lists, and the id is looked for in both tables.
    if (req.objType != L"1") folders.push_back(req.objID);
  }
  if (!files.empty() || !folders.empty()) RemoveSharedItems(files, folders);
  // Removal and report are independent: a partly failed cancel takes out the successes and still
  // tells the view about the failure.
  if (task.Status() != 0) PostFailure(kShareErrorCancel, task.Status(), task.resultText);
}

void CShareCacheManager::RemoveSharedItems(const std::vector<std::wstring>& fileIds,
                                           const std::vector<std::wstring>& folderIds) {
  if (fileIds.empty() && folderIds.empty()) return;
  if (!fileIds.empty()) database->Files().DeleteFiles(fileIds);
  if (!folderIds.empty()) database->AddDeleteIds(folderIds);
  // The view is given one combined list, since its items are removed by id whether they are files
  // or folders.
  std::vector<std::wstring> ids = fileIds;
  ids.insert(ids.end(), folderIds.begin(), folderIds.end());
  SetRefresh();
  RemoveViewItems(ids);
}

void CShareCacheManager::PostFailure(int kind, int status, const std::wstring& text) {
  if (viewWnd == nullptr) return;
  // Heap-allocated because the posted message outlives this call. The pointer travels as lParam
  // and is also handed over with its deleter, so it must not be used or freed here afterwards.
  auto* event = new CacheErrorEvent{kind, status, text};
  plat::PostOwnedMessage(viewWnd, WM_CACHE_ERROR_EVENT, 0, reinterpret_cast<plat::LPARAM>(event), event,
                         [](void* p) { delete static_cast<CacheErrorEvent*>(p); });
}

void CShareCacheManager::FlushReadMarks() {
  std::vector<std::wstring> files;
  std::vector<std::wstring> folders;
  {
    plat::CritGuard guard(taskListLock_);
    // Swapping with empty locals takes the batch and clears the pending lists in one step. Marks
    // queued from then on wait for the next flush, and the lock is not held during the database
    // work.
    files.swap(pendingFileIds_);
    folders.swap(pendingFolderIds_);
  }
  if (!files.empty() || !folders.empty()) ApplyReadMarks(files, folders);
}

void CShareCacheManager::ApplyReadMarks(const std::vector<std::wstring>& fileIds,
                                        const std::vector<std::wstring>& folderIds) {
  database->Files().SetFilesRead(fileIds);
  database->Folders().SetCatalogsRead(folderIds);
  bool changed = false;
  {
    std::lock_guard guard(viewLock);
    for (const std::vector<std::wstring>* ids : {&fileIds, &folderIds}) {
      for (const std::wstring& id : *ids) {
        // Shares are shown as items at the root level. Deeper down nothing is searched, and the
        // database alone takes the mark.
        CacheItem* item = path.size() == 1 ? folderGetter->FindItem(id) : nullptr;
        // Items already read leave changed false, so marking them again causes no repaint.
        if (item == nullptr || item->BeRead == 0) continue;
        item->BeRead = 0;
        changed = true;
      }
    }
  }
  // Called after the block so that viewLock is no longer held.
  if (changed) NotifyView(CacheChangeInfo::kRepaintOrFailed, kRootId, cacheType, 0, 1);
  // The count is read from the database, so it has to follow the two updates above. The front of
  // the path is the root even when a subfolder is open.
  if (!path.empty()) PostUnreadCount(path.front().Id);
  // Unlike leaves and cancels, this task joins no pending list: its result is not applied here,
  // and the local marks stand whatever the service answers.
  auto* task = new CReplyShare(service_);
  task->replyReq.account = account;
  task->replyReq.catalogIDList = folderIds;
  task->replyReq.contentIDList = fileIds;
  utils->PushTask(task);
}
