#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "http/request/HttpServerParam.h"
#include "plat/Export.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/config/ConfigParam.h"
#include "server/src/dispatch/DispatchReply.h"
#include "server/src/login/LoginRecords.h"

// The operation codes of the portal client: the dispatcher hands every reply filed under
// 6000 to 6999 to CLogin::HandleServerResponse, which serves 6000 to 6011.
enum EN_LOGIN_CALLBACK : std::int32_t {
  EN_LOGIN_LOGINSERVER = 6000,
  EN_LOGIN_KEEPACTIVE = 6001,
  EN_LOGIN_PICTUREVERIFYCODE = 6002,
  EN_LOGIN_SMSVERIFYCODE = 6003,
  EN_LOGIN_TESTSERVERONLINE = 6004,
  EN_LOGIN_GETDYNCPASSWD = 6005,
  EN_LOGIN_ORVANELOGIN = 6006,
  EN_LOGIN_ORVANELOGINSHOW = 6007,
  EN_LOGIN_ORVANEVALIDATE = 6008,
  EN_LOGIN_ORVANELOGOUT = 6009,
  EN_LOGIN_ORVANEREGISTER = 6010,
  EN_LOGIN_ORVANEREGISTERANDLOGIN = 6011,
};

// The client of the messenger's sign-in portal and of the account centre, and the keeper of
// the per-domain token table that the other service classes read and write. One object per
// process, made on first use.
//
// Threads: operations may be called from any thread. Replies are handled on the HTTP
// engine's thread that received them (in the test mode, on the calling thread before the
// operation returns); callbacks run there and get records that live only for the call.
// Locks: the configuration copy and the token table have a lock each, both leaves; no lock
// is held while a request is sent or a callback runs. Getters return copies.
//
// Secrets: the sign-in's password digest, tickets and cookies go only to HTTPS addresses
// unless a setting names "http://" explicitly; query and form values are percent-encoded
// once (UTF-8, every byte but ASCII letters and digits as %XX). Test mode ([SDK]
// "N5ByPassChatra" = 1) sends nothing: every portal request (6000 to 6004) is answered at
// once with a canned successful sign-in, and each such answer logs a warning.
class ORVANE_EXPORT CLogin {
 public:
  static CLogin* getLoginInstance();
  // Deletes the instance; the next getLoginInstance makes a new one. Callers must make sure
  // no other thread uses the old one.
  static void destroyLoginInstance();

  // Copies the whole record; null changes nothing.
  void InitConfigParam(const tagConfigParam* param);

  // --- Portal: always asynchronous, the result is that of queueing (0 queued) ---
  // Stores the identity, then posts the sign-in under 6000 with the user data.
  int LoginServer(const tagLoginServerParam& param, RequestCallback<tagLoginServerRet> callback, void* userData);
  int KeepActive(const tagKeepActiveParam& param, RequestCallback<tagLoginServerRet> callback);
  int TestIsServerOnline(const tagTestServerOnlineParam& param, RequestCallback<tagTestServerOnlineRet> callback);
  int TestSSL();  // 0
  // The one way out of the portal requests: files the callback under code, then queues the
  // request with the dispatcher's completion routine (or, in the test mode, answers it).
  int PostRequest(tagAsyncClientHTTPServerParam& param, void* callback, EN_CALLBACK code);
  // Every reply filed under 6000 to 6999; codes outside 6000 to 6011 are dropped.
  void HandleServerResponse(EN_CALLBACK code, const std::wstring& body, const std::string& bytes, int status,
                            void* callback, void* userData, const std::wstring& headers);

  // --- Token table ---
  std::wstring GetTokenByDomain(const std::wstring& domain);  // empty when none is stored
  void SetDomainToken(const std::wstring& domain, const std::wstring& token);
  // CAas::SetTokenInfo, then each non-empty token under "AAS", "BrisaHao", "access_token",
  // "access_secret"; 0.
  int SetTokenInfoEx(const tagSetTokenInfoExParam& param);

  // --- Safe box: the account service's result and status, unchanged ---
  int LoginSafeBox(std::wstring& password, int& status);
  int LogoutSafeBox(int& status);
  int SetSafeBoxPassword(std::wstring& password, int& status);
  int GetSafeBoxPassword(int& status);
  int GetSafeBoxLoginStatus(int& status);

  // --- Verify codes and dynamic passwords ---
  int GetPictureVerifyCode(const tagPictureVerifyCodeParam& param, RequestCallback<tagPictureVerifyCodeRet> callback);
  int GetSmsVerifyCode(const tagSmsVerifyCodeParam& param, RequestCallback<tagSmsVerifyCodeRet> callback);
  // A callback makes it asynchronous (filed under 6005 by the caller): the queueing
  // result. Without one: the transport's failure code, or the reader's result with ret
  // filled.
  int getDyncPasswd(const tagGetDyncPasswdParam& param, tagGetDyncPasswdRet& ret, void* callback, void* userData);

  // --- Account centre: asynchronous with a callback (filed by the caller), else
  // synchronous: the transport's failure code (ret untouched) or the reader's result ---
  int OrvaneLoginShow(const tagOrvaneLoginShowParam& param, tagOrvaneLoginShowRet& ret, void* callback, void* userData);
  int OrvaneLogin(const tagOrvaneLoginParam& param, tagOrvaneLoginShowRet& ret, void* callback, void* userData);
  int OrvaneThirdLogin(const tagOrvaneThirdLoginParam& param, tagOrvaneLoginShowRet& ret, void* callback,
                       void* userData);
  int OrvaneValidate(const tagOrvaneValidateParam& param, tagOrvaneValidateRet& ret, void* callback, void* userData);
  int OrvaneLogout(const tagOrvaneLogoutParam& param, tagOrvaneLogoutRet& ret, void* callback, void* userData);
  int OrvaneSendCode(const tagOrvaneSendCodeParam& param, tagOrvaneSendCodeRet& ret, void* callback, void* userData);
  int OrvaneRegister(const tagOrvaneRegisterParam& param, tagOrvaneRegisterRet& ret, void* callback, void* userData);
  int OrvaneRegisterAndLogin(const tagOrvaneRegisterAndLoginParam& param, tagOrvaneRegisterAndLoginRet& ret,
                             void* callback, void* userData);

  // --- Request builders ---
  void CreateLoginRequest(const tagLoginServerParam& param, tagAsyncClientHTTPServerParam& request);
  void CreateKeepActiveRequest(const tagKeepActiveParam& param, tagAsyncClientHTTPServerParam& request);
  void CreateTestServerOnlineRequest(const tagTestServerOnlineParam& param, tagAsyncClientHTTPServerParam& request);
  void CreatePictureVerifyCodeRequest(const tagPictureVerifyCodeParam& param, tagAsyncClientHTTPServerParam& request);
  void CreateSmsVerifyCodeRequest(const tagSmsVerifyCodeParam& param, tagAsyncClientHTTPServerParam& request);

  // --- Readers: the result of a reply text, the record filled as far as it goes ---
  static int ParseLoginServerRet(const std::wstring& reply, tagLoginServerRet& ret);
  static int ParseKeepActiveServerRet(const std::wstring& reply, tagLoginServerRet& ret);
  static int ParseTestServerOnlineRet(const std::wstring& reply, tagTestServerOnlineRet& ret);  // 0
  static int ParsePictureVerifyCodeRet(const std::wstring& reply, const std::wstring& headers,
                                       tagPictureVerifyCodeRet& ret);
  static int ParseSmsVerifyCodeRet(const std::wstring& reply, tagSmsVerifyCodeRet& ret);
  static int ParseGetDyncPasswd(const std::wstring& reply, tagGetDyncPasswdRet& ret);
  // The account-centre readers store a non-empty "st" under "BrisaHao".
  static int ParseOrvaneLoginShow(const std::wstring& reply, tagOrvaneLoginShowRet& ret);
  static int ParseOrvaneValidate(const std::wstring& reply, tagOrvaneValidateRet& ret);
  static int ParseOrvaneLogout(const std::wstring& reply, tagOrvaneLogoutRet& ret);
  static int ParseOrvaneSendCode(const std::wstring& reply, tagOrvaneSendCodeRet& ret);
  static int ParseOrvaneRegister(const std::wstring& reply, tagOrvaneRegisterRet& ret);
  static int ParseOrvaneRegisterAndLogin(const std::wstring& reply, tagOrvaneRegisterAndLoginRet& ret);

  // The sign-in's v4digest: 40 upper-case hexadecimal digits (see LoginServer).
  static std::wstring SignInDigest(const std::wstring& verifyDomain, const std::wstring& password,
                                   const std::wstring& userId);

 private:
  using Handler = void (CLogin::*)(const DispatchReply& reply);

  CLogin();
  ~CLogin();
  CLogin(const CLogin&) = delete;
  CLogin& operator=(const CLogin&) = delete;

  void Init();
  void UnInit();

  tagConfigParam Config();
  void ReplaceTokenTable(const std::map<std::wstring, std::wstring>& credentials);
  int AnswerInTestMode(const tagAsyncClientHTTPServerParam& param, void* callback, EN_CALLBACK code);
  static Handler HandlerFor(int code);

  void HandleLoginServerResponse(const DispatchReply& reply);
  void HandleKeepActiveResponse(const DispatchReply& reply);
  void HandleSignInReply(const DispatchReply& reply, bool withUserData);
  void HandleTestServerOnlineResponse(const DispatchReply& reply);
  void HandlePictureVerifyCodeResponse(const DispatchReply& reply);
  void HandleSmsVerifyCodeResponse(const DispatchReply& reply);
  void HandleGetDyncPasswdResponse(const DispatchReply& reply);
  void HandleOrvaneLoginResponse(const DispatchReply& reply);
  void HandleOrvaneValidateResponse(const DispatchReply& reply);
  void HandleOrvaneLogoutResponse(const DispatchReply& reply);
  void HandleOrvaneRegisterResponse(const DispatchReply& reply);
  void HandleOrvaneRegisterAndLoginResponse(const DispatchReply& reply);

  // The account centre's common request: a POST of the bare declaration with the fixed
  // header to url; sent as getDyncPasswd is, asynchronous replies filed under code.
  template <class Ret>
  int OrvaneRequest(const std::wstring& url, int code, Ret& ret, int (*reader)(const std::wstring&, Ret&),
                    void* callback, void* userData);
  std::wstring OrvaneQuery(const wchar_t* path, bool withService);

  static std::mutex mutex;             // guards creation of the instance
  static std::atomic<CLogin*> m_pLoginInstance;

  std::mutex m_configLock;
  tagConfigParam m_config;
  std::mutex m_identityLock;
  std::wstring m_strMobileNo;
  std::wstring m_strEmail;
  std::wstring m_strSid;
  std::mutex mutexDomainToken;
  std::map<std::wstring, std::wstring> m_mapTokenRet;
};
