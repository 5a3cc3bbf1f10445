#pragma once

#include "FloatWindow/CSuspensionDlg.h"
#include "FloatWindow/IFloatHost.h"

class COrvaneMgrApp;

// The floating drop window in the program: CSuspensionDlg with its host answered by the
// application. Made by the main window's first request and kept until the process ends.
// GUI thread only; the application outlives the part.
class CFloatPart final : public IFloatHost {
 public:
  explicit CFloatPart(COrvaneMgrApp& app);

  // Creates the window once; its handle, null when it cannot be made.
  plat::HWND Ensure();
  plat::HWND Hwnd() const { return dlg_.GetSafeHwnd(); }
  // Topmost without activating it, or hidden; nothing before Ensure.
  void Show(bool show);

  void NotifyModule(int code, plat::WPARAM w, plat::LPARAM l) override;
  void RecordUsage(const std::wstring& key, const std::wstring& extra) override;
  void RequestTrayMenu(bool show, plat::POINT screenPoint, int kind) override;
  void GetTrayMenuState(int* kind, bool* visible) override;
  FrontWindow GetFrontWindow() override;
  void ShowCurrentWindow(int showCommand, int page) override;
  // The client's top-level windows the application knows: log-in, main and floating.
  std::vector<plat::HWND> TopLevelWindows() override;
  plat::ui::RECT WorkArea() override;
  void Notice(const std::wstring& text) override;

 private:
  COrvaneMgrApp& app_;
  CSuspensionDlg dlg_;
  bool made_ = false;
};
