// The log-in request.
#include "Log/Log.h"
#include "LoginDlg/CLoginDlg.h"
#include "LoginDlg/LoginRules.h"
#include "PlugInContract/IModule.h"
#include "plat/Clock.h"

namespace {

constexpr int kCodeLogin = 1046;
constexpr plat::UINT kReplyMessage = 1046;
constexpr int kHostTypeWeb = 2;  // LoginInfo::loginType of a token log-in
constexpr const wchar_t* kRequestFn = L"[OnBnClickedLogin]";

}  // namespace

// loggingIn_ is read and written under loggingLock_ alone, so callers must not hold that lock when
// they come here.
bool CLoginDlg::LoggingIn() {
  std::lock_guard<std::mutex> hold(loggingLock_);
  return loggingIn_;
}

void CLoginDlg::SetLoggingIn(bool on) {
  std::lock_guard<std::mutex> hold(loggingLock_);
  loggingIn_ = on;
}

// Ends a log-in attempt that was not sent: it shows the warning and clears loggingIn_, without
// which each later click would be turned away as still running. A null log writes no log line. The
// result is -1, so OnBnClickedLogin can return it as it is, while CheckRequest and FillVerifyCode
// compare it with 0 to get false.
int CLoginDlg::Refuse(const wchar_t* log, const std::wstring& warning) {
  if (log != nullptr) MGR_LOG(CLog::kInfo, kRequestFn, L"%s", log);
  SetWarningText(warning);
  SetLoggingIn(false);
  return -1;
}

int CLoginDlg::OnBnClickedLogin() {
  {
    // The test and the set share one lock, so two callers cannot both start a log-in. The block
    // ends before the rest runs because Refuse and SetLoggingIn take the same non-recursive mutex
    // and would deadlock inside it.
    std::lock_guard<std::mutex> hold(loggingLock_);
    if (loggingIn_) {
      MGR_LOG(CLog::kInfo, kRequestFn, L"[OnBnClickedLogin] GetIsLoging TRUE");
      return -1;
    }
    loggingIn_ = true;
  }
  SetWarningText(L"");
  // A fresh request, so that a field the chosen Fill method leaves alone, such as the token in an
  // account log-in, does not carry over from the last attempt.
  loginRequest_ = LoginRequest{};
  loginRequest_.nType = loginType_;
  bool filled = false;
  if (loginType_ == kAccountLogin) filled = FillAccountRequest();
  else if (loginType_ == kSmsLogin) filled = FillSmsRequest();
  else if (loginType_ == kTokenLogin) filled = FillTokenRequest();
  else return Refuse(L"[OnBnClickedLogin] Error Login Type", L"");
  // Only FillTokenRequest can return false, and it does so for an empty token.
  if (!filled) return Refuse(L"[OnBnClickedLogin] Token is Empty", L"");
  // Both checks have gone through Refuse by the time they return false, so the warning is set and
  // loggingIn_ is cleared already.
  if (!CheckRequest() || !FillVerifyCode()) return -1;
  SendLoginRequest();
  return 0;
}

// The host's current log-in record becomes this account, password and remember flag.
void CLoginDlg::RecordHostLogin(int hostType, bool remember) {
  // Starts from the host's own record, so the fields not set below keep their values.
  LoginInfo info = host_.GetLoginInfo();
  info.account = loginRequest_.strAccount;
  info.password = loginRequest_.strPassword;
  info.rememberPassword = remember ? 1 : 0;
  info.autoLogin = loginRequest_.bAutoLogin;
  info.userName.clear();
  info.gateId.clear();
  info.loginType = hostType;
  host_.SetLoginInfo(info);
}

bool CLoginDlg::FillAccountRequest() {
  currentAccount_ = TrimText(EditText(L"NormalLoginUserEdit"));
  loginRequest_.strAccount = currentAccount_;
  // The password comes from passwordCipher_ and not from the edit, which shows no more than the
  // first eight characters of a stored one.
  loginRequest_.strPassword = passwordCipher_;
  loginRequest_.bPasswordProtected = 1;
  loginRequest_.bRememberPassword = Checked(L"RememberPwdCheckBox") ? 1 : 0;
  loginRequest_.bAutoLogin = Checked(L"AutoLoginCheckBox") ? 1 : 0;
  // Comes last because RecordHostLogin reads the account, password and auto-log-in flag out of
  // loginRequest_.
  RecordHostLogin(kAccountLogin, loginRequest_.bRememberPassword != 0);
  return true;
}

bool CLoginDlg::FillSmsRequest() {
  currentAccount_ = TrimText(EditText(L"SmsLoginUserEdit"));
  loginRequest_.strAccount = currentAccount_;
  loginRequest_.strPassword = passwordCipher_;
  RecordHostLogin(kSmsLogin, false);
  return true;
}

// The handed-over token; the stored password of the remembered user of that name.
bool CLoginDlg::FillTokenRequest() {
  const WebLoginParam& param = handedParam_;
  loginRequest_.strAccount = param.account;
  for (const AccountInfo& user : rememberedUsers_.accounts) {
    // The match is on USERNAME, where FindUser compares ACCOUNT. The first match wins; without one
    // the password stays empty, which CheckRequest accepts for a token log-in.
    if (user.USERNAME != param.account) continue;
    loginRequest_.strPassword = user.PASSWORD;
    loginRequest_.bPasswordProtected = 1;
    loginRequest_.bRememberPassword = user.REM_PSW == 1 ? 1 : 0;
    loginRequest_.bAutoLogin = user.AUTO_LOGIN == 1 ? 1 : 0;
    break;
  }
  loginRequest_.strDeviceId = param.deviceid;
  loginRequest_.strToken = param.token;
  loginRequest_.strUserId = param.userid;
  loginRequest_.strGateId = param.gateid;
  loginRequest_.strXmppServers = param.xmppaddr;
  loginRequest_.strBoshServers = param.boshurl;
  // An empty token leaves the host's record untouched.
  if (!param.token.empty()) RecordHostLogin(kHostTypeWeb, loginRequest_.bRememberPassword != 0);
  return !param.token.empty();
}

bool CLoginDlg::CheckRequest() {
  const bool sms = loginType_ == kSmsLogin;
  if (loginRequest_.strAccount.empty()) return Refuse(nullptr, sms ? L"请输入手机号" : L"请输入Tessaly帐号") == 0;
  if (sms && !::IsOperatorPhoneNumber(loginRequest_.strAccount)) return Refuse(nullptr, L"请输入正确的手机号") == 0;
  if (loginType_ != kTokenLogin && loginRequest_.strPassword.empty())
    return Refuse(nullptr, sms ? L"请输入短信验证码" : L"请输入密码") == 0;
  return true;
}

// With a code pending for this account the typed code goes along.
bool CLoginDlg::FillVerifyCode() {
  if (!CodePendingFor(loginRequest_.strAccount)) return true;
  const std::wstring code = EditText(L"VerifyEdit");
  if (code.empty()) return Refuse(nullptr, L"请输入验证码") == 0;
  loginRequest_.bNeedVerifyCode = 1;
  loginRequest_.strVerifyCode = code;
  // The session goes along for a picture code only; other kinds send just the typed text.
  if (pages_.Codes().PendingKind() == kPictureCode) loginRequest_.strVerifyCodeId = pages_.Codes().PictureSession();
  return true;
}

void CLoginDlg::SendLoginRequest() {
  loginReply_ = LoginReply{};
  // The request and the reply are members because Notify passes their addresses and the answer may
  // arrive after this method has returned.
  loginReply_.hWnd = GetSafeHwnd();
  loginReply_.uMsg = kReplyMessage;
  if (!HasModule()) {
    MGR_LOG(CLog::kError, kRequestFn, L"no file-manager module: nothing sent");
    SetLoggingIn(false);
    return;
  }
  StopCountdowns();
  // Taken before Notify, since the answer may be handled inside that call.
  loginSentTick_ = plat::ProcessClock().TickCount();
  if (Notify(kCodeLogin, reinterpret_cast<plat::WPARAM>(&loginRequest_), reinterpret_cast<plat::LPARAM>(&loginReply_))) {
    host_.SetTrayState(kTrayLoggingIn);
    if (LoggingIn()) {  // a synchronous answer has been handled already
      SetPage(kPageLoggingIn);
      ShowLoadingPage(loginRequest_.strAccount, kPageLoggingIn);
    }
  } else {
    SetLoggingIn(false);
    SetPage(kPageAccount);
  }
  if (loginRequest_.bAutoLogin != 0) SendUsage(loginRequest_.strAccount, L"Term.Mgr.AutoLoggin", L"0", L"type:1");
  // After a failed Notify or a synchronous answer that ended the log-in, the flag is clear and the
  // button is left as it is.
  if (LoggingIn()) EnableControl(L"ProxySetBtn", false);
}
