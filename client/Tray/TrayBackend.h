#pragma once

#include <functional>
#include <string>

#include "plat/msg/Messages.h"
#include "plat/ui/Image.h"

// Which fields of a TrayNotifyData a call carries.
inline constexpr unsigned kTrayFlagMessage = 0x1;
inline constexpr unsigned kTrayFlagIcon = 0x2;
inline constexpr unsigned kTrayFlagTip = 0x4;

enum class TrayOp { Add, Modify, Delete };

// The icon's record as the tray keeps it. Raw mouse events on the icon are posted to window
// as message callback (wParam: icon id, lParam: the mouse message, WM_LBUTTONDOWN ...).
struct TrayNotifyData {
  plat::HWND window = nullptr;
  plat::UINT iconId = 0;
  plat::UINT callback = 0;
  unsigned flags = 0;
  const plat::ui::Image* icon = nullptr;  // null shows an empty icon; borrowed
  std::wstring tip;
};

// The desktop's notification area as the tray uses it. GUI thread only; the icon images a
// call names must stay alive while they are shown.
class ITrayBackend {
 public:
  // Adds, changes (the fields named by data.flags) or removes the icon; true on success.
  virtual bool Notify(TrayOp op, const TrayNotifyData& data) = 0;
  // True once each time the desktop's tray host has appeared again after it was gone (a
  // panel restart): the tray then adds its icon again.
  virtual bool TrayHostReturned() = 0;
  // changed runs on the GUI thread whenever the tray host may have come or gone (then the
  // tray asks TrayHostReturned); null ends the watch.
  virtual void WatchTrayHost(std::function<void()> changed) = 0;

 protected:
  ~ITrayBackend() = default;
};
