// The upload's transfer after it started: the resume of the service's task, and the polls.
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

}  // namespace

// True means the caller has nothing left to do, because the transfer started or the task ended.
// False sends UploadFile on to a new announcement.
bool CTransportUploadTask::ResumeUploadFile(const std::wstring& rangeType) {
  const std::wstring full = GetFullPath();
  std::int64_t held = 0;
  const HeldUpload step = ReadHeldUpload(kResume, full, false, CLog::kError, held);
  if (step != HeldUpload::kResume) return step == HeldUpload::kEnded;
  TakeHeldBytes(Item, held);
  SaveProgress(0);
  // The count as read, never the service's text, goes into the header.
  const int started = StartTransfer(rangeType, std::to_wstring(held), held, Element.TaskUrl);
  // Still returns true after this failure: Fail has ended the task, and false would make
  // UploadFile announce the file again.
  if (started != 0) {
    Fail(nullptr);
    TMGR_LOG(CLog::kError, kResume, L"断点续传文件调用uploadFile失败! ErrorCode：%d，%s", started, full);
  }
  return true;
}

void CTransportUploadTask::QueryProcess() {
  if (Kind != TASK_KIND_FILE_UPLOAD) return;
  // Without a transfer record there is nothing left to poll, so the task is ended here.
  if (Request == nullptr || Item == nullptr) {
    Finished = true;
    return;
  }
  unsigned flags = 0;
  if (PollUploadTransfer(Item->State() == TASK_STATE_DELETED, kQuery, GetFullPath(), flags)) EndTransfer(flags);
}

void CTransportUploadTask::EndTransfer(plat::DWORD flags) {
  if (flags & STATUS_SUCC) {
    Succeeded = true;
    Finished = true;
    return;
  }
  // Neither success nor failure: the task stays as it is.
  if (!(flags & kFailureFlags)) return;
  // The file is compared only after a failure. If it is unchanged, or the restarts are used up,
  // the failure is reported as usual.
  if (!SameFileAsBefore(GetFullPath()) && RestartChangedFile()) return;
  EndFailedUpload(flags, kQuery, GetFullPath(), CLog::kInfo);
}

bool CTransportUploadTask::RestartChangedFile() {
  // Three restarts pass, with the counter at 0, 1 and 2; the fourth failure gets false and is
  // final.
  if (changedRestarts_ >= kChangedRestarts) return false;
  ++changedRestarts_;
  const std::wstring path = GetFullPath();
  TMGR_LOG(CLog::kInfo, kQuery, L"上传时本地文件被修改，以新内容重新上传，%s", path);
  ReleaseRequest();
  // This also clears TaskId, so UploadFile below skips the resume and announces the new content.
  DropChangedUpload(static_cast<std::int64_t>(Untils::GetFileSize(path)));
  UploadFile();  // a step that fails ends the run (Finished set) with its own text
  return true;
}
