/*
 * Makes the main window and answers its requests from the application, the module host, the
 * interface lock and the part's own floating window, push pop-up and guides. Module dialogs are
 * created only after the main window has been registered with the application. The lock may be
 * absent, so calls to it are tested first. The first guide is kept once made and merely hidden on
 * closing, while the second guide and the folder dialog's host last for a single call.
 */
#include "MainWindowPart.h"

#include <cwchar>

#include "App/COrvaneMgrApp.h"
#include "FileIcon/CFileIconCache.h"
#include "FolderPickPart.h"
#include "Tray/CTray.h"
#include "Log/Log.h"
#include "server/src/market/MarketRecords.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "plat/Text.h"
#include "UserGuide/CUserGuideDlg2.h"

int ReLoginCodeOf(const std::wstring& arguments) {
  constexpr std::wstring_view kSwitch = L"/RELOGIN=";
  // The switch is found anywhere in the text, so leading blanks or other arguments do not matter.
  const std::size_t at = arguments.find(kSwitch);
  if (at == std::wstring::npos) return 0;
  // wcstol stops at the first character that is no digit and gives 0 when no number follows:
  // "/RELOGIN=12 /X" gives 12, "/RELOGIN=" gives 0.
  return static_cast<int>(std::wcstol(arguments.c_str() + at + kSwitch.size(), nullptr, 10));
}

// dlg_ is the last member declared, so the service and timers it refers to are built before it and
// destroyed after it. The same holds for the floating window, pop-up and guide, which its host
// calls reach.
CMainWindowPart::CMainWindowPart(COrvaneMgrApp& app)
    : app_(app), float_(app), push_(app), dlg_(*this, service_, timers_) {}

CMainWindowPart::~CMainWindowPart() = default;

bool CMainWindowPart::Create() {
  if (!dlg_.Create()) return false;
  plat::ui::ShowWindow(dlg_.GetSafeHwnd(), plat::ui::SW_SHOW);
  return true;
}

plat::skin::Skin* CMainWindowPart::SkinObject() { return app_.SkinObject(); }

void CMainWindowPart::SetAppIcon(plat::HWND window) { app_.SetAppIcon(window); }

std::wstring CMainWindowPart::Account() { return app_.GetAccount(); }

bool CMainWindowPart::IsWebStart() { return app_.ClientType() == 5; }

IModule* CMainWindowPart::Module(ModuleSlot slot) { return app_.Host().Module(slot); }

plat::HWND CMainWindowPart::View(ModuleSlot slot) { return app_.Host().View(slot); }

bool CMainWindowPart::CreateShareDlg() {
  // Registered before the host builds the dialog, so that code asking the application for its main
  // window during creation finds this one. The other three module dialogs keep the same order.
  app_.SetMainWindow(dlg_.GetSafeHwnd());
  return app_.Host().CreateShareDlg();
}

bool CMainWindowPart::CreateRssDlg() {
  app_.SetMainWindow(dlg_.GetSafeHwnd());
  return app_.Host().CreateRssDlg();
}

bool CMainWindowPart::CreateBackupDlg() {
  app_.SetMainWindow(dlg_.GetSafeHwnd());
  return app_.Host().CreateBackupDlg();
}

bool CMainWindowPart::CreateDocumentDlg() {
  app_.SetMainWindow(dlg_.GetSafeHwnd());
  return app_.Host().CreateDocumentDlg();
}

int CMainWindowPart::CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) {
  return app_.Host().CustomMessage(code, w, l);
}

void CMainWindowPart::LoadFileIcons() { CFileIconCache::GetInstance().Load(); }

bool CMainWindowPart::FloatingFlag() { return app_.IsSuspensionWndShown(); }

void CMainWindowPart::SetFloatingFlag(bool shown) { app_.ShowSuspensionWnd(shown); }

plat::HWND CMainWindowPart::EnsureFloatingWindow() { return float_.Ensure(); }

void CMainWindowPart::ShowFloatingWindow(bool show) { float_.Show(show); }

int CMainWindowPart::TrayState() { return app_.TrayState(); }

void CMainWindowPart::SetTrayState(int state) { app_.SetTrayState(state); }

void CMainWindowPart::HideTrayMenu() { app_.HideTrayMenu(); }

void CMainWindowPart::ShowTrayMenu(plat::POINT screenPoint, int kind) {
  CTray::PostMenuRequest(true, screenPoint.x, screenPoint.y, kind);
}

void CMainWindowPart::SetNetworkLost(bool lost) {
  MGR_LOG(CLog::kInfo, L"CMainWindowPart::SetNetworkLost", L"network lost %d", lost ? 1 : 0);
}

void CMainWindowPart::SetForcedQuit() { app_.SetForcedQuit(); }

// Only the code is taken from the arguments; the rest of the text is not passed on. " /RELOGIN=7"
// restarts with 7, " /RESTART" with 0.
void CMainWindowPart::Restart(const std::wstring& arguments) { app_.Restart(ReLoginCodeOf(arguments)); }

void CMainWindowPart::ReLogin(int code) { app_.ReLoginAuto(code); }

void CMainWindowPart::BindLockHotKey(plat::HWND window) {
  // Without an interface lock no hot key is bound, and the window is not told.
  if (IAppLock* lock = app_.UiLock()) lock->BindHotKeyWindow(window);
}

bool CMainWindowPart::IsUiLocked() { return app_.IsUiLocked(); }

void CMainWindowPart::LockUi() {
  if (IAppLock* lock = app_.UiLock()) lock->Lock();
}

void CMainWindowPart::ShowLockWindow() {
  if (IAppLock* lock = app_.UiLock()) lock->ShowLockWindow();
}

void CMainWindowPart::HideForLock(plat::HWND window) { app_.HideForLock(window); }

void CMainWindowPart::DestroyLockManager() {
  // Releases the manager but not the lock object, whose later calls then find no manager and do
  // nothing.
  if (IAppLock* lock = app_.UiLock()) lock->Release();
}

// The parent is ignored: the application's message box takes no owner.
int CMainWindowPart::MessageBox(plat::HWND, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                                unsigned icon) {
  return app_.Dialogs()->MessageBox(text, caption, buttons, icon);
}

void CMainWindowPart::ChooseCloudFolder(int code, plat::WPARAM request, plat::LPARAM result) {
  // The host is a temporary that dies when this statement ends, so nothing may keep a pointer to
  // it after Run returns.
  CFolderPickPart(app_, dlg_.GetSafeHwnd()).Run(code, request, result);
}

void CMainWindowPart::ShowPushPopup(const std::vector<tagPushMsgInfo>& messages) { push_.Show(messages); }

void CMainWindowPart::CloseFeedbackDialog() {
  if (IAppDialogs* dialogs = app_.Dialogs()) dialogs->CloseFeedbackDlg();
}

bool CMainWindowPart::ShowFirstGuide(plat::HWND owner, const plat::ui::RECT&) {
  // guide_ stays set after the guide is closed, so a second request gives false and the guide is
  // shown once at most in this object's life.
  if (guide_ != nullptr) return false;
  guide_ = std::make_unique<CUserGuideDlg>(app_.SkinObject());
  if (guide_->Create(owner)) return true;
  MGR_LOG(CLog::kError, L"CMainWindowPart::ShowFirstGuide", L"user guide could not be made");
  // Dropping the failed guide lets a later request try again and keeps FirstGuideOpen false.
  guide_.reset();
  return false;
}

// Hiding does not destroy the window, so after CloseFirstGuide this can still be true while
// FirstGuideVisible is false.
bool CMainWindowPart::FirstGuideOpen() { return guide_ != nullptr && guide_->GetSafeHwnd() != nullptr; }

bool CMainWindowPart::FirstGuideVisible() {
  return FirstGuideOpen() && plat::ui::IsWindowVisible(guide_->GetSafeHwnd());
}

void CMainWindowPart::CloseFirstGuide() {
  if (FirstGuideOpen()) plat::ui::ShowWindow(guide_->GetSafeHwnd(), plat::ui::SW_HIDE);
}

void CMainWindowPart::RunSecondGuide() {
  const std::wstring folder = plat::FromUtf8(app_.ProgramDir()) + L"/images/SuspensionImg/";
  // The guide gets the full screen size and loads from the image folder under the program's
  // directory. It is a local object, gone when this method returns.
  CUserGuideDlg2 guide(plat::ui::GetSystemMetrics(plat::ui::SM_CXSCREEN),
                       plat::ui::GetSystemMetrics(plat::ui::SM_CYSCREEN), folder);
  // A result of -1 is only logged; the main window carries on without the guide.
  if (guide.RunGuide() == -1) MGR_LOG(CLog::kError, L"CMainWindowPart::RunSecondGuide", L"full-screen guide not shown");
}
