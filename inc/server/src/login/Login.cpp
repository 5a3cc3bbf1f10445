/*
 * Keeps the process-wide portal client and routes its traffic. Two hooks registered at static
 * initialisation let the dispatcher and the account service reach the object. A request leaves
 * through PostRequest; its reply comes back through HandOver to HandleServerResponse, which picks
 * a member handler by operation code. The token table is shared by setters, lookups and the
 * wholesale replacement, under its own mutex, apart from the one that guards the instance.
 */
#include "server/src/login/Login.h"

#include "http/httpx/HttpX.h"
#include "server/src/aas/Aas.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/config/IConfig.h"
#include "server/src/log/Log.h"
#include "server/src/login/LoginCannedReply.h"
#include "server/src/dispatch/OperationCodeScope.h"
#include "server/src/dispatch/ServerCallBack.h"
#include "text/CodePage.h"

std::mutex CLogin::mutex;
std::atomic<CLogin*> CLogin::m_pLoginInstance{nullptr};

namespace {

void HandOver(const DispatchReply& r) {
  CLogin::getLoginInstance()->HandleServerResponse(static_cast<EN_CALLBACK>(r.code), r.body, r.bytes, r.status,
                                                   r.callback, r.userData, r.headers);
}

void StoreAccountToken(const std::wstring& domain, const std::wstring& token) {
  CLogin::getLoginInstance()->SetDomainToken(domain, token);
}

// The dispatcher's portal codes and the account service's "AAS" token come here.
const bool kHooked = [] {
  // Both hooks look the instance up when they are called, so registering them does not create a
  // CLogin.
  CDispatchTable::SetPortalRow(&HandOver);
  CAas::SetDomainTokenSink(&StoreAccountToken);
  return true;
}();

}  // namespace

CLogin* CLogin::getLoginInstance() {
  CLogin* instance = m_pLoginInstance.load(std::memory_order_acquire);
  if (instance != nullptr) return instance;
  std::lock_guard guard(mutex);
  // Another thread may have created the object between the first load and the lock, so look again.
  // Relaxed order is enough because the mutex already orders this load after that thread's store.
  instance = m_pLoginInstance.load(std::memory_order_relaxed);
  if (instance == nullptr) {
    instance = new CLogin();
    m_pLoginInstance.store(instance, std::memory_order_release);
  }
  return instance;
}

void CLogin::destroyLoginInstance() {
  std::lock_guard guard(mutex);
  delete m_pLoginInstance.exchange(nullptr);
}

CLogin::CLogin() { Init(); }

CLogin::~CLogin() { UnInit(); }

void CLogin::Init() {}

void CLogin::UnInit() {}

void CLogin::InitConfigParam(const tagConfigParam* param) {
  if (param == nullptr) return;
  std::lock_guard guard(m_configLock);
  m_config = *param;
}

tagConfigParam CLogin::Config() {
  std::lock_guard guard(m_configLock);
  return m_config;
}

std::wstring CLogin::GetTokenByDomain(const std::wstring& domain) {
  std::lock_guard guard(mutexDomainToken);
  // find, unlike operator[], adds no entry when the domain is missing.
  auto it = m_mapTokenRet.find(domain);
  return it == m_mapTokenRet.end() ? std::wstring() : it->second;
}

void CLogin::SetDomainToken(const std::wstring& domain, const std::wstring& token) {
  std::lock_guard guard(mutexDomainToken);
  m_mapTokenRet[domain] = token;
}

void CLogin::ReplaceTokenTable(const std::map<std::wstring, std::wstring>& credentials) {
  std::size_t size = 0;
  {
    std::lock_guard guard(mutexDomainToken);
    // The whole map is replaced, so domains missing from credentials lose their tokens.
    m_mapTokenRet = credentials;
    size = m_mapTokenRet.size();
  }
  QS_LOG(LOG_INFO, "CLogin::HandleLoginServerResponse", L"m_mapTokenRet.size() = %d", static_cast<int>(size));
}

int CLogin::TestSSL() { return 0; }

int CLogin::PostRequest(tagAsyncClientHTTPServerParam& param, void* callback, EN_CALLBACK code) {
  // File the callback before queueing: the reply may arrive on an engine thread before this method
  // returns.
  if (callback != nullptr) CServerCallBack::AddCallback(callback, code);
  param.pfnComplete = &CServerCallBack::AsyncServerCallback;
  param.pCallback = callback;
  param.nCallbackCode = code;
  // Tested only after the completion fields are set, because the test answer calls
  // param.pfnComplete too.
  if (CIConfig::GetConfigParam()->N5ByPassChatra == 1) return AnswerInTestMode(param, callback, code);
  return CHttpX::AsyncClientHTTPServer(param);
}

int CLogin::AnswerInTestMode(const tagAsyncClientHTTPServerParam& param, void* callback, EN_CALLBACK code) {
  QS_LOG(LOG_WARN, "CLogin::PostRequest",
         L"N5ByPassChatra=1: portal request %d answered with a canned sign-in, nothing sent", static_cast<int>(code));
  const std::wstring body = CannedSignInReply(param.strUrl);
  OperationCodeScope scope(code);
  param.pfnComplete(body, WideToUtf8(body), 0, callback, param.pUserData, L"200 OK");
  return 0;
}

void CLogin::HandleServerResponse(EN_CALLBACK code, const std::wstring& body, const std::string& bytes, int status,
                                  void* callback, void* userData, const std::wstring& headers) {
  Handler handler = HandlerFor(code);
  if (handler == nullptr) return;
  (this->*handler)(DispatchReply{code, body, bytes, status, callback, userData, headers});
}

CLogin::Handler CLogin::HandlerFor(int code) {
  static constexpr Handler kHandlers[] = {
      &CLogin::HandleLoginServerResponse,     &CLogin::HandleKeepActiveResponse,
      &CLogin::HandlePictureVerifyCodeResponse, &CLogin::HandleSmsVerifyCodeResponse,
      &CLogin::HandleTestServerOnlineResponse, &CLogin::HandleGetDyncPasswdResponse,
      &CLogin::HandleOrvaneLoginResponse,     &CLogin::HandleOrvaneLoginResponse,
      &CLogin::HandleOrvaneValidateResponse,  &CLogin::HandleOrvaneLogoutResponse,
      &CLogin::HandleOrvaneRegisterResponse,  &CLogin::HandleOrvaneRegisterAndLoginResponse,
  };
  // The table follows the enum's order, so the distance from 6000 is the index: 6007 gives 7, the
  // second log-in entry, while 6012 gives 12, past the last entry, and so null. A new code needs
  // its handler at the matching place.
  const int index = code - EN_LOGIN_LOGINSERVER;
  return index < 0 || index >= static_cast<int>(std::size(kHandlers)) ? nullptr : kHandlers[index];
}
