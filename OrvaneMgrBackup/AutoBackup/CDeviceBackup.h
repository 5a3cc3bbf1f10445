#pragma once

#include <memory>
#include <optional>

#include "AutoBackup/IDeviceBackup.h"
#include "plat/ui/Geometry.h"

class CAutoBackup;
class CBackupEngine;
class CExternDeviceManager;

// The device photo backup of the module: the device service (libPeriphService.so), the
// device manager over the engine's services, store and thread, and the device windows (the
// scan pop-up, the photo backup dialog, the result dialog) wired to the host. Made by the
// module once its engine runs; the module's GUI thread. Stop ends the manager (and the
// service) within its bound, before the engine stops.
class CDeviceBackup final : public IDeviceBackup {
 public:
  // Both outlive this object.
  CDeviceBackup(CAutoBackup& module, CBackupEngine& engine);
  ~CDeviceBackup() override;

  bool Init(plat::HWND mainWindow) override;
  int StartService() override;
  void StopService() override;
  void SetNetState(int state) override;
  plat::HWND CreateScanPopup(plat::LPARAM device) override;
  void Stop();

 private:
  void OpenBackupDialog(struct tagDeviceInfo* device, bool offline);
  bool UiLocked() const;
  void HandToHost(plat::HWND window) const;
  // The host's floating drop window on the screen while it shows.
  std::optional<plat::ui::RECT> FloatingRect() const;

  CAutoBackup& module_;
  CBackupEngine& engine_;
  std::unique_ptr<CExternDeviceManager> manager_;
  int netState_ = 0;
};
