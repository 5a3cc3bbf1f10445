#include "EngineSide.h"

#include <vector>

#include "Database/TaskState.h"
#include "plat/Text.h"

namespace {

// How often the wait for an item's end looks at the manager's lists, how often it asks for
// the counts as the transfer window's refresh does, and how long it waits at most.
constexpr plat::DWORD kLookMs = 10;
constexpr plat::DWORD kCountMs = 1000;
constexpr plat::DWORD kLongestRunMs = 3600 * 1000;

}  // namespace

EngineSide::EngineSide(const std::string& folder, std::wstring account)
    : account_(std::move(account)),
      ownStore_(plat::SystemClock()),
      shareStore_(plat::SystemClock()),
      pool_(plat::SystemClock()),
      service_(account_) {
  userOpen_ = user_.OpenDB(folder + "/user.db");
  TransportManagerSeams seams;
  seams.userStore = [this] { return userOpen_ ? &user_ : nullptr; };
  seams.ownStore = &ownStore_;
  seams.shareStore = [this] { return &shareStore_; };
  seams.currentAccount = [this] { return account_; };
  seams.maxRetryNum = [] { return 0; };
  engine_ = std::make_unique<CTransportEngine>(std::move(seams), pool_, service_);
}

EngineSide::~EngineSide() { engine_->Stop(); }

bool EngineSide::Start() { return engine_->Manager().Init(); }

bool EngineSide::Upload(const std::wstring& localPath, bool folder, const std::wstring& cloudFolderId) {
  auto event = std::make_unique<TaskEvent>();
  event->Upload = 1;
  event->desLevel = 1;
  event->desPath = cloudFolderId;
  TaskEventEntry entry;
  entry.localPath = localPath;
  (folder ? event->dirList : event->fileList).push_back(entry);
  return RunToEnd(std::move(event));
}

bool EngineSide::Download(const TaskEventEntry& file, const std::wstring& localFolder) {
  auto event = std::make_unique<TaskEvent>();
  event->Upload = 0;
  event->desPath = localFolder;
  event->fileList.push_back(file);
  return RunToEnd(std::move(event));
}

TaskItemRecord EngineSide::LastFinished() {
  const std::vector<TaskItemRecord> finished = engine_->Manager().FinishedItems();
  return finished.empty() ? TaskItemRecord{} : finished.back();
}

// The item ends in the finished list, or stays in the table failed. The looks wake only
// this thread: the counts, which wake the manager's event thread, are asked for only as
// often as the window asks.
bool EngineSide::RunToEnd(std::unique_ptr<TaskEvent> event) {
  CTransportManager& manager = engine_->Manager();
  const int before = manager.LastTaskItemId();
  if (!manager.AddTask(std::move(event))) return false;
  manager.SignalTaskEvent();
  plat::Clock& clock = plat::SystemClock();
  for (plat::DWORD waited = 0; waited < kLongestRunMs; waited += kLookMs) {
    clock.Sleep(kLookMs);
    if (waited % kCountMs == 0) manager.RefreshTaskCount();
    if (manager.LastTaskItemId() == before) continue;
    const TaskItemRecord last = LastFinished();
    if (last.TaskItemId > before) return last.State == TASK_STATE_DONE;
    std::vector<TaskItemRecord> unfinished;
    manager.CopyUnfinishedItems(unfinished);
    for (const TaskItemRecord& item : unfinished) {
      if (item.TaskItemId > before && (item.State == TASK_STATE_FAILED || item.State == TASK_STATE_FAILED_RETRY))
        return false;
    }
  }
  return false;
}
