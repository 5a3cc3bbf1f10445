/*
 * Keeps the volume and disk records alive for as long as a thread or the client may use them. A
 * volume is freed once it has been released and its last hold is gone, and a disk once it is off
 * vecDisks and its last volume record is freed. Events pass through a queue on which a removal
 * also enters the removed list, where Release finds it later. Scan workers are counted under a
 * lock of their own, so that a shutdown can wait for them.
 */
#include "Usb/UsbCore.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "Scan/RecordTree.h"
#include "plat/WorkerRegistry.h"

namespace periph {

UsbCore::UsbCore(std::unique_ptr<IUsbStorage> storage, plat::Clock& clock)
    : storage_(std::move(storage)), clock_(clock) {}

UsbCore::~UsbCore() {
  std::lock_guard<std::mutex> hold(lock);
  // A set, because one volume may stand in several of these lists and must be freed once.
  std::set<tagDeviceInfo*> volumes(vecRemovedDevices.begin(), vecRemovedDevices.end());
  for (tagDiskInfo* disk : vecDisks) {
    for (const auto* list : {&disk->vecVolumes, &disk->vecNewVolumes, &disk->vecRemovedVolumes}) {
      volumes.insert(list->begin(), list->end());
    }
  }
  // A released volume that was still held is on no list any more; only its hold entry knows it.
  for (auto& [device, state] : holds_) {
    if (state.released) volumes.insert(device);
  }
  const std::vector<tagDiskInfo*> disks = std::exchange(vecDisks, {});
  // The disks go first: DropDisk deletes those without volume records, and FreeVolume deletes the
  // others with their last record. In the reverse order, with vecDisks already emptied, a disk
  // would be deleted twice.
  for (tagDiskInfo* disk : disks) DropDisk(disk);
  for (tagDeviceInfo* device : volumes) FreeVolume(device);
}

// Returns a copy, so that the caller can invoke the callbacks without the lock.
tagExternDeviceCallBack UsbCore::Callbacks() {
  std::lock_guard<std::mutex> hold(lock);
  return callbacks_;
}

void UsbCore::SetCallbacks(const tagExternDeviceCallBack& callbacks) {
  std::lock_guard<std::mutex> hold(lock);
  callbacks_ = callbacks;
}

void UsbCore::PostDeviceEvent(tagDeviceInfo* device, std::int32_t event) {
  if (event == kVolumeRemoved) vecRemovedDevices.push_back(device);
  events_.push_back({device, event});
  queued_.Set();
}

std::optional<tagDeviceEvent> UsbCore::TakeEvent() {
  std::lock_guard<std::mutex> hold(lock);
  if (events_.empty()) return std::nullopt;
  const tagDeviceEvent event = events_.front();
  events_.pop_front();
  // Held under the same lock as the removal from the queue, so no Release can free the volume in
  // between.
  Hold(event.pDevice);
  return event;
}

void UsbCore::Hold(tagDeviceInfo* device) { ++holds_[device].count; }

void UsbCore::Unhold(tagDeviceInfo* device) {
  std::lock_guard<std::mutex> hold(lock);
  const auto it = holds_.find(device);
  // With a delivery and a scan both holding, the count goes 2, 1, 0, and only the step to 0 goes
  // on to free a released volume.
  if (it == holds_.end() || --it->second.count > 0) return;
  const bool released = it->second.released;
  holds_.erase(it);
  if (released) FreeVolume(device);
}

tagDeviceInfo* UsbCore::NewVolume(tagDiskInfo* disk) {
  auto* device = new tagDeviceInfo;
  device->pDisk = disk;
  ++volumeRecords_[disk];
  return device;
}

void UsbCore::DropDisk(tagDiskInfo* disk) {
  std::erase(vecDisks, disk);
  // The lookup adds a zero entry for a disk that never had a volume; the erase below takes it away
  // again.
  if (volumeRecords_[disk] > 0) return;
  volumeRecords_.erase(disk);
  delete disk;
}

bool UsbCore::Release(tagDeviceInfo* device) {
  std::lock_guard<std::mutex> hold(lock);
  // A record that was already released is on no list, so a second release ends here with false.
  if (!Detach(device)) return false;
  // Events still queued would otherwise hand the notifier a freed record.
  std::erase_if(events_, [device](const tagDeviceEvent& e) { return e.pDevice == device; });
  Word(device->bRemoved).store(1);
  const auto it = holds_.find(device);
  if (it != holds_.end()) {
    it->second.released = true;
  } else {
    FreeVolume(device);
  }
  return true;
}

bool UsbCore::Detach(tagDeviceInfo* device) {
  const auto removed = std::find(vecRemovedDevices.begin(), vecRemovedDevices.end(), device);
  if (removed != vecRemovedDevices.end()) {
    vecRemovedDevices.erase(removed);
    return true;
  }
  for (tagDiskInfo* disk : vecDisks) {
    if (std::erase(disk->vecVolumes, device) == 0) continue;
    // The detached volume still counts in volumeRecords_, so the disk outlives this call and goes
    // in FreeVolume. DropDisk changes vecDisks, hence the return straight after it.
    if (disk->vecVolumes.empty()) DropDisk(disk);
    return true;
  }
  return false;
}

void UsbCore::FreeVolume(tagDeviceInfo* device) {
  // Read before the record that holds it is freed.
  tagDiskInfo* disk = device->pDisk;
  FreeDeviceRecord(device);
  if (--volumeRecords_[disk] > 0) return;
  volumeRecords_.erase(disk);
  if (std::find(vecDisks.begin(), vecDisks.end(), disk) == vecDisks.end()) delete disk;
}

bool UsbCore::StartScanWorker(std::function<void()> body) {
  {
    std::lock_guard<std::mutex> hold(scansLock_);
    if (scansStopped_) return false;
    // Counted before the thread exists, so that StopScanWorkers cannot see zero while a worker is
    // just starting.
    ++runningScans_;
  }
  auto self = shared_from_this();
  const bool started = plat::RunDetached("periph-scan", [self, body = std::move(body)] {
    body();
    std::lock_guard<std::mutex> hold(self->scansLock_);
    --self->runningScans_;
    self->scansEnded_.notify_all();
  });
  if (!started) {
    std::lock_guard<std::mutex> hold(scansLock_);
    --runningScans_;
  }
  return started;
}

bool UsbCore::StopScanWorkers(plat::DWORD ms) {
  std::unique_lock<std::mutex> hold(scansLock_);
  // Stays set, so no worker can start after the wait, even when it timed out.
  scansStopped_ = true;
  return scansEnded_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return runningScans_ == 0; });
}

}  // namespace periph
