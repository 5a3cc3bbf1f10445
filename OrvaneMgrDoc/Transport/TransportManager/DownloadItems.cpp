/*
 * Creates the task items for downloads requested by a file view or a web page. Both origins are
 * first reduced to a DownloadSource and then share one path: name check, duplicate check, a new
 * item with a single root element, publishing and storage. A file goes straight to the queue. A
 * folder's contents are not known yet, so it gets a placeholder in the analysing state and an
 * event that has it listed later. WriteItemRows serves both new items and the rebuilding of that
 * placeholder.
 */
#include <string>

#include "Cache/Getters/FolderTreeNode.h"
#include "CmdManager/TaskEvent.h"
#include "Database/CUserDB.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/DownloadSource.h"

// Builds the item and its root element, index 1, without publishing or storing them; that is left
// to the callers. A file starts as waiting with its known size. A folder starts as analysing with
// ListingPending set and size 0, since the listing is what yields its size, while its root element
// is already marked as waiting.
QueuedTaskItem CTransportManager::NewDownloadItem(const DownloadSource& source, const std::wstring& localName,
                                                  int isDirectory) {
  QueuedTaskItem queued;
  TaskItemRecord& item = queued.Item;
  item.TaskItemId = NewTaskItemId();
  item.Upload = 0;
  item.Priority = 3;
  item.IsDirectory = isDirectory;
  item.State = isDirectory != 0 ? TASK_STATE_ANALYSING : TASK_STATE_WAITING;
  item.ListingPending = isDirectory;
  item.DesPath = source.folder;
  // The full local path: folder "/home/u" and name "a.txt" give "/home/u/a.txt".
  item.TaskName = LocalFolderPath(source.folder) + localName;
  item.TotalSize = isDirectory != 0 ? 0 : source.size;
  item.Conflict = source.conflict;
  item.SharePath = source.itemSharePath;

  TaskElementRecord root;
  root.TaskIndex = 1;
  root.TaskItemId = item.TaskItemId;
  root.Upload = 0;
  root.Priority = item.Priority;
  root.State = TASK_STATE_WAITING;
  root.IsDirectory = isDirectory;
  root.InCache = 1;
  root.ElementId = source.id;
  root.ParentId = source.parentId;
  root.TotalSize = item.TotalSize;
  root.ElementPath = LocalFolderPath(source.folder);
  root.ElementName = localName;
  if (isDirectory == 0) root.Md5 = source.digest;
  root.Conflict = item.Conflict;
  root.TaskUrl = source.taskUrl;
  root.SharePath = source.sharePath;
  item.RootElementId = root.ElementId;
  item.RootParentId = root.ParentId;
  queued.Queue[root.TaskIndex] = root;
  return queued;
}

// Swaps an item's rows in one transaction. An id of 0 deletes nothing and a null queued inserts
// nothing; with no user database open the call does nothing. The delete comes first because a
// rebuilt item keeps its id, and the new rows would otherwise be removed again. If Begin fails,
// the statements still run, just without a commit.
void CTransportManager::WriteItemRows(int removedItemId, const QueuedTaskItem* queued) {
  CUserDB* store = userStore_.load();
  if (store == nullptr) return;
  const bool inTransaction = store->Begin();
  if (removedItemId != 0) {
    TaskItemTable().Delete(removedItemId);
    TaskElementTable().DeleteByTaskItem(removedItemId);
  }
  if (queued != nullptr) {
    InsertItemRow(queued->Item);
    for (const auto& [index, element] : queued->Queue) InsertElementRow(element);
  }
  if (inTransaction) store->Commit();
}

bool CTransportManager::QueueDownloadFile(const DownloadSource& source, const wchar_t* function) {
  const std::wstring name = AcceptedLocalName(source.id, source.name, function);
  if (name.empty()) return false;
  int count = 0;
  // Only a successful count above 0 refuses the file; a failed query lets it through. The folder
  // is part of the lookup, so the same cloud file may be downloaded into two folders at once.
  if (TaskElementTable().CountActiveById(source.id, LocalFolderPath(source.folder), count) && count > 0) {
    TMGR_LOG(CLog::kWarn, function, L"已有相同的文件正在未完成传输任务表中，FileID：%s", source.id);
    return false;
  }
  const QueuedTaskItem queued = NewDownloadItem(source, name, 0);
  // The queue of a new item holds just the root, so begin() is that element.
  PublishNewElement(queued.Queue.begin()->second);
  return QueueNewItem(queued);
}

bool CTransportManager::InsertDirPlaceholder(const DownloadSource& source, bool web, const wchar_t* function) {
  const std::wstring name = AcceptedLocalName(source.id, source.name, function);
  if (name.empty()) return false;
  // Looked up by folder id alone: while a folder is filed for listing, a second request is refused
  // even if it names another local folder.
  if (IsDirDownloadFiled(source.id)) {
    TMGR_LOG(CLog::kInfo, function, L"创建缓存未准备好数据的下载文件夹任务项时目录下载任务事件表中已经存在该目录！%s",
             source.id);
    return false;
  }
  tagTaskItemInfo active;
  active.TASK_NAME = LocalFolderPath(source.folder) + name;
  int count = 0;
  // The order of the conditions matters, as the element count needs the TASK_ITEM_ID that the
  // lookup by full local path finds. An active item at the same path but for another cloud folder
  // does not count as a duplicate.
  if (web && TaskItemTable().FindActiveDirDownload(active) &&
      TaskElementTable().CountByItemElementId(active.TASK_ITEM_ID, source.id, count) && count > 0) {
    TMGR_LOG(CLog::kWarn, function, L"已经存在相同的文件夹下载任务项！DirId:%s , DirName:%s", source.id,
             active.TASK_NAME);
    return false;
  }
  const QueuedTaskItem queued = NewDownloadItem(source, name, 1);
  PublishNewElement(queued.Queue.begin()->second);
  WriteItemRows(0, &queued);
  // The item must be in the table before its event is filed, because the listing looks the item up
  // by id and gives up when it finds none.
  AddTaskItemInfo(queued.Item);
  AddDirDownloadTaskEvent(source.id, queued.Item.TaskItemId);
  return true;
}

bool CTransportManager::CreateDownloadFileTaskItem(const TaskEvent& event, const TaskEventEntry& entry) {
  return QueueDownloadFile(ViewDownloadSource(event, entry), L"CTransportManager::CreateDownloadFileTaskItem");
}

bool CTransportManager::InsertDirDownloadTaskEventMap(const TaskEvent& event, const TaskEventEntry& entry) {
  return InsertDirPlaceholder(ViewDownloadSource(event, entry), false,
                              L"CTransportManager::InsertDirDownloadTaskEventMap");
}

bool CTransportManager::CreateDownloadFileTaskFromWeb(const CacheFile& file, const std::wstring& folder,
                                                      bool fromShare) {
  return QueueDownloadFile(WebFileSource(file, folder, fromShare), L"CTransportManager::CreateDownloadFileTaskFromWeb");
}

bool CTransportManager::InsertDirDownloadTaskEventMapFromWeb(const std::wstring& folder, const FolderTreeNode& node,
                                                             bool fromShare) {
  const DownloadSource source = WebFolderSource(node, folder, fromShare);
  // A node without an item yields an empty source, which ends here through its empty id.
  if (source.id.empty() || folder.empty()) return false;
  return InsertDirPlaceholder(source, true, L"CTransportManager::InsertDirDownloadTaskEventMapFromWeb");
}

// Answers true once a local folder is given, even if single entries are refused; a refusal does
// not stop the entries after it. The tree root's ShareType decides for all of them whether they
// count as shared.
bool CTransportManager::CreateWebTaskItems(const TaskEvent& event) {
  if (event.desPath.empty()) return false;
  const bool fromShare = event.webTree.item && event.webTree.item->ShareType != 0;
  for (const auto& file : event.webTree.files)
    if (file) CreateDownloadFileTaskFromWeb(*file, event.desPath, fromShare);
  for (const FolderTreeNode& node : event.webTree.children)
    InsertDirDownloadTaskEventMapFromWeb(event.desPath, node, fromShare);
  return true;
}
