/*
 * A test window that is created visible by its constructor and destroyed by its destructor; hiding
 * it logs nothing.
 */
#include "clienttest/AppWindow.h"

#include "plat/ui/WindowStyles.h"

namespace clienttest {

AppWindow::AppWindow(const std::wstring& title, std::vector<std::wstring>* shows) : title_(title), shows_(shows) {
  CreateEx(0, L"AppWnd", title, plat::ui::WS_POPUP | plat::ui::WS_VISIBLE, {50, 50, 250, 200}, nullptr);
}

AppWindow::~AppWindow() { DestroyWindow(); }

void AppWindow::OnShowWindow(plat::BOOL show, plat::UINT) {
  // The vector belongs to the caller and must outlive the window.
  if (show) shows_->push_back(title_);
}

}  // namespace clienttest
