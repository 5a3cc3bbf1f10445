#include "TransferWindowFakes.h"

#include <memory>

#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/ui/WindowApi.h"

namespace support {

void FakeWindowEngine::SetUnfinished(std::vector<TaskItemRecord> items) {
  {
    // The inner block frees the lock before TablesChanged takes it again; std::mutex is not
    // recursive, so holding it would deadlock. The new table is in place before a watcher wakes.
    std::lock_guard<std::mutex> hold(lock_);
    unfinished_ = std::move(items);
  }
  TablesChanged();
}

void FakeWindowEngine::SetFinished(std::vector<TaskItemRecord> items) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    finished_ = std::move(items);
  }
  TablesChanged();
}

bool FakeWindowEngine::WatchTables(std::shared_ptr<plat::Event> changed) {
  // Read without the lock, so the flag must be set before other threads call in. On refusal the
  // event is not kept.
  if (!tellsChanges_) return false;
  std::lock_guard<std::mutex> hold(lock_);
  watchers_.push_back(std::move(changed));
  return true;
}

void FakeWindowEngine::TablesChanged() {
  std::lock_guard<std::mutex> hold(lock_);
  for (const std::shared_ptr<plat::Event>& watcher : watchers_) watcher->Set();
}

void FakeWindowEngine::SetTaskCount(int count) {
  std::lock_guard<std::mutex> hold(lock_);
  count_ = count;
}

void FakeWindowEngine::SetSummary(std::wstring speed, int leftSeconds) {
  std::lock_guard<std::mutex> hold(lock_);
  speed_ = std::move(speed);
  left_ = leftSeconds;
}

std::vector<std::string> FakeWindowEngine::Calls() {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

int FakeWindowEngine::Inits() {
  std::lock_guard<std::mutex> hold(lock_);
  return inits_;
}

plat::HWND FakeWindowEngine::TrayTip() {
  std::lock_guard<std::mutex> hold(lock_);
  return tip_;
}

bool FakeWindowEngine::Init() {
  std::lock_guard<std::mutex> hold(lock_);
  ++inits_;
  return true;
}

void FakeWindowEngine::SetTrayTipWindow(plat::HWND window) {
  std::lock_guard<std::mutex> hold(lock_);
  tip_ = window;
}

int FakeWindowEngine::RefreshTaskCount() {
  std::lock_guard<std::mutex> hold(lock_);
  // A count of 0 or more set by the test wins over the table, so 0 can be forced too. With -1, one
  // waiting, one running and one paused item give 2.
  if (count_ >= 0) return count_;
  int count = 0;
  for (const TaskItemRecord& item : unfinished_) {
    if (item.State == TASK_STATE_WAITING || item.State == TASK_STATE_RUNNING) ++count;
  }
  return count;
}

std::wstring FakeWindowEngine::GetTotalSpeedText() {
  std::lock_guard<std::mutex> hold(lock_);
  return speed_;
}

int FakeWindowEngine::GetLeftTime() {
  std::lock_guard<std::mutex> hold(lock_);
  return left_;
}

std::vector<TaskItemRecord> FakeWindowEngine::CopyUnfinishedItems() {
  std::lock_guard<std::mutex> hold(lock_);
  return unfinished_;
}

std::vector<TaskItemRecord> FakeWindowEngine::CopyFinishedItems() {
  std::lock_guard<std::mutex> hold(lock_);
  return finished_;
}

void FakeWindowEngine::Record(const std::string& call) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(call);
}

void FakeWindowEngine::PauseTaskItem(const TaskItemRecord& item, bool all) {
  Record(all ? "pause all" : "pause " + std::to_string(item.TaskItemId));
}

void FakeWindowEngine::ResumeTaskItem(const TaskItemRecord& item, bool all) {
  Record(all ? "resume all" : "resume " + std::to_string(item.TaskItemId));
}

void FakeWindowEngine::DelTaskItem(const TaskItemRecord& item) { Record("del " + std::to_string(item.TaskItemId)); }

void FakeWindowEngine::RetryTaskItem(int taskItemId) { Record("retry " + std::to_string(taskItemId)); }

void FakeWindowEngine::ClearFinishedItems() {
  // Record takes and releases the lock itself, so it has to run before the lock below.
  Record("clear");
  std::lock_guard<std::mutex> hold(lock_);
  finished_.clear();
}

FakeWindowHost::FakeWindowHost() { icon_.Load(plat::ProgramDir() + "/images/BkImage/TransShutDownCheckBox.png"); }

int FakeWindowHost::CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) {
  messages.push_back({code, w, l});
  if (code == 1269 && l != 0) {
    // For 1269 a nonzero l is a heap record whose ownership passes to this call. It is copied and
    // then freed at the end of the block, so the logged l becomes 1 rather than a dangling
    // pointer.
    std::unique_ptr<ShareLocateRecord> record(reinterpret_cast<ShareLocateRecord*>(l));
    shareLocates.push_back(*record);
    messages.back().l = 1;
  }
  return 0;
}

const plat::ui::Image* FakeWindowHost::FileTypeIcon(const std::wstring& /*id*/, const std::wstring& name, int /*kind*/) {
  iconNames.push_back(name);
  // The pointer is to a member, so it is valid only as long as this host lives.
  return &icon_;
}

void FakeWindowHost::LocateCloudItem(const std::wstring& itemId, const std::wstring& folderId) {
  located.emplace_back(itemId, folderId);
}

void FakeWindowHost::ShowLocalFolder(const std::wstring& folder, const std::wstring& selected) {
  shown.emplace_back(folder, selected);
}

std::vector<FakeWindowHost::Message> FakeWindowHost::Sent(int code) const {
  std::vector<Message> sent;
  for (const Message& message : messages) {
    if (message.code == code) sent.push_back(message);
  }
  return sent;
}

// Starts a new stretch of recording; iconNames is left as it is.
void FakeWindowHost::Clear() {
  messages.clear();
  shareLocates.clear();
  located.clear();
  shown.clear();
  dataPoints.clear();
}

void FakeTipWindows::RunShutDownCountDown(plat::HWND parent, int seconds, plat::skin::Skin* /*skin*/) {
  // Starting from false when no lists are given keeps an empty set from counting as disabled.
  // Otherwise one enabled list among several is enough to record false.
  bool disabled = !lists.empty();
  for (plat::HWND list : lists) disabled = disabled && plat::ui::IsWindowEnabled(list) == plat::FALSE;
  runs.push_back({parent, seconds, disabled});
}

}  // namespace support
