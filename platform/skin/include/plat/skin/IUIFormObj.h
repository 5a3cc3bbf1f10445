#pragma once

#include "plat/skin/ISkinObjResBase.h"

namespace plat::skin {

// A form attached to a window: the root of its elements. It lives as long as the window's
// widget (or until the skin is freed). FindControl searches the whole form; CtrlHandle is
// the handle of the form's root element (show, hide, redraw the whole face).
class IUIFormObj : public ISkinObjResBase {
 public:
  // The window that receives the form's notifications.
  virtual HWND Window() const = 0;

 protected:
  ~IUIFormObj() = default;
};

}  // namespace plat::skin
