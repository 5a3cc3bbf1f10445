#pragma once

#include "PeriphService/IInterface.h"

namespace periph {

// The portable-device component (class WPDDeviceInterface): the place held for phones and
// cameras that are not drives. It finds nothing, never calls back and starts no thread;
// every method answers at once, and IsThisDevice says no, so the facade routes nothing here.
class CWPDDeviceInterface final : public IWPDDeviceInterface {
 public:
  CWPDDeviceInterface() = default;
  CWPDDeviceInterface(const CWPDDeviceInterface&) = delete;
  CWPDDeviceInterface& operator=(const CWPDDeviceInterface&) = delete;

  plat::HRESULT Init(plat::VARIANT lpParam) override;  // sets the log file only
  plat::HRESULT GetAllDevices(plat::VARIANT*) override { return plat::S_OK; }
  plat::HRESULT GetDevicesFiles(plat::VARIANT*) override { return plat::S_OK; }
  plat::HRESULT MonitorDevices() override { return plat::S_OK; }
  plat::HRESULT StopMonitor() override { return plat::S_OK; }
  plat::HRESULT CopyFile2Des(plat::VARIANT, plat::VARIANT) override { return plat::S_OK; }
  plat::HRESULT LoadFileToMemory(plat::VARIANT, std::uint64_t*, std::uint8_t*) override { return plat::S_OK; }
  plat::HRESULT FreeDevice(plat::VARIANT*) override { return plat::S_OK; }
  plat::HRESULT IsThisDevice(plat::VARIANT*) override { return plat::S_FALSE; }
  void Release() override { delete this; }
};

}  // namespace periph
