#pragma once

#include <string>
#include <vector>

#include "plat/ui/Window.h"

namespace clienttest {

// A plain visible top-level window of the process that logs its title into shows each time
// it is shown.
class AppWindow : public plat::ui::Window {
 public:
  AppWindow(const std::wstring& title, std::vector<std::wstring>* shows);
  ~AppWindow() override;
  plat::HWND Hwnd() const { return GetSafeHwnd(); }

 protected:
  void OnShowWindow(plat::BOOL show, plat::UINT status) override;

 private:
  std::wstring title_;
  std::vector<std::wstring>* shows_;
};

}  // namespace clienttest
