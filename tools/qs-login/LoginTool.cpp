/*
 * Carries out one account command and turns its outcome into text and an exit status. The
 * constructor sets the library up and keeps the result in ready_, and Run picks the command by its
 * word and argument count. The refresh and logout commands sign in first, because they work on the
 * session that leaves; Refresh also needs the account_ that SignIn stores. Text gathers in out_
 * and err_ for the caller to print.
 */
#include "LoginTool.h"

#include <cwchar>

#include "AwaitedReply.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"
#include "QuorelSdk/SdkUpgrade.h"
#include "SessionText.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/WorkerRegistry.h"

namespace {

constexpr plat::DWORD kLogoutWaitMs = 60000;
constexpr int kAccountLogin = 0;
constexpr int kManagerUserType = 1;

// The library set up as the manager sets it up: its log in the client's log folder, the
// configuration sdkconfig.ini of the program folder.
bool SetUpLibrary() {
  // param holds a bare pointer into this string, so it needs a named variable that lives until
  // InitEx returns.
  const std::wstring logDir = plat::FromUtf8(plat::LogDir());
  tagSdkInitParam param{logDir.c_str(), kAccountLogin, nullptr, 0, kManagerUserType, nullptr};
  return InitEx(&param);
}

std::wstring ClientVersion() {
  const tagConfigParam* config = GetSdkConfig();
  return config == nullptr ? std::wstring() : config->Version;
}

std::wstring Wide(const std::string& text) { return plat::FromUtf8(text); }

}  // namespace

int ExitStatus(int code) {
  if (code == 0) return 0;
  // An exit status keeps only 8 bits, so 256 would read as success; it becomes 1 here, while -1
  // becomes 255.
  const int low = code & 0xFF;
  return low == 0 ? 1 : low;
}

LoginTool::LoginTool(plat::DWORD workerWaitMs) : workerWaitMs_(workerWaitMs), ready_(SetUpLibrary()) {}

// The library's shut-down ends its transfers and threads with their bounds; what is left of
// its detached workers then ends soon, and is waited for with the tool's bound.
LoginTool::~LoginTool() {
  StopAllInstance();
  plat::WaitForDetachedWorkers(workerWaitMs_);
}

int LoginTool::Run(const std::vector<std::string>& args) {
  // A failed set-up shows only here, as exit status 255, because the constructor cannot return a
  // result.
  if (!ready_) return Fail("set-up", -1);
  const std::string command = args.empty() ? std::string() : args[0];
  // Two arguments are taken as ACCOUNT PASSWORD before any command word is looked at, so an
  // account named "sms" can still sign in.
  if (args.size() == 2) return SignIn(args[0], args[1], L"9");
  if (command == "sms" && args.size() == 3) return SignIn(args[1], args[2], L"8");
  if (command == "refresh" && args.size() == 3) {
    const int rc = SignIn(args[1], args[2], L"9");
    return rc != 0 ? rc : Refresh();
  }
  if (command == "logout" && args.size() == 3) {
    const int rc = SignIn(args[1], args[2], L"9");
    return rc != 0 ? rc : Logout();
  }
  if (command == "passwd" && args.size() == 4) return ChangePassword(args);
  err_ += kLoginUsage;
  return 2;
}

int LoginTool::Fail(const char* what, int code) {
  err_ += std::string("qs-login: ") + what + " failed with result " + std::to_string(code) + "\n";
  return ExitStatus(code);
}

int LoginTool::SignIn(const std::string& account, const std::string& secret, const wchar_t* pintype) {
  ThirdPartyAasLoginPara para;
  para.strAccount = Wide(account);
  para.strPassword = Wide(secret);
  para.strPintype = pintype;
  para.strClientVersion = ClientVersion();
  ThirdPartyAasLoginRsp rsp;
  const int result = thirdlogin(para, rsp, nullptr, nullptr);
  if (result != 0) return Fail("sign-in", result);
  // The name comes from the reply, not from the command line, and is the one Refresh stores the
  // new token under.
  account_ = rsp.strAccount;
  userId_ = rsp.strUserid;
  out_ += "signed in\n" + SessionText(rsp);
  return 0;
}

int LoginTool::Refresh() {
  tagAuthTokenRefreshPara para;
  tagAuthTokenRefreshRet ret;
  const int result = authTokenRefresh(para, ret, nullptr);
  if (result != 0) return Fail("token refresh", result);
  // An empty token is not stored; the line below then shows "(none)".
  SetTokenInfo(account_, ret.strToken, {});
  out_ += "token refreshed\ntoken: " + MaskedSecret(ret.strToken) + "\nexpires in: " + std::to_string(ret.nExpireTime) +
          "\n";
  return 0;
}

int LoginTool::Logout() {
  using Reply = AwaitedReply<ThirdPartyAasLogoutRsp>;
  // A result of 0 here means only that the request was queued; the server's answer comes through
  // Reply::Deliver, and Wait gives up after kLogoutWaitMs.
  if (int queued = logOutAasServer(&Reply::Deliver); queued != 0) return Fail("sign-out", queued);
  ThirdPartyAasLogoutRsp rsp;
  if (int result = Reply::Wait(kLogoutWaitMs, &rsp); result != 0) return Fail("sign-out", result);
  out_ += "signed out\n";
  return 0;
}

int LoginTool::ChangePassword(const std::vector<std::string>& args) {
  ResultOfModifyPwd result;
  PcModifyPwd(Wide(args[1]), L"0", Wide(args[2]), Wide(args[3]), &result, nullptr, nullptr);
  if (result.strResultCode != L"0") {
    // wcstol gives 0 for text that does not start with a number. Fail would turn that 0 into a
    // success status, so -1 takes its place.
    const int code = static_cast<int>(std::wcstol(result.strResultCode.c_str(), nullptr, 10));
    err_ += "qs-login: " + plat::ToUtf8(result.strDesc) + "\n";
    return Fail("password change", code == 0 ? -1 : code);
  }
  out_ += "password changed\n";
  return 0;
}
