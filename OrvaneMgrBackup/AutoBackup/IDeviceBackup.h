#pragma once

#include "plat/WinTypes.h"

// The device photo backup as the module object drives it (the device manager and its scan
// pop-up). Host's GUI thread.
class IDeviceBackup {
 public:
  virtual ~IDeviceBackup() = default;
  // Prepares the device manager; mainWindow receives 4888 when a device's scan found
  // pictures. False when the device backup cannot work.
  virtual bool Init(plat::HWND mainWindow) = 0;
  // Starts or stops the watch of plugged-in devices; StartService answers non-zero when
  // the watch runs.
  virtual int StartService() = 0;
  virtual void StopService() = 0;
  // The network state of the host (1 unavailable, 0 available) changed.
  virtual void SetNetState(int state) = 0;
  // Makes the hidden scan pop-up of the device record of 4888; its window, null when none.
  virtual plat::HWND CreateScanPopup(plat::LPARAM device) = 0;
};
