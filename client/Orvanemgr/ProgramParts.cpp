#include "ProgramParts.h"

#include "CLoginDlg.h"
#include "Log/Log.h"
#include "PendingParts.h"

std::unique_ptr<IAppIpc> CProgramParts::MakeIpc(COrvaneMgrApp&) { return std::make_unique<CPendingIpc>(); }

std::unique_ptr<IAppTray> CProgramParts::MakeTray(COrvaneMgrApp&) { return std::make_unique<CPendingTray>(); }

std::unique_ptr<IAppDialogs> CProgramParts::MakeDialogs(COrvaneMgrApp&) {
  return std::make_unique<CPendingDialogs>();
}

std::unique_ptr<IAppLoginDialog> CProgramParts::MakeLoginDialog(COrvaneMgrApp& app) {
  return std::make_unique<CLoginDlg>(app);
}

std::unique_ptr<IAppMainWindow> CProgramParts::MakeMainWindow(COrvaneMgrApp&) {
  MGR_LOG(CLog::kWarn, L"CProgramParts::MakeMainWindow", L"main window not built yet");
  return nullptr;
}

std::unique_ptr<IAppLock> CProgramParts::MakeLock(COrvaneMgrApp&) { return nullptr; }
