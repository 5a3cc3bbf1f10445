/*
 * Drives thumbnail downloads through slots: StartOne copies a waiting job into a free slot,
 * CollectEnded notices finished transfers, and EndSlot renames the file, schedules another try or
 * drops the job. StartDueRetries restarts slots whose pause is over, and CheckTimeouts cancels
 * transfers that hang. Slots hold copies of jobs, so results are written back by looking the job
 * up by item id. A record the transport has taken may be destroyed only after its finished event
 * is set; cancelled ones wait in cancelled_ until then.
 */
#include <algorithm>
#include <cstdio>

#include "Cache/Transfer/CThumbnailManager.h"
#include "plat/Text.h"

// The worker's download slots: starting a job, the end of a transfer, retries, time-outs
// and the records of cancelled transfers.
namespace {

constexpr plat::DWORD kNormalFileAttributes = 0x80;

void RemoveDownloadFile(const std::wstring& path) {
  if (!path.empty()) std::remove(plat::ToUtf8(path).c_str());
}

void FreeSlot(ThumbSlot& slot) {
  slot.record.reset();
  slot.phase = ThumbSlot::kFree;
}

}  // namespace

void CThumbnailManager::StartOne() {
  auto busyWith = [this](const ThumbJob& job) {
    // An id held by a busy slot is passed over even when its job is not marked in progress, so two
    // slots do not write the same path.
    return std::any_of(slots_.begin(), slots_.end(),
                       [&](const ThumbSlot& s) { return s.phase != ThumbSlot::kFree && s.job.itemId == job.itemId; });
  };
  auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const ThumbJob& j) {
    return j.active && j.state != ThumbJob::kDownloaded && !j.inProgress && !busyWith(j);
  });
  if (job == jobs_.end()) return;
  auto slot =
      std::find_if(slots_.begin(), slots_.end(), [](const ThumbSlot& s) { return s.phase == ThumbSlot::kFree; });
  if (slot == slots_.end()) return;
  slot->job = *job;
  slot->retries = 0;
  // A failed start leaves the job not in progress, so a later call can pick it again.
  job->inProgress = StartInSlot(*slot);
}

// Starts the slot's job; false, the slot free again, when the file does not open or the
// transport does not take the record.
bool CThumbnailManager::StartInSlot(ThumbSlot& slot) {
  slot.startTick = clock_.TickCount64();
  slot.phase = ThumbSlot::kFree;
  if (slot.job.path.empty() || slot.job.url.empty()) return false;
  auto record = std::make_unique<tagTaskInfo>(slot.job.path, 0, 0, kNormalFileAttributes);
  if ((record->GetState() & (STATUS_FAILED | STATUS_ERROR)) != 0) return false;
  record->m_nKind = TASK_KIND_DOWNLOAD;
  record->m_strUrl = slot.job.url;
  if (transport_.StartDownload(record.get()) != 0) return false;  // a refused record is not the layer's
  slot.record = std::move(record);
  slot.phase = ThumbSlot::kRunning;
  return true;
}

void CThumbnailManager::CollectEnded() {
  for (ThumbSlot& slot : slots_) {
    if (slot.phase == ThumbSlot::kRunning && slot.record->WaitFinished(0)) EndSlot(slot);
  }
}

void CThumbnailManager::EndSlot(ThumbSlot& slot) {
  const plat::DWORD state = slot.record->GetState();
  if (state == STATUS_SUCC) {
    if (ThumbJob* job = FindJob(slot.job.itemId)) {
      job->inProgress = false;
      job->state = ThumbJob::kDownloaded;
    }
    // The path ends in ".jp"; adding "g" gives the file its ".jpg" name only once the download has
    // succeeded.
    std::rename(plat::ToUtf8(slot.job.path).c_str(), plat::ToUtf8(slot.job.path + L"g").c_str());
    FreeSlot(slot);
    return;
  }
  RemoveDownloadFile(slot.job.path);
  if (state == STATUS_DOWNLOAD) {
    // The slot keeps its record, and leaving kRunning stops CollectEnded from ending it again.
    slot.phase = ThumbSlot::kEndedAsOne;
    return;
  }
  slot.record.reset();
  // The count includes the first try: with a limit of 3, two failures are retried and the third
  // drops the job.
  if (++slot.retries < kMaxTries) {
    slot.phase = ThumbSlot::kRetryWait;
    slot.retryTick = clock_.TickCount64() + kRetryMs;
    return;
  }
  RemoveJob(slot.job.itemId);
  FreeSlot(slot);
}

void CThumbnailManager::StartDueRetries() {
  const std::uint64_t now = clock_.TickCount64();
  for (ThumbSlot& slot : slots_) {
    if (slot.phase != ThumbSlot::kRetryWait || now < slot.retryTick) continue;
    const bool started = StartInSlot(slot);
    if (ThumbJob* job = FindJob(slot.job.itemId)) job->inProgress = started;
  }
}

// A stopped transfer's record stays with the manager until the transfer layer is done
// with it; the job stays in progress, so it is neither started again nor reported.
void CThumbnailManager::CancelSlot(ThumbSlot& slot) {
  if (slot.record) {
    slot.record->Stop();
    cancelled_.push_back(std::move(slot.record));
  }
  FreeSlot(slot);
}

void CThumbnailManager::CheckTimeouts() {
  const std::uint64_t now = clock_.TickCount64();
  for (ThumbSlot& slot : slots_) {
    const bool held = slot.phase == ThumbSlot::kRunning || slot.phase == ThumbSlot::kEndedAsOne;
    // StartInSlot resets startTick, so each retry gets the full time; a slot waiting for its retry
    // holds no record and is not timed.
    if (held && now - slot.startTick > kHangMs) CancelSlot(slot);
  }
}

void CThumbnailManager::ReapCancelled() {
  std::erase_if(cancelled_, [](const std::unique_ptr<tagTaskInfo>& record) { return record->WaitFinished(0); });
}

void CThumbnailManager::CountHeld() {
  const auto held = std::count_if(slots_.begin(), slots_.end(), [](const ThumbSlot& s) { return s.record != nullptr; });
  heldRecords_ = static_cast<std::size_t>(held) + cancelled_.size();
}

void CThumbnailManager::ReleaseRecords() {
  for (ThumbSlot& slot : slots_) CancelSlot(slot);
  // The records share one deadline: were kReleaseWaitMs 1000 and the first took 700, the rest
  // would have 300 together, and after that each is only polled.
  const std::uint64_t end = plat::SystemClock().TickCount64() + kReleaseWaitMs;
  for (std::unique_ptr<tagTaskInfo>& record : cancelled_) {
    const std::uint64_t now = plat::SystemClock().TickCount64();
    if (!record->WaitFinished(now < end ? static_cast<plat::DWORD>(end - now) : 0)) {
      (void)record.release();  // still the transfer layer's
    }
  }
  cancelled_.clear();
  jobs_.clear();
  CountHeld();
}
