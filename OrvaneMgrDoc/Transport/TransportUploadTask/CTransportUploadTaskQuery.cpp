// The upload's transfer after it started: the resume of the service's task, and the polls.
#include <algorithm>

#include "Transport/Records/TaskKind.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportUploadTask/CTransportUploadTask.h"
#include "Untils/Untils.h"
#include "server/src/task/TaskInfo.h"

namespace {

constexpr const wchar_t* kResume = L"CTransportUploadTask::ResumeUploadFile";
constexpr const wchar_t* kQuery = L"CTransportUploadTask::QueryProcess";
constexpr plat::DWORD kFailureFlags = STATUS_FAILED | STATUS_FILE_CHANGED | STATUS_ERROR;

// The service's record of the element's task: its first file, or null when it has none.
const tagFileUploadInfo* FirstFile(const std::vector<tagUploadTaskInfo>& tasks) {
  if (tasks.empty() || tasks.front().fileUploadInfos.empty()) return nullptr;
  return &tasks.front().fileUploadInfos.front();
}

}  // namespace

bool CTransportUploadTask::ResumeUploadFile(const std::wstring& rangeType) {
  const std::wstring full = GetFullPath();
  std::vector<tagUploadTaskInfo> tasks;
  const int result = QueryTaskInfo(tasks);
  if (result != 0) {
    Fail(nullptr);
    TMGR_LOG(CLog::kError, kResume, L"断点续传文件查询任务接口异常! ErrorCode：%d，%s", result, full);
    return true;
  }
  const tagFileUploadInfo* file = FirstFile(tasks);
  if (file == nullptr) {
    Fail(nullptr);
    TMGR_LOG(CLog::kError, kResume, L"断点续传时QueryTaskInfo返回文件信息内容为空，上传失败！%s", full);
    return true;
  }
  const std::int64_t pgs = Untils::StringToInt64(file->pgs);
  const std::int64_t total = Element.TotalSize;
  lastPosition_ = pgs;
  if (tasks.front().uploadURL.empty()) {
    if (pgs == total) {
      Succeeded = true;
      Finished = true;
      TMGR_LOG(CLog::kInfo, kResume,
               L"断点续传时QueryTaskInfo返回发现UploadUrl为空，并且云端与本地文件大小一致，认为文件已经上传完成，%s", full);
      return true;
    }
    {
      std::lock_guard<std::mutex> hold(ElementLock);
      Element.TaskId.clear();
      Element.TaskUrl.clear();
      Element.CompletedSize = 0;
    }
    lastPosition_ = 0;
    TMGR_LOG(CLog::kInfo, kResume,
             L"断点续传时QueryTaskInfo返回发现UploadUrl为空，并且云端与本地文件大小不一致，重新开始上传文件，%s", full);
    return false;
  }
  if (pgs == total) {
    TMGR_LOG(CLog::kInfo, kResume,
             L"断点续传时QueryTaskInfo返回发现UploadUrl不为空，并且文件大小一致，断点续传文件继续传输0kb，%s", full);
  }
  if (Item != nullptr) {
    const std::int64_t counted = Element.TaskIndex == 1 ? Item->Record().CompletedSize : Element.CompletedSize;
    Item->AdjustCompleted(pgs - counted);
  }
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.CompletedSize = pgs;
  }
  SaveProgress(0);
  const int started = StartTransfer(rangeType, file->pgs, pgs, Element.TaskUrl);
  if (started != 0) {
    Fail(nullptr);
    TMGR_LOG(CLog::kError, kResume, L"断点续传文件调用uploadFile失败! ErrorCode：%d，%s", started, full);
  }
  return true;
}

void CTransportUploadTask::QueryProcess() {
  if (Kind != TASK_KIND_FILE_UPLOAD) return;
  if (Request == nullptr || Item == nullptr) {
    Finished = true;
    return;
  }
  const int state = CopyElement().State;  // other threads may set it
  if (EndUploadOnPauseOrCancel(state, Item->State() == TASK_STATE_DELETED, kQuery, GetFullPath())) return;
  const plat::DWORD flags = Request->GetState();
  FoldTransferProgress(lastPosition_);
  EndTransfer(flags);
}

// A failed transfer may still have reached the service whole: its task says so.
void CTransportUploadTask::EndTransfer(plat::DWORD flags) {
  if (flags & STATUS_SUCC) {
    Succeeded = true;
    Finished = true;
    return;
  }
  if ((flags & kFailureFlags) == 0) return;
  Finished = true;
  Succeeded = false;
  if (Element.TotalSize == 0) return;
  const std::wstring full = GetFullPath();
  const int state = static_cast<int>(flags);
  std::vector<tagUploadTaskInfo> tasks;
  const int result = QueryTaskInfo(tasks);
  const tagFileUploadInfo* file = result == 0 ? FirstFile(tasks) : nullptr;
  if (result != 0) {
    TMGR_LOG(CLog::kError, kQuery, L"SDK报错,QueryTaskInfo错误，上传文件失败！uState:%d, iRet:%d, %s", state, result,
             full);
    return;
  }
  if (file == nullptr) {
    TMGR_LOG(CLog::kError, kQuery, L"SDK报错,QueryTaskInfo返回任务信息内容为空，上传任务失败！uState:%d, %s", state,
             full);
    return;
  }
  const bool whole = Untils::StringToInt64(file->pgs) == Element.TotalSize;
  if (!tasks.front().uploadURL.empty()) {
    if (whole) {
      TMGR_LOG(CLog::kError, kQuery,
               L"SDK报错,QueryTaskInfo返回UploadUrl不为空，并且云端已上传大小等于文件大小,上传文件失败！uState:%d, %s",
               state, full);
    } else {
      TMGR_LOG(CLog::kError, kQuery,
               L"SDK报错,QueryTaskInfo返回UploadUrl不为空，并且云端已上传大小不等于文件大小,上传文件失败！uState:%d, %s",
               state, full);
    }
  } else if (!whole) {
    TMGR_LOG(CLog::kError, kQuery,
             L"SDK报错,QueryTaskInfo返回UploadUrl为空，并且云端已上传大小不等于文件大小，上传任务失败！uState:%d, %s",
             state, full);
  } else {
    Succeeded = true;
    TMGR_LOG(CLog::kInfo, kQuery,
             L"SDK报错,QueryTaskInfo返回UploadUrl为空，并且云端已上传大小等于文件大小，上传任务成功，uState:%d, %s",
             state, full);
  }
}
