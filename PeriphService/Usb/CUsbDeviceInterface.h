#pragma once

#include <memory>
#include <mutex>

#include "PeriphService/IInterface.h"
#include "Storage/UsbStorage.h"
#include "Usb/UsbCore.h"
#include "plat/Clock.h"
#include "plat/Thread.h"

namespace periph {

// The USB storage component (class UsbDeviceInterface): watches the USB disks, tells the
// client of arriving and departing volumes, scans accepted volumes and copies or reads
// their files.
//
// Threads: the notification thread (from construction) delivers arrivals and removals;
// the monitor thread (from the first MonitorDevices) makes a pass at once when the system
// reports a block device change (or, with a storage that reports every change, a change of
// the mount table), MonitorDevices or StopMonitor, and otherwise every 2 s of the clock only
// while the storage does not report every change;
// one registered detached worker per accepted volume scans it. Destruction stops them in
// that order, each wait bounded (5 s); a thread left running keeps the shared state
// (UsbCore) until it ends and calls back no more. Any thread may call the methods, also from inside a callback.
class CUsbDeviceInterface final : public IUsbDeviceInterface {
 public:
  // The system's USB disks and mount table, the real clock.
  CUsbDeviceInterface();
  // storage is the seam for the disks (tests give a fake); the clock must outlive the
  // component and its threads.
  CUsbDeviceInterface(std::unique_ptr<IUsbStorage> storage, plat::Clock& clock);
  ~CUsbDeviceInterface() override;
  CUsbDeviceInterface(const CUsbDeviceInterface&) = delete;
  CUsbDeviceInterface& operator=(const CUsbDeviceInterface&) = delete;

  plat::HRESULT Init(plat::VARIANT lpParam) override;
  plat::HRESULT GetAllDevices(plat::VARIANT* lpDevices) override;
  plat::HRESULT GetDevicesFiles(plat::VARIANT* lpDevices) override;
  plat::HRESULT MonitorDevices() override;
  plat::HRESULT StopMonitor() override;
  plat::HRESULT CopyFile2Des(plat::VARIANT lpFile, plat::VARIANT strDesFilePath) override;
  plat::HRESULT LoadFileToMemory(plat::VARIANT lpFile, std::uint64_t* iBufSize, std::uint8_t* lpData) override;
  plat::HRESULT FreeDevice(plat::VARIANT* lpDevices) override;
  plat::HRESULT IsThisDevice(plat::VARIANT* lpDevices) override;
  void Release() override { delete this; }

 private:
  static void ThreadOfMonitorDevice(const std::shared_ptr<UsbCore>& core, plat::StopSignal& stop, const void* owner);

  std::shared_ptr<UsbCore> core_;
  plat::Thread notifier_{"periph-notify"};
  std::mutex monitorLock_;  // guards monitorStarted_ and the start of monitor_
  bool monitorStarted_ = false;
  plat::Thread monitor_{"periph-monitor"};
};

}  // namespace periph
