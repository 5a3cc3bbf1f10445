/*
 * Takes queued events to the client and scans the volumes it accepts. DeliverDeviceEvents runs on
 * the notification thread and passes each event to DeviceNotity, which calls the client. When the
 * client accepts an arrival, a worker runs ScanDeviceFiles and reports the finished tree. The
 * client is called without the core's lock but with the volume held, so it may release the volume
 * from inside a callback.
 */
#include "Usb/UsbEvents.h"

#include "DeviceLog/Log.h"
#include "Scan/RecordTree.h"
#include "Scan/VolumeWalk.h"

namespace periph {

namespace {

// The client is given a pointer to the event value, so these need static storage; the queue's own
// numbers are separate ones.
constexpr std::int32_t kArrivedForClient = DEVICE_ARRIVED;
constexpr std::int32_t kRemovedForClient = DEVICE_REMOVED;

// Holds the volume for a worker that scans it; false when none could start.
bool StartScan(UsbCore* core, tagDeviceInfo* device) {
  {
    std::lock_guard<std::mutex> hold(core->lock);
    // The scan needs a hold of its own, since the one taken for the delivery ends as soon as the
    // notifier moves on.
    core->Hold(device);
  }
  const bool started = core->StartScanWorker([&core = *core, device] {
    ScanDeviceFiles(core, device);
    core.Unhold(device);
  });
  if (!started) core->Unhold(device);
  return started;
}

}  // namespace

void DeliverDeviceEvents(UsbCore& core, plat::StopSignal& stop) {
  for (;;) {
    const std::optional<tagDeviceEvent> event = core.TakeEvent();
    if (!event) {
      // Stop is looked at only when the queue is empty, so events posted before the stop are still
      // taken.
      if (stop.Requested()) return;
      // One wake may stand for several posts; the loop empties the queue before it waits again.
      plat::WaitForMultiple({&stop.StopEvent(), &core.Queued()}, false, plat::INFINITE, false);
      continue;
    }
    if (!core.bClosed) DeviceNotity(core, event->pDevice, event->nEvent);
    // Due also when the callback was skipped, or a released volume would stay held.
    core.Unhold(event->pDevice);
  }
}

void DeviceNotity(UsbCore& core, tagDeviceInfo* device, std::int32_t event) {
  if (device == nullptr) return;
  const tagExternDeviceCallBack callbacks = core.Callbacks();
  const wchar_t* const function = L"CUsbDeviceInterface::DeviceNotity";
  if (event == kVolumeArrived) {
    PERIPH_LOG(CLog::kInfo, function, L"发现新的设备(分区)[%s][%s][%s][%s]", device->strBrand, device->strLabel,
               device->strRootPath, device->pDisk->strDevicePath);
    if (callbacks.DeviceNotifyCallBack == nullptr) return;
    PERIPH_LOG(CLog::kInfo, function, L"通知发现新的设备(分区)[%s][%s]", device->strLabel, device->strRootPath);
    if (callbacks.DeviceNotifyCallBack(device, &kArrivedForClient)) StartScan(&core, device);
  } else if (event == kVolumeRemoved) {
    PERIPH_LOG(CLog::kInfo, function, L"移除的设备(分区)[%s][%s]", device->strLabel, device->strRootPath);
    if (callbacks.DeviceNotifyCallBack == nullptr) return;
    PERIPH_LOG(CLog::kInfo, function, L"通知移除的设备(分区)[%s][%s]", device->strLabel, device->strRootPath);
    callbacks.DeviceNotifyCallBack(device, &kRemovedForClient);
  }
}

void ScanDeviceFiles(UsbCore& core, tagDeviceInfo* device) {
  // The exchange lets just one caller move the state on from SCAN_NONE.
  if (Word(device->nScanState).exchange(SCAN_RUNNING) != SCAN_NONE) return;  // scanned before
  const tagExternDeviceCallBack callbacks = core.Callbacks();
  VolumeWalk walk(*device, callbacks.DeviceFileFilterCallBack,
                  [&core, device] { return !core.bStop && Word(device->bRemoved).load() == 0; });
  tagDeviceFolder* root = walk.Run();
  const ScanTotals& totals = walk.Totals();
  {
    std::lock_guard<std::mutex> hold(core.lock);
    // Release sets bRemoved under this same lock, so the volume cannot be released between the
    // check and the attaching of the tree.
    if (Word(device->bRemoved).load() != 0) {
      FreeFolderTree(root);
    } else {
      device->vecRootFolders.push_back(root);
    }
    Word(device->nFileCount).store(totals.files);
    Word(device->nFolderCount).store(totals.folders);
    // Stored last, so that a thread reading SCAN_DONE through Word finds the final counts.
    Word(device->nScanState).store(SCAN_DONE);
  }
  PERIPH_LOG(CLog::kInfo, L"CUsbDeviceInterface::ScanDeviceFiles",
             L"设备[(%s)(%s)]总文件夹个数[%d]总文件个数[%d],符合条件的文件个数[%d]", device->strLabel,
             device->strRootPath, totals.folders, totals.files, totals.matched);
  if (callbacks.DeviceFilesCallBack != nullptr && !core.bClosed) callbacks.DeviceFilesCallBack(device);
}

}  // namespace periph
