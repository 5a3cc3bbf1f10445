#pragma once

#include <cstdint>

#include "PeriphService/DeviceRecords.h"
#include "plat/ComTypes.h"

// The device service's interfaces. Every method answers S_OK (done, yes) or S_FALSE (not
// done, nothing found, no) and never throws. Records travel in VARIANTs by reference
// (plat::ByRef): lpParam carries a tagExternDeviceCallBack, lpFile a tagDeviceFile,
// lpDevices a tagDeviceInfo and strDesFilePath a null-terminated wide target path; any
// other VARIANT carries nothing and the method answers S_FALSE.
//
// The methods may be called from any thread, also from inside a callback.
class IDeviceInterface {
 public:
  // Copies the callbacks and sets the log file. Called once, before MonitorDevices.
  virtual plat::HRESULT Init(plat::VARIANT lpParam) = 0;
  virtual plat::HRESULT GetAllDevices(plat::VARIANT* lpDevices) = 0;
  virtual plat::HRESULT GetDevicesFiles(plat::VARIANT* lpDevices) = 0;
  // Starts or resumes watching for volumes; arrivals and removals come as callbacks.
  virtual plat::HRESULT MonitorDevices() = 0;
  // Stops watching: every volume is reported removed by the next pass.
  virtual plat::HRESULT StopMonitor() = 0;
  // Copies a scanned file to a target path that names the new file; never replaces one.
  virtual plat::HRESULT CopyFile2Des(plat::VARIANT lpFile, plat::VARIANT strDesFilePath) = 0;
  // With lpData null: *iBufSize becomes the file's size. Otherwise reads up to *iBufSize
  // bytes from the file's start into lpData and sets *iBufSize to the count read.
  virtual plat::HRESULT LoadFileToMemory(plat::VARIANT lpFile, std::uint64_t* iBufSize,
                                         std::uint8_t* lpData) = 0;
  // Hands a device back; the record and everything under it are released (through the
  // facade, no sooner than five minutes later). The client must not use it again.
  virtual plat::HRESULT FreeDevice(plat::VARIANT* lpDevices) = 0;
  // S_OK when the device record belongs to this component.
  virtual plat::HRESULT IsThisDevice(plat::VARIANT* lpDevices) = 0;

  // Ends the object: its threads are stopped (each wait bounded) and the records it still
  // holds are released. The caller must not use it, nor any record of it, afterwards.
  virtual void Release() = 0;

 protected:
  virtual ~IDeviceInterface() = default;
};

// The USB storage component.
class IUsbDeviceInterface : public IDeviceInterface {};

// The portable-device component: finds nothing and answers at once.
class IWPDDeviceInterface : public IDeviceInterface {};

// The facade the client makes: passes every call on to the device components, or to the
// one that owns the record, and delays FreeDevice by five minutes.
class IInterface : public IDeviceInterface {
 public:
  // Kept for the client; the component list is fixed, so there is nothing to refresh.
  virtual plat::HRESULT Reflash() = 0;
};
