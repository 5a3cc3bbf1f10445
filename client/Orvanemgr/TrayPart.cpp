/*
 * Joins the tray icon to the application in both directions. Mouse events go from the tray through
 * the handler set in Create to the application; the tray's questions and commands come back
 * through the host methods, which pass them to the application, its dialogs or its lock. The lock
 * object may be null, so each lock method tests it first.
 */
#include "TrayPart.h"

#include "App/COrvaneMgrApp.h"
#include "Log/Log.h"
#include "MainWindow/Usage.h"
#include "PlugInHost/ModuleSlots.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "UsageService.h"

namespace {
constexpr plat::UINT kViewTrayBack = 1118;
constexpr int kAskedUpgrade = 2;
}  // namespace

// Members are built in declaration order, so the backend exists before the tray that is given it
// and is destroyed after it. Keep that order in the class.
CTrayPart::CTrayPart(COrvaneMgrApp& app) : app_(app), tray_(*this, backend_), about_(app) {}

bool CTrayPart::Create() {
  // The images are loaded before the icon is created because TrayIcon answers from them. A missing
  // image is only logged; a tray that cannot be created makes the call fail.
  if (!icons_.Load(app_.ProgramDir())) MGR_LOG(CLog::kWarn, L"CTrayPart::Create", L"a tray icon is missing");
  if (tray_.Create() == 0) return false;
  tray_.SetMouseHandler([this](plat::UINT event, int x, int y, plat::UINT) { app_.OnTrayMouse(event, x, y); });
  return true;
}

void CTrayPart::PostMenuRequest(int x, int y) { CTray::PostMenuRequest(true, x, y, 1); }

plat::skin::Skin* CTrayPart::SkinObject() { return app_.SkinObject(); }

bool CTrayPart::IsLoggedIn() { return app_.LoggedIn(); }

bool CTrayPart::IsExiting() { return app_.Exiting(); }

bool CTrayPart::IsLocked() { return app_.IsUiLocked(); }

IModule* CTrayPart::DocModule() { return app_.Host().Module(kSlotDoc); }

std::wstring CTrayPart::Account() { return app_.GetAccount(); }

bool CTrayPart::GetAutoShutdown() { return app_.GetAutoShutdown(); }

bool CTrayPart::IsFloatWindowShown() { return app_.IsSuspensionWndShown(); }

int CTrayPart::RecordUsage(tagUserBehaviorLog& record) { return SendUsage(UsageService(), record); }

void CTrayPart::ShowFloatWindow(bool show) { app_.ShowSuspensionWnd(show); }

void CTrayPart::ShowSettings() { app_.Dialogs()->ShowSetDlg(); }

void CTrayPart::ShowAbout() {
  // Set at every request, since the main window may have been made or replaced since the dialog
  // last ran.
  about_.SetCentreWindow(app_.MainWindow());
  about_.DoModal();
}

void CTrayPart::ShowFeedback() { app_.Dialogs()->ShowFeedbackDlg(); }

void CTrayPart::CheckForUpgrade() { app_.CheckForceUpgrade(kAskedUpgrade); }

void CTrayPart::Restart() { app_.Restart(0); }

void CTrayPart::ReLoginAuto() { app_.ReLoginAuto(); }

void CTrayPart::ExitClient() { app_.ExitClient(); }

void CTrayPart::LockAgain() {
  if (IAppLock* lock = app_.UiLock()) lock->ShowLockWindow();
}

bool CTrayPart::LockPromptOpen() {
  IAppLock* lock = app_.UiLock();
  return lock != nullptr && lock->PromptOpen();
}

void CTrayPart::HideLockWindow() {
  if (IAppLock* lock = app_.UiLock()) lock->HideLockWindow();
}

void CTrayPart::ShowCurrentWindow() { app_.ShowCurrentWindow(plat::ui::SW_SHOW, 0); }

void CTrayPart::CloseMainWindow() {
  const plat::HWND main = app_.MainWindow();
  // A hidden main window gets no close message. Posting lets the tray's command return before the
  // window handles it.
  if (plat::ui::IsWindowVisible(main)) plat::PostMessage(main, plat::WM_CLOSE, 0, 0);
}

void CTrayPart::TrayHostRestarted() {
  // Only the file-manager and share views are told; a view that does not exist is skipped without
  // stopping the loop.
  for (ModuleSlot slot : {kSlotDoc, kSlotShare}) {
    const plat::HWND view = app_.Host().View(slot);
    if (plat::IsWindow(view)) plat::PostMessage(view, kViewTrayBack, 0, 0);
  }
}
