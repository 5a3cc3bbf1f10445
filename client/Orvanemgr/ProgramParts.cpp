/*
 * Makes the application's parts on request and hands each over as a unique_ptr to its interface,
 * so the caller owns it and does not see the concrete class. The log-in host is the exception: it
 * stays here.
 */
#include "ProgramParts.h"

#include "LoginDlg/CLoginDlg.h"
#include "LoginHostPart.h"
#include "IpcPart.h"
#include "LockPart.h"
#include "MainWindowPart.h"
#include "PendingParts.h"
#include "TrayPart.h"

CProgramParts::CProgramParts() = default;
// Defaulted here because destroying loginHost_ needs the complete type.
CProgramParts::~CProgramParts() = default;

std::unique_ptr<IAppIpc> CProgramParts::MakeIpc(COrvaneMgrApp& app) { return std::make_unique<CIpcPart>(app); }

std::unique_ptr<IAppTray> CProgramParts::MakeTray(COrvaneMgrApp& app) { return std::make_unique<CTrayPart>(app); }

std::unique_ptr<IAppDialogs> CProgramParts::MakeDialogs(COrvaneMgrApp& app) {
  return std::make_unique<CPendingDialogs>(app);
}

std::unique_ptr<IAppLoginDialog> CProgramParts::MakeLoginDialog(COrvaneMgrApp& app) {
  // Made once and shared by later log-in dialogs, which hold a reference to it, so they must be
  // gone before this object is.
  if (loginHost_ == nullptr) loginHost_ = std::make_unique<CLoginHostPart>(app);
  return std::make_unique<CLoginDlg>(*loginHost_);
}

std::unique_ptr<IAppMainWindow> CProgramParts::MakeMainWindow(COrvaneMgrApp& app) {
  return std::make_unique<CMainWindowPart>(app);
}

std::unique_ptr<IAppLock> CProgramParts::MakeLock(COrvaneMgrApp& app) { return std::make_unique<CLockPart>(app); }
