#include "DocWindowFakes.h"

#include "plat/ui/DC.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace docwindow {

plat::LRESULT ViewWindow::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == plat::WM_KEYDOWN || message == plat::WM_SYSKEYDOWN) keys.push_back({message, wParam, lParam, {}});
  return plat::ui::Window::WindowProc(message, wParam, lParam);
}

void ViewWindow::OnPaint(plat::ui::DC& dc) {
  plat::ui::RECT client{};
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(client, plat::ui::RGB(0xEE, 0xF2, 0xF8));
}

plat::HWND FakeView::Create(plat::HWND parent, plat::DWORD viewStyle, const plat::ui::RECT& viewRect, int viewId) {
  style = viewStyle, rect = viewRect, id = viewId;
  calls_.push_back(L"Create");
  window.CreateEx(0, L"FakeView", L"", viewStyle, viewRect, parent);
  return window.GetSafeHwnd();
}

std::unique_ptr<IFileView> FakeViewFactory::MakeView() {
  auto made = std::make_unique<FakeView>(calls);
  view = made.get();
  return made;
}

}  // namespace docwindow
