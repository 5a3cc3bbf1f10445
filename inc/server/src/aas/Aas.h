#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "http/request/HttpServerParam.h"
#include "plat/Export.h"
#include "server/src/aas/AasRecords.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/certstore/GetSecretKeyRet.h"

// The account class of the service library: the log-in state of the whole library and the
// account server's requests (log-ins, tokens, verify codes, application lock, password
// changes). All members are static; no object is ever made.
//
// Locks: the session lock (re-entrant) guards every session text; the reply lock guards
// the stored plain log-in reply and the decryption of log-in replies. When both are held
// the session lock is taken first. Getters return copies taken under the lock. No lock of
// the class is held while a request is under way, while the session-key pool's lock is
// taken, or while the domain-token sink runs; InitServer holds the session lock around the
// service classes' initialisers (CAasServiceInits) so that all of them see one session.
//
// Secrets: tokens, passwords and their digests never reach a log record. Requests that
// carry them go to the HTTPS addresses of the configuration; the plain-HTTP addresses are
// used only while [SDK] "AllowPlainHttp" is 1 (the encrypted log-in's first road, whose
// body travels under the session key, is plain HTTP by design).
class ORVANE_EXPORT CAas {
 public:
  CAas() = delete;

  // --- Session and set-up ---
  static void StartUp();
  // Stops the session-key pool's filler (bounded wait) and drops the pool; call it once no
  // log-in runs, before the process ends (the filler must not outlive the crypto library).
  static void ShutDown();
  static void SetLoginType(int loginType);  // 0 account log-in, other: messenger log-in
  // Addresses of the account server (the log-in address, its plain-HTTP and HTTPS forms),
  // the header lines, and the session-key pool (made once; its filler thread runs at once).
  static void InitAas(const std::wstring& verifyCodeUrl, std::wstring loginUrl, std::wstring httpUrl,
                      std::wstring httpsUrl, int channelSelector);
  static void SetSafeBoxURL(const std::wstring& url);
  // Non-empty arguments replace their fields; then InitServer runs in every case.
  static void SetTokenInfo(const std::wstring& user, const std::wstring& token, const std::wstring& deviceId);

  static std::wstring GetUser();
  static std::wstring GetDeviceID();
  static std::wstring GetPintype();
  // In messenger log-in mode the token is first taken from the stored plain log-in reply.
  static std::wstring GetToken();
  static std::wstring GetLoginID();
  static std::wstring GetUserID();
  static std::wstring GetAppSessionID();  // the application-lock session, empty when none
  // How many times the request classes were initialised with the session (InitServer);
  // a caller that initialises one of them itself compares it to know its values still hold.
  static std::uint64_t InitGeneration();
  // The service base address handed to the request classes.
  static std::wstring GetAppAddress();
  // The JSESSIONID cookie the process holds for the verify-code address; empty when none.
  static std::wstring GetSessionID();
  // Stores the access token in memory and, protected for the user, in sdkconfig.ini
  // ("BASE64Token"); empty text changes nothing.
  static void SetBASE64Token(const std::wstring& token);
  static std::wstring GetBASE64Token();

  // Where the log-in's "AAS" token goes (the portal log-in class sets it); null: nowhere.
  // Called without any lock of this class held.
  using DomainTokenSink = void (*)(const std::wstring& domain, const std::wstring& token);
  static void SetDomainTokenSink(DomainTokenSink sink);

  // --- Client identification ---
  static std::wstring GetChannelSrcHeader();
  static std::wstring GetChannelSrcSafeBoxHeader();
  static std::wstring GetUserAgent();
  // Appends complete header lines to the user-agent block and keeps them as the extra
  // source text; 0.
  static int AddHttpHeader(const std::wstring& header);
  static std::wstring GetXSource();
  static int GetSystemBits();
  static std::wstring getSystemName();
  static std::wstring getVersionMark();

  // --- Verify codes and version check ---
  // With a callback the request is asynchronous (the callback filed under its code first)
  // and the result is 0 taken, -1 refused; without, the transport status or the parse.
  static std::string SyncVerfyCode();
  static int GetAasVerifyCode(const tagGetVerifyCodeReq& req, tagGetVerifyCodeRet& ret,
                              RequestCallback<tagGetVerifyCodeRet> callback, void* userData);
  static int ParseGetAasVerifyCode(const std::wstring& reply, const std::string& raw, tagGetVerifyCodeRet& ret);
  // Always over HTTPS: version data and forced upgrades are taken from verified replies only.
  static int CheckClientVersion(const tagCheckVersionReq& req, tagCheckVersionRet& ret,
                                RequestCallback<tagCheckVersionRet> callback, void* userData);
  static int ParseCheckClientVersion(const std::wstring& reply, tagCheckVersionRet& ret);

  // --- Application lock ("/devapp/ISafe"), synchronous ---
  // The reply's resultCode, or the transport status when no reply arrived (status then
  // unchanged). appLogin puts the failed tries into the status's upper 16 bits.
  static int appLogin(const std::wstring& password, int& status);
  static int appLogout(int& status);
  static int setAppPwd(const std::wstring& password, int& status);
  static int getAppPwd(int& status);
  static int getAppLoginStatus(int& status);
  static std::wstring LockPasswordDigest(const std::wstring& password);
  // The reply of the application-lock request named element: status from "status" (for
  // "appLogin" also the failed tries and the session id); the resultCode.
  static int ParseSafeBoxReply(const std::wstring& reply, const wchar_t* element, int& status);

  // --- Plain log-in ---
  // The password digest is MD5 over the whole password's UTF-8 bytes.
  static void SetUserPsw(const std::wstring& user, const std::wstring& password);
  static int Login(tagLoginParam& param, tagLoginRet& ret, bool async);
  // -1 empty reply; the reply's "return"; -21 when the decrypted reply is not a "root"
  // document (nothing stored); 0 stored.
  static int ParseLoginRet(const std::wstring& body);
  struct tagGetRandomCodeParam {
    std::wstring msisdn;
    std::wstring routeType;
    std::wstring random;
    std::wstring mode;
    std::wstring secInfo;
  };
  static void GetRandomCode(tagGetRandomCodeParam& param);
  // Pairs of hexadecimal characters to bytes ('0'-'9', 'A'-'Z'; any other character keeps
  // its half's previous value); false for a text of odd length.
  static bool BinaryToStr(const std::string& hex, std::string& bytes);
  // AES-128-ECB with the key text's first 16 bytes; the cipher is zero-filled to whole
  // blocks and no fill is removed.
  static bool AesDecryptECB(const std::string& cipher, std::string& plain, const std::string& key);
  // The plain log-in reply's key text: MD5 of the password digest's hexadecimal text and
  // [SDK] "PlainLoginKeyText".
  static std::string PlainReplyKey();

  // --- Encrypted log-in ---
  // Without a callback: runs on the calling thread and returns the result. With one: runs
  // on a registered worker, returns 0 and calls the callback once on that worker; -1 when
  // the worker could not be started (no callback follows). 0 only when the server's reply
  // carried a token; any other end leaves the current token empty (the password material
  // the body put there never stays).
  static int thirdPartyLogin(const std::wstring& account, const std::wstring& password, const std::wstring& version,
                             const std::wstring& routeType, ThirdLoginCallback callback, const std::wstring& pintype,
                             void* userData);
  static int thirdPartyLogin(const ThirdPartyAasLoginPara& para, ThirdPartyAasLoginRsp& rsp,
                             ThirdLoginCallback callback, void* userData);
  static unsigned ThreadOfThirdLogin(tagThirdLoginThreadParam* param);
  static int CreateThirdPartyLoginHttp(std::wstring& url, std::wstring& header, std::string& body,
                                       std::wstring& sessionKey, ThirdPartyAasLoginPara para);
  static void CreateThirdPartyLoginHttps(std::wstring& url, std::wstring& header, std::wstring& body,
                                         ThirdPartyAasLoginPara para);
  static void CreatePartyLoginBody(std::wstring& body, ThirdPartyAasLoginPara para);
  static bool GetCertFilePath(std::wstring& main, std::vector<std::wstring>& others);
  static int GetCertFileInfo(std::string& sessionKey, std::wstring& notBefore);
  static bool AskServerToUpLocalCertInfo();
  static int SendThirdPartyRequest(const tagSyncClientHTTPServerParam* param, ThirdPartyAasLoginRsp& rsp);
  static int getSecretKey(tagGetSecretKeyRet& ret, RequestCallback<tagGetSecretKeyRet> callback, void* userData);

  // --- Log-in reply and address table ---
  // secure: the reply came over HTTPS; sessionKey: the HTTP road's key (empty otherwise).
  // 0 only for a decrypted success with a token; 1 for a success without one (a plain
  // "return" 0 included).
  static int ParseThirdLogin(const std::string& raw, const std::wstring& headers, ThirdPartyAasLoginRsp& rsp,
                             bool secure, std::wstring sessionKey);
  static int UpdateSrvInfoVer(const std::wstring& version);
  // Writes the table's addresses into the configuration files (empty fields are read back
  // from them). An address that is written but will not be used (a key the configuration
  // record does not read, or plain HTTP where the requests go over HTTPS only) is logged.
  static void UpdateConfig(tagServerinfo& table);
  static void UpdateConfig(std::wstring& address, std::wstring entry, bool toSdk, bool forceHttp);
  static int IsHttp(const std::wstring& address, const std::wstring& entry, bool& hasScheme);
  static int WriteConfigFile(const std::wstring& address, const std::wstring& key, bool toSdk, bool hasScheme,
                             bool http);
  static std::wstring GetHTTP(const std::wstring& address);
  static void GetConfig(std::wstring& value, std::wstring entry, bool toSdk);

  // --- Token refresh, log-out, ticket ---
  static int authTokenRefresh(tagAuthTokenRefreshPara& para, tagAuthTokenRefreshRet& ret,
                              RequestCallback<tagAuthTokenRefreshRet> callback);
  static int ParseAuthTokenRefresh(const std::wstring& reply, tagAuthTokenRefreshRet& ret);
  // Always asynchronous, also without a callback.
  static int thirdPartyLogout(RequestCallback<ThirdPartyAasLogoutRsp> callback);
  static int ParseThirdLogout(const std::wstring& reply, ThirdPartyAasLogoutRsp& ret);
  static int thirPassScrip(tagThirPassScripPara& para, tagThirPassScripRet& ret,
                           RequestCallback<tagThirPassScripRet> callback, void* userData);
  static int ParsePassScrip(const std::wstring& reply, tagThirPassScripRet& ret);
  // The HTTPS road's reply: hexadecimal text of AES-128-ECB under a key text derived from
  // the two key texts (pin type "9": MD5 of both; else MD5 of the first's MD5 and the
  // second). Trailing fill bytes stay.
  static std::wstring decodeAASLoginBody(const std::wstring& body, std::wstring firstKey, std::wstring secondKey,
                                         std::wstring pintype);

  // --- Password change and connection test ---
  // With a callback: asynchronous (filed under 9602); a refused send gives code "-1" at
  // once, and no callback follows.
  static ResultOfModifyPwd PcModifyPwd(std::wstring account, std::wstring userType, std::wstring oldPassword,
                                       std::wstring newPassword, void* callback, void* userData);
  static ResultOfModifyPwd ModifyPwd(std::wstring account, std::wstring dynamicPassword, std::wstring newPassword,
                                     void* callback, void* userData);
  static int ParseModifyUserPwdResult(const std::wstring& reply, ResultOfModifyPwd& ret);
  static int getInternerServer();
  static int ParseInternerServer(const std::wstring& reply);

 private:
  static void InitServer();
  static std::wstring getSecInfo();
  static std::wstring GetOseHttpHeader();
  static void CaclSecInfo(tagLoginParam& param);
  static void CaclSecInfo(tagGetRandomCodeParam& param);
  static int FinishThirdLogin(tagThirdLoginThreadParam* param);
  static int SafeBoxRequest(const wchar_t* element, const std::wstring& extraName, const std::wstring& extra,
                            bool sessionLine, int& status);
  static ResultOfModifyPwd SendModifyPwd(const wchar_t* path, const std::wstring& document, void* callback,
                                         void* userData);
};
