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

// Each call polls the running transfer once. Until the poll reports an end, Finished stays unset
// here and a later call polls again.
void CTransportIncUploadTask::QueryProcess() {
  if (!transferStarted_) return;
  // Without a request or an item there is nothing to poll, so the task ends without setting
  // Succeeded.
  if (!Request || !Item) {
    Finished = true;
    return;
  }
  unsigned flags = 0;
  if (!PollUploadTransfer(Item->State() == TASK_STATE_DELETED, kQuery, LocalPath(), flags)) return;
  if (flags & STATUS_SUCC) {
    Succeeded = true;
    Finished = true;
  }
  if (flags & (STATUS_FAILED | STATUS_FILE_CHANGED | STATUS_ERROR)) {
    EndFailedUpload(flags, kQuery, LocalPath(), CLog::kError);
  }
}

void CTransportIncUploadTask::SaveProgress(int /*unused*/) {
  if (!transferStarted_) return;
  WriteElementRow();
  // Running is the default so that a task without an item still publishes its element; an item
  // already deleted suppresses that.
  int itemState = TASK_STATE_RUNNING;
  if (Item) {
    Item->UpdateProgress(*this);
    itemState = Item->State();
  }
  if (itemState != TASK_STATE_DELETED && !CommitFollows) host_.PublishElementState(CopyElement());
}

// The task that saw the item finish lets it go, a paused one too: the pause already took
// its elements back.
void CTransportIncUploadTask::CommitTaskElement() {
  constexpr const wchar_t* kCommit = L"CTransportIncUploadTask::CommitTaskElement";
  TMGR_LOG(CLog::kInfo, kCommit, L"提交增量上传任务，Status：%d, %s", ElementState(), LocalPath());
  if (!Item) return;
  const auto takeNewSize = [this] {
    // Only a finished upload takes the file's present size; a paused or failed one keeps the size
    // it had.
    if (ElementState() != TASK_STATE_DONE) return;
    const auto size = static_cast<std::int64_t>(Untils::GetFileSize(LocalPath()));
    {
      // The size is read before the lock and the host is called after it, so ElementLock covers
      // only the write.
      std::lock_guard<std::mutex> hold(ElementLock);
      Element.TotalSize = size;
    }
    host_.RefreshParentFolder(CopyElement());
  };
  const auto publish = [this](const TaskElementRecord& element) { host_.PublishElementState(element); };
  if (!CommitToItem(*Item, true, takeNewSize, publish)) return;
  TMGR_LOG(CLog::kInfo, kCommit, L"上传任务项完成后被释放，TaskItemId：%d", Element.TaskItemId);
}
