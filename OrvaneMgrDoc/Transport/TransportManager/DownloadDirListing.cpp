/*
 * Turns a folder download's placeholder item into a full work queue. The folder is listed from the
 * cloud into a tree, a fresh item and root element are built under the same item id, and the tree
 * is walked depth first into numbered elements whose sizes and pending file counts add up in the
 * root. After that the item record, the database rows and the dispatch queue receive the result,
 * in that order. A listing that fails leaves the item in the failed-retry state instead.
 * Cancelling works through one shared flag that the listing is given by address.
 */
#include <atomic>
#include <memory>
#include <string>

#include "Cache/Getters/CSyncFileGetter.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Database/CUserDB.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportDownloadTask/DownloadNames.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/DownloadSource.h"
#include "Untils/Untils.h"

namespace {

constexpr const wchar_t* kListingFunction = L"CTransportManager::CreateDownloadDirLoadDataTaskItem";

// The listing asks the cache only for the account it lists as.
class AccountCatalog final : public ICacheCatalog {
 public:
  explicit AccountCatalog(std::wstring account) : account_(std::move(account)) {}
  std::wstring GetAccount() override { return account_; }
  // Both lookups answer false and leave their output argument as it was.
  bool QueryItemSync(const std::wstring&, std::unique_ptr<CacheFolder>&) override { return false; }
  bool GetNamePathSync(const std::wstring&, std::wstring&) override { return false; }

 private:
  std::wstring account_;
};

}  // namespace

// Sets the flag whose address ListDownloadFolder passes to the listing, so that another thread can
// stop it midway. The member is a plain int, hence the atomic_ref here and there.
void CTransportManager::CancelListing() { std::atomic_ref<int>(listingCancel_).store(1); }

bool CTransportManager::CreateDownloadDirLoadDataTaskItem(int taskItemId, const std::wstring& folderId) {
  if (folderId.empty() || taskItemId == 0) return false;
  TaskItemRecord item;
  if (!GetTaskItemInfo(taskItemId, item)) {
    TMGR_LOG(CLog::kInfo, kListingFunction, L"创建下载文件夹任务项时未在任务项列表中找到！TaskItemId：%d，DirId: %s", taskItemId,
             folderId);
    return false;
  }
  // The placeholder's root row holds the TASKURL and SHAREPATH that the listing starts from and
  // that the rebuilt root element carries on.
  tagTaskElementInfo first;
  first.TASK_ITEM_ID = taskItemId;
  const bool hasFirst = TaskElementTable().GetFirstElement(first);
  FolderTreeNode tree;
  tree.item = std::make_unique<CacheFolder>();
  // TASKURL wins when it is set; with an empty TASKURL and SHAREPATH "/a/b" the tree starts at
  // "/a/b".
  tree.item->Path = first.TASKURL.empty() ? first.SHAREPATH : first.TASKURL;
  if (item.Conflict == CONFLICT_WEB) {
    FailWebListing(item, folderId);
    return false;
  }
  std::wstring parentId = item.RootParentId;
  // A subscription download takes its parent id from the stored root row and asks the subscription
  // store only when that is empty. Any other download needs the item's own RootParentId and fails
  // without it.
  if (item.Conflict == CONFLICT_SUBSCRIPTION) {
    parentId.clear();
    if (hasFirst) {
      tree.item->Id = first.ELEMENT_ID;
      tree.item->ParentId = first.PARENT_ID;
      tree.item->NamePath = first.TASKURL;
      parentId = first.PARENT_ID;
    }
    CUpDownloadSetter* store = Store(kSubscriptionStore);
    if (parentId.empty() && store != nullptr) parentId = store->GetParentId(folderId);
  } else if (parentId.empty()) {
    TMGR_LOG(CLog::kInfo, kListingFunction, L"创建下载文件夹任务项时从缓存获取父目录Id未空！%s", folderId);
    FailListing(item);
    return false;
  }
  // Checked before the listing, so that a name no local file can have ends the item without asking
  // the cloud for its contents.
  const std::wstring rootName = SafeLocalName(Untils::GetFileName(item.TaskName, true));
  if (rootName.empty()) {
    TMGR_LOG(CLog::kWarn, kListingFunction, L"下载文件名不可用！Id：%s，Name：%s", folderId, item.TaskName);
    FailListing(item);
    return false;
  }
  if (!ListDownloadFolder(folderId, item, tree)) return false;

  // The item is built anew, not patched: whatever is not copied here, ListingPending among it,
  // falls back to the record's default, and the state moves from analysing to waiting.
  QueuedTaskItem queued;
  TaskItemRecord& rebuilt = queued.Item;
  rebuilt.TaskItemId = taskItemId;
  rebuilt.Upload = item.Upload;
  rebuilt.IsDirectory = 1;
  rebuilt.Priority = 3;
  rebuilt.State = TASK_STATE_WAITING;
  rebuilt.DesPath = item.DesPath;
  rebuilt.TaskName = item.TaskName;
  rebuilt.SharePath = item.SharePath;
  rebuilt.Conflict = item.Conflict;
  TaskElementRecord root;
  root.TaskIndex = 1;
  root.TaskItemId = taskItemId;
  root.Upload = rebuilt.Upload;
  root.Priority = rebuilt.Priority;
  root.IsDirectory = 1;
  root.State = TASK_STATE_WAITING;
  root.InCache = 1;
  root.ParentId = parentId;
  root.ElementPath = LocalFolderPath(item.DesPath);
  root.ElementName = rootName;
  root.ElementId = folderId;
  root.TaskUrl = first.TASKURL;
  root.SharePath = first.SHAREPATH;
  root.Conflict = rebuilt.Conflict;
  // The item may have been deleted while the listing ran. Without this check, elements would be
  // published for an item that is gone.
  if (!IsTaskItemExist(taskItemId)) {
    TMGR_LOG(CLog::kInfo, kListingFunction, L"获取下载目录信息返回后发现该任务项已经被删除！TaskItemId：%d，DirId: %s",
             taskItemId, folderId);
    DeleteTaskElementCache(root);
    return false;
  }
  PublishElementState(root);
  // Has to run before the root is copied into the queue: the walk raises root.TotalSize and
  // root.PendingFiles, and the copy must hold the final sums.
  AddDownloadDirElements(tree, root, queued);
  rebuilt.TotalSize = root.TotalSize;
  rebuilt.RootElementId = root.ElementId;
  rebuilt.RootParentId = root.ParentId;
  queued.Queue[root.TaskIndex] = root;
  // When the record cannot be replaced after the walk, the root's cached state is dropped and the
  // placeholder's rows are deleted with nothing put in their place. The answer is still true, as
  // the event has been dealt with.
  if (!SetTaskItemInfo(taskItemId, rebuilt)) {
    DeleteTaskElementCache(root);
    WriteItemRows(taskItemId, nullptr);
    return true;
  }
  // One call removes the placeholder's rows and inserts the rebuilt ones. It comes before the
  // hand-over to the queue, so the rows are written before the item can be dispatched.
  WriteItemRows(taskItemId, &queued);
  if (seams_.addTaskItem) seams_.addTaskItem(queued);
  return true;
}

bool CTransportManager::ListDownloadFolder(const std::wstring& folderId, TaskItemRecord& item, FolderTreeNode& tree) {
  std::atomic_ref<int> cancel(listingCancel_);
  cancel.store(0);
  AccountCatalog catalog(CurrentAccount());
  // A cancelled listing also answers true: the item is not marked as failed, and the caller's
  // existence check drops it if it has been deleted. Only an error without a cancel goes on to the
  // log and the failed state.
  if (ListCloudTreeForDownload(folderId, tree, &listingCancel_, catalog) == 0 || cancel.load() == 1) return true;
  // The slot decides nothing but the log text; the failure is handled the same way for each store.
  switch (SlotOf(item.Conflict, item.SharePath)) {
    case kSubscriptionStore:
      TMGR_LOG(CLog::kInfo, kListingFunction, L"创建下载文件夹任务项时从订阅缓存获取该目录信息失败！%s", folderId);
      break;
    case kShareStore:
      TMGR_LOG(CLog::kInfo, kListingFunction, L"创建下载文件夹任务项时从共享缓存获取该目录信息失败！%s", folderId);
      break;
    default:
      TMGR_LOG(CLog::kInfo, kListingFunction, L"创建下载文件夹任务项时从缓存获取该目录信息失败！%s", folderId);
      break;
  }
  FailListing(item);
  return false;
}

// Takes the record by value, so the caller's copy keeps its state while the failed one goes into
// the item table.
void CTransportManager::FailListing(TaskItemRecord item) {
  item.State = TASK_STATE_FAILED_RETRY;
  SetTaskItemInfo(item.TaskItemId, item);
}

void CTransportManager::FailWebListing(TaskItemRecord item, const std::wstring& folderId) {
  TMGR_LOG(CLog::kInfo, kListingFunction, L"创建下载文件夹任务项时从web端获取该目录信息失败！%s", folderId);
  TaskElementRecord failed;
  failed.TaskIndex = 1;
  failed.TaskItemId = item.TaskItemId;
  failed.Upload = item.Upload;
  failed.IsDirectory = 1;
  failed.State = TASK_STATE_FAILED;
  failed.ElementPath = LocalFolderPath(item.DesPath);
  failed.ElementName = Untils::GetFileName(item.TaskName, true);
  failed.ElementId = folderId;
  failed.Conflict = item.Conflict;
  failed.FailDescription = L"获取下载文件信息失败";
  // The failed root has to be in the record before FailListing stores it, or the item would fail
  // without an element that gives the reason.
  item.FailedElements[failed.Key()] = failed;
  FailListing(std::move(item));
}

// An entry whose name no local file can have keeps it: its run fails, saying so, and the
// folder's download reports it among its failures.
TaskElementRecord CTransportManager::NewListedElement(const TaskElementRecord& parent, const CacheItem& entry,
                                                      int isDirectory) {
  TaskElementRecord element;
  element.ElementName = AcceptedLocalName(entry.Id, entry.Name, kListingFunction);
  if (element.ElementName.empty()) element.ElementName = entry.Name;
  // Incremented before use: the root holds 1, so the first entry gets 2. The index is the key in
  // the queue and must not repeat within an item.
  element.TaskIndex = ++listingCounter_;
  element.TaskItemId = parent.TaskItemId;
  element.Upload = parent.Upload;
  element.Priority = parent.Priority;
  element.State = parent.State;
  element.IsDirectory = isDirectory;
  element.ParentId = parent.ElementId;
  // The parent's FolderKey() becomes the child's path, which is the link ForAncestors follows
  // upwards.
  element.ElementPath = parent.FolderKey();
  element.ElementId = entry.Id;
  element.Conflict = parent.Conflict;
  element.InCache = 1;
  if (TakesTaskUrl(element.Conflict)) element.TaskUrl = entry.NamePath;
  return element;
}

// Adds the node's files first, then each child folder followed by all that lies below it, so a
// folder has a lower index than its contents. Sums travel upwards through parent. A root with a
// 10-byte file and a subfolder holding files of 20 and 30 bytes numbers them 2, then 3 for the
// subfolder, then 4 and 5; the subfolder ends with 50 bytes and 2 pending files, the root with 60
// and 3.
void CTransportManager::AddDownloadDirElements(const FolderTreeNode& node, TaskElementRecord& parent,
                                               QueuedTaskItem& queued) {
  if (parent.TaskIndex == 1) listingCounter_ = 1;  // the root: numbering starts again
  std::unique_ptr<NewElementBatch> batch;
  for (const auto& file : node.files) {
    if (!file) continue;
    TaskElementRecord element = NewListedElement(parent, *file, 0);
    element.TotalSize = ContentBytes(file->ContentSize);
    element.Md5 = file->Digest;
    if (!queued.Item.SharePath.empty()) element.SharePath = file->NamePath;
    ++parent.PendingFiles;
    parent.TotalSize += element.TotalSize;
    CollectNewElementState(element, batch, false);
    queued.Queue[element.TaskIndex] = std::move(element);
  }
  // The closing call follows the last file; in a folder without files the batch is still null and
  // the call is skipped.
  if (batch) CollectNewElementState(parent, batch, true);
  for (const FolderTreeNode& child : node.children) {
    if (!child.item) continue;
    TaskElementRecord folder = NewListedElement(parent, *child.item, 1);
    if (!queued.Item.SharePath.empty()) folder.SharePath = child.item->Path;
    PublishNewElement(folder);
    // Nothing is made below a folder whose own name is refused.
    if (!SafeLocalName(folder.ElementName).empty()) AddDownloadDirElements(child, folder, queued);
    // The child's sums are complete only after the recursion, and they must be read before the
    // record is moved into the queue.
    parent.TotalSize += folder.TotalSize;
    parent.PendingFiles += folder.PendingFiles;
    queued.Queue[folder.TaskIndex] = std::move(folder);
  }
}
