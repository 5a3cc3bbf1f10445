/*
 * Queues the upload of a locally edited file over its existing cloud copy, as an item with a
 * single root element. The request's first entry names the file, and the cloud record fills in the
 * root before it is checked, published and queued.
 */
#include <memory>

#include "Cache/CacheFile.h"
#include "CmdManager/TaskEvent.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Untils/Untils.h"

namespace {

constexpr const wchar_t* kCreateInc = L"CTransportManager::CreateIncUploadFileTaskItem";

}  // namespace

// An edited file goes back over its cloud copy: the element carries the cloud copy's id,
// name, size, digest, etag and version, which the incremental upload sends the delta against.
bool CTransportManager::CreateIncUploadFileTaskItem(const TaskEvent& event) {
  const TaskEventEntry* entry = event.fileList.empty() ? nullptr : &event.fileList.front();
  if (entry == nullptr || entry->id.empty() || entry->localPath.empty() || event.desPath.empty()) {
    TMGR_LOG(CLog::kError, kCreateInc, L"入参错误，创建文件增量上传任务失败!");
    return false;
  }
  // The last argument tells whether the request comes from a share. An unset seam gives null and
  // ends in the same error as a record that is not found.
  const std::unique_ptr<CacheFile> cloud =
      seams_.cloudFileRecord ? seams_.cloudFileRecord(event.desPath, entry->id, !event.shareId.empty()) : nullptr;
  if (!cloud) {
    TMGR_LOG(CLog::kError, kCreateInc, L"创建文件增量上传任务项时从缓存获取该文件信息失败！%s", entry->id);
    return false;
  }
  QueuedTaskItem queued;
  queued.Item = NewUploadItem(event, entry->localPath, 0);
  // The item counts the local file, while the root below carries the cloud copy's size: an edit
  // from 100 to 120 bytes gives 120 here and 100 there.
  queued.Item.TotalSize = static_cast<std::int64_t>(Untils::GetFileSize(entry->localPath));
  TaskElementRecord root = NewElement(queued.Item, nullptr);
  root.ElementId = entry->id;
  root.VirtualId.clear();
  root.TotalSize = static_cast<std::int64_t>(cloud->ContentSize);
  root.ElementPath = Untils::GetFileDir(entry->localPath);
  root.ElementName = cloud->Name;
  // The cloud name and the local name can differ, so the local one is kept separately for display.
  root.DisplayName = Untils::GetFileName(entry->localPath, true);
  root.Md5 = cloud->Digest;
  root.FileEtag = cloud->Etage;
  root.FileVersion = cloud->FileVersion;
  SetRoot(queued, root);
  // A refused file still answers true, and nothing is published or queued for it here.
  if (!AcceptsFile(queued.Item, root, entry->localPath, kCreateInc)) return true;
  if (PublishNewElement(root)) root.InCache = 1;
  // The root may have changed since SetRoot, so its queue entry is written again with the current
  // InCache.
  queued.Queue[root.TaskIndex] = root;
  QueueNewItem(queued);
  return true;
}
