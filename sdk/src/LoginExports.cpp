/*
 * Exposes log-in, token, verification-code, version, registration and account calls as plain SDK
 * functions over CAas, CLogin and a few other service classes. Each export opens a frame that
 * names it in the log, then forwards its arguments inside that frame, which supplies a fallback
 * result if the body throws. Callbacks are filed under an event code before the service call, or
 * handed directly to the CLogin instance where that class takes them itself. Passwords stay out of
 * the log lines written here, and the log-in state lives in the service classes, not in this file.
 */
#include "ExportFrame.h"
#include "QuorelSdk/SdkLogin.h"
#include "plat/Random.h"
#include "server/src/aas/Aas.h"
#include "server/src/login/Login.h"
#include "server/src/public/IOxel_user.h"
#include "server/src/register/IRegister.h"
#include "server/src/user/IUser.h"
#include "upgrade/UpgradeOffer.h"

// Names of this file only (the library compiles its files in batches).
namespace login_exports {

// The domain name under which SetTokenInfo stores the account token in the CLogin instance.
constexpr wchar_t kAasDomain[] = L"AAS";
constexpr std::size_t kNonceLetters = 16;
constexpr char kNonceAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// sizeof counts the terminating null, so this is 53 - 1 = 52. With integer division the bound
// below becomes 256 / 52 * 52 = 4 * 52 = 208.
constexpr unsigned kAlphabetSize = sizeof kNonceAlphabet - 1;
// Bytes from here on would make some letters likelier than others.
constexpr unsigned kUnbiasedBound = 256 / kAlphabetSize * kAlphabetSize;
// login files its callback under the bare value 1, without a named enumerator.
constexpr EN_CALLBACK kPlainLoginCode = static_cast<EN_CALLBACK>(1);

// Lets optional C strings be logged: building a std::wstring from a null pointer is undefined
// behaviour, so null becomes empty text.
std::wstring OrEmpty(const wchar_t* text) { return text == nullptr ? std::wstring() : std::wstring(text); }

// A version reply (over the account service's verified HTTPS) that offers a package names
// the only package an upgrade download will accept.
void RememberOffer(const tagCheckVersionRet& ret) {
  // A reply that fails this test returns early, so an offer remembered earlier stays in place and
  // is not cleared.
  if (ret.bClientVersion == 0 || (ret.strReturn != L"0" && ret.strReturn != L"9434")) return;
  // Address, digest and size are kept together, so a later download can be held to all three.
  UpgradeOffer::Remember({ret.url, ret.md5, ret.size});
}

// kNonceLetters letters from the kernel's generator; empty when it gives no bytes.
std::wstring FreshNonce() {
  std::wstring nonce;
  // One round is often not enough, because bytes of 208 and above are dropped. The loop asks for
  // another 16 bytes until 16 letters have been collected.
  while (nonce.size() < kNonceLetters) {
    const std::string bytes = plat::RandomBytes(kNonceLetters);
    // Without this exit a generator that keeps failing would make the loop run forever. Letters
    // already collected are thrown away, so the caller gets a full nonce or none.
    if (bytes.empty()) return {};
    for (const char c : bytes) {
      // char may be signed; without the cast a byte such as 0xD5 could turn negative and then wrap
      // to a huge unsigned value in the comparison and the remainder.
      const auto value = static_cast<unsigned char>(c);
      // Byte 60 gives 60 % 52 = 8, the letter I; byte 207 gives 51, the letter z; byte 210 is
      // skipped. Each letter is thus hit by exactly four byte values. The size test drops surplus
      // bytes once the nonce is full.
      if (value < kUnbiasedBound && nonce.size() < kNonceLetters) nonce += kNonceAlphabet[value % kAlphabetSize];
    }
  }
  return nonce;
}

// The plain log-in's record: the password goes only into the digest that the account
// class computes from the user, the password's MD5 and the nonce.
tagLoginParam PlainLoginParam(const std::wstring& user, const std::wstring& nonce) {
  // Only user and nonce vary between calls; the other fields are fixed values of this log-in form.
  // The password is not among them, so login has to give it to CAas separately.
  tagLoginParam param;
  param.user = user;
  param.random = nonce;
  param.version = L"1.0";
  param.clientType = L"4";
  param.pintype = L"0";
  param.requestip = L"192.168.1.100";
  param.cpid = L"21";
  return param;
}

// The cast keeps the number, so portal codes share one number range with the EN_CALLBACK codes and
// must not collide with them.
EN_CALLBACK PortalCode(EN_LOGIN_CALLBACK code) { return static_cast<EN_CALLBACK>(code); }

// An account-centre operation of the portal class.
template <class Param, class Ret>
int AccountCentre(const char* name, int (CLogin::*operation)(const Param&, Ret&, void*, void*),
                  EN_LOGIN_CALLBACK code, const Param& param, Ret& ret, void* callback, void* userData) {
  const sdk::ExportFrame frame(name);
  // The member pointer fixes Param and Ret, so an operation paired with the wrong record type does
  // not compile. The instance is fetched inside the lambda, which puts that step under the frame's
  // exception handling too.
  return frame.RunIfGiven(callback, PortalCode(code),
                 [&] { return (CLogin::getLoginInstance()->*operation)(param, ret, callback, userData); });
}

}  // namespace login_exports

namespace lx = login_exports;

// Returns 0 once the token has been handed to both classes, and -1 for an empty user or token or
// after an exception. An empty deviceId is accepted and passed on.
QUOREL_SDK_API int SetTokenInfo(const std::wstring& user, const std::wstring& token, const std::wstring& deviceId) {
  const sdk::ExportFrame frame("SetTokenInfo");
  frame.Entry(L"strUser = %s strToken = %s", user, sdk::Mask(token));
  return frame.Run(
      -1,
      [&] {
        // Checked before either class is touched, so an empty value cannot overwrite a token that
        // is already stored.
        if (user.empty() || token.empty()) {
          frame.Log(LOG_INFO, L"用户(%s)或TOKEN(%s)为空，不更新TOKEN", user, sdk::Mask(token));
          return -1;
        }
        CAas::SetTokenInfo(user, token, deviceId);
        // The second copy goes to the same CLogin instance that getTokenByDomain asks, filed there
        // under the AAS domain.
        CLogin::getLoginInstance()->SetDomainToken(lx::kAasDomain, token);
        return 0;
      },
      L"%s,%s", user, sdk::Mask(token));
}

QUOREL_SDK_API int SetTokenInfoEx(const tagSetTokenInfoExParam& param) {
  const sdk::ExportFrame frame("SetTokenInfoEx");
  return frame.Run(-1, [&] { return CLogin::getLoginInstance()->SetTokenInfoEx(param); });
}

QUOREL_SDK_API int login(const wchar_t* user, const wchar_t* password, void (*callback)(int result)) {
  const sdk::ExportFrame frame("login");
  frame.Entry(L"szUser = %s  ", lx::OrEmpty(user));
  // Must come before frame.Run: the catch text below builds a std::wstring from user while the
  // arguments are evaluated, before the body starts, and a null pointer there would be undefined
  // behaviour.
  if (user == nullptr || password == nullptr) return -1;
  return frame.Run(
      -1,
      [&] {
        // Drawn first, so a failure returns -1 while the stored user and password are unchanged
        // and no callback has been filed.
        const std::wstring nonce = lx::FreshNonce();
        if (nonce.empty()) {
          frame.Log(LOG_ERROR, L"no random bytes for the log-in nonce");
          return -1;
        }
        tagLoginParam param = lx::PlainLoginParam(user, nonce);
        // Has to precede CAas::Login, because param holds no password and the digest is computed
        // from what is set here.
        CAas::SetUserPsw(user, password);
        sdk::RegisterAlways(sdk::AsVoid(callback), lx::kPlainLoginCode);
        // This record ends with the export, so Login must take the callback out of it before it
        // returns.
        tagLoginRet ret;
        ret.pfnCallback = callback;
        return CAas::Login(param, ret, true);
      },
      L"%s", std::wstring(user));
}

// Null is allowed for userId, picId and picCode. They are logged as empty text, and the matching
// fields of the parameter record keep their initial values.
QUOREL_SDK_API int loginChatraServer(std::wstring mobile, std::wstring password,
                                     RequestCallback<tagLoginServerRet> callback, const wchar_t* userId,
                                     int digestType, const wchar_t* picId, const wchar_t* picCode, void* userData) {
  const sdk::ExportFrame frame("loginChatraServer");
  frame.Entry(L"szUser = %s szUserId = %s iPswType = %d  szVerifyPictureId = %s  szVerifyCodeValue = %s ", mobile,
              lx::OrEmpty(userId), digestType, lx::OrEmpty(picId), lx::OrEmpty(picCode));
  return frame.Run(
      -1,
      [&] {
        tagLoginServerParam param;
        param.strMobileNo = mobile;
        param.strPassword = password;
        if (userId != nullptr) param.strUserId = userId;
        param.nDigestType = digestType;
        // The picture id and the code typed for it only make sense as a pair, so if either is null
        // neither is sent.
        if (picId != nullptr && picCode != nullptr) {
          param.strPicId = picId;
          param.strPicCode = picCode;
        }
        // No filing step is needed in this function: callback and userData go directly to the
        // CLogin instance, as callback also does in KeepActive and the picture and SMS code calls.
        return CLogin::getLoginInstance()->LoginServer(param, callback, userData);
      },
      L"%s,%s,%d,%s,%s", mobile, lx::OrEmpty(userId), digestType, lx::OrEmpty(picId), lx::OrEmpty(picCode));
}

QUOREL_SDK_API int getTokenByDomain(const std::wstring& domain, std::wstring& token) {
  const sdk::ExportFrame frame("getTokenByDomain");
  frame.Entry(L"strKeyDomain = %s", domain);
  return frame.Run(
      0,
      [&] {
        // token is overwritten even when the lookup finds nothing, so a caller that gets -1 from
        // the check below is left with an empty string, not its old value.
        token = CLogin::getLoginInstance()->GetTokenByDomain(domain);
        if (!token.empty()) return 0;
        frame.Log(LOG_ERROR, L"strToken empty");
        return -1;
      },
      L"%s", domain);
}

QUOREL_SDK_API int AddHttpHeader(const std::wstring& header) {
  const sdk::ExportFrame frame("AddHttpHeader");
  return frame.Run(-1, [&] { return CAas::AddHttpHeader(header); }, L"%s", header);
}

QUOREL_SDK_API int KeepActive(const tagKeepActiveParam& param, RequestCallback<tagLoginServerRet> callback) {
  const sdk::ExportFrame frame("KeepActive");
  // The credential is masked in this line and again in the catch record; keep both masked if
  // either format changes.
  frame.Entry(L"kap.strDomains = %s  kap.strSsiCredential = %s ", param.strDomains, sdk::Mask(param.strSsic));
  return frame.Run(
      -1, [&] { return CLogin::getLoginInstance()->KeepActive(param, callback); }, L"%s,%s", param.strDomains,
      sdk::Mask(param.strSsic));
}

QUOREL_SDK_API int GetPictureVerifyCode(const tagPictureVerifyCodeParam& param,
                                        RequestCallback<tagPictureVerifyCodeRet> callback) {
  const sdk::ExportFrame frame("GetPictureVerifyCode");
  frame.Entry(L"pvcp.strAlgorithm = %s", param.strAlgorithm);
  return frame.Run(
      -1, [&] { return CLogin::getLoginInstance()->GetPictureVerifyCode(param, callback); }, L"%s",
      param.strAlgorithm);
}

QUOREL_SDK_API int GetAasVerifyCode(const tagGetVerifyCodeReq& req, tagGetVerifyCodeRet& ret,
                                    RequestCallback<tagGetVerifyCodeRet> callback, void* userData) {
  const sdk::ExportFrame frame("GetAasVerifyCode");
  // The caller supplies ret, and a null callback is simply not filed; the same shape serves the
  // other exports that use RunIfGiven.
  return frame.RunIfGiven(sdk::AsVoid(callback), EN_CALLBACK_GETAASVERIFYCODE,
      [&] { return CAas::GetAasVerifyCode(req, ret, callback, userData); }, L"%s", req.strAccount);
}

QUOREL_SDK_API int CheckClientVersion(const tagCheckVersionReq& req, tagCheckVersionRet& ret,
                                      RequestCallback<tagCheckVersionRet> callback, void* userData) {
  const sdk::ExportFrame frame("CheckClientVersion");
  return frame.RunIfGiven(
      sdk::AsVoid(callback), EN_CALLBACK_CHECKCLIENTVERSION,
      [&] {
        // The reply is examined only after this call, since ret has no answer to read before it.
        const int result = CAas::CheckClientVersion(req, ret, callback, userData);
        // Without a callback the request has run to its end and ret holds the reply. With one, ret
        // may still be unfilled at this point, so no offer is taken from it. The service's result
        // is returned either way.
        if (callback == nullptr) lx::RememberOffer(ret);
        return result;
      },
      L"%s", req.strAccount);
}

QUOREL_SDK_API int GetSmsVerifyCode(const tagSmsVerifyCodeParam& param,
                                    RequestCallback<tagSmsVerifyCodeRet> callback) {
  const sdk::ExportFrame frame("GetSmsVerifyCode");
  frame.Entry(L"svcp.strMobileNumber= %s  svcp.strCertCode= %s svcp.strCertSessionId= %s ", param.strMobileNo,
              param.strPicCertCode, param.strPicCertSessionId);
  return frame.Run(
      -1, [&] { return CLogin::getLoginInstance()->GetSmsVerifyCode(param, callback); }, L"%s,%s,%s",
      param.strMobileNo, param.strPicCertCode, param.strPicCertSessionId);
}

QUOREL_SDK_API int TestIsServerOnline(const tagTestServerOnlineParam& param,
                                      RequestCallback<tagTestServerOnlineRet> callback) {
  const sdk::ExportFrame frame("TestIsServerOnline");
  // Takes no entry line and adds no text to the catch record, so the log shows the export's name
  // without the server that was tested.
  return frame.Run(-1, [&] { return CLogin::getLoginInstance()->TestIsServerOnline(param, callback); });
}

QUOREL_SDK_API int authTokenRefresh(tagAuthTokenRefreshPara& para, tagAuthTokenRefreshRet& ret,
                                    RequestCallback<tagAuthTokenRefreshRet> callback) {
  const sdk::ExportFrame frame("authTokenRefresh");
  return frame.RunIfGiven(sdk::AsVoid(callback), EN_CALLBACK_AUTH_TOKEN_REFRESH,
      [&] { return CAas::authTokenRefresh(para, ret, callback); }, L"%s,%s", para.strSecond, para.strFirst);
}

QUOREL_SDK_API int GetSvcSetting(const tagGetSvcSettingReq& req, tagGetSvcSettingRes& res,
                                 RequestCallback<tagGetSvcSettingRes> callback, void* userData) {
  const sdk::ExportFrame frame("GetSvcSetting");
  return frame.RunIfGiven(sdk::AsVoid(callback), EN_CALLBACK_OXEL_USER_GETSVCSETTIN,
      [&] { return CIOxel_user::GetSvcSetting(req, res, callback, userData); }, L"%s", req.account);
}

QUOREL_SDK_API int SetSvcSetting(const tagSetSvcSettingReq& req, tagSetSvcSettingRes& res,
                                 RequestCallback<tagSetSvcSettingRes> callback, void* userData) {
  const sdk::ExportFrame frame("SetSvcSetting");
  return frame.RunIfGiven(sdk::AsVoid(callback), EN_CALLBACK_OXEL_USER_SETSVCSETTIN,
                 [&] { return CIOxel_user::SetSvcSetting(req, res, callback, userData); });
}

QUOREL_SDK_API int getDyncPasswd(const tagGetDyncPasswdParam& param, void* callback, void* userData) {
  const sdk::ExportFrame frame("getDyncPasswd");
  return frame.Run(-1, [&] {
    // The callback is already untyped here, so it needs no AsVoid; the portal code is converted to
    // the type that the registry takes.
    sdk::RegisterAlways(callback, lx::PortalCode(EN_LOGIN_GETDYNCPASSWD));
    // A local record that the caller never sees, so the password result can reach the caller only
    // through the callback, while the return value tells how the call went.
    tagGetDyncPasswdRet ret;
    return CLogin::getLoginInstance()->getDyncPasswd(param, ret, callback, userData);
  });
}

QUOREL_SDK_API int OrvaneLogin(const tagOrvaneLoginParam& param, tagOrvaneLoginShowRet& ret, void* callback,
                               void* userData) {
  // The operation, its code and its record types are all that differ between the account-centre
  // exports; AccountCentre does the rest.
  return lx::AccountCentre("OrvaneLogin", &CLogin::OrvaneLogin, EN_LOGIN_ORVANELOGIN, param, ret, callback, userData);
}

QUOREL_SDK_API int OrvaneThirdLogin(const tagOrvaneThirdLoginParam& param, tagOrvaneLoginShowRet& ret, void* callback,
                                    void* userData) {
  // Uses the same code and the same result type as OrvaneLogin, so one kind of callback serves
  // both log-ins.
  return lx::AccountCentre("OrvaneThirdLogin", &CLogin::OrvaneThirdLogin, EN_LOGIN_ORVANELOGIN, param, ret, callback,
                       userData);
}

QUOREL_SDK_API int OrvaneValidate(const tagOrvaneValidateParam& param, tagOrvaneValidateRet& ret, void* callback,
                                  void* userData) {
  return lx::AccountCentre("OrvaneValidate", &CLogin::OrvaneValidate, EN_LOGIN_ORVANEVALIDATE, param, ret, callback,
                       userData);
}

QUOREL_SDK_API int OrvaneLogout(const tagOrvaneLogoutParam& param, tagOrvaneLogoutRet& ret, void* callback,
                                void* userData) {
  return lx::AccountCentre("OrvaneLogout", &CLogin::OrvaneLogout, EN_LOGIN_ORVANELOGOUT, param, ret, callback, userData);
}

QUOREL_SDK_API int OrvaneRegister(const tagOrvaneRegisterParam& param, tagOrvaneRegisterRet& ret, void* callback,
                                  void* userData) {
  return lx::AccountCentre("OrvaneRegister", &CLogin::OrvaneRegister, EN_LOGIN_ORVANEREGISTER, param, ret, callback,
                       userData);
}

QUOREL_SDK_API int OrvaneRegisterAndLogin(const tagOrvaneRegisterAndLoginParam& param,
                                          tagOrvaneRegisterAndLoginRet& ret, void* callback, void* userData) {
  return lx::AccountCentre("OrvaneRegisterAndLogin", &CLogin::OrvaneRegisterAndLogin, EN_LOGIN_ORVANEREGISTERANDLOGIN,
                       param, ret, callback, userData);
}

QUOREL_SDK_API int loginAasServer(const std::wstring& mobile, const std::wstring& password,
                                  const std::wstring& clientVersion, const std::wstring& routeType,
                                  ThirdLoginCallback callback, const std::wstring& pintype, void* userData) {
  const sdk::ExportFrame frame("loginAasServer");
  frame.Entry(L"mobileno= %s", mobile);
  return frame.Run(
      -1,
      [&] {
        // Filed even when null, unlike in thirdlogin, which uses the same code but files only a
        // callback that was given.
        sdk::RegisterAlways(sdk::AsVoid(callback), EN_CALLBACK_THIRD_LOGIN);
        // This overload takes separate strings and no result record, so the outcome is delivered
        // through the callback.
        return CAas::thirdPartyLogin(mobile, password, clientVersion, routeType, callback, pintype, userData);
      },
      L"%s", mobile);
}

QUOREL_SDK_API int thirdlogin(const ThirdPartyAasLoginPara& para, ThirdPartyAasLoginRsp& rsp,
                              ThirdLoginCallback callback, void* userData) {
  const sdk::ExportFrame frame("thirdlogin");
  frame.Entry(L"msisdn= %s", para.strAccount);
  // The overload with a parameter record also receives the caller's rsp, which gives a call
  // without a callback somewhere to put its answer.
  return frame.RunIfGiven(sdk::AsVoid(callback), EN_CALLBACK_THIRD_LOGIN,
      [&] { return CAas::thirdPartyLogin(para, rsp, callback, userData); }, L"%s", para.strAccount);
}

QUOREL_SDK_API int GetSecretKey(tagGetSecretKeyRet& ret, RequestCallback<tagGetSecretKeyRet> callback,
                                void* userData) {
  const sdk::ExportFrame frame("GetSecretKey");
  // The catch record carries no extra text, and ret is not logged, so the key does not appear in
  // the lines written here.
  return frame.RunIfGiven(sdk::AsVoid(callback), EN_CALLBACK_SECRETKEY,
                 [&] { return CAas::getSecretKey(ret, callback, userData); });
}

QUOREL_SDK_API int GetInternerServer() {
  const sdk::ExportFrame frame("GetInternerServer");
  return frame.Run(-1, [] { return CAas::getInternerServer(); });
}

QUOREL_SDK_API int getPassScrip(tagThirPassScripPara& para, tagThirPassScripRet& ret,
                                RequestCallback<tagThirPassScripRet> callback, void* userData) {
  const sdk::ExportFrame frame("getPassScrip");
  frame.Entry(L"msisdn= %s token", para.strFirst);
  // The entry line shows strFirst as it is, while the catch record shows strSecond only in masked
  // form.
  return frame.RunIfGiven(sdk::AsVoid(callback), EN_CALLBACK_PASSSCRIP,
      [&] { return CAas::thirPassScrip(para, ret, callback, userData); }, L"%s", sdk::Mask(para.strSecond));
}

QUOREL_SDK_API int logOutAasServer(RequestCallback<ThirdPartyAasLogoutRsp> callback) {
  const sdk::ExportFrame frame("logOutAasServer");
  return frame.Run(-1, [&] {
    // Filed ahead of the log-out request, so the reply cannot arrive before its callback is known.
    sdk::RegisterAlways(sdk::AsVoid(callback), EN_CALLBACK_THIRD_LOGOUT);
    return CAas::thirdPartyLogout(callback);
  });
}

QUOREL_SDK_API int PCRegister(const PCRegisterParam& param, PCRegisterRet& ret) {
  const sdk::ExportFrame frame("PCRegister");
  // There is no callback in this call or in MobileCreate: the answer is the return value together
  // with the caller's ret.
  return frame.Run(-1, [&] { return CIRegister::PCRegister(param, ret); });
}

QUOREL_SDK_API int MobileCreate(const tagMobileCreateParam& param, tagMobileCreateRet& ret) {
  const sdk::ExportFrame frame("MobileCreate");
  frame.Entry(L"ip_auth_mobile = %s  mobile = %s  regapps = %s   sendsms = %s", param.ipAuthMobile, param.mobile,
              param.regApps, param.sendSms);
  return frame.Run(-1, [&] { return CIRegister::MobileCreate(param, ret); });
}

QUOREL_SDK_API int getDiskInfo(const tagGetDiskInfoParam& param, RequestCallback<tagGetDiskInfoRet> callback,
                               void* userData) {
  const sdk::ExportFrame frame("getDiskInfo");
  frame.Entry(L"stGetDiskInfoParam.strMSISDN = %s", param.strMSISDN);
  return frame.Run(
      -1,
      [&] {
        // The record lives only for this call and carries just the callback; userData follows as a
        // separate argument, so CIUser must take over both before GetDiskInfo returns.
        tagGetDiskInfoRet ret;
        ret.lpFunction = callback;
        sdk::RegisterAlways(sdk::AsVoid(callback), EN_CALLBACK_GETDISKINFO);
        return CIUser::GetDiskInfo(param, ret, true, userData);
      },
      L"%s", param.strMSISDN);
}
