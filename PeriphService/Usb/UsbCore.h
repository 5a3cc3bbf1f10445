#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "PeriphService/DeviceRecords.h"
#include "Storage/UsbStorage.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

namespace periph {

// An event on the way to the notification thread.
struct tagDeviceEvent {
  tagDeviceInfo* pDevice = nullptr;
  std::int32_t nEvent = 0;  // kVolumeArrived or kVolumeRemoved
};
inline constexpr std::int32_t kVolumeArrived = 3;
inline constexpr std::int32_t kVolumeRemoved = 4;

// What the USB component's threads share: the known disks and volumes, the event queue
// and the client's callbacks. Owned jointly by the component and its threads, so that a
// thread its owner had to leave running past the bounded stop still finds it; the records
// still here are freed with it.
//
// `lock` guards every list, the queue, the callbacks and the holds; nothing else is taken
// under it, and no callback runs under it. A volume record in use outside the lock (an
// event being delivered, a scan) is held; FreeDevice on a held record only marks it, and
// the last hold to end frees it.
class UsbCore : public std::enable_shared_from_this<UsbCore> {
 public:
  UsbCore(std::unique_ptr<IUsbStorage> storage, plat::Clock& clock);
  ~UsbCore();
  UsbCore(const UsbCore&) = delete;
  UsbCore& operator=(const UsbCore&) = delete;

  IUsbStorage& Storage() { return *storage_; }
  plat::Clock& Clock() { return clock_; }

  tagExternDeviceCallBack Callbacks();
  void SetCallbacks(const tagExternDeviceCallBack& callbacks);

  // Under the lock. A removal also puts the volume on the removed list.
  void PostDeviceEvent(tagDeviceInfo* device, std::int32_t event);
  // The oldest event, its volume held; nothing when the queue is empty.
  std::optional<tagDeviceEvent> TakeEvent();
  plat::Event& Queued() { return queued_; }

  // Under the lock.
  void Hold(tagDeviceInfo* device);
  // Not under the lock.
  void Unhold(tagDeviceInfo* device);

  // Under the lock: a new volume record of disk.
  tagDeviceInfo* NewVolume(tagDiskInfo* disk);
  // Under the lock: takes the disk off the known disks; it is freed once none of its
  // volume records is left.
  void DropDisk(tagDiskInfo* disk);

  // FreeDevice: finds the volume among the removed and the current ones and releases it
  // (a scan of it ends at its next entry). False when the component does not hold it.
  bool Release(tagDeviceInfo* device);

  // Runs body on a worker of its own, detached and registered (plat::RunDetached), that
  // keeps this object alive while it runs; false once StopScanWorkers was called or no
  // thread could start.
  bool StartScanWorker(std::function<void()> body);
  // Starts no more scan workers; true when every running one ended within ms (real time,
  // a shutdown guard).
  bool StopScanWorkers(plat::DWORD ms);

  std::mutex lock;
  std::vector<tagDiskInfo*> vecDisks;              // guarded by lock
  std::vector<tagDeviceInfo*> vecRemovedDevices;   // guarded by lock
  std::atomic<int> nMonitorState{0};               // 0 not yet, 1 monitoring, 2 stopped
  std::atomic<bool> bStop{false};                  // the component is ending
  std::atomic<bool> bClosed{false};                // it has ended: no more callbacks
  plat::Event wake{plat::Event::Mode::Auto};       // wakes the monitor early

 private:
  struct HoldState {
    int count = 0;
    bool released = false;
  };

  void FreeVolume(tagDeviceInfo* device);  // under the lock
  bool Detach(tagDeviceInfo* device);      // under the lock

  const std::unique_ptr<IUsbStorage> storage_;
  plat::Clock& clock_;
  tagExternDeviceCallBack callbacks_;                  // guarded by lock
  std::deque<tagDeviceEvent> events_;                  // guarded by lock
  plat::Event queued_{plat::Event::Mode::Auto};
  std::unordered_map<tagDeviceInfo*, HoldState> holds_;  // guarded by lock
  std::unordered_map<tagDiskInfo*, int> volumeRecords_;  // live volume records per disk, guarded by lock
  std::mutex scansLock_;  // guards runningScans_ and scansStopped_ only
  std::condition_variable scansEnded_;
  int runningScans_ = 0;
  bool scansStopped_ = false;
};

// The volume record's words that other threads read, read and written whole.
inline std::atomic_ref<std::int32_t> Word(std::int32_t& word) { return std::atomic_ref<std::int32_t>(word); }

}  // namespace periph
