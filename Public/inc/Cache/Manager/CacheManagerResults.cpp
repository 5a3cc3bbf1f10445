// The results of the catalogue edit tasks, applied on the cache thread: Cache.db and the
// shown folder follow what the server did, a failure undoes what was shown in advance, and
// the requesting window hears the status.
#include <algorithm>
#include <memory>

#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CDeleteFile.h"
#include "Cache/Manager/CMyDocCopy.h"
#include "Cache/Manager/CMyDocMove.h"
#include "Cache/Manager/CTaskItem.h"
#include "Cache/Manager/CacheEditMessages.h"
#include "Cache/Manager/CacheMessages.h"
#include "Log/Log.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

// Set here, not by the server, when a copy returned a different number of ids than there are
// source rows.
constexpr int kCopyMismatch = -10101;

// Works on a copy, so the task's parameters keep their full form. Order and count stay the same.
std::vector<std::wstring> CutIds(const std::vector<std::wstring>& ids) {
  std::vector<std::wstring> cut = ids;
  for (std::wstring& id : cut) CCacheManager::CutIdPath(id);
  return cut;
}

}  // namespace

// Returns 0 when the window no longer exists. Nothing is freed in that case, so a message that
// hands over memory goes through PostOwnedMessage instead, as in PostIdList.
plat::BOOL CCacheManager::PostIfWindow(plat::HWND window, plat::UINT message, plat::WPARAM wParam,
                                       plat::LPARAM lParam) {
  return plat::IsWindow(window) ? plat::PostMessage(window, message, wParam, lParam) : 0;
}

// Without a window the unique_ptr frees the list on return. Otherwise the message owns it, and the
// receiver must read lParam as a vector of wide strings.
void CCacheManager::PostIdList(plat::UINT message, int status, std::unique_ptr<std::vector<std::wstring>> ids) {
  if (!plat::IsWindow(viewWnd)) return;
  auto* raw = ids.release();
  plat::PostOwnedMessage(viewWnd, message, static_cast<plat::WPARAM>(status), reinterpret_cast<plat::LPARAM>(raw), raw,
                         [](void* p) { delete static_cast<std::vector<std::wstring>*>(p); });
}

// Takes the finished tasks off the list under the lock and applies their results after releasing
// it, so adding a task need not wait for database work or for a window to answer.
void CCacheManager::CheckTaskState() {
  std::vector<std::unique_ptr<CTaskItem>> finished;
  {
    plat::CritGuard guard(taskLock);
    // Running tasks move to the front and finished ones to the back, both in their old order. With
    // A done, B running and C done the list becomes B, A, C, and A is dealt with before C.
    auto firstDone = std::stable_partition(taskList.begin(), taskList.end(), [](CTaskItem* t) { return !t->Done(); });
    // Ownership passes from the raw list to this vector. The tasks are destroyed when the function
    // returns, so a result handler must not leave pointers to them behind.
    for (auto it = firstDone; it != taskList.end(); ++it) finished.emplace_back(*it);
    taskList.erase(firstDone, taskList.end());
  }
  for (std::unique_ptr<CTaskItem>& task : finished) DealTaskResult(*task);
}

// Copies and deletes are followed by a folder-changed message, posted only after the result has
// been applied. Types not known here go on to DealOtherTaskResult.
void CCacheManager::DealTaskResult(CTaskItem& task) {
  if (auto* copyTask = dynamic_cast<CMyDocCopy*>(&task)) {
    DealMyDocCopyResult(*copyTask);
    PostIfWindow(viewWnd, WM_CACHE_FOLDER_CHANGED, 0, 0);
  } else if (auto* moveTask = dynamic_cast<CMyDocMove*>(&task)) {
    DealMyDocMoveResult(*moveTask);
  } else if (auto* deleteTask = dynamic_cast<CDeleteFile*>(&task)) {
    DealDeleteFileResult(*deleteTask);
    PostIfWindow(viewWnd, WM_CACHE_FOLDER_CHANGED, 0, 0);
  } else {
    DealOtherTaskResult(task);
  }
}

// False for any id while no folder row is loaded.
bool CCacheManager::IsCurrentFolder(const std::wstring& id) const { return curFolderItem && curFolderItem->Id == id; }

// Loads the cached rows of the sources and turns them into the rows of the copies, in memory,
// before storing and showing them. Row i takes new id i, so the two lists must correspond by
// position.
void CCacheManager::ApplyCopiedHalf(CMyDocCopy& task, bool folderHalf, std::vector<std::wstring>& newIds) {
  CMyDocCopy::Half& half = folderHalf ? task.folders : task.files;
  const std::vector<std::wstring> sources = CutIds(folderHalf ? task.param.catalogInfoList : task.param.contentInfoList);
  LoadItemsByIds(sources, folderHalf ? kCacheItemFolder : kCacheItemFile, half.rows);
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocCopyResult",
          folderHalf ? L"[Copy] 查询数据库完成, CtlCount:%d, CtlDB:%d" : L"[Copy] 查询数据库完成, CntCount:%d, CntDB:%d",
          static_cast<int>(sources.size()), static_cast<int>(half.rows.size()));
  // With three rows and two new ids there is no telling which copy is missing. This half then
  // writes nothing, shows nothing and adds no ids; the status set here is picked up by
  // DealMyDocCopyResult.
  if (half.rows.size() != half.ret.array.size()) {
    half.SetStatus(kCopyMismatch);
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocCopyResult",
            folderHalf ? L"[Copy] 目录拷贝数目对不上，部分失败" : L"[Copy] 文件拷贝数目对不上，部分失败");
    return;
  }
  const std::wstring parentId = RootIdOf(task.target);
  std::vector<std::wstring> batch;
  for (std::size_t i = 0; i < half.rows.size(); ++i) {
    CacheItem& row = *half.rows[i];
    // The copy does not take over the share type of its source.
    row.ShareType = 0;
    row.ParentId = parentId;
    row.Id = half.ret.array[i];
    // The batch holds the names already given in this loop, whose rows are not in the database
    // yet. Without it two sources with the same name could both get that name in the new folder.
    row.Name = MakeUniqueName(parentId, row.Name, folderHalf, batch);
    batch.push_back(row.Name);
    // A folder's name path ends in its own name, a file's is that of the folder it lies in. With
    // target "Docs", a folder "Old" gets "Docs\Old" and a file gets "Docs". The unique name must
    // be settled first.
    row.NamePath = folderHalf ? task.targetNamePath + L"\\" + row.Name : task.targetNamePath;
    // Built from the new id, so it has to come after Id is replaced.
    if (auto* folder = dynamic_cast<CacheFolder*>(&row)) folder->Path = task.targetPath + L"/" + row.Id;
  }
  if (database != nullptr) {
    folderHalf ? database->InsertFolderRows(half.rows) : database->InsertFileRows(half.rows);
  }
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocCopyResult",
          folderHalf ? L"[Copy] 更新目录拷贝信息到数据库." : L"[Copy] 更新文件拷贝信息到数据库.");
  std::wstring destination = task.param.newCatalogID;
  CutIdPath(destination);
  if (IsCurrentFolder(destination)) {
    InsertViewItems(half.rows);
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocCopyResult",
            folderHalf ? L"[Copy] 更新目录信息到缓存视图" : L"[Copy] 更新文件信息到缓存视图");
  }
  newIds.insert(newIds.end(), half.ret.array.begin(), half.ret.array.end());
}

// The folder and file halves stand alone: one can be applied although the other failed. The window
// gets a single status and the ids of the halves that went through.
void CCacheManager::DealMyDocCopyResult(CMyDocCopy& task) {
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocCopyResult", L"[Copy] DealCopyResult.");
  auto newIds = std::make_unique<std::vector<std::wstring>>();
  if (!task.param.catalogInfoList.empty()) {
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocCopyResult", L"[Copy] 开始处理目录拷贝结果");
    if (task.folders.Status() == 0) ApplyCopiedHalf(task, true, *newIds);
  }
  if (!task.param.contentInfoList.empty()) {
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocCopyResult", L"[Copy] 开始处理文件拷贝结果");
    if (task.files.Status() == 0) ApplyCopiedHalf(task, false, *newIds);
  }
  // A half in state -1 counts as 0. The statuses are read only now because ApplyCopiedHalf may
  // have changed them to the mismatch code.
  const int ctl = task.folders.State() == -1 ? 0 : task.folders.Status();
  const int cnt = task.files.State() == -1 ? 0 : task.files.Status();
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocCopyResult", L"[Copy] Ctl Ret:%d, Cnt Ret:%d", ctl, cnt);
  // A mismatch in either half wins, then the folders' status, then the files'. Folders 5 and files
  // 7 give 5; folders 5 and a file mismatch give -10101.
  const int status = ctl == kCopyMismatch || cnt == kCopyMismatch ? kCopyMismatch : ctl != 0 ? ctl : cnt;
  PostIdList(WM_COPY_DIR, status, std::move(newIds));
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocCopyResult", L"[Copy] 发送WM_COPY_DIR给UI处理");
  ReleaseItems(task.files.rows);
  ReleaseItems(task.folders.rows);
}

// movedFolderNames is read by the index of the folder rows, so both must have the same size;
// DealMyDocMoveResult checks this before the call. The batch of used names runs on from the
// folders to the files.
void CCacheManager::PlaceMovedRows(CMyDocMove& task, const std::wstring& destination) {
  std::vector<std::wstring> batch;
  for (std::size_t i = 0; i < task.movedFolderRows.size(); ++i) {
    auto& folder = static_cast<CacheFolder&>(*task.movedFolderRows[i]);
    folder.ParentId = destination;
    folder.Name = MakeUniqueName(destination, folder.Name, true, batch);
    batch.push_back(folder.Name);
    folder.Path = task.targetPath + L"/" + folder.Id;
    folder.NamePath = task.targetNamePath + L"\\" + task.movedFolderNames[i];
  }
  for (CacheItemPtr& file : task.movedFileRows) {
    file->ParentId = destination;
    file->Name = MakeUniqueName(destination, file->Name, false, batch);
    batch.push_back(file->Name);
    file->NamePath = task.targetNamePath;
  }
}

void CCacheManager::DealMyDocMoveResult(CMyDocMove& task) {
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocMoveResult", L"[Move] DealMoveResult.");
  const std::vector<std::wstring> folderIds = CutIds(task.param.catalogInfoList);
  const std::vector<std::wstring> fileIds = CutIds(task.param.contentInfoList);
  // Holds folders first, then files. The list is posted after a failure too, so the receiver has
  // to look at the status.
  auto moved = std::make_unique<std::vector<std::wstring>>(folderIds);
  moved->insert(moved->end(), fileIds.begin(), fileIds.end());
  std::wstring destination = task.param.newCatalogID;
  CutIdPath(destination);
  const int status = task.Status();
  if (status == 0) {
    // The cache has not followed the move yet, so these rows still carry the old parent and paths
    // until PlaceMovedRows changes them.
    LoadItemsByIds(folderIds, kCacheItemFolder, task.movedFolderRows);
    LoadItemsByIds(fileIds, kCacheItemFile, task.movedFileRows);
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocMoveResult", L"[Move] 获取数据库数据完成");
    const bool namesMatch = task.movedFolderRows.size() == task.movedFolderNames.size();
    if (namesMatch) {
      PlaceMovedRows(task, destination);
    } else {
      MGR_LOG(CLog::kError, L"CCacheManager::DealMyDocMoveResult", L"[Move] Ctl Size != CtlName Size.");
    }
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocMoveResult", L"[Move] 更新当前视图");
    if (IsCurrentFolder(destination)) {
      CacheItemList shown;
      // The view gets copies because the rows themselves are still needed for the database write
      // below.
      for (const CacheItemPtr& row : task.movedFolderRows) shown.push_back(row->Copy());
      for (const CacheItemPtr& row : task.movedFileRows) shown.push_back(row->Copy());
      InsertViewItems(shown);
    } else {
      // When another folder is open, it may be the one the items left, so their ids are taken out
      // of the view.
      RemoveViewItems(*moved);
    }
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocMoveResult", L"[Move] 更新视图数据完成.");
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocMoveResult", L"[Move] 已发送WM_CACHE_DATA_CHANGE_EVENT到UI界面");
    // Rows that were not placed still name their old parent, so there is nothing new to store.
    if (namesMatch) WriteMovedItems(task.movedFolderRows, task.movedFileRows);
  } else {
    MGR_LOG(CLog::kError, L"CCacheManager::DealMyDocMoveResult", L"[Move] Ret:%d", status);
  }
  PostIdList(WM_MOVEEX, status, std::move(moved));
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealMyDocMoveResult", L"[Move] 已发送WM_MOVEEX到UI界面处理, Code:%d.", status);
  ReleaseItems(task.movedFolderRows);
  ReleaseItems(task.movedFileRows);
}

// Files and folders have separate transactions, files first, so a rollback of the folders leaves
// the moved files in place.
void CCacheManager::WriteMovedItems(const CacheItemList& folders, const CacheItemList& files) {
  WriteMovedFiles(files);
  WriteMovedFolders(folders);
}

bool CCacheManager::WriteMovedFiles(const CacheItemList& files) {
  if (database == nullptr) return false;
  CSqliteManager& db = database->Connection();
  if (!db.BeginTransaction()) return false;
  for (const CacheItemPtr& file : files) {
    // The first row that fails undoes all file rows of this move.
    if (!database->Files().MoveFile(file->Id, file->ParentId, file->NamePath)) return db.RollbackTransaction() && false;
  }
  return db.CommitTransaction();
}

bool CCacheManager::WriteMovedFolders(const CacheItemList& folders) {
  if (database == nullptr) return false;
  CSqliteManager& db = database->Connection();
  if (!db.BeginTransaction()) return false;
  for (const CacheItemPtr& item : folders) {
    // The cast is unchecked: the list must hold nothing but folder rows.
    const auto& folder = static_cast<const CacheFolder&>(*item);
    if (!database->MoveFolderRow({folder.Id, folder.ParentId, folder.Path, folder.NamePath})) {
      return db.RollbackTransaction() && false;
    }
  }
  return db.CommitTransaction();
}

// DeleteSucceeded decides whether the items are gone, not a plain comparison with 0. The database
// is changed before the view, and a failed delete leaves both alone.
void CCacheManager::DealDeleteFileResult(CDeleteFile& task) {
  const int status = task.Status();
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealDeleteFileResult", L"[Delete] Deal Result.");
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealDeleteFileResult", L"[Delete] Code:%d", status);
  if (DeleteSucceeded(status)) {
    const std::vector<std::wstring> fileIds = CutIds(task.param.contentIDList);
    const std::vector<std::wstring> folderIds = CutIds(task.param.catalogIDList);
    if (database != nullptr) {
      CSqliteManager& db = database->Connection();
      // The deletes run even if no transaction could be started; the result is kept so that only
      // one that was really begun is committed.
      const bool begun = db.BeginTransaction();
      if (!fileIds.empty()) database->Files().DeleteFiles(fileIds);
      // Folders are handed over by id through AddDeleteIds, unlike the files, which are deleted
      // directly.
      database->AddDeleteIds(folderIds);
      if (begun) db.CommitTransaction();
    }
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealDeleteFileResult", L"[Delete] 删除数据库中的信息完成");
    std::vector<std::wstring> shown = folderIds;
    shown.insert(shown.end(), fileIds.begin(), fileIds.end());
    RemoveViewItems(shown);
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealDeleteFileResult", L"[Delete] 删除视图数据中的信息完成");
  }
  // The window that asked gets the answer if it still exists, otherwise the view does.
  // PostIfWindow checks again, so nothing is posted when both are gone.
  PostIfWindow(plat::IsWindow(task.replyWindow) ? task.replyWindow : viewWnd, WM_DELETE_FILE,
               static_cast<plat::WPARAM>(status), 0);
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealDeleteFileResult", L"[Delete] 发送WM_DELETE_FILE到UI处理");
}
