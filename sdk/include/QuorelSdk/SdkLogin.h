#pragma once

// Log-in and account exports of libQuorelSdk.so.
//
// Results: 0 success, -1 a refused argument or a caught failure, -2 no session yet, other
// values the service's status. Code "always": the callback is filed with the dispatcher
// under the operation's code even when null; "if given": only a non-null one. Where a
// callback may be null, the request then runs on the calling thread and fills the result
// record before the export returns; with a callback the export returns at once and the
// result arrives on an HTTP engine thread (records valid only during the call).

#include <string>

#include "QuorelSdk/SdkExport.h"
#include "server/src/aas/AasRecords.h"
#include "server/src/certstore/GetSecretKeyRet.h"
#include "server/src/login/LoginRecords.h"
#include "server/src/public/PublicRecords.h"
#include "server/src/register/RegisterRecords.h"
#include "server/src/user/UserRecords.h"

// --- Session ---
// Restores a session: stores the non-empty ones of user, token and device id, initialises
// the request classes again and keeps the token under the domain "AAS". -1 when the user or
// the token is empty (nothing changes).
QUOREL_SDK_API int SetTokenInfo(const std::wstring& user, const std::wstring& token, const std::wstring& deviceId);
QUOREL_SDK_API int SetTokenInfoEx(const tagSetTokenInfoExParam& param);
// The plain log-in of user with password, each call with a fresh random nonce; the password
// travels only as part of the digest. The reply reaches callback (code 1, always filed) with
// the result. -1 for a null user or password, or without random bytes (nothing sent).
QUOREL_SDK_API int login(const wchar_t* user, const wchar_t* password, void (*callback)(int result));
// The portal sign-in (code 6000, filed by the portal class). userId, picId and picCode may be
// null; the picture pair is sent only when both are given. The result of queueing.
QUOREL_SDK_API int loginChatraServer(std::wstring mobile, std::wstring password,
                                     RequestCallback<tagLoginServerRet> callback, const wchar_t* userId,
                                     int digestType, const wchar_t* picId, const wchar_t* picCode, void* userData);
// token receives the token kept for domain; -1 (logged) when there is none, 0 otherwise and
// after a caught failure.
QUOREL_SDK_API int getTokenByDomain(const std::wstring& domain, std::wstring& token);
QUOREL_SDK_API int AddHttpHeader(const std::wstring& header);
QUOREL_SDK_API int KeepActive(const tagKeepActiveParam& param, RequestCallback<tagLoginServerRet> callback);

// --- Verify codes, version, settings ---
QUOREL_SDK_API int GetPictureVerifyCode(const tagPictureVerifyCodeParam& param,
                                        RequestCallback<tagPictureVerifyCodeRet> callback);
QUOREL_SDK_API int GetAasVerifyCode(const tagGetVerifyCodeReq& req, tagGetVerifyCodeRet& ret,
                                    RequestCallback<tagGetVerifyCodeRet> callback, void* userData);
QUOREL_SDK_API int CheckClientVersion(const tagCheckVersionReq& req, tagCheckVersionRet& ret,
                                      RequestCallback<tagCheckVersionRet> callback, void* userData);
QUOREL_SDK_API int GetSmsVerifyCode(const tagSmsVerifyCodeParam& param, RequestCallback<tagSmsVerifyCodeRet> callback);
QUOREL_SDK_API int TestIsServerOnline(const tagTestServerOnlineParam& param,
                                      RequestCallback<tagTestServerOnlineRet> callback);
QUOREL_SDK_API int authTokenRefresh(tagAuthTokenRefreshPara& para, tagAuthTokenRefreshRet& ret,
                                    RequestCallback<tagAuthTokenRefreshRet> callback);
QUOREL_SDK_API int GetSvcSetting(const tagGetSvcSettingReq& req, tagGetSvcSettingRes& res,
                                 RequestCallback<tagGetSvcSettingRes> callback, void* userData);
QUOREL_SDK_API int SetSvcSetting(const tagSetSvcSettingReq& req, tagSetSvcSettingRes& res,
                                 RequestCallback<tagSetSvcSettingRes> callback, void* userData);
// Code 6005 is filed even for a null callback; without one only the status comes back.
QUOREL_SDK_API int getDyncPasswd(const tagGetDyncPasswdParam& param, void* callback, void* userData);

// --- Account centre: callback is a RequestCallback of the result record, passed untyped ---
QUOREL_SDK_API int OrvaneLogin(const tagOrvaneLoginParam& param, tagOrvaneLoginShowRet& ret, void* callback,
                               void* userData);
// Reports through the same code as OrvaneLogin (6006).
QUOREL_SDK_API int OrvaneThirdLogin(const tagOrvaneThirdLoginParam& param, tagOrvaneLoginShowRet& ret, void* callback,
                                    void* userData);
QUOREL_SDK_API int OrvaneValidate(const tagOrvaneValidateParam& param, tagOrvaneValidateRet& ret, void* callback,
                                  void* userData);
QUOREL_SDK_API int OrvaneLogout(const tagOrvaneLogoutParam& param, tagOrvaneLogoutRet& ret, void* callback,
                                void* userData);
QUOREL_SDK_API int OrvaneRegister(const tagOrvaneRegisterParam& param, tagOrvaneRegisterRet& ret, void* callback,
                                  void* userData);
QUOREL_SDK_API int OrvaneRegisterAndLogin(const tagOrvaneRegisterAndLoginParam& param,
                                          tagOrvaneRegisterAndLoginRet& ret, void* callback, void* userData);

// --- Encrypted log-in, tickets, log-out ---
// Always asynchronous: the callback (code 2, always filed) runs once on the log-in's worker.
QUOREL_SDK_API int loginAasServer(const std::wstring& mobile, const std::wstring& password,
                                  const std::wstring& clientVersion, const std::wstring& routeType,
                                  ThirdLoginCallback callback, const std::wstring& pintype, void* userData);
QUOREL_SDK_API int thirdlogin(const ThirdPartyAasLoginPara& para, ThirdPartyAasLoginRsp& rsp,
                              ThirdLoginCallback callback, void* userData);
QUOREL_SDK_API int GetSecretKey(tagGetSecretKeyRet& ret, RequestCallback<tagGetSecretKeyRet> callback, void* userData);
// The account server's connection test, synchronous.
QUOREL_SDK_API int GetInternerServer();
QUOREL_SDK_API int getPassScrip(tagThirPassScripPara& para, tagThirPassScripRet& ret,
                                RequestCallback<tagThirPassScripRet> callback, void* userData);
// Always asynchronous; code 3 is filed even for a null callback.
QUOREL_SDK_API int logOutAasServer(RequestCallback<ThirdPartyAasLogoutRsp> callback);

// --- Registration and quota, synchronous unless noted ---
QUOREL_SDK_API int PCRegister(const PCRegisterParam& param, PCRegisterRet& ret);
QUOREL_SDK_API int MobileCreate(const tagMobileCreateParam& param, tagMobileCreateRet& ret);
// Always asynchronous (code 301, always filed): the quota arrives only through the callback.
QUOREL_SDK_API int getDiskInfo(const tagGetDiskInfoParam& param, RequestCallback<tagGetDiskInfoRet> callback,
                               void* userData);
