#include <array>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "FileSystemTracker/FolderSnapshot.h"
#include "plat/Thread.h"

namespace {

// One scanning thread of a parallel scan: slot 0 the caller, 1 to 3 side threads. A slot
// takes one handed-over sub-tree at a time (busy from the hand-over to the end of its scan)
// and keeps what it finds in a partial snapshot of its own.
struct ScanSlot {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::wstring> handed;  // under lock
  bool active = false;              // under lock: takes hand-overs
  std::atomic<bool> busy{false};
  TrackSnapshot part;  // written by the slot's own thread only
};

class ParallelScanner {
 public:
  ParallelScanner(plat::Clock& clock, int sideThreads, const std::atomic<bool>* stop, plat::DWORD afterMs,
                  plat::DWORD beforeMs)
      : clock_(clock), sideThreads_(sideThreads), stop_(stop), afterMs_(afterMs), beforeMs_(beforeMs) {}

  int Run(const std::wstring& folder, TrackSnapshot& snapshot) {
    start_ = clock_.TickCount64();
    slots_[0].active = true;
    slots_[0].busy = true;
    Keep(ScanTree(0, folder));
    slots_[0].busy = false;
    if (!threads_.empty()) ServeUntilSidesEnd();
    for (ScanSlot& slot : slots_) {
      snapshot.insert(slot.part.begin(), slot.part.end());
      slot.part.clear();
    }
    return result_.load();
  }

 private:
  int ScanTree(int self, const std::wstring& folder) {
    return ReadSnapshotFolder(folder, slots_[self].part, stop_, [this, self](const std::wstring& sub) {
      if (self == 0 && threads_.empty()) StartSidesInWindow();
      return Offer(self, sub) ? 0 : ScanTree(self, sub);
    });
  }

  // Side threads start only inside the time window after the start: short scans stay plain.
  void StartSidesInWindow() {
    const std::uint64_t ran = clock_.TickCount64() - start_;
    if (ran < afterMs_ || ran > beforeMs_) return;
    for (int k = 1; k <= sideThreads_; ++k) {
      {
        std::lock_guard<std::mutex> hold(slots_[k].lock);
        slots_[k].active = true;
      }
      auto thread = std::make_unique<plat::Thread>("BackupSnapshot");
      if (!thread->Start([this, k](plat::StopSignal&) { SideLoop(k); })) {
        std::lock_guard<std::mutex> hold(slots_[k].lock);
        slots_[k].active = false;
        break;
      }
      threads_.push_back(std::move(thread));
    }
  }

  // Hands folder to the first other slot that takes hand-overs and is idle.
  bool Offer(int self, const std::wstring& folder) {
    for (int k = 0; k < 4; ++k) {
      if (k == self || (self == 0 && k == 0)) continue;
      ScanSlot& slot = slots_[k];
      std::lock_guard<std::mutex> hold(slot.lock);
      bool idle = false;
      if (!slot.active || !slot.busy.compare_exchange_strong(idle, true)) continue;
      slot.handed.push_back(folder);
      slot.wake.notify_all();
      return true;
    }
    return false;
  }

  // A side thread: scans what it is handed until the caller's scan is over and nothing waits.
  void SideLoop(int k) {
    ScanSlot& slot = slots_[k];
    for (;;) {
      std::wstring folder;
      {
        std::unique_lock<std::mutex> hold(slot.lock);
        slot.wake.wait(hold, [&] { return !slot.handed.empty() || done_; });
        if (slot.handed.empty()) {
          slot.active = false;
          NotifyCaller();
          return;
        }
        folder = std::move(slot.handed.front());
        slot.handed.pop_front();
      }
      Keep(ScanTree(k, folder));
      slot.busy = false;
    }
  }

  void NotifyCaller() {
    std::lock_guard<std::mutex> hold(slots_[0].lock);
    slots_[0].wake.notify_all();
  }

  bool SidesActive() {
    for (int k = 1; k <= sideThreads_; ++k) {
      std::lock_guard<std::mutex> hold(slots_[k].lock);
      if (slots_[k].active) return true;
    }
    return false;
  }

  // The caller, its own scan over, scans what side threads hand it until they all ended.
  void ServeUntilSidesEnd() {
    for (int k = 1; k <= sideThreads_; ++k) {
      std::lock_guard<std::mutex> hold(slots_[k].lock);
      done_ = true;
      slots_[k].wake.notify_all();
    }
    ScanSlot& own = slots_[0];
    for (;;) {
      std::wstring folder;
      {
        std::unique_lock<std::mutex> hold(own.lock);
        if (own.handed.empty()) {
          hold.unlock();
          if (!SidesActive()) break;
          hold.lock();
          own.wake.wait_for(hold, std::chrono::milliseconds(50), [&] { return !own.handed.empty(); });
          continue;
        }
        folder = std::move(own.handed.front());
        own.handed.pop_front();
      }
      Keep(ScanTree(0, folder));
      own.busy = false;
    }
    for (auto& thread : threads_) thread->Join();
  }

  void Keep(int result) {
    int none = 0;
    if (result != 0) result_.compare_exchange_strong(none, result);
  }

  plat::Clock& clock_;
  const int sideThreads_;
  const std::atomic<bool>* stop_;
  const plat::DWORD afterMs_;
  const plat::DWORD beforeMs_;
  std::uint64_t start_ = 0;
  std::array<ScanSlot, 4> slots_;
  bool done_ = false;  // under each side slot's lock
  std::atomic<int> result_{0};
  std::vector<std::unique_ptr<plat::Thread>> threads_;
};

}  // namespace

int ParallelScan(const std::wstring& folder, TrackSnapshot& snapshot, plat::Clock& clock, int sideThreads,
                 const std::atomic<bool>* stop, plat::DWORD startAfterMs, plat::DWORD startBeforeMs) {
  if (sideThreads < 1) sideThreads = 1;
  if (sideThreads > 3) sideThreads = 3;
  ParallelScanner scanner(clock, sideThreads, stop, startAfterMs, startBeforeMs);
  const int result = scanner.Run(folder, snapshot);
  return result == 0 && stop != nullptr && stop->load() ? EINTR : result;
}
