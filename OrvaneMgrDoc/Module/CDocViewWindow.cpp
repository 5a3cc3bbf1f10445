/*
 * Provides a bare child window that offers each message to the web task relay before the default
 * handling. The relay is built first, since the window holds a reference to it.
 */
#include "Module/CDocViewWindow.h"

#include "Transport/TransportManager/CGetNetDiskInfo.h"
#include "plat/msg/Window.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowStyles.h"

class CDocViewWindow::View final : public plat::ui::Window {
 public:
  explicit View(CWebTaskRelay& webTasks) : webTasks_(webTasks) {}

  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM w, plat::LPARAM l) override {
    plat::LRESULT result = 0;
    // A message the relay accepts ends here with the relay's result; the base class does not see
    // it.
    if (webTasks_.OnMessage(GetSafeHwnd(), message, w, l, result)) return result;
    return plat::ui::Window::WindowProc(message, w, l);
  }

 private:
  CWebTaskRelay& webTasks_;
};

CDocViewWindow::CDocViewWindow()
    : webTasks_(*CGetNetDiskInfo::GetInstance(), timers_), window_(std::make_unique<View>(webTasks_)) {}

CDocViewWindow::~CDocViewWindow() = default;

plat::HWND CDocViewWindow::Create(plat::HWND parent) {
  // A live window is reused; once it has been destroyed, Handle() is null and the same View object
  // creates a new one.
  if (Handle() != nullptr) return Handle();
  const plat::ui::RECT rect{};
  window_->CreateEx(0, L"MyDocumentDlg", L"MyDocumentDlg", plat::ui::WS_CHILD, rect, parent);
  return Handle();
}

plat::HWND CDocViewWindow::Handle() const {
  const plat::HWND hwnd = window_->GetSafeHwnd();
  return plat::IsWindow(hwnd) ? hwnd : nullptr;
}
