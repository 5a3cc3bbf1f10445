#pragma once

#include <memory>
#include <string>

#include "mfcctrl/UIBase.h"
#include "plat/ui/Geometry.h"
#include "plat/ui/WindowStyles.h"

namespace DUI2014 {

class UICtrlWindow;

// A control with a window of the class "UICtrlBaseClass" whose messages are routed to the
// object: HandleMessage sees each first, and its Draw paints the window. The window is the
// control's own and is destroyed with it. GUI thread only.
class UICtrlBase : public UIBase {
 public:
  UICtrlBase();
  ~UICtrlBase() override;

  int GetType() const override { return 2; }
  // Creates the window with the stored style (child and visible unless changed) at the
  // rectangle in the parent's client coordinates. FALSE when the control has a window
  // already or the parent is not a window of the window layer.
  virtual plat::BOOL Create(plat::HWND parent, int left, int top, int right, int bottom);
  // The control's handling of a message of its window: non-zero when handled (the window
  // answers 0); 0 lets the window's default handling run. Nothing is handled here.
  virtual int HandleMessage(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

 protected:
  // Makes the window, routed to this object; FALSE when there is one already.
  plat::BOOL CreateControlWindow(plat::DWORD exStyle, const std::wstring& title, plat::DWORD style,
                                 const plat::ui::RECT& rect, plat::HWND parent);
  // Destroys the window (WM_DESTROY still reaches this object's HandleMessage). Derived
  // classes call it in their destructor so their own handlers see the end.
  void DestroyControlWindow();

  plat::DWORD style_ = plat::ui::WS_CHILD | plat::ui::WS_VISIBLE;

 private:
  std::unique_ptr<UICtrlWindow> window_;
};

}  // namespace DUI2014
