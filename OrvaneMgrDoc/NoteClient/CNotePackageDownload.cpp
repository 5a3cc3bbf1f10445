/*
 * Drives one transfer on a record that task_ holds from a successful Start until the destructor.
 * Read and Cancel work on that record: without one, Read reports kFailed and Cancel does nothing.
 * A second Start is refused while task_ is set.
 */
#include "NoteClient/CNotePackageDownload.h"

#include "Log/Log.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"

namespace {

constexpr plat::DWORD kFileAttributeNormal = 0x80;
constexpr plat::DWORD kEnded = STATUS_STOP | STATUS_SUCC | STATUS_ERROR | STATUS_FILE_CHANGED | STATUS_FAILED;

}  // namespace

CNotePackageDownload::CNotePackageDownload(std::wstring url, std::string file, StartFn start)
    : url_(std::move(url)), file_(std::move(file)), start_(std::move(start)) {}

CNotePackageDownload::~CNotePackageDownload() {
  if (!task_ || task_->WaitFinished(0)) return;
  // Stop only asks for the end; the wait after it tells whether the record is still in use.
  task_->Stop();
  if (task_->WaitFinished(kEndBoundMs)) return;
  MGR_LOG(CLog::kError, L"CNotePackageDownload", L"the download of %s did not end; its record is left to it",
          plat::FromUtf8(file_));
  // Gives the record up undeleted, since the transfer may still use it.
  static_cast<void>(task_.release());
}

bool CNotePackageDownload::Start() {
  if (task_ || !start_) return false;
  auto task = std::make_unique<tagTaskInfo>(plat::FromUtf8(file_), 0, 0, kFileAttributeNormal);
  if ((task->GetState() & (STATUS_FAILED | STATUS_ERROR)) != 0) return false;
  task->m_nKind = TASK_KIND_DOWNLOAD;
  task->m_strUrl = url_;
  // On a refusal the local pointer frees the record and task_ stays empty.
  if (start_(task.get()) != 0) {
    MGR_LOG(CLog::kError, L"CNotePackageDownload::Start", L"the download of %s did not start", plat::FromUtf8(file_));
    return false;
  }
  task_ = std::move(task);
  return true;
}

INoteDownload::Progress CNotePackageDownload::Read() {
  Progress progress;
  if (!task_) {
    progress.state = State::kFailed;
    return progress;
  }
  const tagTaskProgress* sizes = task_->LockProgress();
  progress.done = sizes->nDoneSize;
  progress.total = sizes->nTotalSize;
  task_->UnlockProgress();
  const plat::DWORD state = task_->GetState();
  // An outcome bit still reads as kRunning until the end event is set. STATUS_STOP outweighs
  // STATUS_SUCC, so a stopped transfer counts as failed.
  if ((state & kEnded) != 0 && task_->WaitFinished(0))
    progress.state = (state & STATUS_SUCC) != 0 && (state & STATUS_STOP) == 0 ? State::kSucceeded : State::kFailed;
  return progress;
}

void CNotePackageDownload::Cancel() {
  if (task_) task_->Stop();
}
