/*
 * Takes a sign-in from the request to the running session. DoLogin starts a timed attempt and
 * checks the fields, and SendThirdLogin sends it with a stamp. The answer comes back through
 * RouteAnswer and counts only while the state is kSigningIn and the stamp matches; it then ends in
 * OnSignedIn or OnFailed. Success starts the token renewal, completes the current account, opens
 * the user's store, posts the reply, starts the push and saves the account, in that order. Timing,
 * reply and records have separate locks, and m_csTiming covers the stamps, the start tick and the
 * pending and reconnection marks.
 */
#include "Login/CLogin.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "Database/CIniDB.h"
#include "Login/CSdkLoginService.h"
#include "Login/LoginLog.h"
#include "Login/LoginReplyPost.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/ModuleCodes.h"
#include "Protect/ProtectPassword.h"
#include "Untils/Untils.h"
#include "plat/Format.h"

namespace {

constexpr wchar_t kClientVersion[] = L"1.5.0.33";
constexpr int kNetworkDown = 1;
constexpr int kNeedsPhone = 200050411;
constexpr int kServiceClosed = 200050432;

// Codes after which the host asks the user to update or to check the account.
const std::set<int> kUpdateCodes = {-1,   2,    3,    4,    5,    6,    7,    8,    9,    10,   11,
                                    401,  404,  421,  9101, 9103, 9104, 9107, 9108, 9109, 9434, 9441,
                                    9442, 9999, 200050401, 200050422, 200050423, 200050500, 200059504, 200059505};

// Answers of the service library reach the manager made last; an answer in progress holds
// the lock, so a manager is never destroyed under one.
std::mutex g_answerLock;
// Changed only under g_answerLock; while it is null, answers are dropped.
CLogin* g_answerTarget = nullptr;
std::atomic<IApplication*> g_host{nullptr};
CLogin* g_instance = nullptr;  // UI thread

void OnThirdLoginResult(int result, const ThirdPartyAasLoginRsp& rsp) {
  CLogin::RouteAnswer([&](CLogin& login) {
    login.DoLoginAASCallBack(result, rsp);
    // Queued whatever the result was, even when the manager ignored the answer.
    login.PostWork(CLogin::kThumbIndex, nullptr, nullptr);
  });
}

// A refused sign-in renews the token; any other special code is the password changed.
void OnSpecialCode(std::wstring code) {
  if (code == std::to_wstring(CLogin::kSignInRefused)) {
    CLogin::RouteAnswer([](CLogin& login) { login.OnSignInRefused(); });
    return;
  }
  if (IApplication* host = g_host.load()) host->CustomMessage(modcode::kPasswordChanged, 0, 0);
}

// The stamp's number itself travels as the pointer value and points at nothing; StampOf turns it
// back.
void* StampData(unsigned stamp) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(stamp)); }

unsigned StampOf(const void* data) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data)); }

bool AllDigits(const std::wstring& text) {
  // Empty text passes as well, so both callers test the length first.
  return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// Exactly six digits: "012345" passes, "12345" and "12345a" do not.
bool IsSmsCode(const std::wstring& code) { return code.size() == 6 && AllDigits(code); }

int ToInt(const std::wstring& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

void CLogin::RouteAnswer(const std::function<void(CLogin&)>& call) {
  // The lock is held during the call. The constructor and DetachAnswers take the same
  // non-recursive mutex, so neither may run inside call on this thread.
  std::lock_guard hold(g_answerLock);
  if (g_answerTarget != nullptr) call(*g_answerTarget);
}

CLogin* CLogin::GetInstance(IApplication* host) {
  // A later call can replace the host while the manager stays the same; null keeps the host known
  // so far.
  if (host != nullptr) g_host = host;
  if (g_instance != nullptr) return g_instance;
  static CSdkLoginService service;  // the process's, never destroyed
  auto login = std::make_unique<CLogin>(service, service, plat::SystemClock());
  // Until this succeeds the unique_ptr owns the manager, so a failed one is destroyed and the next
  // call starts afresh.
  if (!login->DoInitSDK()) return nullptr;
  g_instance = login.release();
  return g_instance;
}

void CLogin::DestroyInstance() {
  CLogin* login = std::exchange(g_instance, nullptr);
  if (login == nullptr) return;
  // The object is deleted only when ReleaseResource reports success; otherwise it stays in memory,
  // because its thread may still be using it. g_instance is already null, so the next GetInstance
  // makes a new manager.
  if (login->ReleaseResource()) {
    delete login;
    return;
  }
  LOGIN_LOG(L"CLogin::DestroyInstance", L"登陆线程未退出，保留登陆对象");
}

CLogin::CLogin(ILoginService& service, ITokenService& tokenService, plat::Clock& clock)
    : m_service(service), m_clock(clock), m_token(tokenService, *this, clock) {
  std::lock_guard hold(g_answerLock);
  g_answerTarget = this;
}

CLogin::~CLogin() { ReleaseResource(); }

// Waits for an answer in progress; later answers no longer reach this manager.
void CLogin::DetachAnswers() {
  std::lock_guard hold(g_answerLock);
  // A newer manager may have become the target meanwhile, and it must keep the answers.
  if (g_answerTarget == this) g_answerTarget = nullptr;
}

std::wstring CLogin::GetUserDir() {
  std::wstring dir = Untils::CreateUserDocDir();
  if (dir.empty()) LOGIN_LOG(L"CLogin::GetUserDir", L"获取用户路径信息有误！");
  return dir;
}

bool CLogin::DoInitSDK() {
  const std::wstring userDir = GetUserDir();
  const std::wstring logDir = userDir.empty() ? std::wstring() : userDir + L"/log";
  if (!logDir.empty()) Untils::CreateDirPath(logDir);
  // param holds a raw pointer into logDir, so the string has to live until InitEx returns. Without
  // a user folder the pointer is null.
  tagSdkInitParam param{logDir.empty() ? nullptr : logDir.c_str(), 0, nullptr, 0, 1,
                        reinterpret_cast<void*>(&OnSpecialCode)};
  if (m_service.InitEx(param)) return true;
  LOGIN_LOG(L"CLogin::DoInitSDK", L"SDK初始化失败了，请查阅SDK详细日志！");
  return false;
}

std::wstring CLogin::GetAccountType(const std::wstring& account) {
  if (account.empty()) return L"";
  // The @ test comes before the digit test: "a@b" gives 11, "12345678901" gives 10 and "1234"
  // gives 5.
  if (account.find(L'@') != std::wstring::npos) return L"11";
  if (account.size() == 11 && AllDigits(account)) return L"10";
  return L"5";
}

int CLogin::DoLogin(const LoginRequest* request, LoginReply* reply) {
  {
    // Stored before anything can fail, because a rejected request also returns 0 and its code
    // reaches the caller only through reply.
    std::lock_guard hold(m_replyLock);
    m_pReply = reply;
  }
  // No attempt has begun yet, so a null request leaves the state and the timing as they are.
  if (request == nullptr) {
    loginreply::PostCode(reply, kBadRoute);
    return 0;
  }
  {
    std::lock_guard hold(m_recordLock);
    m_LastRequest = *request;
  }
  StartWatch();
  m_nState = kSigningIn;
  switch (request->nType) {
    case 0:
      return LoginNormal(*request);
    case 1:
      return LoginSms(*request);
    case 2:
      return LoginPortal(*request);
    case 3:
      return LoginWebPull(*request);
    default:
      EndAttempt(kFailed);
      PostReply(kBadRoute);
      LOGIN_LOG(L"CLogin::DoLogin", L"未定义的登陆类型");
      return 0;
  }
}

void CLogin::SetReply(LoginReply* reply) {
  if (reply == nullptr) return;
  std::lock_guard hold(m_replyLock);
  m_pReply = reply;
}

// Every request restarts the 15-second watch of its answer.
void CLogin::StartWatch() {
  {
    std::lock_guard hold(m_csTiming);
    if (!m_bPending && m_dwLoginStart == 0) m_bRelogin = false;  // a reconnection's request keeps it
    m_dwLoginStart = m_clock.TickCount();
    m_bPending = true;
    // With the stamp at 0, a late answer to the previous request matches nothing until
    // SendThirdLogin sets the new one.
    m_nLoginStamp = 0;
    m_nPortalStamp = 0;
  }
  PostWork(kWake, nullptr, nullptr);
}

// Ends the attempt without an answer to wait for.
void CLogin::EndAttempt(int state) {
  m_nState = state;
  std::lock_guard hold(m_csTiming);
  m_nLoginStamp = 0;
  m_nPortalStamp = 0;
  m_bPending = false;
  m_dwLoginStart = 0;
}

void CLogin::PostInvalid(int code) {
  // The watch already runs while the fields are checked. It is ended first, or it would go on
  // waiting for an answer to a request that was never sent.
  EndAttempt(kFailed);
  PostReply(code);
  LOGIN_LOG(L"CLogin::DoLogin", L"登陆参数填写有误，登陆失败");
}

std::wstring CLogin::StoredPassword(const LoginRequest& request) {
  // The result is the protected form in both cases; a password that arrives protected must not be
  // protected a second time.
  std::wstring stored = request.strPassword;
  if (!request.bPasswordProtected) ProtectPassword(stored, 1);
  return stored;
}

void CLogin::FillCommon(ThirdPartyAasLoginPara& para, const LoginRequest& request, const wchar_t* pintype) {
  para.strAccount = request.strAccount;
  para.strRouteType = GetAccountType(request.strAccount);
  para.strClientVersion = kClientVersion;
  para.strPintype = pintype;
  // Only a sign-in without auto login sets the mode; otherwise the field keeps its default.
  if (!request.bAutoLogin) para.strLoginMode = L"1";
}

int CLogin::LoginNormal(const LoginRequest& request) {
  LOGIN_LOG(L"CLogin::LoginNormal", L"MgrLogin Step 9-1");
  SetReplyResult(kNoCheckFailed);
  int code = 0;
  // The first failed check decides the code: an empty account together with an empty password
  // answers 5, not 8.
  if (request.strAccount.empty()) {
    code = 5;
  } else if (request.strPassword.empty()) {
    code = 8;
  } else if (request.bNeedVerifyCode && (m_current.UserName().empty() || request.strVerifyCode.empty())) {
    code = 10;
  }
  if (code != 0) {
    PostInvalid(code);
    return 0;
  }
  ThirdPartyAasLoginPara para;
  FillCommon(para, request, L"9");
  para.strVerfyCode = request.strVerifyCode;
  para.strPid = request.strVerifyCodeId;
  para.strPassword = request.strPassword;
  if (request.bPasswordProtected) ProtectPassword(para.strPassword, 0);  // the service gets the plain text
  const std::wstring stored = StoredPassword(request);
  {
    // DoLogin kept the request as it came; from here the kept copy holds the protected password.
    std::lock_guard hold(m_recordLock);
    m_LastRequest.strPassword = stored;
  }
  AccountInfo info;
  info.ACCOUNT = info.USERNAME = request.strAccount;
  // Password and flags are recorded before the answer, because the record that OnSignedIn builds
  // sets none of them; MakeCurrent later merges the two.
  info.PASSWORD = stored;
  info.REM_PSW = request.bRememberPassword;
  info.AUTO_LOGIN = request.bAutoLogin;
  m_current.MakeCurrent(info);
  LOGIN_LOG(L"CLogin::LoginNormal", L"MgrLogin Step 9-2");
  return SendThirdLogin(para, L"Quorel_SDK::thirdlogin");
}

int CLogin::LoginSms(const LoginRequest& request) {
  LOGIN_LOG(L"CLogin::LoginSms", L"MgrLogin Step 9-1");
  SetReplyResult(kNoCheckFailed);
  int code = 0;
  if (request.strAccount.empty()) {
    code = 5;
  } else if (request.strPassword.empty()) {
    code = 8;
  } else if (!IsSmsCode(request.strPassword)) {
    code = 9;
  }
  if (code != 0) {
    PostInvalid(code);
    return 0;
  }
  ThirdPartyAasLoginPara para;
  FillCommon(para, request, L"8");
  para.strPassword = request.strPassword;
  // No password is set, since this one is only an SMS code; MakeCurrent then leaves the password
  // already recorded alone.
  AccountInfo info;
  info.ACCOUNT = info.USERNAME = request.strAccount;
  m_current.MakeCurrent(info);
  LOGIN_LOG(L"CLogin::LoginSms", L"MgrLogin Step 9-2");
  return SendThirdLogin(para, L"CLogin::LoginSms");
}

unsigned CLogin::NextStamp() {
  // Zero means that no answer is awaited, so a serial that wraps from 4294967295 to 0 moves on to
  // 1. The caller holds m_csTiming.
  if (++m_stampSerial == 0) ++m_stampSerial;
  return m_stampSerial;
}

int CLogin::SendThirdLogin(const ThirdPartyAasLoginPara& para, const wchar_t* function) {
  unsigned stamp;
  {
    // The stamp is set before the request goes out, as the answer may come before ThirdLogin
    // returns. The lock is released by then, so TakeAnswer can take it.
    std::lock_guard hold(m_csTiming);
    stamp = m_nLoginStamp = NextStamp();
  }
  const int result = m_service.ThirdLogin(para, &OnThirdLoginResult, StampData(stamp));
  if (result == kNoCheckFailed) {
    EndAttempt(kDisconnected);  // no answer follows
    PostReply(kNoCheckFailed);
    LOGIN_LOG(L"CLogin::SendThirdLogin", L"网络不可用，%s登陆失败", function);
  }
  return result;
}

// True when rsp answers the request awaited now; clears what the attempt awaited.
bool CLogin::TakeAnswer(const ThirdPartyAasLoginRsp& rsp) {
  std::lock_guard hold(m_csTiming);
  // An answer is taken once: with 7 awaited, the first 7 clears the stamp, and a second 7 or a
  // late 6 is refused.
  if (m_nLoginStamp == 0 || m_nLoginStamp != StampOf(rsp.pUserData)) return false;
  m_nLoginStamp = 0;
  m_nPortalStamp = 0;
  m_bPending = false;
  m_dwLoginStart = 0;
  return true;
}

void CLogin::DoLoginAASCallBack(int result, const ThirdPartyAasLoginRsp& rsp) {
  LOGIN_LOG(L"CLogin::DoLoginAASCallBack", L"MgrLogin Step 9-3");
  // Both checks are needed: the state drops an answer that comes after its attempt ended, the
  // stamp one that belongs to an earlier request while a newer one is signing in.
  if (m_nState != kSigningIn) {
    LOGIN_LOG(L"CLogin::DoLoginAASCallBack", L"登陆已经超时，忽略服务端的返回结果！");
    return;
  }
  if (!TakeAnswer(rsp)) {
    LOGIN_LOG(L"CLogin::DoLoginAASCallBack", L"并非同一次登陆的回调结果，直接忽略本次回调结果");
    return;
  }
  bool relogin;
  {
    std::lock_guard hold(m_csTiming);
    // TakeAnswer does not touch this mark, so it still tells whether the answered attempt was a
    // reconnection.
    relogin = m_bRelogin;
  }
  if (result == 0) {
    OnSignedIn(rsp, relogin);
  } else {
    OnFailed(result, rsp, relogin);
  }
  LOGIN_LOG(L"CLogin::DoLoginAASCallBack", L"DoLoginAASCallBack函数执行完成");
}

void CLogin::OnSignedIn(const ThirdPartyAasLoginRsp& rsp, bool relogin) {
  m_nState = kSignedIn;
  m_bSignedIn = true;
  if (relogin) PostToObservers(0, L"网络登陆成功，存在无效窗口句柄，投递登陆成功消息失败！");
  {
    std::lock_guard hold(m_csTiming);
    m_bRelogin = false;
  }
  AccountInfo info;
  info.ACCOUNT = info.PHONE_NO = rsp.strAccount;
  info.PASS_ID = rsp.strGateID;
  info.UNIFIED_ID = rsp.strUnoID;
  CompleteSignIn(rsp, info, CTokenManager::IntervalFor(ToInt(rsp.strExpiretime)), true);
}

void CLogin::OnFailed(int result, const ThirdPartyAasLoginRsp& rsp, bool relogin) {
  m_nState = kFailed;
  // A reconnection that fails leaves the user counted as signed in; a failed first sign-in does
  // not.
  if (!relogin) m_bSignedIn = false;
  const wchar_t* line = L"未知错误，登陆失败";
  // Network trouble ends in kDisconnected instead of kFailed, and a reconnection that meets it
  // posts no reply.
  if (result == kNoCheckFailed || result == kNetworkDown) {
    if (relogin) {
      line = L"网络不可用，重新登陆失败";
    } else {
      PostReplyText(result, rsp.strDesc);
      line = L"网络不可用，登陆失败";
    }
    m_nState = kDisconnected;
    std::lock_guard hold(m_csTiming);
    m_bRelogin = false;
  } else if (result == kNeedsPhone) {
    PostReply(result, [&](LoginReply& reply) {
      reply.strText = rsp.strDesc;
      reply.strPassId = rsp.strGateID;
      reply.strTicket = rsp.strTmpTicket;
    });
    line = L"需要绑定手机号码的帐号";
  } else {
    PostReplyText(result, rsp.strDesc);
    if (result == kServiceClosed) {
      line = L"通过Tenvo或用管WEB关闭了Lumeo业务，失去了使用的权限，登陆失败";
    } else if (kUpdateCodes.count(result) != 0) {
      line = L"需要更新应用程序，登陆失败";
    }
  }
  LOGIN_LOG(L"CLogin::DoLoginAASCallBack", L"%s", line);
}

// The success steps shared by the sign-in answer and the web-pull completion.
void CLogin::CompleteSignIn(const ThirdPartyAasLoginRsp& rsp, const AccountInfo& info, int tokenInterval,
                            bool withProxy) {
  m_token.SetInterval(tokenInterval);
  m_token.Start(false);
  // GetCurAccount is used further down, so the record has to be merged first. The lock fields must
  // also be loaded before SaveCurrentAccount, which writes them into the account's row.
  m_current.MakeCurrent(info);
  LoadLockOnce();
  {
    std::lock_guard hold(m_recordLock);
    m_LastLoginRsp = rsp;
  }
  // The user store opens before the success is posted: the main window that the post opens
  // reads it at once, and must not wait while this thread creates or checks its tables.
  if (CIniDB* stores = CIniDB::GetInstance()) stores->Init(GetCurAccount());
  PostReply(0, [&](LoginReply& reply) {
    reply.strText = rsp.strDesc;
    reply.strPassId = rsp.strGateID;
    reply.strTicket = rsp.strTmpTicket;
    reply.strAccount = rsp.strAccount;
  });
  if (m_pPush != nullptr) m_pPush->Start(GetCurAccount(), rsp, withProxy);
  SaveCurrentAccount();
  if (TakeRenewal(GetCurAccount())) {
    LOGIN_LOG(L"CLogin::CompleteSignIn", L"重新登录成功，通知界面登录已恢复");
    PostToObservers(0, nullptr);
  }
}

void CLogin::OnSignInRefused() {
  // Once the token service itself has refused, m_signInRefused stops further refreshes until a new
  // sign-in clears it.
  if (m_released || !m_bSignedIn || m_signInRefused) return;
  const int state = m_nState;
  if (state != kSignedIn && state != kReconnecting) return;  // a sign-in or the network return renews it
  const plat::DWORD now = m_clock.TickCount() | 1u;  // never 0
  plat::DWORD last = m_refusalRefresh.load();
  do {
    // Unsigned subtraction keeps the gap right when the tick counter wraps: last 0xFFFFFFFF and
    // now 9 give 10. A thread that loses the exchange gets the newer value in last and tests the
    // gap again.
    if (last != 0 && now - last < kRefusalRefreshGapMs) return;
  } while (!m_refusalRefresh.compare_exchange_weak(last, now));
  LOGIN_LOG(L"CLogin::OnSignInRefused", L"服务不再接受登录凭证，立即刷新TOKEN");
  m_token.Start(true);
}

void CLogin::OnTokenResult(int code) {
  if (code == CTokenManager::kInvalid || code == CTokenManager::kClosed) {
    std::wstring account = GetCurAccount();
    {
      std::lock_guard hold(m_recordLock);
      m_refusedAccount = std::move(account);
    }
    // Raised after the account is stored, because TakeRenewal tests the flag first and then
    // compares the name.
    m_signInRefused = true;
  }
  NotifyAll(code);
}

bool CLogin::TakeRenewal(const std::wstring& account) {
  if (!m_signInRefused) return false;
  std::lock_guard hold(m_recordLock);
  // The first sign-in after a refusal uses it up, whoever signs in. If "a" was refused and "b"
  // signs in, the answer is false, and a later sign-in of "a" gets false too.
  const bool same = m_refusedAccount == account;
  m_signInRefused = false;
  m_refusedAccount.clear();
  return same;
}

void CLogin::LoadLockOnce() {
  // Test and mark are one atomic step, so two sign-ins at the same time can't both load the lock
  // fields.
  if (m_lockLoaded.exchange(true)) return;
  CIniDB* stores = CIniDB::GetInstance();
  if (stores == nullptr) return;
  AccountInfo current = m_current.Get();
  // The values are read into a copy and taken over only on success, so a failed read leaves the
  // current lock fields alone.
  if (stores->LoginDB()->SelectLock(current.ACCOUNT, current.LOCK_PSW, current.LOCK_HOTKEY, current.SAFE_SET))
    m_current.SetLock(current.LOCK_PSW, current.LOCK_HOTKEY, current.SAFE_SET);
}

void CLogin::SaveCurrentAccount() {
  CIniDB* stores = CIniDB::GetInstance();
  if (stores == nullptr) return;
  const AccountInfo current = m_current.Get();
  tagAccountRow row;
  row.ACCOUNT = current.ACCOUNT;
  row.USERNAME = current.USERNAME;
  row.PHONE_NO = current.PHONE_NO;
  row.PASS_ID = current.PASS_ID;
  row.REM_PSW = current.REM_PSW;
  row.AUTO_LOGIN = current.AUTO_LOGIN;
  row.LOCK_PSW = current.LOCK_PSW;
  row.LOCK_HOTKEY = current.LOCK_HOTKEY;
  row.SAFE_SET = current.SAFE_SET;
  const plat::SYSTEMTIME now = m_clock.LocalTime();
  row.LOGIN_TIME = plat::Format(L"%.4d-%.2d-%.2d %.2d:%.2d:%.2d", now.wYear, now.wMonth, now.wDay, now.wHour,
                                now.wMinute, now.wSecond);
  row.SYNC_DIR = L"0";
  // The recorded password is in protected form, so it is turned back before it goes into the row;
  // without REM_PSW the row's password is left unset.
  if (current.REM_PSW == 1) {
    row.PASSWORD = current.PASSWORD;
    ProtectPassword(row.PASSWORD, 0);  // the store protects it itself
  }
  stores->LoginDB()->Insert(row);
}

ThirdPartyAasLoginRsp CLogin::GetLastLoginRsp() const {
  // A copy is returned because a later sign-in may replace the record as soon as the lock is
  // released.
  std::lock_guard hold(m_recordLock);
  return m_LastLoginRsp;
}

LoginRequest CLogin::GetLastRequest() const {
  std::lock_guard hold(m_recordLock);
  return m_LastRequest;
}
