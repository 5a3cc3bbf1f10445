/*
 * Runs the main window's delayed work: push polling, the forced restart, the first-run guide and
 * the floating window. OnTimer dispatches by timer id, and the first-push timer starts the poll,
 * whose answers arrive in OnPushResult. Flags keep the restart, the password notice and the
 * first-run check from running twice, and another keeps the floating window hidden during the
 * second guide.
 */
#include <vector>

#include "Log/Log.h"
#include "MainWindow/COrvaneMgrUIDlg.h"
#include "MainWindow/MainMessages.h"
#include "PlugInContract/IModule.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "server/src/market/MarketRecords.h"

using plat::LPARAM;
using plat::LRESULT;
using plat::WPARAM;

namespace {

constexpr plat::UINT kRestartDelayMs = 3000;
constexpr plat::UINT kFloatingDelayMs = 3000;
const wchar_t* const kPasswordText = L"你的Tessaly登录密码已被修改，请重新登录";
const wchar_t* const kPasswordCaption = L"Tessaly";
constexpr unsigned kBoxOk = 1;
constexpr unsigned kBoxIcon = 0x10;

std::wstring ProgramConfigIni() {
  std::wstring dir;
  Untils::GetModuleDir(dir);
  return dir + L"/Config.ini";
}

}  // namespace

void COrvaneMgrUIDlg::OnTimer(plat::UINT_PTR id) {
  const plat::HWND hwnd = GetSafeHwnd();
  switch (id) {
    case maintimer::kTipMove:
      if (tip_.Step()) timers_.Kill(hwnd, id);
      break;
    case maintimer::kFirstPush:
      // Window timers repeat until killed, so a one-shot timer is stopped before its work starts.
      timers_.Kill(hwnd, id);
      StartPushPoll();
      break;
    case maintimer::kPushPoll:
      RequestPush();
      break;
    case maintimer::kRestart:
      timers_.Kill(hwnd, id);
      RestartOnce();
      break;
    case maintimer::kFloating:
      timers_.Kill(hwnd, id);
      ShowOrHideFloating();
      break;
    default:
      Dialog::OnTimer(id);
  }
}

void COrvaneMgrUIDlg::StartPushPoll() {
  timers_.Set(GetSafeHwnd(), maintimer::kPushPoll, static_cast<plat::UINT>(Settings().PushPeriodMs()));
  // The first request goes out at once; the timer alone would wait a whole period, six hours at
  // 21,600,000 ms.
  RequestPush();
}

void COrvaneMgrUIDlg::RequestPush() { service_.RequestPushMessages(host_.Account(), GetSafeHwnd()); }

LRESULT COrvaneMgrUIDlg::OnPushResult(WPARAM w, LPARAM l) {
  // The list belongs to the sender and is valid during this call only, so it is passed on at once
  // and not stored.
  const auto* messages = reinterpret_cast<const std::vector<tagPushMsgInfo>*>(l);
  if (host_.IsUiLocked() || w != 0 || messages == nullptr || messages->empty()) return 0;
  MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::OnPushResult", L"OnPushMsgResult > 0 ");
  host_.ShowPushPopup(*messages);
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnPushClosed(WPARAM, LPARAM) {
  host_.ClosePushPopup();
  return 0;
}

void COrvaneMgrUIDlg::RestartOnce() {
  // Both the restart timer and the answered message box lead here; the first one wins.
  if (restartStarted_) return;
  restartStarted_ = true;
  host_.SetForcedQuit();
  host_.Restart(L" /RESTART");
}

LRESULT COrvaneMgrUIDlg::OnPasswordChanged(WPARAM, LPARAM) {
  if (passwordShown_) return 0;
  passwordShown_ = true;
  // Set before the box opens, so the restart can come after 3 seconds even while the box still
  // waits for an answer.
  timers_.Set(GetSafeHwnd(), maintimer::kRestart, kRestartDelayMs);
  host_.MessageBox(GetSafeHwnd(), kPasswordText, kPasswordCaption, kBoxOk, kBoxIcon);
  RestartOnce();
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnFirstRunCheck(WPARAM, LPARAM) {
  MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::OnFirstRunCheck", L"开始检查新手引导界面");
  CheckFirstRun();
  MGR_LOG(CLog::kInfo, L"COrvaneMgrUIDlg::OnFirstRunCheck", L"检查新手引导界面结束");
  return 0;
}

void COrvaneMgrUIDlg::CheckFirstRun() {
  if (firstRunChecked_) return;
  firstRunChecked_ = true;
  const std::wstring ini = ProgramConfigIni();
  bool guideShown = false;
  // Only the exact text "0" counts as a first run.
  if (plat::IniGetString(ini, L"USER_CONFIG", L"Already Scaned") == L"0") {
    if (!host_.IsWebStart()) {
      plat::ui::RECT at;
      plat::ui::GetWindowRect(GetSafeHwnd(), &at);
      guideShown = host_.ShowFirstGuide(GetSafeHwnd(), at);
    }
    // Written for a web start too, although that skips the guide, so the next start does not offer
    // it.
    plat::IniSetString(ini, L"USER_CONFIG", L"Already Scaned", L"1");
  }
  if (!guideShown) timers_.Set(GetSafeHwnd(), maintimer::kFloating, kFloatingDelayMs);
}

void COrvaneMgrUIDlg::CloseFirstGuide() {
  if (host_.FirstGuideOpen()) host_.CloseFirstGuide();
}

LRESULT COrvaneMgrUIDlg::OnSecondGuide(WPARAM, LPARAM) {
  CloseFirstGuide();
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_HIDE);
  host_.ShowFloatingWindow(false);
  secondGuideRunning_ = true;
  host_.RunSecondGuide();
  // Cleared before ShowOrHideFloating below, which would otherwise keep the floating window
  // hidden.
  secondGuideRunning_ = false;
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_SHOWNORMAL);
  if (host_.FloatingFlag()) ShowOrHideFloating();
  return 0;
}

LRESULT COrvaneMgrUIDlg::OnFloatingWindow(WPARAM, LPARAM) {
  ShowOrHideFloating();
  return 0;
}

void COrvaneMgrUIDlg::ShowOrHideFloating() {
  const plat::HWND floating = host_.EnsureFloatingWindow();
  if (floating == nullptr) return;
  if (host_.IsUiLocked())
    host_.HideForLock(floating);
  else
    host_.ShowFloatingWindow(host_.FloatingFlag() && !secondGuideRunning_);
  // The doc module gets the handle on each call, whether the window is shown or hidden.
  if (IModule* doc = host_.Module(kSlotDoc)) doc->Notify(mainmsg::kGiveFloating, 0, reinterpret_cast<LPARAM>(floating));
}
