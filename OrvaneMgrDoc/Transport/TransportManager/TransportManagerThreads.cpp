/*
 * Runs the two threads that turn queued events into items through the creator. One sorts task
 * events by direction and conflict; the other takes pairs of item id and folder id and has the
 * creator load that folder's download. Both pass over events when there is no creator.
 */
#include <string>

#include "CmdManager/TaskEvent.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/ITaskItemCreator.h"

void CTransportManager::TaskEventHandleProc() {
  // Events wait until lastTaskLoaded_ is set; exit_ also ends the wait, so that a stop is not held
  // up.
  clock_.WaitAny({&lastTaskLoaded_, &exit_}, plat::INFINITE);
  for (std::unique_ptr<TaskEvent> event = PopTaskEvent(); !Exiting(); event = PopTaskEvent())
    if (event && seams_.creator != nullptr) HandleTaskEvent(*event);
  TMGR_LOG(CLog::kInfo, L"CTransportManager::TaskEventHandleProc", L"程序关闭，退出任务事件处理线程!");
}

void CTransportManager::HandleTaskEvent(const TaskEvent& event) {
  ITaskItemCreator& creator = *seams_.creator;
  if (event.Upload != 0) {
    // Set before any item is created, since the depth limits of the upload items start from it.
    scratch_.destinationLevel = event.desPath.find(kRootCatalogId) != std::wstring::npos ? 1 : event.desLevel;
    if (event.bConflict == CONFLICT_INC_UPLOAD) {
      creator.CreateIncUploadFileTaskItem(event);
      return;
    }
    for (const TaskEventEntry& entry : event.fileList) creator.CreateUploadFileTaskItem(event, entry.localPath);
    for (const TaskEventEntry& entry : event.dirList) {
      creator.CreateUploadDirTaskItem(event, entry.localPath);
      // -1 says no folder item is being built; CTransportManager::CreateUploadDirTaskItem puts the
      // item's id here for its walk.
      scratch_.buildingFolderItem.store(-1);
    }
    return;
  }
  if (event.bConflict == CONFLICT_WEB) {
    creator.CreateWebTaskItems(event);
    return;
  }
  for (const TaskEventEntry& entry : event.fileList) creator.CreateDownloadFileTaskItem(event, entry);
  for (const TaskEventEntry& entry : event.dirList) creator.InsertDirDownloadTaskEventMap(event, entry);
}

void CTransportManager::DirDownloadTaskEventHandleProc() {
  int taskItemId = 0;
  std::wstring folderId;
  while (PopDirDownloadTaskEvent(taskItemId, folderId)) {
    if (taskItemId != 0 && !folderId.empty() && seams_.creator != nullptr)
      seams_.creator->CreateDownloadDirLoadDataTaskItem(taskItemId, folderId);
  }
  TMGR_LOG(CLog::kInfo, L"CTransportManager::DirDownloadTaskEventHandleProc", L"程序关闭，退出目录下载任务事件处理线程!");
}
