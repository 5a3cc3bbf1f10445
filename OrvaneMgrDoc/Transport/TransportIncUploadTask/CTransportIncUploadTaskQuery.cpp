// The incremental upload task while a full upload runs, and its end.
#include "Database/ITaskElementT.h"
#include "Transport/Records/TaskKind.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportIncUploadTask/CTransportIncUploadTask.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Untils/Untils.h"
#include "server/src/task/TaskInfo.h"

namespace {

constexpr const wchar_t* kQuery = L"CTransportIncUploadTask::QueryProcess";

}  // namespace

void CTransportIncUploadTask::QueryProcess() {
  if (!transferStarted_) return;
  if (!Request || !Item) {
    Finished = true;
    return;
  }
  if (EndUploadOnPauseOrCancel(ElementState(), Item->State() == TASK_STATE_DELETED, kQuery, LocalPath())) return;
  const plat::DWORD flags = Request->GetState();
  FoldTransferProgress(lastPosition_);
  if (flags & STATUS_SUCC) {
    Succeeded = true;
    Finished = true;
  }
  if (flags & (STATUS_FAILED | STATUS_FILE_CHANGED | STATUS_ERROR)) EndByQuery(flags);
}

// A transfer the service library gave up on may still have reached the server whole.
void CTransportIncUploadTask::EndByQuery(unsigned flags) {
  const std::wstring path = LocalPath();
  const auto uState = static_cast<int>(flags);
  Finished = true;
  if (Element.TotalSize == 0) return;
  std::vector<tagUploadTaskInfo> tasks;
  const int result = QueryTaskInfo(tasks);
  Succeeded = false;
  if (result != 0) {
    TMGR_LOG(CLog::kError, kQuery, L"SDK报错,QueryTaskInfo错误，上传文件失败！uState:%d, iRet:%d, %s", uState, result,
             path);
    return;
  }
  if (tasks.empty() || tasks[0].fileUploadInfos.empty()) {
    TMGR_LOG(CLog::kError, kQuery, L"SDK报错,QueryTaskInfo返回任务信息内容为空，上传任务失败！uState:%d, %s", uState,
             path);
    return;
  }
  const bool whole = Untils::StringToInt64(tasks[0].fileUploadInfos[0].pgs) == Element.TotalSize;
  if (!tasks[0].uploadURL.empty()) {
    if (whole) {
      TMGR_LOG(CLog::kError, kQuery,
               L"SDK报错,QueryTaskInfo返回UploadUrl不为空，并且云端已上传大小等于文件大小,上传文件失败！uState:%d, %s",
               uState, path);
    } else {
      TMGR_LOG(
          CLog::kError, kQuery,
          L"SDK报错,QueryTaskInfo返回UploadUrl不为空，并且云端已上传大小不等于文件大小,上传文件失败！uState:%d, %s",
          uState, path);
    }
  } else if (!whole) {
    TMGR_LOG(CLog::kError, kQuery,
             L"SDK报错,QueryTaskInfo返回UploadUrl为空，并且云端已上传大小不等于文件大小，上传任务失败！uState:%d, %s",
             uState, path);
  } else {
    Succeeded = true;
    TMGR_LOG(CLog::kError, kQuery,
             L"SDK报错,QueryTaskInfo返回UploadUrl为空，并且云端已上传大小等于文件大小，上传任务成功，uState:%d, %s",
             uState, path);
  }
}

void CTransportIncUploadTask::SaveProgress(int /*unused*/) {
  if (!transferStarted_) return;
  WriteElementRow();
  int itemState = TASK_STATE_RUNNING;
  if (Item) {
    Item->UpdateProgress(*this);
    itemState = Item->State();
  }
  if (itemState != TASK_STATE_DELETED) host_.PublishElementState(CopyElement());
}

// The task that saw the item finish lets it go, a paused one too: the pause already took
// its elements back.
void CTransportIncUploadTask::CommitTaskElement() {
  constexpr const wchar_t* kCommit = L"CTransportIncUploadTask::CommitTaskElement";
  TMGR_LOG(CLog::kInfo, kCommit, L"提交增量上传任务，Status：%d, %s", ElementState(), LocalPath());
  if (!Item) return;
  const auto writeRow = [this] {
    if (ElementState() == TASK_STATE_DONE) {
      const auto size = static_cast<std::int64_t>(Untils::GetFileSize(LocalPath()));
      {
        std::lock_guard<std::mutex> hold(ElementLock);
        Element.TotalSize = size;
      }
      host_.RefreshParentFolder(CopyElement());
    }
    WriteElementRow();
  };
  const auto publish = [this](const TaskElementRecord& element) { host_.PublishElementState(element); };
  if (!CommitToItem(*Item, true, writeRow, publish)) return;
  TMGR_LOG(CLog::kInfo, kCommit, L"上传任务项完成后被释放，TaskItemId：%d", Element.TaskItemId);
}
