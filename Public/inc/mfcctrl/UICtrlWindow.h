#pragma once

#include "plat/ui/Window.h"

namespace DUI2014 {

class UICtrlBase;

// The window of a UICtrlBase: every message goes to the control's HandleMessage first; one
// it did not handle gets the window's default handling, and painting draws the control.
class UICtrlWindow final : public plat::ui::Window {
 public:
  explicit UICtrlWindow(UICtrlBase& control) : control_(control) {}
  ~UICtrlWindow() override;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPaint(plat::ui::DC& dc) override;

 private:
  UICtrlBase& control_;
};

}  // namespace DUI2014
