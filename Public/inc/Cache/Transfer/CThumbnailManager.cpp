/*
 * Feeds thumbnail requests from a locked queue to a worker thread that turns them into jobs and
 * posts the finished ones to the view window. AddThumbTasks fills the queue and sets wake_; Run
 * then makes passes until nothing is left to do. Finished items leave by two ways, as a message
 * for the window and as ids that TakeFinishedIds hands out. The worker alone uses jobs_ and slots_
 * while it runs, and reads the shared settings through a copy taken under lock_.
 */
#include "Cache/Transfer/CThumbnailManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Cache/Db/CCalTime.h"
#include "Cache/Transfer/ThumbnailNames.h"
#include "Untils/Untils.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

constexpr std::size_t kMaxThumbUrl = 1023;
constexpr std::size_t kMaxThumbPath = 1023;

void DeleteFinishedList(void* record) { delete static_cast<ThumbFinishedList*>(record); }

void RemoveThumbnailFile(const std::wstring& folder, const std::wstring& id) {
  const std::wstring path = ThumbnailPath(folder, id, L".jpg");
  if (!path.empty()) std::remove(plat::ToUtf8(path).c_str());
}

}  // namespace

CThumbnailManager::CThumbnailManager(IThumbnailTransport& transport, ServiceUrlGate gate, plat::Clock& clock)
    : transport_(transport), gate_(std::move(gate)), clock_(clock) {}

CThumbnailManager::~CThumbnailManager() { Stop(); }

int CThumbnailManager::Start(plat::HWND view, const std::wstring& thumbnailFolder, const std::wstring& userKey,
                             const std::wstring& account) {
  {
    // Stored even when a worker already runs, which then picks up the new view and folder on its
    // next pass.
    std::lock_guard hold(lock_);
    settings_.view = view;
    settings_.thumbnailFolder = thumbnailFolder;
    userKey_ = userKey;
    account_ = account;
  }
  Untils::CreateDirPath(thumbnailFolder);
  if (thread_.Running() || !plat::IsWindow(view) || userKey.empty() || account.empty()) return 1;
  thread_.Start([this](plat::StopSignal& stop) { Run(stop); });
  return 1;
}

void CThumbnailManager::SetPreviewFolder(const std::wstring& folder) {
  std::lock_guard hold(lock_);
  settings_.previewFolder = folder;
}

void CThumbnailManager::AddThumbTasks(const std::wstring& folderId, std::vector<ThumbRequest> requests) {
  CCalTime timer(L"ThumbDownload");
  {
    std::lock_guard hold(lock_);
    for (ThumbRequest& request : requests) queue_.push_back(std::move(request));
    folderId_ = folderId;
  }
  wake_.Set();
}

bool CThumbnailManager::TakeFinishedIds(std::vector<std::wstring>& ids) {
  std::lock_guard hold(lock_);
  // Copying and clearing under one hold of the lock hands each stored id out once.
  ids.insert(ids.end(), finishedIds_.begin(), finishedIds_.end());
  finishedIds_.clear();
  return !ids.empty();
}

int CThumbnailManager::DeleteCachedThumbnails(const std::vector<std::wstring>& ids) {
  const Settings settings = CurrentSettings();
  if (settings.previewFolder.empty()) return 1;
  for (const std::wstring& id : ids) {
    RemoveThumbnailFile(settings.thumbnailFolder, id);
    RemoveThumbnailFile(settings.previewFolder, id);
  }
  return 1;
}

void CThumbnailManager::Stop() {
  thread_.RequestStop();
  // After a timed-out join the worker may still use its jobs and slots, so this thread must leave
  // the records alone.
  if (!thread_.Join(kStopWaitMs)) return;  // the thread is handed to the detached registry
  ReleaseRecords();
}

CThumbnailManager::Settings CThumbnailManager::CurrentSettings() {
  std::lock_guard hold(lock_);
  return settings_;
}

void CThumbnailManager::Run(plat::StopSignal& stop) {
  while (!stop.Requested()) {
    // A request that arrives between the Idle test and the wait is not lost, because wake_ stays
    // set until a wait takes it.
    clock_.WaitAny({&wake_, &stop.StopEvent()}, Idle() ? plat::INFINITE : kPassMs);
    if (stop.Requested()) break;
    Pass();
  }
  DropWaitingJobs();
}

// A slot with phase kFree that still holds a record counts as busy, as do cancelled records, so
// the worker keeps polling every 20 ms instead of sleeping without limit.
bool CThumbnailManager::Idle() const {
  return jobs_.empty() && cancelled_.empty() &&
         std::all_of(slots_.begin(), slots_.end(), [](const ThumbSlot& s) { return s.phase == ThumbSlot::kFree && !s.record; });
}

void CThumbnailManager::Pass() {
  // One copy serves the whole pass, so a Start in between cannot mix two folders or views.
  const Settings settings = CurrentSettings();
  TakeRequests(settings);
  CollectEnded();
  StartDueRetries();
  StartOne();
  if (Due(lastTimeoutCheck_, kTimeoutCheckMs)) CheckTimeouts();
  ReapCancelled();
  if (Due(lastReport_, kReportMs)) Report(settings);
  CountHeld();
}

// last moves only when the answer is true: with last 1000 and interval 200, 1199 gives false, 1200
// gives true and sets last to 1200.
bool CThumbnailManager::Due(std::uint64_t& last, std::uint64_t interval) {
  const std::uint64_t now = clock_.TickCount64();
  if (now - last < interval) return false;
  last = now;
  return true;
}

// A request becomes a job only with a safe id, an allowed address and lengths that fit.
bool CThumbnailManager::AcceptRequest(const ThumbRequest& request) const {
  return IsSafeThumbnailId(request.itemId) && !request.thumbnailUrl.empty() &&
         request.thumbnailUrl.size() <= kMaxThumbUrl && gate_.Allows(request.thumbnailUrl);
}

void CThumbnailManager::TakeRequests(const Settings& settings) {
  std::vector<ThumbRequest> taken;
  {
    std::lock_guard hold(lock_);
    if (queue_.empty()) return;
    taken.swap(queue_);
    finishedIds_.clear();
  }
  DropWaitingJobs();
  for (const ThumbRequest& request : taken) {
    // Jobs in progress survived the drop above, so FindJob keeps a running download, or a repeat
    // within the batch, from being queued twice.
    if (!AcceptRequest(request) || FindJob(request.itemId)) continue;
    ThumbJob job;
    job.itemId = request.itemId;
    job.url = request.thumbnailUrl;
    if (!settings.previewFolder.empty()) job.path = ThumbnailPath(settings.thumbnailFolder, request.itemId, L".jp");
    if (job.path.size() > kMaxThumbPath) continue;
    jobs_.push_back(std::move(job));
  }
}

// Jobs that have not started are forgotten.
void CThumbnailManager::DropWaitingJobs() {
  jobs_.remove_if([](const ThumbJob& job) { return !job.inProgress; });
}

ThumbJob* CThumbnailManager::FindJob(const std::wstring& itemId) {
  auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const ThumbJob& j) { return j.itemId == itemId; });
  return job == jobs_.end() ? nullptr : &*job;
}

void CThumbnailManager::RemoveJob(const std::wstring& itemId) {
  jobs_.remove_if([&](const ThumbJob& job) { return job.itemId == itemId; });
}

void CThumbnailManager::Report(const Settings& settings) {
  if (!plat::IsWindow(settings.view)) return;
  auto list = std::make_unique<ThumbFinishedList>();
  std::vector<std::wstring> ids;
  for (auto job = jobs_.begin(); job != jobs_.end();) {
    const bool finished =
        (job->state == ThumbJob::kDownloaded || job->state == ThumbJob::kFinished) && !job->inProgress;
    if (!finished) {
      ++job;
      continue;
    }
    ids.push_back(job->itemId);
    list->push_back(ThumbFinished{job->itemId, job->path});
    job = jobs_.erase(job);
  }
  if (list->empty()) return;
  {
    std::lock_guard hold(lock_);
    // The ids go in before the signal is set, so a thread it wakes finds them.
    finishedIds_.insert(finishedIds_.end(), ids.begin(), ids.end());
  }
  if (finishedSignal_) finishedSignal_->Set();
  // The list leaves its unique_ptr because the posted message carries it on, with
  // DeleteFinishedList as the way to free it.
  ThumbFinishedList* raw = list.release();
  plat::PostOwnedMessage(settings.view, WM_CACHE_THUMB_EVENT, 0, reinterpret_cast<plat::LPARAM>(raw), raw,
                         DeleteFinishedList);
}
