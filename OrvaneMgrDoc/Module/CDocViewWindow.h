#pragma once

#include <memory>

#include "Module/CWebTaskRelay.h"
#include "Module/IDocWindow.h"
#include "plat/msg/WindowTimers.h"

// The module's view until the file-manager window is built: a plain child window that
// gives the host a handle to place and takes the downloads web pages hand over (see
// CWebTaskRelay). It handles none of the window's codes.
class CDocViewWindow final : public IDocWindow {
 public:
  CDocViewWindow();
  ~CDocViewWindow() override;
  CDocViewWindow(const CDocViewWindow&) = delete;
  CDocViewWindow& operator=(const CDocViewWindow&) = delete;

  void Attach(plat::skin::Skin*, IApplication* host) override { webTasks_.SetHost(host); }
  plat::HWND Create(plat::HWND parent) override;
  plat::HWND Handle() const override;
  void CleanPasteFiles() override {}
  void OnNotify(int, plat::WPARAM, plat::LPARAM) override {}
  void OnSync(int, plat::WPARAM, plat::LPARAM) override {}

 private:
  class View;

  plat::WindowTimers timers_;
  CWebTaskRelay webTasks_;
  std::unique_ptr<View> window_;
};
