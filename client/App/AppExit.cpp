// COrvaneMgrApp: the exit, the end of the process, the restart and the re-log-in.
#include <mutex>

#include "App/COrvaneMgrApp.h"
#include "App/CmdLine.h"
#include "Log/Log.h"
#include "plat/BrowserHandOver.h"
#include "plat/msg/Messages.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/MessageBinding.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

// Together the first two bound the wait for the modules at exit: 30 polls of 100 ms are 3 seconds
// of sleep.
constexpr int kQuitPolls = 30;
constexpr plat::DWORD kQuitPollMs = 100;
constexpr plat::DWORD kRestartPauseMs = 50;
constexpr plat::DWORD kWatcherJoinMs = 1000;
constexpr int kLoginTypeWeb = 2;

}  // namespace

// Returns 0 when the interface is locked and the user declines the exit, and 1 once the exit is
// under way. A call from another thread runs on the GUI thread, and the caller waits for its
// result.
int COrvaneMgrApp::ExitClient() {
  if (!plat::ui::IsGuiThread()) {
    int result = 0;
    plat::ui::CallOnGuiThread([this, &result] { result = ExitClient(); });
    return result;
  }
  const wchar_t* const fn = L"COrvaneMgrApp::ExitClient";
  MGR_LOG(CLog::kInfo, fn, L"ExitClient Step1");
  if (lock_ != nullptr && lock_->IsLocked() && !forcedQuit_ && !lock_->ConfirmExit()) return 0;
  MGR_LOG(CLog::kInfo, fn, L"ExitClient Step2");
  exiting_ = true;
  // Taken out in one step, so that from here on other methods find no main window, while this one
  // keeps the handle to hide it near the end.
  const plat::HWND main = mainHwnd_.exchange(nullptr);
  selfKill_.Arm();
  if (tray_ != nullptr) tray_->Show(false);
  host_.StopModules();
  if (login_ != nullptr && plat::IsWindow(login_->Hwnd())) {
    MGR_LOG(CLog::kInfo, fn, L"SendMsg LoginDlg Close.");
    // Sent, not posted: the dialog has handled the close before the exit goes on.
    plat::SendMessage(login_->Hwnd(), plat::WM_CLOSE, 0, 0);
  }
  if (dialogs_ != nullptr) dialogs_->CloseAll();
  if (const plat::HWND floating = floatHwnd_.load(); plat::IsWindow(floating)) {
    plat::ui::ShowWindow(floating, plat::ui::SW_HIDE);
    plat::ui::InvalidateRect(floating, nullptr, plat::TRUE);
  }
  if (plat::IsWindow(main)) plat::ui::ShowWindow(main, plat::ui::SW_HIDE);
  plat::PostQuitMessage(0);
  quitComplete_ = true;
  return 1;
}

void COrvaneMgrApp::ExitInstance() {
  const wchar_t* const fn = L"COrvaneMgrApp::ExitInstance";
  MGR_LOG(CLog::kInfo, fn, L"SDK, StopAllInstance.");
  if (env_.stopService) env_.stopService();
  exiting_ = true;
  mainHwnd_ = nullptr;
  topDialog_ = nullptr;
  if (tray_ != nullptr) tray_->Destroy();
  if (ipc_ != nullptr) ipc_->Close();
  if (clientType_ == kClientWebCall && ipc_ != nullptr) {
    MGR_LOG(CLog::kInfo, fn, L"SendWebPlugCode:%d", webExitIndex_);
    ipc_->SendWebPlugCode(webExitIndex_);
  }
  // The self-kill count runs on only once the modules had their whole poll.
  for (int i = 0; i < kQuitPolls && !host_.ModulesCanQuit(); ++i) clock_.Sleep(kQuitPollMs);
  selfKill_.PollEnded();
  MGR_LOG(CLog::kInfo, fn, L"CloseHandle WebCbEvent");
  quitComplete_ = true;
  KillProcess();
}

void COrvaneMgrApp::KillProcess() {
  // Keeps a second thread out of the clean-up while one is ending the process.
  std::lock_guard<std::mutex> hold(killLock_);
  const wchar_t* const fn = L"COrvaneMgrApp::KillProcess";
  plat::NamedMutex loginSucc;
  if (loginSucc.Open("$$$ORVANEMGR_LOGINSUCC_FLAG") == plat::ERROR_SUCCESS) {
    MGR_LOG(CLog::kInfo, fn, L"Close Mutex.");
    loginSucc.Close();
  }
  runningMutex_.Close();
  StopUninstallWatcher(kWatcherJoinMs);
  plat::RemoveHandedOverPages();  // they hold the token
  MGR_LOG(CLog::kInfo, fn, L"TerminateProcess");
  env_.endProcess();
}

void COrvaneMgrApp::EndProcessLater() {
  if (tray_ != nullptr) tray_->Show(false);
  selfKill_.Arm();
}

void COrvaneMgrApp::Restart(int reLoginCode) {
  // Without a program path nothing is started and only the exit remains. The log line reads
  // argv[1], so RestartArguments has to give at least one argument.
  if (!env_.programPath.empty()) {
    plat::SpawnRequest request;
    request.argv.push_back(env_.programPath);
    for (std::string& arg : RestartArguments(reLoginCode)) request.argv.push_back(std::move(arg));
    const plat::DWORD rc = env_.spawn(request);
    MGR_LOG(CLog::kInfo, L"COrvaneMgrApp::Restart", L"Restart %hs: %u", request.argv[1].c_str(), rc);
    clock_.Sleep(kRestartPauseMs);
  }
  ExitClient();
}

// Tells the caller what happened: 1 for a first dialog, 2 for one made anew after its window had
// gone, -1 and -3 when creating those failed, and -2 when an open dialog was told to log in again.
// ReLoginAuto runs the dialog modally only after 1 or 2, and calls this with loginLock_ held.
int COrvaneMgrApp::ReCreateLoginDialog() {
  if (login_ == nullptr) {
    login_ = factory_.MakeLoginDialog(*this);
    return login_->Create() ? 1 : -1;
  }
  if (plat::IsWindow(login_->Hwnd())) {
    login_->ReLogin();
    return -2;
  }
  login_ = factory_.MakeLoginDialog(*this);
  return login_->Create() ? 2 : -3;
}

void COrvaneMgrApp::ReLoginAuto(int reason) {
  const wchar_t* const fn = L"COrvaneMgrApp::ReLoginAuto";
  {
    std::lock_guard<std::mutex> hold(loginLock_);
    if (login_ != nullptr && !login_->AllowsReLogin()) {
      MGR_LOG(CLog::kInfo, fn, L"Closed OrvanePower, Cant ReLogin.");
      return;
    }
  }
  MGR_LOG(CLog::kInfo, fn, L"Begin Find LoginDlg and do something.");
  int outcome = 0;
  const int kind = GetLoginInfo().loginType;
  // Remembered before the dialog runs, since the log-in can change the account and the comparison
  // below needs the old one.
  const std::wstring account = GetAccount();
  {
    std::lock_guard<std::mutex> hold(loginLock_);
    outcome = ReCreateLoginDialog();
    if (kind == 0 || kind == 1) {
      login_->SetAutoLogin();
    } else if (kind != kLoginTypeWeb) {
      // A type other than 0, 1 or 2 ends here: the -4 replaces even a 1 or 2, so the modal run
      // below is skipped.
      outcome = -4;
    }
    if (reason != 0 && (outcome == 1 || outcome == 2)) login_->ExplainReLogin(reason);
  }
  MGR_LOG(CLog::kInfo, fn, L"Run ReLoginAuto Fail: %d, LoginType:%d", outcome, kind);
  if (outcome != 1 && outcome != 2) return;
  // Runs outside loginLock_, because the modal run lasts until the user is done and other threads
  // would wait on the lock all that time.
  const int result = login_->RunModal();
  if (result != 1) {
    MGR_LOG(CLog::kInfo, fn, L"Close The LoginDlg:%d", result);
    ExitClient();
    return;
  }
  if (reason != 0) {
    // A different account leads to a restart of the client; the same account only registers again
    // and goes on in this process.
    if (GetAccount() != account) {
      MGR_LOG(CLog::kInfo, fn, L"ReLogin with another account: restart");
      Restart(0);
      return;
    }
    RegisterReloginTarget();
  }
  const plat::HWND main = mainHwnd_.load();
  if (loggedIn_ && plat::IsWindow(main) && !plat::ui::IsWindowVisible(main)) plat::ui::ShowWindow(main, plat::ui::SW_SHOW);
}
