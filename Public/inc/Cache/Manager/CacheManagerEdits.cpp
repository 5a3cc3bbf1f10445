// The catalogue edit entry points: each builds a task, may show the change at once, and
// queues the task for the edit worker (user-interface thread).
#include <cctype>
#include <mutex>

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CCacheUtils.h"
#include "Cache/Manager/CCreateFolder.h"
#include "Cache/Manager/CCreateOutLink.h"
#include "Cache/Manager/CDeleteFile.h"
#include "Cache/Manager/CDeleteOutLink.h"
#include "Cache/Manager/CModifyOutLink.h"
#include "Cache/Manager/CMyDocCopy.h"
#include "Cache/Manager/CMyDocMove.h"
#include "Cache/Manager/CTaskItem.h"
#include "Cache/Manager/CUpdateCatalog.h"
#include "Cache/Manager/CUpdateFile.h"
#include "Cache/Manager/CacheMoveTarget.h"
#include "Cache/Manager/ICatalogEditService.h"
#include "Cache/Manager/OutLinkChange.h"
#include "Cache/Manager/OutLinkRequest.h"
#include "Cache/Manager/RenamedNamePath.h"
#include "Log/Log.h"
#include "plat/Random.h"
#include "plat/Text.h"

namespace {

// A share-link task answers the window and message of its caller's record, when there is one.
template <class LinkTask>
void AnswerTo(LinkTask& task, const OutLinkRequest* edit) {
  // A null record leaves both reply fields as the task's constructor set them. The fields are
  // copied now, so a later change to the record does not alter where this task answers.
  if (edit == nullptr) return;
  task.replyWindow = edit->replyWindow;
  task.replyMessage = edit->replyMessage;
}

// "VID_" and a new GUID as 32 hex digits, the third group in lower case.
std::wstring NewVirtualId() {
  std::string guid;
  // Removing the hyphens joins groups of 8, 4, 4, 4 and 12 digits, so the third group starts at 8
  // + 4 = 12 and fills positions 12 to 15. A third group of "4A9F" thus becomes "4a9f" while the
  // other groups keep their case. The cast to unsigned char is needed because tolower is undefined
  // for negative values.
  for (char c : plat::NewGuidString(plat::GuidForm::Bare)) {
    if (c != '-') guid += c;
  }
  for (std::size_t i = 12; i < 16 && i < guid.size(); ++i) {
    guid[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(guid[i])));
  }
  return L"VID_" + plat::FromUtf8(guid);
}

}  // namespace

// Searches the listed items from the back, so the last one wins if an id occurs twice. The result
// points into the getter's own list and is null when nothing matches; hold viewLock for as long as
// the pointer is used, as FindCopyTarget does.
const CacheItem* CCacheManager::FindShownItem(const std::wstring& id) const {
  if (folderGetter == nullptr) return nullptr;
  const CacheItemList& items = folderGetter->AllItems();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if ((*it)->Id == id) return it->get();
  }
  return nullptr;
}

// Fills the target's name path and id path from what is on screen: the target must be the current
// folder or an item listed in it, otherwise the result is false and the caller queues nothing.
// task.target must already be a bare id, since it is compared with Id directly.
bool CCacheManager::FindCopyTarget(CMyDocCopy& task) const {
  std::lock_guard guard(viewLock);
  if (!curFolderItem) return false;
  if (task.target == curFolderItem->Id) {
    task.targetNamePath = curFolderItem->NamePath;
    task.targetPath = curFolderItem->Path;
    return true;
  }
  const CacheItem* item = FindShownItem(task.target);
  if (item == nullptr) return false;
  task.targetNamePath = curFolderItem->NamePath + L"\\" + item->Name;
  const auto* folder = dynamic_cast<const CacheFolder*>(item);
  // A listed folder's own Path is preferred. Without one the path is built from the current
  // folder: with Path "r/a" and target "b" it becomes "r/a/b".
  task.targetPath = folder && !folder->Path.empty() ? folder->Path : curFolderItem->Path + L"/" + task.target;
  return true;
}

// Takes over the raw pointer that callers release from their unique_ptr, so they must not touch
// the task afterwards. A task that wants a result enters taskList before PushTask, so it is
// already listed when the worker can first see it.
void CCacheManager::AddTask(CTaskItem* task) {
  if (!task->NoResultWanted()) {
    plat::CritGuard guard(taskLock);
    taskList.push_back(task);
  }
  if (utils != nullptr) utils->PushTask(task);
}

// A return of 0 means the task was queued, not that the copy succeeded; -1 means the target was
// not found, and the unique_ptr then frees the task. The id is cut before the lookup, which needs
// it bare.
int CCacheManager::copy(const std::wstring& pid, const tagCopyContentCatalogParam& edit) {
  auto task = std::make_unique<CMyDocCopy>();
  task->target = pid;
  CutIdPath(task->target);
  if (!FindCopyTarget(*task)) {
    MGR_LOG(CLog::kError, L"CCacheManager::copy", L"[Copy] GetItem Fail, PID[%s]", pid);
    return -1;
  }
  task->param = edit;
  // Set after the whole record is copied, because the copy would otherwise overwrite the account
  // with the caller's value.
  task->param.msisdn = account;
  MGR_LOG(CLog::kInfo, L"CCacheManager::copy", L"[Copy] Begin Task, NamePath:%s", task->targetNamePath);
  AddTask(task.release());
  return 0;
}

int CCacheManager::move(const tagMoveContentCatalogParam& edit, const CacheMoveTarget& target) {
  auto task = std::make_unique<CMyDocMove>();
  task->param = edit;
  task->param.msisdn = account;
  task->targetNamePath = target.namePath;
  task->targetPath = target.path;
  task->movedFolderNames = target.folderNames;
  MGR_LOG(CLog::kInfo, L"CCacheManager::move", L"[Move] NamePath:%s", target.namePath);
  AddTask(task.release());
  return 0;
}

// Converts each folder through the edit service and appends only the ids for which that returned
// 0. If the second of three fails, the first and third are added and the caller is not told. The
// vector is taken by value because MakeOrdinaryFolder writes into its elements.
void CCacheManager::AppendOrdinaryFolders(std::vector<tagUpdateCatalogInfoParam> folders,
                                          std::vector<std::wstring>& ids) {
  for (tagUpdateCatalogInfoParam& folder : folders) {
    if (MakeOrdinaryFolder(folder) == 0) ids.push_back(folder.catalogID);
  }
}

// Converts the folders first, so the queued move names only those that were converted, next to the
// ids already in edit. When no folder and no file remains it returns -1 without queuing.
int CCacheManager::MoveList(const tagMoveContentCatalogParam& edit, const CacheMoveTarget& target,
                            const std::vector<tagUpdateCatalogInfoParam>& ordinaryFirst) {
  tagMoveContentCatalogParam all = edit;
  AppendOrdinaryFolders(ordinaryFirst, all.catalogInfoList);
  if (all.catalogInfoList.empty() && all.contentInfoList.empty()) return -1;
  return move(all, target);
}

int CCacheManager::MakeOrdinaryFolder(tagUpdateCatalogInfoParam& folder) {
  folder.MSISDN = account;
  folder.catalogType = L"0";
  tagUpdateCatalogInfoRet ret;
  return editService->SyncUpdateCatalogInfo(folder, ret);
}

// Shows the new name at once and leaves the old one in the task. For "a.txt" renamed to "b.txt",
// the kept copy carries "b.txt" only during UpdateViewItems and goes to the worker as "a.txt".
int CCacheManager::updateFile(const CacheFile& file, const tagUpdateContentInfoParam& edit) {
  auto task = std::make_unique<CUpdateFile>();
  task->param = edit;
  task->param.MSISDN = account;
  {
    std::lock_guard guard(viewLock);
    task->shownFolderId = curFolderItem ? curFolderItem->Id : std::wstring();
  }
  MGR_LOG(CLog::kInfo, L"CCacheManager::updateFile", L"[UpdateFile] Begin Task, Old:%s, New:%s", file.Name,
          edit.contentName);
  // A whole copy: the result writes the full row back.
  CacheItemPtr kept = file.Copy();
  const std::wstring oldName = kept->Name;
  kept->Name = edit.contentName;
  task->keptItems.push_back(std::move(kept));
  UpdateViewItems(task->keptItems);
  // The old name must be back before AddTask, since the task belongs to the worker's side after
  // that. It is reached through keptItems because kept was moved from.
  task->keptItems.back()->Name = oldName;
  AddTask(task.release());
  return 0;
}

// Works like updateFile, but a folder's name is also part of its NamePath, so both fields are
// switched to the new values for the view and both are restored before queuing.
int CCacheManager::updateCatalogInfo(const tagUpdateCatalogInfoParam& edit, const std::wstring& parentId,
                                     const CacheFolder& folder) {
  auto task = std::make_unique<CUpdateCatalog>();
  task->accountText = account;
  task->parentId = parentId;
  task->param = edit;
  CacheItemPtr kept = folder.Copy();
  const std::wstring oldName = kept->Name;
  const std::wstring oldNamePath = kept->NamePath;
  const std::wstring newNamePath = RenamedNamePath(oldNamePath, oldName, edit.catalogName);
  MGR_LOG(CLog::kInfo, L"CCacheManager::updateCatalogInfo", L"[UpdateFolder] Begin Task, Old:%s, New:%s", oldName,
          edit.catalogName);
  MGR_LOG(CLog::kInfo, L"CCacheManager::updateCatalogInfo", L"[UpdateFolder] Begin Task, OldPath:%s, NewPath:%s",
          oldNamePath, newNamePath);
  kept->Name = edit.catalogName;
  kept->NamePath = newNamePath;
  task->keptItems.push_back(std::move(kept));
  UpdateViewItems(task->keptItems);
  task->keptItems.back()->Name = oldName;
  task->keptItems.back()->NamePath = oldNamePath;
  AddTask(task.release());
  return 0;
}

int CCacheManager::deleteFile(const MgtVirDirInfoReq& edit, plat::HWND replyWindow) {
  auto task = std::make_unique<CDeleteFile>();
  task->param = edit;
  task->param.account = account;
  task->replyWindow = replyWindow;
  MGR_LOG(CLog::kInfo, L"CCacheManager::deleteFile", L"[Delete] Begin Task, CtlCount:%d, CntCount:%d",
          static_cast<int>(edit.catalogIDList.size()), static_cast<int>(edit.contentIDList.size()));
  AddTask(task.release());
  return 0;
}

// As in MoveList, conversion comes first and an empty result gives -1. The null window means that
// the queued task has no reply window.
int CCacheManager::DeleteList(const MgtVirDirInfoReq& edit,
                              const std::vector<tagUpdateCatalogInfoParam>& ordinaryFirst) {
  MgtVirDirInfoReq all = edit;
  AppendOrdinaryFolders(ordinaryFirst, all.catalogIDList);
  if (all.catalogIDList.empty() && all.contentIDList.empty()) return -1;
  return deleteFile(all, nullptr);
}

// The parent's id comes from the caller, but its paths come from the current folder, so the two
// agree only when parentId names the folder on screen. Without a current folder both paths stay
// empty and the task is still queued.
int CCacheManager::mkdir(const std::wstring& parentId, const tagCreateCatalogParam& edit) {
  auto task = std::make_unique<CCreateFolder>();
  task->param = edit;
  task->param.ownerMSISDN = account;
  task->parentId = parentId;
  bool hasFolder = false;
  {
    std::lock_guard guard(viewLock);
    hasFolder = curFolderItem != nullptr;
    task->parentNamePath = hasFolder ? curFolderItem->NamePath : std::wstring();
    task->parentPath = hasFolder ? curFolderItem->Path : std::wstring();
  }
  MGR_LOG(CLog::kInfo, L"CCacheManager::mkdir", L"[MkDir] Begin: NewName:%s, ParentPath:%s", edit.newCatalogName,
          hasFolder ? task->parentNamePath : std::wstring(L"当前节点为空."));
  auto placeholder = std::make_unique<CacheFolder>();
  placeholder->Id = NewVirtualId();
  placeholder->Name = edit.newCatalogName;
  placeholder->ParentId = parentId;
  task->placeholders.push_back(std::move(placeholder));
  InsertViewItems(task->placeholders);
  AddTask(task.release());
  return 0;
}

int CCacheManager::CreateOutLink(OutLinkRequest* edit, const std::vector<std::wstring>& contentIds,
                                 const std::vector<std::wstring>& catalogIds) {
  auto task = std::make_unique<CCreateOutLink>();
  task->param.account = account;
  task->param.coIDLst = contentIds;
  task->param.caIDLst = catalogIds;
  task->param.linkType = 0;
  task->param.encrypt = 1;
  task->param.pubType = 1;
  // The task keeps the pointer itself, not a copy, so the record has to outlive the task's use of
  // it.
  task->request = edit;
  AnswerTo(*task, edit);
  AddTask(task.release());
  return 0;
}

int CCacheManager::DeleteOutLink(const std::vector<std::wstring>& linkIds, OutLinkRequest* edit) {
  auto task = std::make_unique<CDeleteOutLink>();
  task->param.account = account;
  task->param.linkIDs = linkIds;
  task->request = edit;
  AddTask(task.release());
  return 0;
}

// Copies the link id, the password operation and the name out of change, so that record may go
// away after the call, while edit is kept by pointer.
int CCacheManager::ModifyOutLink(OutLinkRequest* edit, const OutLinkChange& change) {
  auto task = std::make_unique<CModifyOutLink>();
  task->param.account = account;
  task->param.linkID = change.linkID;
  task->param.passwdOpr = change.passwdOpr;
  task->param.linkName = change.linkName;
  task->request = edit;
  AnswerTo(*task, edit);
  AddTask(task.release());
  return 0;
}
