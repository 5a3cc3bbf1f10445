// The module's answer to a log-in.
#include "ErrorText/ErrorText.h"
#include "Log/Log.h"
#include "LoginDlg/CLoginDlg.h"
#include "LoginDlg/LoginResultTable.h"
#include "LoginDlg/LoginRules.h"
#include "PlugInContract/IModule.h"
#include "QuorelSdk/SdkLogin.h"
#include "SkinKit/DuiHelpers.h"
#include "Untils/UserRegistry.h"
#include "plat/Clock.h"
#include "plat/NamedMutex.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace {

constexpr const wchar_t* kReplyFn = L"CLoginDlg::DealDoLoginResult";
constexpr int kTrayLoggedIn = 5;
constexpr int kTrayFailed = 3;
constexpr int kTrayNetworkDown = 7;
constexpr int kNetworkDown = -10001;
constexpr int kUpgradeAutomatic = 1;
constexpr int kCodeModuleValues = 1054;
constexpr int kCodeDeviceId = 1063;

// The logged-in marker that other instances test; open until the process ends.
void TakeLoginSuccMutex() {
  static plat::NamedMutex mutex;
  // The static object outlives the call, so a second log-in in the same process finds it open and
  // does nothing.
  if (mutex.IsOpen()) return;
  const plat::DWORD rc = mutex.Create("$$$ORVANEMGR_LOGINSUCC_FLAG", true);
  // An existing mutex is as good as a new one here, since the marker only has to exist; other
  // codes are logged and the log-in goes on.
  if (rc != plat::ERROR_SUCCESS && rc != plat::ERROR_ALREADY_EXISTS)
    MGR_LOG(CLog::kError, kReplyFn, L"[LOGINDLG]CreateMutex code:%d", static_cast<int>(rc));
}

}  // namespace

// Success is finished by LoginSucceeded. Any other result is looked up in the table for its
// warning and follow-up, and then ends in LoginFailed whatever the follow-up was. The return value
// is 0 on both paths.
int CLoginDlg::DealDoLoginResult(const LoginReply& reply) {
  const int result = reply.nResult;
  const unsigned elapsed = plat::ProcessClock().TickCount() - loginSentTick_;
  MGR_LOG(CLog::kInfo, kReplyFn, L"result %d after %u ms%s%s", result, elapsed, result == 0 ? L", account " : L"",
          result == 0 ? reply.strAccount.c_str() : L"");
  if (result == 0 && !reply.strAccount.empty() &&
      !WriteRegString(L"SOFTWARE\\Veltrane\\Orvanemgr", L"LastAccount", reply.strAccount))
    MGR_LOG(CLog::kError, kReplyFn, L"LastAccount not written");
  if (result == 0 && loginType_ == kAccountLogin) LoadRememberedUsers();
  if (result == 0) {
    LoginSucceeded(reply);
    return 0;
  }
  const LoginResultAction action = LookUpLoginResult(result, loginType_ == kSmsLogin);
  // The table's text is the default; the two code follow-ups replace it, because their wording
  // depends on whether a code had been typed.
  std::wstring warning = action.warning;
  switch (action.followUp) {
    case LoginFollowUp::kForceUpgrade:
      host_.CheckForceUpgrade(kUpgradeAutomatic);
      break;
    case LoginFollowUp::kAccountCode:
      warning = CodeFollowUp(kAccountCode);
      break;
    case LoginFollowUp::kPictureCode:
      warning = CodeFollowUp(kPictureCode);
      break;
    case LoginFollowUp::kRetryCode:
      // A fresh code is fetched only if one was typed in the visible row and a kind is still
      // pending. The kind and account stay as they are.
      if (loginType_ == kAccountLogin && IsVisible(L"VerifyEdit") && !EditText(L"VerifyEdit").empty() &&
          pages_.Codes().PendingKind() != kNoCode)
        pages_.Codes().RequestVerifyCode();
      break;
    case LoginFollowUp::kBindNumber:
      host_.ShowBindNumDlg(GetSafeHwnd(), reply.strPassId, reply.strTicket);
      break;
    case LoginFollowUp::kServiceClosed:
      ServiceClosed();
      break;
    case LoginFollowUp::kNone:
      break;
  }
  LoginFailed(result, warning);
  return 0;
}

void CLoginDlg::ServiceClosed() {
  {
    // The lock covers only the flag; it is released before the message box, which would otherwise
    // hold it until the user answers. ClickLogin sets the flag again.
    std::lock_guard<std::mutex> hold(host_.ReloginLock());
    reloginAllowed_ = false;
  }
  host_.MessageBox(GetLoginErrorText(200050432), L"Tessaly管家提示", 1, 32);
}

// The follow-up of a code answer: remember the kind for the typed account and ask for it.
std::wstring CLoginDlg::CodeFollowUp(int kind) {
  // Text in a visible row means a code went with the failed try, so the warning says the code or
  // password is wrong; otherwise it asks for a code.
  const std::wstring warning =
      IsVisible(L"VerifyEdit") && !EditText(L"VerifyEdit").empty() ? L"验证码或密码错误" : L"请输入验证码";
  // Storing the account here is what makes EndLoginWait show the row later, through
  // CodePendingFor. It is trimmed because PendingFor compares trimmed text.
  RequestVerifyCode(kind, TrimText(EditText(L"NormalLoginUserEdit")));
  return warning;
}

void CLoginDlg::LoginSucceeded(const LoginReply& reply) {
  host_.SetTrayState(kTrayLoggedIn);
  // Works on a copy so that fields not set below keep their values; the host sees the changes only
  // at SetLoginInfo, so every field must be filled before that call.
  LoginInfo info = host_.GetLoginInfo();
  info.account = reply.strAccount;
  info.userName = reply.strAccount;
  info.gateId = reply.strPassId;
  if (IModule* module = host_.DocModule()) {
    // The module gets the addresses of fields in this local copy, so they are good only until this
    // method returns.
    module->Sync(kCodeModuleValues, reinterpret_cast<plat::WPARAM>(&info.account),
                 reinterpret_cast<plat::LPARAM>(&info.userId));
    module->Sync(kCodeDeviceId, reinterpret_cast<plat::WPARAM>(&info.deviceId), 0);
  }
  // Falls back to the reply's account if the field is empty after the module calls.
  if (info.account.empty()) info.account = reply.strAccount;
  getTokenByDomain(L"AAS", info.token);
  host_.SetLoginInfo(info);
  EndDialog(plat::ui::IDOK);
  TakeLoginSuccMutex();
  host_.SetLoggedIn();
  SetLoggingIn(false);
}

void CLoginDlg::LoginFailed(int result, const std::wstring& warning) {
  // Needs loginType_ as the request left it, since it picks which page's inputs come back. It also
  // decides on the verify row, after any code follow-up has stored its account.
  EndLoginWait();
  SetWarningText(warning);
  // Result -10001 gives tray state 7, any other failure 3.
  host_.SetTrayState(result == kNetworkDown ? kTrayNetworkDown : kTrayFailed);
  if (loginType_ == kSmsLogin) {
    // EndLoginWait has just enabled the SMS button, so a countdown still running beside it is
    // ended and its form hidden.
    StopCountdowns();
    SetPage(kPageSms);
  } else {
    loginType_ = kAccountLogin;
    SetPage(kPageAccount);
  }
  if (hiddenAutoLogin_) RestoreWindowStyle();
  // Dropped once the style is restored, so a later failure does not restore it again.
  hiddenAutoLogin_ = false;
  SetLoggingIn(false);
}

// The inputs of the log-in page come back after a request.
void CLoginDlg::EndLoginWait() {
  EnableControl(L"ProxySetBtn", true);
  if (loginType_ == kSmsLogin) {
    for (const wchar_t* name : {L"SmsLoginUserEdit", L"SmsLoginPwdEdit", L"GetSmsPwdBtn", L"SmsLoginBtn"})
      EnableControl(name, true);
    SetText(L"SmsLoginBtn", L"登 录");
  } else {
    for (const wchar_t* name : {L"NormalLoginUserEdit", L"NormalLoginPwdEdit", L"NormalLoginBtn",
                                L"AutoLoginCheckBox", L"RememberPwdCheckBox"})
      EnableControl(name, true);
    SetText(L"NormalLoginBtn", L"登 录");
    // The row and its three controls follow the same test, so they are usable exactly when a code
    // is pending for the typed account.
    const bool pending = CodePendingFor(EditText(L"NormalLoginUserEdit"));
    ShowVerifyRow(pending);
    for (const wchar_t* name : {L"VerifyEdit", L"VerifyLogo", L"GetVerifyBtn"}) EnableControl(name, pending);
  }
  Repaint();
}

bool CLoginDlg::IsVisible(const wchar_t* name) {
  plat::skin::CtrlBase* control = Control(name);
  // A missing control counts as hidden, so the code checks above treat it as if no code had been
  // typed.
  return control != nullptr && DuiSelect(control)->IsVisible() != plat::skin::DUI_FALSE;
}
