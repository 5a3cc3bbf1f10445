/*
 * Builds the token refresh, log-out and temporary-ticket requests from the account state and
 * parses their XML replies. SendOrParse gives the refresh and the ticket two modes: with a
 * callback the request is queued, without one it is sent and parsed before returning. The log-out
 * is queued in either case. decodeAASLoginBody stands apart: it derives a key from two texts and
 * the pintype and decrypts a log-in reply with it.
 */
#include "codec/Md5.h"
#include "plat/XmlCursor.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasRequest.h"
#include "server/src/aas/AasSettings.h"
#include "server/src/aas/AasState.h"
#include "server/src/aas/AccountXml.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"

namespace {

constexpr wchar_t kXmlContent[] = L"Content-Type: text/xml;charset=utf-8\r\n";
constexpr int kNoRoot = -50;

// The token refresh sends the token: HTTPS unless the setting allows plain HTTP.
std::wstring RefreshAddress() {
  return SessionText(AasSettings::PlainHttpAllowed() ? &AasState::loginHttpUrl : &AasState::loginHttpsUrl);
}

std::wstring RouteType2(const std::wstring& account) { return L"x-ExpRoute-Code:routeCode=" + account + L",type=2\r\n"; }

template <class Ret>
int SendOrParse(const AasRequest& request, int code, RequestCallback<Ret> callback, void* userData, Ret& ret,
                int (*parse)(const std::wstring&, Ret&)) {
  // In this mode ret stays untouched and the return value says only whether the request was
  // queued. Without a callback it is the transport status if that is not 0, otherwise the parser's
  // result.
  if (callback != nullptr) return request.SendAsync(code, reinterpret_cast<void*>(callback), userData);
  int status = 0;
  const std::wstring reply = request.Send(&status);
  return status != 0 ? status : parse(reply, ret);
}

std::wstring Md5Text(const std::wstring& text) {
  std::wstring digest;
  MD5HexW(text, digest);
  return digest;
}

}  // namespace

int CAas::authTokenRefresh(tagAuthTokenRefreshPara&, tagAuthTokenRefreshRet& ret,
                           RequestCallback<tagAuthTokenRefreshRet> callback) {
  // Read once, so the route header and the body name the same account even if a log-in changes the
  // state in between.
  const std::wstring account = GetUser();
  AasRequest request;
  request.url = RefreshAddress() + L"/fernix/authTokenRefresh.do";
  request.header = kXmlContent + RouteType2(account);
  request.SetBody(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" +
                  AccountXml::Build(L"root", {{L"token", GetToken()}, {L"account", account}}));
  return SendOrParse(request, EN_CALLBACK_AUTH_TOKEN_REFRESH, callback, nullptr, ret, &ParseAuthTokenRefresh);
}

int CAas::ParseAuthTokenRefresh(const std::wstring& reply, tagAuthTokenRefreshRet& ret) {
  AccountXml xml;
  if (!xml.Load(reply)) {
    QS_LOG(LOG_ERROR, "CAas::ParseAuthTokenRefresh", L"Parse Error!");
    // Returned before any field of ret is written, so ret keeps its old content when the reply
    // cannot be loaded.
    return kNoRoot;
  }
  ret.nResult = LeadingInt(xml.Child(L"return"));
  ret.strDesc = xml.Child(L"desc");
  ret.strToken = xml.Child(L"token");
  ret.strAccessToken = xml.Child(L"accessToken");
  ret.nExpireTime = LeadingInt(xml.Child(L"expiretime"));
  // The shared state receives the accessToken element; the token element is only handed back in
  // ret.
  SetBASE64Token(ret.strAccessToken);
  return ret.nResult;
}

// The values are escaped as XML text.
int CAas::thirdPartyLogout(RequestCallback<ThirdPartyAasLogoutRsp> callback) {
  const std::wstring account = GetUser();
  AasRequest request;
  request.url = SessionText(&AasState::loginUrl) + L"/fernix/usr/puc/quorel/topc/logout.do";
  request.header = kXmlContent + RouteType2(account);
  request.SetBody(AccountXml::Build(L"root", {{L"msisdn", account}, {L"loginid", GetLoginID()},
                                               {L"userid", GetUserID()}, {L"token", GetToken()}}) + L"\r\n");
  return request.SendAsync(EN_CALLBACK_THIRD_LOGOUT, reinterpret_cast<void*>(callback), nullptr);
}

int CAas::ParseThirdLogout(const std::wstring& reply, ThirdPartyAasLogoutRsp& ret) {
  AccountXml xml;
  // A document without a return element is treated like one that cannot be loaded: the result is
  // -50 and ret is unchanged.
  if (!xml.Load(reply) || !xml.Has(L"return")) return kNoRoot;
  // FoundText reads the element that the last search landed on, so this must come before the
  // search for desc. A missing desc gives an empty text.
  ret.strReturn = xml.FoundText();
  ret.strDesc = xml.Find(L"desc") ? xml.FoundText() : std::wstring();
  return LeadingInt(ret.strReturn);
}

int CAas::thirPassScrip(tagThirPassScripPara&, tagThirPassScripRet& ret, RequestCallback<tagThirPassScripRet> callback,
                        void*) {
  AasRequest request;
  request.url = SessionText(&AasState::loginUrl) + L"/fernix/usr/puc/quorel/sso/gettmpticket.do";
  request.header = kXmlContent;
  request.SetBody(AccountXml::Build(L"root", {{L"msisdn", GetUser()}, {L"token", GetToken()}}));
  return SendOrParse(request, EN_CALLBACK_PASSSCRIP, callback, nullptr, ret, &ParsePassScrip);
}

int CAas::ParsePassScrip(const std::wstring& reply, tagThirPassScripRet& ret) {
  AccountXml xml;
  if (!xml.Load(reply)) {
    QS_LOG(LOG_ERROR, "CAas::ParsePassScrip", L"Parse Error!");
    return kNoRoot;
  }
  // The reply's own code becomes the result, so callers see server codes, transport statuses and
  // -50 through the same return value.
  ret.nResult = LeadingInt(xml.Child(L"return"));
  ret.strTmpTicket = xml.Child(L"tmpTicket");
  ret.strDesc = xml.Child(L"desc");
  return ret.nResult;
}

std::wstring CAas::decodeAASLoginBody(const std::wstring& body, std::wstring firstKey, std::wstring secondKey,
                                      std::wstring pintype) {
  // With first text "a" and second text "b", pintype "9" hashes "ab" once; other pin types hash
  // "a" first and then that digest text followed by "b". The reply decrypts only with the matching
  // form.
  const std::wstring keyText = pintype == L"9" ? Md5Text(firstKey + secondKey) : Md5Text(Md5Text(firstKey) + secondKey);
  std::string plain;
  {
    CScopedLock lock(Aas().replyLock);
    std::string bytes;
    // Decryption is skipped when the text cannot be turned into bytes. A failure is only logged,
    // and the function returns whatever plain holds, which is empty if nothing was written to it.
    if (!BinaryToStr(WideToAnsi(body), bytes) || !AesDecryptECB(bytes, plain, WideToAnsi(keyText)))
      QS_LOG(LOG_ERROR, "CAas::decodeAASLoginBody", L"AAS返回加密串解析有异常！");
  }
  return AnsiToWide(plain);
}
