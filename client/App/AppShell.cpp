// COrvaneMgrApp: the tray state and mouse, the current window, the flags and log-in values,
// and the host interfaces of the shell's units.
#include <mutex>

#include "App/COrvaneMgrApp.h"
#include "FileIcon/CFileIconCache.h"
#include "Log/Log.h"
#include "PlugInContract/IModule.h"
#include "PlugInContract/ModuleCodes.h"
#include "PlugInContract/SettingsRecords.h"
#include "SkinKit/ModuleValues.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messages.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Geometry.h"
#include "plat/ui/MessageBinding.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

constexpr int kTrayReapply = 65538;
constexpr plat::UINT kTrayClick = 1039;
constexpr int kDocPage = 3;  // ShowCurrentWindow's page that means the file manager
// The main window's pages.
constexpr int kMainDocPage = 0;
constexpr int kMainSharePage = 1;
constexpr int kNotifyDocPage = 2822;
// What GetCurrentWindowState returns; 0 stands for none of them.
constexpr int kKindLogin = 1;
constexpr int kKindMain = 2;
constexpr int kKindLocked = 3;

}  // namespace

int COrvaneMgrApp::SetTrayState(int state) {
  // Held across ApplyState too, so that tray updates follow the order of the stored states. The
  // mutex is not recursive: ApplyState must not call SetTrayState or TrayState on this thread.
  std::lock_guard<std::mutex> hold(trayLock_);
  MGR_LOG(CLog::kInfo, L"COrvaneMgrApp::SetTrayState", L"[TrayIcon]SetTrayState param[%d], oldstate[%d]", state,
          trayState_);
  // A repeated state stops here, but 65538 is never stored by this method and so gets through:
  // with 5 stored, 5 does nothing, while 65538 reaches the tray and leaves 5 in place.
  if (state == trayState_) return 1;
  if (state != kTrayReapply) trayState_ = state;
  // 65538 goes on as it is: the tray shows its stored state again.
  if (tray_ != nullptr) tray_->ApplyState(state, IsUiLocked());
  return 1;
}

int COrvaneMgrApp::TrayState() {
  std::lock_guard<std::mutex> hold(trayLock_);
  return trayState_;
}

// Acts on the window's condition: if hidden, it is shown, or the lock window in its place; if
// minimised, it returns to its maximised or normal size; otherwise it only comes to the front.
void COrvaneMgrApp::RestoreMainWindow() {
  const plat::HWND main = mainHwnd_.load();
  if (!plat::IsWindow(main)) return;
  if (!plat::ui::IsWindowVisible(main)) {
    if (IsUiLocked()) {
      lock_->ShowLockWindow();
    } else {
      plat::ui::ShowWindow(main, plat::ui::SW_SHOW);
    }
  } else if (plat::ui::IsIconic(main)) {
    plat::ui::ShowWindow(main, main_->WasMaximized() ? plat::ui::SW_SHOWMAXIMIZED : plat::ui::SW_RESTORE);
  } else {
    plat::ui::SetForegroundWindow(main);
  }
}

void COrvaneMgrApp::OnTrayMouse(plat::UINT event, int x, int y) {
  if (event == plat::WM_LBUTTONDBLCLK || event == kTrayClick) {
    const plat::HWND login = login_ != nullptr ? login_->Hwnd() : nullptr;
    // An existing log-in window takes the click even when it is hidden, and then nothing else
    // happens; the main window is tried only without one and after log-in.
    if (plat::IsWindow(login)) {
      if (plat::ui::IsWindowVisible(login)) {
        plat::PostMessage(login, plat::WM_SYSCOMMAND, plat::ui::SC_RESTORE, 0);
        plat::ui::SetForegroundWindow(login);
      }
      return;
    }
    if (loggedIn_) RestoreMainWindow();
  } else if (event == plat::WM_RBUTTONDOWN && tray_ != nullptr) {
    if (!loggedIn_) return tray_->PostMenuRequest(x, y);
    // Marks the time of the request; the flag is raised and dropped even when the menu is
    // suppressed.
    menuOpening_ = true;
    if (!menuSuppressed_) tray_->PostMenuRequest(x, y);
    menuOpening_ = false;
  }
}

void COrvaneMgrApp::ShowLoginDialogWindow(int showCommand) {
  const plat::HWND login = login_ != nullptr ? login_->Hwnd() : nullptr;
  if (!plat::IsWindow(login) || topDialog_.load() != login) return;
  plat::ui::ShowWindow(login, showCommand);
  plat::ui::SetForegroundWindow(login);
}

// Before log-in only the log-in window can come up, and page is ignored. After it, the main window
// must be the top dialog, and a locked interface shows its lock window instead, with no page
// change.
void COrvaneMgrApp::ShowCurrentWindow(int showCommand, int page) {
  if (!loggedIn_) return ShowLoginDialogWindow(showCommand);
  const plat::HWND main = mainHwnd_.load();
  if (!plat::IsWindow(main) || topDialog_.load() != main) return;
  if (IsUiLocked()) return lock_->ShowLockWindow();
  plat::ui::ShowWindow(main, showCommand);
  if (showCommand == plat::ui::SW_SHOW) {
    // SW_SHOW leaves a minimised window minimised, so it needs the restore before it comes to the
    // front.
    if (plat::ui::IsIconic(main)) plat::ui::ShowWindow(main, plat::ui::SW_RESTORE);
    plat::ui::SetForegroundWindow(main);
  }
  // Other values, such as the 0 that ShowMainWindow passes, leave the page as it is; 3 becomes the
  // main window's page 0, shown before the module is told.
  if (page == kDocPage) {
    main_->ShowPage(kMainDocPage);
    if (IModule* doc = host_.Module(kSlotDoc)) doc->Notify(kNotifyDocPage, kDocPage, 0);
  }
}

void COrvaneMgrApp::ShowSuspensionWnd(bool show) {
  const plat::HWND floating = floatHwnd_.load();
  if (plat::IsWindow(floating)) plat::ui::ShowWindow(floating, show ? plat::ui::SW_SHOWNOACTIVATE : plat::ui::SW_HIDE);
  {
    // Recorded even when there is no floating window. The lock is let go before the module and the
    // dialogs are told, so either can call IsSuspensionWndShown without a deadlock.
    std::lock_guard<std::mutex> hold(floatLock_);
    floatShown_ = show;
  }
  if (IModule* doc = host_.Module(kSlotDoc)) {
    tagChangedSettings change;
    change.suspensionChanged = 1;
    change.showSuspension = show ? 1 : 0;
    // The record lives on this stack and only its address is passed, so it is valid just for the
    // length of the call.
    doc->Notify(modcode::kChangeSettings, reinterpret_cast<plat::WPARAM>(&change), 0);
  }
  if (dialogs_) dialogs_->SyncSetDlgCheckBox(show);
}

bool COrvaneMgrApp::IsSuspensionWndShown() {
  std::lock_guard<std::mutex> hold(floatLock_);
  return floatShown_;
}

bool COrvaneMgrApp::GetAutoShutdown() {
  std::lock_guard<std::mutex> hold(shutdownLock_);
  return autoShutdown_;
}

void COrvaneMgrApp::SetAutoShutdown(bool on) {
  std::lock_guard<std::mutex> hold(shutdownLock_);
  autoShutdown_ = on;
}

// style is written only for a visible log-in or main window. For a locked interface, a hidden
// window or a result of 0 it keeps the caller's value, so the caller has to initialise it.
int COrvaneMgrApp::GetCurrentWindowState(plat::DWORD* style, bool* visible) {
  *visible = false;
  if (loggedIn_ && IsUiLocked()) {
    *visible = true;
    return kKindLocked;
  }
  const plat::HWND top = topDialog_.load();
  const bool isMain = loggedIn_ && top == mainHwnd_.load();
  const bool isLogin = !loggedIn_ && login_ != nullptr && top == login_->Hwnd();
  // The IsWindow test also covers null handles: when logged in with no window left, top and
  // mainHwnd_ are both null, compare equal and make isMain true.
  if ((!isMain && !isLogin) || !plat::IsWindow(top)) return 0;
  *visible = plat::ui::IsWindowVisible(top) != 0;
  if (*visible) *style = plat::ui::GetWindowStyle(top);
  return isMain ? kKindMain : kKindLogin;
}

LoginInfo COrvaneMgrApp::GetLoginInfo() {
  // The copy is made under the lock, so a caller never sees half of a SetLoginInfo and can use the
  // record without locking.
  std::lock_guard<std::mutex> hold(infoLock_);
  return info_;
}

void COrvaneMgrApp::SetLoginInfo(const LoginInfo& info) {
  std::lock_guard<std::mutex> hold(infoLock_);
  info_ = info;
}

std::wstring COrvaneMgrApp::GetAccount() { return GetLoginInfo().account; }

plat::HWND COrvaneMgrApp::LoginWindow() { return login_ != nullptr ? login_->Hwnd() : nullptr; }

// A window the mouse passes through (a shadow) shows and hides with its owner.
std::vector<plat::HWND> COrvaneMgrApp::TopLevelWindows() {
  std::vector<plat::HWND> windows = plat::ui::TopLevelWindows();
  std::erase_if(windows, [](plat::HWND w) { return (plat::ui::GetWindowExStyle(w) & plat::ui::WS_EX_TRANSPARENT) != 0; });
  return windows;
}

// IHostShell

void COrvaneMgrApp::SetModuleValues(const std::wstring& account, const std::wstring& prefix) {
  ::SetModuleValues(account, prefix, GetModuleValues(&host_));
}

bool COrvaneMgrApp::IsLive(plat::HWND hwnd) { return plat::IsWindow(hwnd) != 0; }

void COrvaneMgrApp::ShowView(plat::HWND hwnd) { plat::ui::ShowWindow(hwnd, plat::ui::SW_SHOW); }

void COrvaneMgrApp::Post(plat::HWND hwnd, int message, plat::WPARAM w, plat::LPARAM l) {
  plat::PostMessage(hwnd, static_cast<plat::UINT>(message), w, l);
}

plat::LRESULT COrvaneMgrApp::Send(plat::HWND hwnd, int message, plat::WPARAM w, plat::LPARAM l) {
  return plat::SendMessage(hwnd, static_cast<plat::UINT>(message), w, l);
}

void COrvaneMgrApp::PostSummary(plat::HWND hwnd, int message, std::unique_ptr<TransferSummary> record,
                                plat::LPARAM l) {
  // The receiver of the message takes over the record through its WPARAM, so ownership is given up
  // only once the post succeeded. If it fails, the unique_ptr frees the record on return.
  if (plat::PostMessage(hwnd, static_cast<plat::UINT>(message), reinterpret_cast<plat::WPARAM>(record.get()), l))
    record.release();
}

void COrvaneMgrApp::ShowMainWindow() {
  plat::ui::CallOnGuiThread([this] { ShowCurrentWindow(plat::ui::SW_SHOW, 0); });
}

void COrvaneMgrApp::ShowPage(Page page) {
  plat::ui::CallOnGuiThread([this, page] {
    if (main_ == nullptr) return;
    // Passes 0 so that the page is set by the next line alone; the module gets no kNotifyDocPage
    // from here. That line runs even when the interface is locked, so the page changes behind the
    // lock window.
    ShowCurrentWindow(plat::ui::SW_SHOW, 0);
    main_->ShowPage(page == Page::Doc ? kMainDocPage : kMainSharePage);
  });
}

bool COrvaneMgrApp::MainWindowRect(plat::ui::RECT* rect) {
  return plat::ui::GetWindowRect(mainHwnd_.load(), rect) != 0;
}

void COrvaneMgrApp::SetBackupState(int state) {
  plat::ui::CallOnGuiThread([this, state] {
    if (main_ != nullptr) main_->SetBackupState(state);
  });
}

void COrvaneMgrApp::ShowFloatingNoActivate() {
  plat::ui::ShowWindow(floatHwnd_.load(), plat::ui::SW_SHOWNOACTIVATE);
}

bool COrvaneMgrApp::FloatingRect(plat::ui::RECT* rect) {
  const plat::HWND floating = floatHwnd_.load();
  return plat::ui::IsWindowVisible(floating) && plat::ui::GetWindowRect(floating, rect);
}

void COrvaneMgrApp::HideFloating() { plat::ui::ShowWindow(floatHwnd_.load(), plat::ui::SW_HIDE); }

void COrvaneMgrApp::HideTrayMenu() {
  plat::ui::CallOnGuiThread([this] {
    if (tray_ != nullptr) tray_->CloseMenu();
  });
}

// The parts are made before the modules, which alone report 1141, and live as long as the
// application.
void COrvaneMgrApp::SignalWebGate() {
  // Called directly, with no hop to the GUI thread, because OpenWebGate may run on any thread.
  if (ipc_ != nullptr) ipc_->OpenWebGate();
}

// Without a lock object the interface counts as unlocked. A true result also means that lock_ is
// set, and RestoreMainWindow and ShowCurrentWindow rely on that when they use it.
bool COrvaneMgrApp::IsUiLocked() { return lock_ != nullptr && lock_->IsLocked(); }

void COrvaneMgrApp::HideForLock(plat::HWND hwnd) {
  plat::ui::CallOnGuiThread([this, hwnd] {
    if (lock_ != nullptr) lock_->HideForLock(hwnd);
  });
}

// This client keeps no list of icon indices: -1 tells the module that none is there.
plat::ui::Image* COrvaneMgrApp::SmallIcon(const std::wstring& first, bool isFile, const std::wstring& second) {
  return CFileIconCache::GetInstance().GetSmallIcon(first, isFile, second);
}

plat::ui::Image* COrvaneMgrApp::LargeIcon(const std::wstring& first, bool isFile, const std::wstring& second) {
  return CFileIconCache::GetInstance().GetLargeIcon(first, isFile, second);
}

plat::ui::Image* COrvaneMgrApp::NamedImage(const std::wstring& name) {
  return CFileIconCache::GetInstance().GetNamedImage(name);
}

// IMenuHost, IAboutHost

plat::ui::RECT COrvaneMgrApp::WorkArea() { return plat::ui::GetWorkArea(); }

void COrvaneMgrApp::SetAppIcon(plat::HWND window) {
  plat::ui::SetWindowIcon(window, plat::JoinPath(env_.programDir, "UISkin/images/AboutLogo.png"));
}

// Asks for the WebSite value of the SDK section on each call and keeps nothing here.
std::wstring COrvaneMgrApp::WebSiteAddress() { return ReadSdkConfig(L"SDK", L"WebSite"); }
