#include "LoginTool.h"

#include <chrono>
#include <cwchar>
#include <condition_variable>
#include <mutex>

#include "SessionText.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "plat/WorkerRegistry.h"
#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "server/src/log/Log.h"

namespace {

constexpr auto kLogoutWait = std::chrono::seconds(60);
constexpr plat::DWORD kWorkerWaitMs = 10000;

// The one sign-out reply of the process.
struct LogoutReply {
  std::mutex lock;
  std::condition_variable arrived;
  bool done = false;
  int result = 0;
};

LogoutReply& Pending() {
  static LogoutReply reply;
  return reply;
}

void OnLogout(int result, const ThirdPartyAasLogoutRsp&) {
  LogoutReply& reply = Pending();
  std::lock_guard<std::mutex> guard(reply.lock);
  reply.result = result;
  reply.done = true;
  reply.arrived.notify_all();
}

// What the flat service API does at set-up for the account log-in.
void SetUpAccount() {
  CIConfig::SetConfigDir(L"");
  CIConfig::InitConfigParam(nullptr);
  tagConfigParam config = *CIConfig::GetConfigParam();
  config.IsLoginChatraMode = 0;
  CIConfig::InitConfigParam(&config);
  CHttpX::StartUp();
  CAas::StartUp();
  CAas::SetLoginType(0);
  CAas::InitAas(L"", config.ThirdLoginHttps, config.ThirdLoginHttp, config.ThirdLoginHttps, 0);
  CAas::SetSafeBoxURL(config.OSE_HTTPS + L"/devapp/ISafe");
}

std::wstring Wide(const std::string& text) { return plat::FromUtf8(text); }

}  // namespace

int ExitStatus(int code) {
  if (code == 0) return 0;
  const int low = code & 0xFF;
  return low == 0 ? 1 : low;
}

LoginTool::LoginTool() { SetUpAccount(); }

LoginTool::~LoginTool() {
  plat::WaitForDetachedWorkers(kWorkerWaitMs);
  CAas::ShutDown();
  CLog::StopLogInstance(nullptr);
}

int LoginTool::Run(const std::vector<std::string>& args) {
  const std::string command = args.empty() ? std::string() : args[0];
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
  para.strClientVersion = CIConfig::GetConfigParam()->Version;
  ThirdPartyAasLoginRsp rsp;
  const int result = CAas::thirdPartyLogin(para, rsp, nullptr, nullptr);
  if (result != 0) return Fail("sign-in", result);
  out_ += "signed in\n" + SessionText(rsp);
  return 0;
}

int LoginTool::Refresh() {
  tagAuthTokenRefreshPara para;
  tagAuthTokenRefreshRet ret;
  const int result = CAas::authTokenRefresh(para, ret, nullptr);
  if (result != 0) return Fail("token refresh", result);
  CAas::SetTokenInfo({}, ret.strToken, {});
  out_ += "token refreshed\ntoken: " + MaskedSecret(ret.strToken) + "\nexpires in: " + std::to_string(ret.nExpireTime) +
          "\n";
  return 0;
}

int LoginTool::Logout() {
  LogoutReply& reply = Pending();
  if (int queued = CAas::thirdPartyLogout(&OnLogout); queued != 0) return Fail("sign-out", queued);
  std::unique_lock<std::mutex> guard(reply.lock);
  if (!reply.arrived.wait_for(guard, kLogoutWait, [&reply] { return reply.done; })) return Fail("sign-out", -1);
  if (reply.result != 0) return Fail("sign-out", reply.result);
  out_ += "signed out\n";
  return 0;
}

int LoginTool::ChangePassword(const std::vector<std::string>& args) {
  const ResultOfModifyPwd result =
      CAas::PcModifyPwd(Wide(args[1]), L"0", Wide(args[2]), Wide(args[3]), nullptr, nullptr);
  if (result.strResultCode != L"0") {
    const int code = static_cast<int>(std::wcstol(result.strResultCode.c_str(), nullptr, 10));
    err_ += "qs-login: " + plat::ToUtf8(result.strDesc) + "\n";
    return Fail("password change", code == 0 ? -1 : code);
  }
  out_ += "password changed\n";
  return 0;
}
