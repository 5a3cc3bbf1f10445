#pragma once

#include <string>
#include <vector>

#include "App/AppParts.h"
#include "HotKeyGrab/X11HotKeyGrab.h"
#include "UiLock/CLockManager.h"
#include "UiLock/ILockHost.h"

class COrvaneMgrApp;

// The interface lock in the program: the process's CLockManager on the X display's key
// grab, its host answered by the application. The manager is made with the part and goes
// with the main window (Release). GUI thread only; the application outlives the part.
class CLockPart final : public IAppLock, public ILockHost {
 public:
  explicit CLockPart(COrvaneMgrApp& app);
  ~CLockPart() override;
  CLockPart(const CLockPart&) = delete;
  CLockPart& operator=(const CLockPart&) = delete;

  // IAppLock
  bool IsLocked() override { return manager_ != nullptr && manager_->IsLocked(); }
  bool ConfirmExit() override { return manager_ == nullptr || manager_->ConfirmExit(); }
  void Lock() override;
  void ShowLockWindow() override;
  void HideLockWindow() override;
  void HideForLock(plat::HWND window) override;
  bool PromptOpen() override { return manager_ != nullptr && manager_->PromptOpen(); }
  void BindHotKeyWindow(plat::HWND window) override;
  void Release() override;

  // ILockHost
  plat::skin::Skin* SkinObject() override;
  bool ModuleLoaded() override;
  int SendModule(int code, const std::wstring& text, int value) override;
  bool LoadLockSettings(int* hotKey, int* lockOption) override;
  std::vector<plat::HWND> TopLevelWindows() override;
  plat::HWND FloatWindow() override;
  bool FloatHeldHidden() override;
  void RefreshTray() override;
  void CloseTrayMenu() override;
  std::wstring Account() override;
  void RecordForgetPassword() override;
  bool AskOk(plat::HWND parent, const std::wstring& text, const std::wstring& caption) override;
  void Restart() override;

 private:
  COrvaneMgrApp& app_;
  CX11HotKeyGrab grab_;
  CLockManager* manager_ = nullptr;
};
