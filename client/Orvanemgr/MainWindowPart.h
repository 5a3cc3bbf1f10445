#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/AppParts.h"
#include "App/COrvaneMgrApp.h"
#include "FloatPart.h"
#include "PushPart.h"
#include "MainWindow/COrvaneMgrUIDlg.h"
#include "MainWindow/MainWindowHost.h"
#include "plat/msg/WindowTimers.h"
#include "MainWindow/SdkMainService.h"
#include "UserGuide/CUserGuideDlg.h"

class COrvaneMgrApp;

// The main window in the program: COrvaneMgrUIDlg with the flat API's service and the
// window layer's timers, its host answered by the application and its interface lock. The
// floating window is made on the window's first request; so are the push pop-up and the
// first user guide. The choose-folder dialog is built later: its call logs and does nothing.
// GUI thread only; the application outlives the part.
class CMainWindowPart final : public IAppMainWindow, public IMainWindowHost {
 public:
  explicit CMainWindowPart(COrvaneMgrApp& app);
  ~CMainWindowPart() override;

  // IAppMainWindow
  bool Create() override;
  plat::HWND Hwnd() override { return dlg_.GetSafeHwnd(); }
  void ShowPage(int page) override { dlg_.ShowPage(page); }
  void SetBackupState(int state) override { dlg_.SetBackupState(state); }
  bool WasMaximized() override { return dlg_.RestoreMaximised(); }
  plat::HWND FloatWindow() override { return float_.Hwnd(); }

  // IMainWindowHost
  plat::skin::Skin* SkinObject() override;
  void SetAppIcon(plat::HWND window) override;
  std::wstring Account() override;
  bool IsWebStart() override;
  IModule* Module(ModuleSlot slot) override;
  plat::HWND View(ModuleSlot slot) override;
  bool CreateShareDlg() override;
  bool CreateRssDlg() override;
  bool CreateBackupDlg() override;
  bool CreateDocumentDlg() override;
  int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) override;
  void LoadFileIcons() override;
  bool FloatingFlag() override;
  void SetFloatingFlag(bool shown) override;
  plat::HWND EnsureFloatingWindow() override;
  void ShowFloatingWindow(bool show) override;
  int TrayState() override;
  void SetTrayState(int state) override;
  void HideTrayMenu() override;
  void ShowTrayMenu(plat::POINT screenPoint, int kind) override;
  void SetNetworkLost(bool lost) override;
  void SetForcedQuit() override;
  void Restart(const std::wstring& arguments) override;
  void ReLogin(int code) override;
  bool HasLockManager() override { return app_.UiLock() != nullptr; }
  void BindLockHotKey(plat::HWND window) override;
  bool IsUiLocked() override;
  void LockUi() override;
  void ShowLockWindow() override;
  void HideForLock(plat::HWND window) override;
  void DestroyLockManager() override;
  int MessageBox(plat::HWND parent, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                 unsigned icon) override;
  void ChooseCloudFolder(int code, plat::WPARAM request, plat::LPARAM result) override;
  void ShowPushPopup(const std::vector<tagPushMsgInfo>& messages) override;
  void ClosePushPopup() override { push_.Close(); }
  void CloseFeedbackDialog() override;
  bool ShowFirstGuide(plat::HWND owner, const plat::ui::RECT& at) override;
  bool FirstGuideOpen() override;
  bool FirstGuideVisible() override;
  void CloseFirstGuide() override;
  void RunSecondGuide() override;

 private:
  COrvaneMgrApp& app_;
  CSdkMainService service_;
  plat::WindowTimers timers_;
  CFloatPart float_;
  CPushPart push_;
  // Hidden, not destroyed, when closed: the close may come from inside its own click.
  std::unique_ptr<CUserGuideDlg> guide_;
  COrvaneMgrUIDlg dlg_;
};

// The re-log-in code of a restart's command-line text (" /RELOGIN=7" gives 7); 0 for
// " /RESTART" and any other text.
int ReLoginCodeOf(const std::wstring& arguments);
