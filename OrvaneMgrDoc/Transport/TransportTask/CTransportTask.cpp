/*
 * Carries the state and steps common to the transfer tasks: set-up, run flags, progress, speed and
 * the release of the request and item. Init fixes the kind and takes a hold on the item,
 * InitRunState starts the clock, and each poll then folds newly moved bytes into the element and,
 * through SaveProgress, onwards. Other threads reach the task through atomic flags and copies made
 * under ElementLock, so writes to Element take that lock.
 */
#include "Transport/TransportTask/CTransportTask.h"

#include <algorithm>

#include "Database/ITaskElementT.h"
#include "Transfer/ITransferService.h"
#include "Transfer/TmgrConfig.h"
#include "Transport/Records/SpeedText.h"
#include "Transport/Records/TaskKind.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/Records/TransportLog.h"
#include "server/src/task/TaskInfo.h"

namespace {

constexpr std::int64_t kSampleSeconds = 2;

const wchar_t* FailTextOf(int kind) {
  switch (kind) {
    case TASK_KIND_FILE_UPLOAD:
      return L"上传文件失败";
    case TASK_KIND_LOCAL_FOLDER:
      return L"本地文件夹创建失败";
    case TASK_KIND_CLOUD_FOLDER:
      return L"云端文件夹创建失败";
    case TASK_KIND_INC_UPLOAD:
      return L"增量上传文件失败";
    default:
      return L"下载文件失败";
  }
}

void IgnoreDeleteAnswer(int& /*result*/) {}

}  // namespace

CTransportTask::CTransportTask(ITransportHost& host, ITransferService& service) : host_(host), service_(service) {}

bool CTransportTask::Cancel() {
  Cancelled = true;
  // The stop flag also ends a digest under way, which watches this flag alone.
  StopRequested = true;
  return true;
}

bool CTransportTask::Pause() {
  Paused = true;
  StopRequested = true;
  return true;
}

void CTransportTask::Init(const TaskElementRecord& element, std::shared_ptr<CTransportItem> item) {
  Kind = TaskKindOf(element);
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element = element;
    // The failure text is set in advance, so a run that fails without a reason of its own still
    // shows one that fits its kind.
    Element.FailDescription = FailTextOf(Kind);
  }
  // The raw pointer must be read before the move, which leaves the parameter empty.
  Item = item.get();
  itemHold_ = std::move(item);
  MaxTrytimes = ReadTmgrInt(L"MaxTrytimes");
}

void CTransportTask::InitRunState() {
  TMGR_LOG(CLog::kInfo, L"CTransportTask::InitRunState", L"传输任务开始运行，ItemId:%d, Index:%d, %s",
           Element.TaskItemId, Element.TaskIndex, GetFullPath());
  const std::int64_t now = host_.Clock().UnixTime();
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.State = TASK_STATE_RUNNING;
    Element.BeginTime = now;
  }
  Speed = 0;
  LastSampleTime = now;
  BytesSinceSample = 0;
  SpeedText = L"0B/S";
  ProgressDelta = 0;
}

// A clock set back behind the last sample starts a new sample window instead of holding
// the old speed until it catches up.
void CTransportTask::UpdateSpeed() {
  const std::int64_t now = host_.Clock().UnixTime();
  // Both halves matter: within two seconds of the last sample nothing changes, but a clock that
  // went backwards falls through and opens a new window.
  if (now >= LastSampleTime && now - LastSampleTime < kSampleSeconds) return;
  // 3,000,000 bytes over 3 seconds give 1,000,000 a second. A clock set back gives 0, which also
  // avoids a negative divisor.
  const double speed = now > LastSampleTime ? static_cast<double>(BytesSinceSample) / (now - LastSampleTime) : 0;
  Speed = speed < 1 ? 0 : speed;
  SpeedText = FormatSpeedText(Speed);
  BytesSinceSample = 0;
  LastSampleTime = now;
}

std::wstring CTransportTask::GetFullPath() const { return Element.ElementPath + Element.ElementName; }

bool CTransportTask::DeleteUploadTask() {
  if (Element.TaskId.empty()) return false;
  service_.DelUploadTask(service_.CurrentAccount(), Element.TaskId, Element.ElementName, L"", &IgnoreDeleteAnswer);
  return true;
}

int CTransportTask::QueryTaskInfo(std::vector<tagUploadTaskInfo>& result) {
  tagSyncUploadTaskInfoPara para;
  para.account = service_.CurrentAccount();
  para.taskList.push_back({Element.TaskId, Element.ElementId, Element.SharePath});
  return service_.GetUploadTaskInfoN(para, result, nullptr);
}

bool CTransportTask::WriteElementRow() {
  // Reports success without writing, because the commit about to follow writes this row.
  if (CommitFollows) return true;
  tagTaskElementInfo row;
  {
    // Only the copy is made under the lock; the database update runs after it is released, so
    // threads copying the element don't wait for it.
    std::lock_guard<std::mutex> hold(ElementLock);
    row = ElementToRow(Element);
  }
  return host_.TaskElementTable().Update(row);
}

TaskElementRecord CTransportTask::CopyElement() const {
  std::lock_guard<std::mutex> hold(ElementLock);
  return Element;
}

void CTransportTask::SetElementState(int state) {
  std::lock_guard<std::mutex> hold(ElementLock);
  Element.State = state;
}

int CTransportTask::ElementState() const {
  std::lock_guard<std::mutex> hold(ElementLock);
  return Element.State;
}

plat::Event* CTransportTask::PendingTransferEnd() {
  // An event already set is not offered, since waiting on it would return at once each time.
  if (Request == nullptr || !Request->m_hFinished || Request->m_hFinished->IsSet()) return nullptr;
  return Request->m_hFinished.get();
}

void CTransportTask::ReleaseRequest() {
  if (!Request) return;
  // A wait of 0 only asks whether the transfer has ended; one still going is told to stop before
  // it is handed over.
  if (Request->HasFinishedEvent() && !Request->WaitFinished(0)) Request->Stop();
  if (!host_.DeleteTaskInfo(Request) && Request != nullptr)
    TMGR_LOG(CLog::kWarn, L"CTransportTask::ReleaseRequest", L"传输请求未结束，暂不释放。%s", GetFullPath());
  Request = nullptr;
}

void CTransportTask::FoldTransferProgress() {
  tagTaskProgress* progress = Request->LockProgress();
  const auto now = static_cast<std::int64_t>(progress->nDoneSize);
  Request->UnlockProgress();
  // With the last position at 1000, a reading of 1500 adds 500. A reading of 800 adds 0 and leaves
  // the position at 1000, so bytes sent again are not counted twice.
  const std::int64_t delta = now > lastPosition_ ? now - lastPosition_ : 0;
  lastPosition_ = std::max(lastPosition_, now);
  BytesSinceSample += delta;
  ProgressDelta = delta;
  // The speed must be resampled before its text is copied into the element below.
  UpdateSpeed();
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.CompletedSize += delta;
    Element.Speed = SpeedText;
  }
  // Called with ElementLock released: the lock is not recursive, and WriteElementRow takes it.
  SaveProgress(0);
  ProgressDelta = 0;  // folded once; the commit must not count it again
}

void CTransportTask::EndAsInstantUpload() {
  // The whole size goes in as one step, without touching the speed sample, as no bytes were moved.
  ProgressDelta = Element.TotalSize;
  {
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.TopSpeed = 1;
  }
  SaveProgress(0);
  ProgressDelta = 0;
  Succeeded = true;
  Finished = true;
}

void CTransportTask::StampEnd() {
  std::lock_guard<std::mutex> hold(ElementLock);
  if (Element.State == TASK_STATE_DONE) {
    Element.FailDescription.clear();
    // Folders keep their count; a finished file is set to its full size, which evens out any bytes
    // the polls missed.
    if (Element.IsDirectory == 0) Element.CompletedSize = Element.TotalSize;
  }
  Element.EndTime = host_.Clock().UnixTime();
}

// Without releasePaused a paused element's item stays with the pause, which hands it back to the
// dispatch queue.
void CTransportTask::ReleaseFinishedItem(bool releasePaused) {
  if (releasePaused || ElementState() != TASK_STATE_PAUSED) host_.ReleaseRunningItem(Element.TaskItemId);
  // The task's own hold goes last, so the item outlives the host's release, and the raw pointer is
  // cleared before it could dangle.
  Item = nullptr;
  itemHold_.reset();
}

bool CTransportTask::BeginRun() {
  // Paused and Cancelled are left set, so whoever reads the finished task can still tell why it
  // ended.
  if (Paused || Cancelled) {
    Finished = true;
    return false;
  }
  Finished = false;
  Succeeded = false;
  StopRequested = false;
  return true;
}
