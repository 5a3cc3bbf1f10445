#pragma once

#include <memory>

#include "Module/IDocWindow.h"

namespace plat::ui {
class Window;
}

// The module's view until the file-manager window is built: a plain child window that
// gives the host a handle to place. It handles none of the window's codes.
class CDocViewWindow final : public IDocWindow {
 public:
  CDocViewWindow();
  ~CDocViewWindow() override;
  CDocViewWindow(const CDocViewWindow&) = delete;
  CDocViewWindow& operator=(const CDocViewWindow&) = delete;

  void Attach(plat::skin::Skin*, IApplication*) override {}
  plat::HWND Create(plat::HWND parent) override;
  plat::HWND Handle() const override;
  void CleanPasteFiles() override {}
  void OnNotify(int, plat::WPARAM, plat::LPARAM) override {}
  void OnSync(int, plat::WPARAM, plat::LPARAM) override {}

 private:
  std::unique_ptr<plat::ui::Window> window_;
};
