/*
 * Links the watcher of files opened for editing with the transfer manager. The watcher gets one
 * function that opens a document and one that turns a saved file into an upload event.
 */
#include <memory>

#include "CmdManager/TaskEvent.h"
#include "Transport/Records/TaskRecords.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "plat/Process.h"
#include "plat/Text.h"

CReturnFileWatcher::Seams CTransportManager::ReturnFileSeams() {
  CReturnFileWatcher::Seams seams;
  seams.open = seams_.openDocument ? seams_.openDocument : [](const std::wstring& path) {
    return static_cast<int>(plat::OpenWithDefaultApp(plat::ToUtf8(path)));
  };
  // The callback keeps a bare this, so the manager must outlive the watcher's use of it.
  seams.returnFile = [this](const ReturnFileInfo& info, const std::wstring& path) { ReturnFile(info, path); };
  return seams;
}

bool CTransportManager::StartReturnFileWatcher() {
  if (returnFiles_.Start()) return true;
  TMGR_LOG(CLog::kError, L"CTransportManager::InitWorkThread", L"回传文件监视线程创建失败！");
  return false;
}

// Refused until initDone_ is set, so no file is watched before the manager is ready.
bool CTransportManager::AddReturnFileInfo(const ReturnFileInfo& info) {
  return initDone_.IsSet() && returnFiles_.AddReturnFileInfo(info);
}

// The saved file goes back as an incremental upload over its cloud copy.
void CTransportManager::ReturnFile(const ReturnFileInfo& info, const std::wstring& path) {
  auto event = std::make_unique<TaskEvent>();
  event->Upload = 1;
  event->bConflict = CONFLICT_INC_UPLOAD;
  event->desPath = info.folderId;
  event->shareId = info.shareId;
  TaskEventEntry entry;
  entry.localPath = path;
  entry.id = info.fileId;
  event->fileList.push_back(entry);
  // The event is added before the signal, so whoever the signal wakes finds it there.
  AddTask(std::move(event));
  SignalTaskEvent();
}
