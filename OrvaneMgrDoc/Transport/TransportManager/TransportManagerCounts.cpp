/*
 * Keeps the manager's overall figures: how many items are running or queued, their total speed and
 * the bytes left. RefreshTaskCount notices when work runs out and otherwise posts a request to
 * refresh the totals. RefreshTotals stores speed and bytes, and the text and time getters read
 * those stored values without touching the items. The copy methods hand out snapshots of the
 * unfinished and finished lists, each under its own lock.
 */
#include <limits>
#include <memory>
#include <vector>

#include "Transport/Records/SpeedText.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportManager/CTransportManager.h"

int CTransportManager::RefreshTaskCount() {
  std::size_t running = 0;
  {
    std::lock_guard<std::mutex> hold(runningLock_);
    running = running_.size();
  }
  const int count = static_cast<int>(running) + (seams_.queuedItemCount ? seams_.queuedItemCount() : 0);
  // The exchange lets just one caller see the fall to zero: going from 2 to 0 sets allDone_, a
  // further 0 after 0 does not. The totals are cleared here because no refresh is posted for a
  // count of zero.
  if (lastTaskCount_.exchange(count) > 0 && count == 0) {
    totalSpeed_.store(0);
    bytesLeft_.store(0);
    allDone_.Set();
  }
  if (count != 0) PostEventMessage(WM_TMGR_REFRESH_TOTALS);
  return count;
}

// The items are read outside the table's lock: an item calls into the manager with its own
// lock held.
void CTransportManager::RefreshTotals() {
  std::vector<std::shared_ptr<CTransportItem>> items;
  {
    std::lock_guard<std::mutex> hold(runningLock_);
    for (const auto& [id, item] : running_) items.push_back(item);
  }
  double speed = 0;
  std::uint64_t left = 0;
  for (const auto& item : items) {
    speed += item->ItemSpeed();
    const TaskItemRecord record = item->Record();
    // The test keeps an item that moved more than its total from wrapping the unsigned sum.
    if (record.TotalSize > record.CompletedSize) left += static_cast<std::uint64_t>(record.TotalSize - record.CompletedSize);
  }
  totalSpeed_.store(speed);
  bytesLeft_.store(left);
}

bool CTransportManager::GetTotalSpeedText(std::wstring& text) {
  text = FormatSpeedText(totalSpeed_.load());
  return true;
}

// Adds the bytes of queued items to those of running ones. Returns false with seconds at 0 when
// nothing is left or no speed is known; 1000 bytes at 300 a second give 3.
bool CTransportManager::GetLeftTime(plat::DWORD& seconds) {
  const std::int64_t waiting = seams_.queuedWaitingBytes ? seams_.queuedWaitingBytes() : 0;
  const std::uint64_t left = bytesLeft_.load() + static_cast<std::uint64_t>(waiting > 0 ? waiting : 0);
  const double speed = totalSpeed_.load();
  seconds = 0;
  if (left == 0 || !(speed > 0)) return false;
  const double whole = static_cast<double>(left) / speed;
  constexpr double kMax = std::numeric_limits<plat::DWORD>::max();
  // Capped first, since converting a double beyond the DWORD range is undefined.
  seconds = whole >= kMax ? std::numeric_limits<plat::DWORD>::max() : static_cast<plat::DWORD>(whole);
  return true;
}

// Appends to items without clearing it, as CopyFinishedItems does.
bool CTransportManager::CopyUnfinishedItems(std::vector<TaskItemRecord>& items) {
  std::lock_guard<std::mutex> hold(itemLock_);
  for (const auto& [id, item] : items_) items.push_back(item);
  return true;
}

bool CTransportManager::CopyFinishedItems(std::vector<TaskItemRecord>& items) {
  std::lock_guard<std::mutex> hold(finishedLock_);
  items.insert(items.end(), finished_.begin(), finished_.end());
  return true;
}
