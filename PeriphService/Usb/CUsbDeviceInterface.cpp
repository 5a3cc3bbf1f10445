/*
 * Connects the client's calls to the shared UsbCore and runs the two long-lived threads around it.
 * The monitor thread compares the storage with the known disks, and the notification thread hands
 * the resulting events to the client's callbacks. Monitoring is switched through nMonitorState
 * plus the wake event, so the client's calls return without waiting for a pass. Both threads hold
 * the core by shared pointer and never touch the component itself, which may be gone before they
 * end.
 */
#include "Usb/CUsbDeviceInterface.h"

#include "DeviceLog/Log.h"
#include "Scan/DeviceFileAccess.h"
#include "Storage/UdevStorage.h"
#include "Usb/UsbEvents.h"
#include "Usb/UsbMonitor.h"
#include "plat/Text.h"

namespace periph {

namespace {

constexpr plat::DWORD kMonitorPeriodMs = 2000;

}  // namespace

CUsbDeviceInterface::CUsbDeviceInterface()
    : CUsbDeviceInterface(std::make_unique<UdevStorage>(), plat::SystemClock()) {}

// The notifier runs from here on, before Init has set callbacks and before monitoring begins;
// until an event is queued it only waits.
CUsbDeviceInterface::CUsbDeviceInterface(std::unique_ptr<IUsbStorage> storage, plat::Clock& clock)
    : core_(std::make_shared<UsbCore>(std::move(storage), clock)) {
  notifier_.Start([core = core_](plat::StopSignal& stop) { DeliverDeviceEvents(*core, stop); });
}

CUsbDeviceInterface::~CUsbDeviceInterface() {
  // bStop makes the monitor loop end and running scans break off. bClosed is raised only after the
  // three waits, so events already queued can still reach the client while the notifier is being
  // joined; a thread that outlasts its wait then makes no new callbacks.
  core_->bStop = true;
  notifier_.RequestStop();
  notifier_.Join(plat::Thread::kDestroyWaitMs);
  core_->nMonitorState = 2;
  monitor_.RequestStop();
  monitor_.Join(plat::Thread::kDestroyWaitMs);
  core_->StopScanWorkers(plat::Thread::kDestroyWaitMs);
  core_->bClosed = true;
  CLog::StopLogInstance(nullptr);
}

plat::HRESULT CUsbDeviceInterface::Init(plat::VARIANT lpParam) {
  // A parameter that yields no callback record leaves the earlier callbacks in force.
  if (const auto* callbacks = plat::RecordOf<tagExternDeviceCallBack>(lpParam)) core_->SetCallbacks(*callbacks);
  UseExternDeviceLog();
  return plat::S_OK;
}

plat::HRESULT CUsbDeviceInterface::GetAllDevices(plat::VARIANT*) { return plat::S_FALSE; }

plat::HRESULT CUsbDeviceInterface::GetDevicesFiles(plat::VARIANT*) { return plat::S_FALSE; }

plat::HRESULT CUsbDeviceInterface::MonitorDevices() {
  std::lock_guard<std::mutex> hold(monitorLock_);
  // Set before the thread starts, so that its first pass looks for disks instead of reporting
  // removals.
  core_->nMonitorState = 1;
  // One thread serves the component's whole life: after StopMonitor a further call only turns the
  // state back to 1 and wakes it. A failed start leaves the flag false, so the next call tries
  // again.
  if (!monitorStarted_) {
    monitorStarted_ = monitor_.Start([core = core_, owner = static_cast<const void*>(this)](plat::StopSignal& stop) {
      ThreadOfMonitorDevice(core, stop, owner);
    });
  }
  core_->wake.Set();
  return plat::S_OK;
}

// The thread goes on; its next pass reports the known volumes as removed. Without the wake it
// could sleep on, since its wait may have no time limit.
plat::HRESULT CUsbDeviceInterface::StopMonitor() {
  core_->nMonitorState = 2;
  core_->wake.Set();
  return plat::S_OK;
}

plat::HRESULT CUsbDeviceInterface::CopyFile2Des(plat::VARIANT lpFile, plat::VARIANT strDesFilePath) {
  const auto* file = plat::RecordOf<tagDeviceFile>(lpFile);
  const auto* target = plat::RecordOf<const wchar_t>(strDesFilePath);
  if (file == nullptr || target == nullptr) return plat::S_FALSE;
  return CopyDeviceFile(*file, plat::ToUtf8(target)) ? plat::S_OK : plat::S_FALSE;
}

plat::HRESULT CUsbDeviceInterface::LoadFileToMemory(plat::VARIANT lpFile, std::uint64_t* iBufSize,
                                                    std::uint8_t* lpData) {
  const auto* file = plat::RecordOf<tagDeviceFile>(lpFile);
  if (file == nullptr || file->pFolder == nullptr) return plat::S_FALSE;
  return LoadDeviceFile(*file, iBufSize, lpData) ? plat::S_OK : plat::S_FALSE;
}

plat::HRESULT CUsbDeviceInterface::FreeDevice(plat::VARIANT* lpDevices) {
  tagDeviceInfo* device = plat::RecordOf<tagDeviceInfo>(lpDevices);
  if (device == nullptr) return plat::S_FALSE;
  // Logged before Release, which may delete the record.
  PERIPH_LOG(CLog::kInfo, L"CUsbDeviceInterface::FreeDevice", L"释放设备[%s]=>[%s(%s)]", device->strDeviceId,
             device->strLabel, device->strRootPath);
  return core_->Release(device) ? plat::S_OK : plat::S_FALSE;
}

plat::HRESULT CUsbDeviceInterface::IsThisDevice(plat::VARIANT* lpDevices) {
  const tagDeviceInfo* device = plat::RecordOf<tagDeviceInfo>(lpDevices);
  // Judged by the type alone, not by whether core_ still holds the record.
  const bool mine = device != nullptr && (device->nDeviceType == DEVICE_REMOVABLE || device->nDeviceType == DEVICE_FIXED);
  return mine ? plat::S_OK : plat::S_FALSE;
}

// owner is only printed, never dereferenced, as the component may be gone by then.
void CUsbDeviceInterface::ThreadOfMonitorDevice(const std::shared_ptr<UsbCore>& core, plat::StopSignal& stop,
                                                const void* owner) {
  const wchar_t* const function = L"CUsbDeviceInterface::ThreadOfMonitorDevice";
  PERIPH_LOG(CLog::kInfo, function, L"开始监视USB设备,Instance[0x%p]...", owner);
  while (!stop.Requested() && !core->bStop) {
    if (core->nMonitorState == 1) {
      RefreshDevices(*core);
    } else {
      ReportAllRemoved(*core);
    }
    // A storage that reports every change is looked at only then; another one every period.
    const plat::DWORD wait = core->Storage().ReportsEveryChange() ? plat::INFINITE : kMonitorPeriodMs;
    // ReportsEveryChange is asked anew in each round, so if the storage's watch ends, the wait
    // after the next pass is back to the 2000 ms period.
    core->Clock().WaitAny({&stop.StopEvent(), &core->Storage().Changed(), &core->wake}, wait);
  }
  PERIPH_LOG(CLog::kInfo, function, L"结束监视USB设备,Instance[0x%p]...", owner);
}

}  // namespace periph
