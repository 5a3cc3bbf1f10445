#include <cwctype>

#include "Database/CIniDB.h"
#include "Login/CLogin.h"
#include "Login/LoginLog.h"
#include "Login/LoginReplyPost.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"
#include "plat/Random.h"
#include "plat/Text.h"

namespace {

// The web domain of the service whose portal token signs in (route 2).
constexpr wchar_t kServiceWebDomain[] = L"cloud.orvane.example";
constexpr wchar_t kPortalClientVersion[] = L"2.60.0.2";
constexpr wchar_t kWebPullText[] = L"web pull";
constexpr wchar_t kDefaultXmpp[] = L"push.orvane.example:5222,push.orvane.example:5223,push.orvane.example:5225";
constexpr wchar_t kDefaultBosh[] = L"push.orvane.example:8080,push.orvane.example:8085,push.orvane.example:80";
constexpr plat::DWORD kSettingUnits = 260;

void OnPortalResult(int result, const tagLoginServerRet& answer) {
  CLogin::RouteAnswer([&](CLogin& login) { login.OnPortalAnswer(result, answer); });
}

std::wstring CookieList(std::wstring list) {
  for (std::size_t at = list.find(L','); at != std::wstring::npos; at = list.find(L',', at + 3))
    list.replace(at, 1, L"%3b");
  return list;
}

// 32 hexadecimal digits of a new GUID, its third group in lower case; empty without one.
std::wstring NewDeviceId() {
  std::wstring id;
  for (char c : plat::NewGuidString(plat::GuidForm::Bare)) {
    if (c != '-') id += static_cast<wchar_t>(c);
  }
  for (std::size_t i = 12; i < 16 && i < id.size(); ++i) id[i] = static_cast<wchar_t>(std::towlower(id[i]));
  return id;
}

// A push server list of the request, else of sdkconfig.ini, else the built-in one.
std::wstring PushServers(const std::wstring& given, const wchar_t* key, const wchar_t* builtIn) {
  if (!given.empty()) return given;
  std::wstring dir;
  if (!Untils::GetModuleDir(dir)) return builtIn;
  const std::wstring file = dir + L"/sdkconfig.ini";
  wchar_t buffer[kSettingUnits] = {};
  plat::GetPrivateProfileStringW(L"SDK", key, builtIn, buffer, kSettingUnits, file.c_str());
  return buffer;
}

// The pass identifier (the name the main window shows) the account signed in with here
// before: a page's log-in text need not carry one, and the web pull sends no sign-in whose
// answer would. Empty for an account never signed in here.
std::wstring RememberedPassId(const std::wstring& account) {
  CIniDB* stores = CIniDB::GetInstance();
  AccountRowList rows;
  if (stores == nullptr || stores->LoginDB() == nullptr || !stores->LoginDB()->SelectAll(rows)) return {};
  for (const tagAccountRow& row : rows) {
    if (row.ACCOUNT == account) return row.PASS_ID;
  }
  return {};
}

}  // namespace

int CLogin::LoginPortal(const LoginRequest& request) {
  tagKeepActiveParam param;
  param.strSsic = request.strPortalCookie;
  param.strDomains = CookieList(request.strPortalCookieList);
  {
    std::lock_guard hold(m_csTiming);
    m_nPortalStamp = NextStamp();
  }
  const int result = m_service.KeepActive(param, &OnPortalResult);
  if (result != 0) {
    EndAttempt(kFailed);  // no answer follows
    PostReply(result);
  }
  return result;
}

// A failing answer ends the attempt: the code is its outcome, no time-out follows.
void CLogin::OnPortalAnswer(int result, const tagLoginServerRet& answer) {
  {
    std::lock_guard hold(m_csTiming);
    if (m_nPortalStamp == 0 || m_nState != kSigningIn) {
      LOGIN_LOG(L"CLogin::OnPortalAnswer", L"并非同一次登陆的回调结果，直接忽略本次回调结果");
      return;
    }
    m_nPortalStamp = 0;
  }
  if (result != 0) {
    EndAttempt(kFailed);
    PostReply(result);
    return;
  }
  const auto found = answer.mapCredentials.find(kServiceWebDomain);
  AccountInfo info;
  info.PHONE_NO = answer.strMobileNo;
  m_current.MakeCurrent(info);
  LoadLockOnce();
  ThirdPartyAasLoginPara para;
  para.strAccount = answer.strMobileNo;
  para.strPassword = found == answer.mapCredentials.end() ? std::wstring() : found->second;
  para.strPintype = L"2";
  para.strClientVersion = kPortalClientVersion;
  SendThirdLogin(para, L"CLogin::LoginPortal");
}

int CLogin::LoginWebPull(const LoginRequest& request) {
  const bool previousEnded = m_webPull.Join(kReleaseWaitMs);  // the completion before is done
  const std::wstring device = request.strDeviceId.empty() ? NewDeviceId() : request.strDeviceId;
  const int result = m_service.SetTokenInfo(request.strAccount, request.strToken, device);
  if (result != 0) {
    bool relogin;
    {
      std::lock_guard hold(m_csTiming);
      relogin = m_bRelogin;
    }
    EndAttempt(kFailed);
    if (!relogin) m_bSignedIn = false;
    PostReplyText(result, kWebPullText);
    LOGIN_LOG(L"CLogin::LoginWebPull", L"TOKEN设置失败，登陆失败");
    return result;
  }
  SetReplyResult(result);
  ThirdPartyAasLoginRsp rsp;
  rsp.strDesc = kWebPullText;
  rsp.strAccount = request.strAccount;
  rsp.strToken = request.strToken;
  rsp.strDeviceid = device;
  rsp.strUserid = request.strUserId;
  rsp.strGateID = request.strGateId.empty() ? RememberedPassId(request.strAccount) : request.strGateId;
  rsp.serverInfo.strXmppaddr = PushServers(request.strXmppServers, L"IMP_XMPP_HTTP", kDefaultXmpp);
  rsp.serverInfo.strBoshurl = PushServers(request.strBoshServers, L"IMP_BOSH_HTTP", kDefaultBosh);
  {
    std::lock_guard hold(m_recordLock);
    m_LastLoginRsp = rsp;
  }
  // The completion runs on a thread of its own.
  if (m_released || !previousEnded || !m_webPull.Start([this, rsp](plat::StopSignal&) { DoLoginWebPullCallBack(rsp); })) {
    LOGIN_LOG(L"CLogin::LoginWebPull", L"web pull thread not started");
  }
  return result;
}

void CLogin::DoLoginWebPullCallBack(const ThirdPartyAasLoginRsp& rsp) {
  m_nState = kSignedIn;
  m_bSignedIn = true;
  {
    std::lock_guard hold(m_csTiming);
    m_nLoginStamp = 0;
    m_nPortalStamp = 0;
    m_bPending = false;
    m_dwLoginStart = 0;
    m_bRelogin = false;
  }
  const LoginRequest last = GetLastRequest();
  AccountInfo info;
  info.ACCOUNT = info.USERNAME = info.PHONE_NO = rsp.strAccount;
  info.PASS_ID = rsp.strGateID;
  info.UNIFIED_ID = rsp.strUnoID;
  info.PASSWORD = StoredPassword(last);
  info.REM_PSW = last.bRememberPassword;
  info.AUTO_LOGIN = last.bAutoLogin;
  CompleteSignIn(rsp, info, kWebPullInterval, false);
}
