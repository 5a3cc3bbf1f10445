#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FloatWindow/CSuspensionDlg.h"
#include "clienttest/AppWindow.h"
#include "plat/ui/Window.h"
#include "support/ManualClock.h"

namespace floatwnd {

using clienttest::AppWindow;

// The application and the file-manager module as the floating window sees them: every
// request recorded, the front window and the tray menu's state set by the test.
class FakeHost final : public IFloatHost {
 public:
  struct ModuleCall {
    int code;
    plat::WPARAM w;
    std::vector<std::wstring> paths;
  };
  struct MenuRequest {
    bool show;
    plat::POINT point;
    int kind;
  };
  struct ShowRequest {
    int command;
    int page;
  };

  std::vector<ModuleCall> moduleCalls;
  std::vector<std::wstring> usage;
  std::vector<MenuRequest> menuRequests;
  std::vector<ShowRequest> shows;
  std::vector<std::wstring> notices;
  int menuKind = 1;
  bool menuVisible = false;
  FrontWindow front;
  std::vector<plat::HWND> windows;
  plat::ui::RECT workArea{0, 0, 800, 560};

  void NotifyModule(int code, plat::WPARAM w, plat::LPARAM l) override;
  void RecordUsage(const std::wstring& key, const std::wstring& extra) override;
  void RequestTrayMenu(bool show, plat::POINT screenPoint, int kind) override;
  void GetTrayMenuState(int* kind, bool* visible) override;
  FrontWindow GetFrontWindow() override { return front; }
  void ShowCurrentWindow(int showCommand, int page) override { shows.push_back({showCommand, page}); }
  std::vector<plat::HWND> TopLevelWindows() override { return windows; }
  plat::ui::RECT WorkArea() override { return workArea; }
  void Notice(const std::wstring& text) override { notices.push_back(text); }
};

// A floating window on a fake host, its tip on a manual clock; the main window and the
// other windows of the process are plain windows the host lists.
class FloatTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  AppWindow& AddWindow(const std::wstring& title);
  plat::HWND Hwnd() const { return dlg_->GetSafeHwnd(); }
  plat::ui::RECT WindowRect() const;
  // The main window in front, visible and not minimised unless told.
  void MainInFront();

  // Qt's drag and drop on the window's widget, at a point of its client area.
  void DragEnter(const std::string& uriList, plat::POINT at = {40, 40});
  void DragMove(plat::POINT at);
  void DragLeave();
  void Drop(const std::string& uriList, plat::POINT at = {40, 40});

  support::ManualClock clock_;
  FakeHost host_;
  std::vector<std::wstring> shows_;
  std::unique_ptr<AppWindow> mainWnd_;
  std::vector<std::unique_ptr<AppWindow>> windows_;
  std::unique_ptr<CSuspensionDlg> dlg_;
};

// A file URI of a path, its bytes outside the unreserved set percent-encoded.
std::string FileUri(const std::string& path);

}  // namespace floatwnd
