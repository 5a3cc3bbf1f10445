/*
 * Builds upload items from a local file or folder. A root element is made and checked against the
 * limits; a refused root leaves a failed item in the table, and an accepted one is published to
 * the state store, written to the database and handed to the dispatch queue. For a folder, a
 * recursive walk first adds the elements below the root. The counter and the depths live in
 * scratch_, so one item must be finished before the next is begun.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CmdManager/TaskEvent.h"
#include "Database/CUserDB.h"
#include "Transfer/LocalFileProbe.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/ElementRules.h"
#include "Untils/Untils.h"
#include "plat/Text.h"

namespace {

// One byte under 4 GiB: a file of exactly this size is still accepted.
constexpr std::int64_t kMaxFileSize = 4294967295LL;
constexpr int kMaxLevel = 20;

bool KeepsStoreOut(int conflict) { return conflict == CONFLICT_NAMES_TAKEN || conflict == CONFLICT_CUT_NAMES_TAKEN; }

enum class EntryKind { kSkip, kFile, kFolder };

// Hidden entries (a leading '.') are skipped; a link counts as the file it names and is
// never walked as a folder, so that a loop of links cannot hold the walk.
EntryKind KindOf(int folderFd, const char* name) {
  if (name[0] == '.') return EntryKind::kSkip;
  struct stat st {};
  if (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::kSkip;
  if (S_ISDIR(st.st_mode)) return EntryKind::kFolder;
  if (S_ISREG(st.st_mode)) return EntryKind::kFile;
  if (S_ISLNK(st.st_mode) && fstatat(folderFd, name, &st, 0) == 0 && S_ISREG(st.st_mode)) return EntryKind::kFile;
  return EntryKind::kSkip;
}

struct FolderEntry {
  std::wstring name;
  EntryKind kind;
};

// The entries of a folder in the order the system gives them; false when it cannot be read.
bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) {
  DIR* dir = opendir(plat::ToUtf8(folder).c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    const EntryKind kind = KindOf(dirfd(dir), entry->d_name);
    if (kind != EntryKind::kSkip) entries.push_back({plat::FromUtf8(entry->d_name), kind});
  }
  closedir(dir);
  return true;
}

}  // namespace

TaskItemRecord CTransportManager::NewUploadItem(const TaskEvent& event, const std::wstring& localPath,
                                                int isDirectory) {
  TaskItemRecord item;
  item.TaskItemId = NewTaskItemId();
  item.Upload = event.Upload;
  item.Priority = 3;
  item.State = TASK_STATE_WAITING;
  item.DesPath = event.desPath;
  item.Conflict = event.bConflict;
  item.SharePath = event.shareId;
  item.IsDirectory = isDirectory;
  item.TaskName = localPath;
  scratch_.elementCounter = 0;
  return item;
}

// Fills what comes from the item or the parent; TaskIndex, name, path and size are left to the
// caller. The child's ParentId is the parent's ElementId, so the parent must have its id first.
TaskElementRecord CTransportManager::NewElement(const TaskItemRecord& item, const TaskElementRecord* parent) {
  TaskElementRecord element;
  element.TaskItemId = item.TaskItemId;
  element.Upload = item.Upload;
  element.Priority = item.Priority;
  element.State = item.State;
  element.Conflict = parent != nullptr ? parent->Conflict : item.Conflict;
  // The share path grows by one id per level: a parent with share path s1 and id v5 gives its
  // children s1/v5. Without a share path in the parent the child has none.
  if (parent == nullptr)
    element.SharePath = item.SharePath;
  else if (!parent->SharePath.empty())
    element.SharePath = parent->SharePath + L"/" + parent->ElementId;
  element.ParentId = parent != nullptr ? parent->ElementId : item.DesPath;
  element.ElementId = CreateVirtualID();
  element.VirtualId = element.ElementId;
  return element;
}

void CTransportManager::SetRoot(QueuedTaskItem& queued, TaskElementRecord& root) {
  root.TaskIndex = ++scratch_.elementCounter;
  queued.Item.RootElementId = root.ElementId;
  queued.Item.RootParentId = root.ParentId;
}

// The item and element are copies, so the caller's stay unchanged. The failed item goes into the
// table in memory and gets no rows and no place in the dispatch queue.
void CTransportManager::AddFailedItem(TaskItemRecord item, TaskElementRecord element, const wchar_t* text, bool file) {
  element.FailDescription = text;
  item.FailedElements[element.Key()] = element;
  item.State = TASK_STATE_FAILED_RETRY;
  if (file) item.HasFailedFile = 1;
  AddTaskItemInfo(item);
}

bool CTransportManager::QueueNewItem(const QueuedTaskItem& queued) {
  CUserDB* store = userStore_.load();
  // One transaction spans the item and its elements; if Begin fails, the rows are still written
  // without it.
  const bool inTransaction = store != nullptr && store->Begin();
  InsertItemRow(queued.Item);
  for (const auto& [index, element] : queued.Queue) InsertElementRow(element);
  if (inTransaction) store->Commit();
  // Comes before the dispatch queue gets the item: SetTaskItemInfo changes nothing for an id the
  // table does not hold, so a state reported early would be lost.
  AddTaskItemInfo(queued.Item);
  return seams_.addTaskItem ? seams_.addTaskItem(queued) : false;
}

bool CTransportManager::CreateUploadFileTaskItem(const TaskEvent& event, const std::wstring& localPath) {
  const std::wstring name = Untils::GetFileName(localPath, true);
  const std::wstring folder = Untils::GetFileDir(localPath);
  int count = 0;
  // A file still active in the table under the same name and folder is not queued twice. If the
  // count cannot be read, the upload goes ahead.
  if (TaskElementTable().CountActiveByName(name, folder, count) && count > 0) {
    TMGR_LOG(CLog::kWarn, L"CTransportManager::CreateUploadFileTaskItem",
             L"已有相同的文件正在未完成传输任务表中，FilePath：%ls", localPath.c_str());
    return false;
  }
  QueuedTaskItem queued;
  queued.Item = NewUploadItem(event, localPath, 0);
  queued.Item.TotalSize = static_cast<std::int64_t>(Untils::GetFileSize(localPath));
  TaskElementRecord root = NewElement(queued.Item, nullptr);
  root.TotalSize = queued.Item.TotalSize;
  root.ElementPath = folder;
  root.ElementName = name;
  SetRoot(queued, root);
  if (!AcceptsFile(queued.Item, root, localPath, L"CTransportManager::CreateUploadFileTaskItem")) return false;
  if (!KeepsStoreOut(queued.Item.Conflict) && PublishNewElement(root)) root.InCache = 1;
  queued.Queue[root.TaskIndex] = root;
  return QueueNewItem(queued);
}

bool CTransportManager::AcceptsFile(const TaskItemRecord& item, const TaskElementRecord& root, const std::wstring& path,
                                    const wchar_t* function) {
  if (PathTooLong(path)) {
    TMGR_LOG(CLog::kInfo, function, L"本地文件路径过长! %ls", path.c_str());
    AddFailedItem(item, root, kPathTooLongText, true);
    return false;
  }
  if (item.TotalSize > kMaxFileSize) {
    TMGR_LOG(CLog::kInfo, function, L"文件超过4G限制! %ls", path.c_str());
    AddFailedItem(item, root, kFileTooLargeText, true);
    return false;
  }
  if (scratch_.destinationLevel > kMaxLevel) {
    TMGR_LOG(CLog::kInfo, function, L"文件大于最大目录层数! %ls", path.c_str());
    AddFailedItem(item, root, kFolderTooDeepText, true);
    return false;
  }
  return true;
}

bool CTransportManager::CreateUploadDirTaskItem(const TaskEvent& event, const std::wstring& localPath) {
  scratch_.walkDepth = scratch_.destinationLevel;
  QueuedTaskItem queued;
  queued.Item = NewUploadItem(event, localPath, 1);
  TaskElementRecord root = NewElement(queued.Item, nullptr);
  root.IsDirectory = 1;
  root.ElementPath = Untils::GetFileDir(localPath);
  root.ElementName = Untils::GetFileName(localPath, true);
  SetRoot(queued, root);
  // A folder needs room for a level below it, hence >= here and > for files. With a destination
  // level of 19 the folder passes, its files are checked at 20 and pass, and its subfolders are
  // refused.
  if (scratch_.walkDepth >= kMaxLevel) {
    TMGR_LOG(CLog::kInfo, L"CTransportManager::CreateUploadDirTaskItem", L"文件大于最大目录层数! %ls",
             localPath.c_str());
    AddFailedItem(queued.Item, root, kFolderTooDeepText, false);
    return false;
  }
  if (PathTooLong(localPath)) {
    TMGR_LOG(CLog::kInfo, L"CTransportManager::CreateUploadDirTaskItem", L"本地文件路径过长! %ls", localPath.c_str());
    AddFailedItem(queued.Item, root, kPathTooLongText, false);
    return false;
  }
  scratch_.buildingFolderItem.store(queued.Item.TaskItemId);
  if (!KeepsStoreOut(root.Conflict) && PublishNewElement(root)) root.InCache = 1;
  AddUploadDirElements(localPath, root, queued);
  queued.Item.TotalSize = root.TotalSize;
  // Copied into the queue after the walk, which has added the sizes and file counts to root.
  queued.Queue[root.TaskIndex] = root;
  return QueueNewItem(queued);
}

void CTransportManager::AddUploadDirElements(const std::wstring& folder, TaskElementRecord& parent,
                                             QueuedTaskItem& queued) {
  if (folder.empty()) return;
  ++scratch_.walkDepth;
  std::vector<FolderEntry> entries;
  // A folder that cannot be read is treated as empty.
  if (ListFolder(folder, entries)) {
    const std::wstring path = folder + L"/";
    std::vector<std::pair<std::u16string, TaskElementRecord>> subfolders;
    std::unique_ptr<NewElementBatch> batch;
    for (const FolderEntry& entry : entries) {
      TaskElementRecord child = NewElement(queued.Item, &parent);
      child.ElementPath = path;
      child.ElementName = entry.name;
      if (entry.kind == EntryKind::kFolder) {
        child.IsDirectory = 1;
        // Subfolders get no TaskIndex yet: they are numbered after the files of this folder. Under
        // a root with files a and b and a folder c, the root is 1, the files are 2 and 3, and c is
        // 4.
        subfolders.emplace_back(plat::ToUtf16(path + entry.name), std::move(child));
        continue;
      }
      child.TaskIndex = ++scratch_.elementCounter;
      child.TotalSize = static_cast<std::int64_t>(Untils::GetFileSize(path + entry.name));
      // The first reason that applies is the one kept. A refused file uses up its number but is
      // not queued or counted in the parent's totals.
      const wchar_t* refusal = scratch_.walkDepth > kMaxLevel      ? kFolderTooDeepText
                               : PathTooLong(path + entry.name)    ? kPathTooLongText
                               : child.TotalSize > kMaxFileSize    ? kFileTooLargeText
                                                                   : nullptr;
      if (refusal != nullptr) {
        child.FailDescription = refusal;
        queued.Item.FailedElements[child.Key()] = child;
        queued.Item.HasFailedFile = 1;
        continue;
      }
      ++parent.PendingFiles;
      parent.TotalSize += child.TotalSize;
      if (!KeepsStoreOut(child.Conflict)) {
        CollectNewElementState(child, batch, false);
        child.InCache = 1;
      }
      queued.Queue[child.TaskIndex] = child;
    }
    // The parent can stand in for its children: they share its conflict code and have a share path
    // exactly when it has one, so the same store is chosen.
    if (batch) CollectNewElementState(parent, batch, true);
    // Compared as UTF-16 units, which differs from code point order above U+FFFF: U+1F600 begins
    // with D83D and sorts before U+FF01.
    std::sort(subfolders.begin(), subfolders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, sub] : subfolders) AddUploadSubfolder(sub, parent, queued);
  }
  --scratch_.walkDepth;
}

void CTransportManager::AddUploadSubfolder(TaskElementRecord& sub, TaskElementRecord& parent, QueuedTaskItem& queued) {
  sub.TaskIndex = ++scratch_.elementCounter;
  // A refused subfolder is not walked, so its contents are not listed as failed either.
  if (scratch_.walkDepth >= kMaxLevel || PathTooLong(sub.Key())) {
    sub.FailDescription = scratch_.walkDepth >= kMaxLevel ? kFolderTooDeepText : kPathTooLongText;
    queued.Item.FailedElements[sub.Key()] = sub;
    return;
  }
  if (!KeepsStoreOut(sub.Conflict) && PublishNewElement(sub)) sub.InCache = 1;
  AddUploadDirElements(sub.Key(), sub, queued);
  // Added once the walk has completed sub: two files of 10 and 20 bytes add 30 to the size and 2
  // to PendingFiles, which leaves out folders.
  parent.TotalSize += sub.TotalSize;
  parent.PendingFiles += sub.PendingFiles;
  queued.Queue[sub.TaskIndex] = sub;
}
