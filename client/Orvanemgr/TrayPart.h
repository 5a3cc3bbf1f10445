#pragma once

#include "App/AppParts.h"
#include "SkinKit/AboutDlg.h"
#include "Tray/CTray.h"
#include "Tray/QtTrayBackend.h"
#include "Tray/TrayHost.h"
#include "Tray/TrayIcons.h"

class COrvaneMgrApp;

// The tray icon in the program: CTray on the system tray, its host answered by the
// application, its mouse events handed to the application. GUI thread only; the
// application outlives the part.
class CTrayPart final : public IAppTray, public ITrayHost {
 public:
  explicit CTrayPart(COrvaneMgrApp& app);

  // IAppTray
  bool Create() override;
  bool Show(bool show) override { return tray_.Show(show) != 0; }
  void Destroy() override { tray_.Destroy(); }
  void ApplyState(int state, bool) override { tray_.SetState(state); }
  void SetVersionChecking(bool on) override { tray_.SetVersionCheckRunning(on); }
  int UpgradeBadge() override { return tray_.UpgradeBadge(); }
  void SetUpgradeBadge(int badge) override { tray_.SetUpgradeBadge(badge); }
  void PostMenuRequest(int x, int y) override;
  void CloseMenu() override { CTray::HideMenu(); }

  // ITrayHost
  plat::skin::Skin* SkinObject() override;
  const plat::ui::Image* TrayIcon(TrayIconKind kind) override { return icons_.Get(kind); }
  bool IsLoggedIn() override;
  bool IsExiting() override;
  bool IsLocked() override;
  bool LockPromptOpen() override;
  IModule* DocModule() override;
  std::wstring Account() override;
  bool GetAutoShutdown() override;
  bool IsFloatWindowShown() override;
  int RecordUsage(tagUserBehaviorLog& record) override;
  void ShowFloatWindow(bool show) override;
  void ShowSettings() override;
  void ShowAbout() override;
  void ShowFeedback() override;
  void CheckForUpgrade() override;
  void Restart() override;
  void ReLoginAuto() override;
  void ExitClient() override;
  void LockAgain() override;
  void ShowCurrentWindow() override;
  void CloseMainWindow() override;
  void HideLockWindow() override;
  void TrayHostRestarted() override;

 private:
  COrvaneMgrApp& app_;
  CTrayIcons icons_;
  CQtTrayBackend backend_;
  CTray tray_;
  CAboutDlg about_;  // one for the process: a second request brings the open one to the front
};
