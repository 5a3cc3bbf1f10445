#include "Module/CDocViewWindow.h"

#include "plat/msg/Window.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowStyles.h"

CDocViewWindow::CDocViewWindow() : window_(std::make_unique<plat::ui::Window>()) {}

CDocViewWindow::~CDocViewWindow() = default;

plat::HWND CDocViewWindow::Create(plat::HWND parent) {
  if (Handle() != nullptr) return Handle();
  const plat::ui::RECT rect{};
  window_->CreateEx(0, L"MyDocumentDlg", L"MyDocumentDlg", plat::ui::WS_CHILD, rect, parent);
  return Handle();
}

plat::HWND CDocViewWindow::Handle() const {
  const plat::HWND hwnd = window_->GetSafeHwnd();
  return plat::IsWindow(hwnd) ? hwnd : nullptr;
}
