/*
 * Forwards window messages and painting to the control.
 */
#include "mfcctrl/UICtrlWindow.h"

#include "mfcctrl/UICtrlBase.h"

namespace DUI2014 {

// Destroyed in this body, while the WindowProc override is still in force and can reach control_.
UICtrlWindow::~UICtrlWindow() { DestroyWindow(); }

plat::LRESULT UICtrlWindow::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (control_.HandleMessage(GetSafeHwnd(), message, wParam, lParam)) return 0;
  return Window::WindowProc(message, wParam, lParam);
}

void UICtrlWindow::OnPaint(plat::ui::DC& dc) { control_.Draw(dc); }

}  // namespace DUI2014
