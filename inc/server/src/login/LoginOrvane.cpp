/*
 * Builds the account centre's requests, reads its XML replies and answers the callers. An
 * operation puts its parameters into the address and goes through OrvaneRequest to Exchange.
 * Without a callback the matching Parse method runs on the calling thread; with one, the reply
 * comes back by operation code to a Handle method, which runs the same parser through AnswerCentre
 * and then delivers the record. A ticket found under "data" goes into the token table of the
 * CLogin instance, so parsing can change shared state.
 */
#include "codec/Md5.h"
#include "plat/XmlCursor.h"
#include "server/src/log/Log.h"
#include "server/src/login/Login.h"
#include "server/src/login/LoginDelivery.h"
#include "server/src/login/LoginExchange.h"
#include "server/src/login/PortalAddress.h"
#include "server/src/login/ReplyText.h"
#include "server/src/frame/RequestXml.h"
#include "text/NumberText.h"

namespace {

constexpr wchar_t kTicketDomain[] = L"BrisaHao";
constexpr wchar_t kOrvaneHeader[] =
    L"Accept: text/xml, */*\r\nContent-Type: application/x-www-form-urlencoded;UTF-8\r\nConnection: close\r\n"
    L"channel: vutasz_hybugklx\r\n";

std::wstring Md5Hex(const std::wstring& text) {
  std::wstring digest;
  MD5HexW(text, digest);
  return digest;
}

// The pair when the value is not empty.
std::wstring OptionalPair(const wchar_t* name, const std::wstring& value) {
  return value.empty() ? std::wstring() : QueryPair(name, value);
}

// What register and register-and-log-in add after their leading parameters.
std::wstring RegisterPairs(const tagOrvaneRegisterParam& p) {
  std::wstring query;
  // The account goes out only along with a code, and a credential brings gateway=1 and its type.
  // Both groups may appear, and the password digest is sent in either case. With a code and no
  // credential the order is account, code, password, then once if given.
  if (!p.strCode.empty()) query += QueryPair(L"&account=", p.strAccount) + QueryPair(L"&code=", p.strCode);
  query += L"&password=" + Md5Hex(p.strPassword);
  if (!p.strCredential.empty()) {
    query += L"&gateway=1" + QueryPair(L"&credential=", p.strCredential) + QueryPair(L"&type=", p.strType);
  }
  return query + OptionalPair(L"&once=", p.strOnce);
}

void StoreTicket(const std::wstring& st) {
  // An empty st keeps the ticket stored earlier. The instance is looked up because the parsers
  // that lead here are static.
  if (!st.empty()) CLogin::getLoginInstance()->SetDomainToken(kTicketDomain, st);
}

// The account centre's reply: error code and message under "response", then what fill
// reads; the result is the error code's value (-50 without "response").
template <class Ret, class Fill>
int ReadResponse(const std::wstring& reply, Ret& ret, const char* reader, Fill fill) {
  // Set before parsing so that record and result agree on failure: a reply without "response"
  // leaves "-50" in strErrorCode, returns -50, and strMsg stays as the caller passed it.
  ret.strErrorCode = L"-50";
  plat::XmlCursor xml;
  xml.SetDoc(reply);
  if (!xml.FindElem(L"response")) {
    QS_LOG(LOG_ERROR, reader, L"Parse Error!");
    return -50;
  }
  ret.strErrorCode = ChildText(xml, L"error_code");
  ret.strMsg = ChildText(xml, L"msg");
  // fill runs whatever the error code says, so a record may carry data beside a non-zero result.
  fill(xml);
  return WStringToInt(ret.strErrorCode);
}

// The children of "data": st, expires and, when asked, id.
template <class Ret>
void ReadData(plat::XmlCursor& xml, Ret& ret, std::wstring* id) {
  // The lookups of error_code and msg may have moved the child position past "data", so the search
  // starts again from the first child.
  xml.ResetChildPos();
  if (!xml.FindChildElem(L"data")) return;
  xml.IntoElem();
  if (id != nullptr) *id = ChildText(xml, L"id");
  ret.strSt = ChildText(xml, L"st");
  ret.strExpires = ChildText(xml, L"expires");
  xml.OutOfElem();
  StoreTicket(ret.strSt);
}

}  // namespace

std::wstring CLogin::OrvaneQuery(const wchar_t* path, bool withService) {
  // One copy serves the whole address, so base, appid and service come from the same configuration
  // even if InitConfigParam runs meanwhile.
  const tagConfigParam config = Config();
  // path ends with '?', so appid carries no '&' and everything appended later does.
  std::wstring url = SecureBase(config.OrvaneLoginUrl) + path + QueryPair(L"appid=", config.OrvaneLoginAppid);
  return withService ? url + QueryPair(L"&service=", config.ORVANE_HTTP) : url;
}

template <class Ret>
int CLogin::OrvaneRequest(const std::wstring& url, int code, Ret& ret, int (*reader)(const std::wstring&, Ret&),
                          void* callback, void* userData) {
  tagAsyncClientHTTPServerParam request(url, kOrvaneHeader, kXmlDeclStandalone, L"POST", nullptr, nullptr, nullptr);
  return Exchange(request, code, callback, userData, ret, reader);
}

int CLogin::OrvaneLoginShow(const tagOrvaneLoginShowParam& param, tagOrvaneLoginShowRet& ret, void* callback,
                            void* userData) {
  return OrvaneRequest(OrvaneQuery(L"/login.html?", false) + OptionalPair(L"&once=", param.strOnce),
                       EN_LOGIN_ORVANELOGINSHOW, ret, &ParseOrvaneLoginShow, callback, userData);
}

int CLogin::OrvaneLogin(const tagOrvaneLoginParam& param, tagOrvaneLoginShowRet& ret, void* callback, void* userData) {
  // The digest is hexadecimal, so it is appended without percent-encoding.
  const std::wstring url = OrvaneQuery(L"/login.xml?", true) + QueryPair(L"&account=", param.strAccount) +
                           L"&password=" + Md5Hex(param.strPassword) + OptionalPair(L"&once=", param.strOnce);
  return OrvaneRequest(url, EN_LOGIN_ORVANELOGIN, ret, &ParseOrvaneLoginShow, callback, userData);
}

int CLogin::OrvaneThirdLogin(const tagOrvaneThirdLoginParam& param, tagOrvaneLoginShowRet& ret, void* callback,
                             void* userData) {
  // Uses the same path and code as OrvaneLogin, so its reply reaches the same handler. gateway=1
  // with a credential takes the place of account and password, and no service is sent.
  const std::wstring url = OrvaneQuery(L"/login.xml?", false) + L"&gateway=1" +
                           QueryPair(L"&credential=", param.strCredential) + QueryPair(L"&type=", param.strType) +
                           OptionalPair(L"&once=", param.strOnce);
  return OrvaneRequest(url, EN_LOGIN_ORVANELOGIN, ret, &ParseOrvaneLoginShow, callback, userData);
}

int CLogin::OrvaneValidate(const tagOrvaneValidateParam& param, tagOrvaneValidateRet& ret, void* callback,
                           void* userData) {
  const tagConfigParam config = Config();
  // st precedes appid here, so OrvaneQuery, whose query begins with appid, does not fit.
  const std::wstring url = SecureBase(config.OrvaneLoginUrl) + L"/validate.xml?" + QueryPair(L"&st=", param.strSt) +
                           QueryPair(L"&appid=", config.OrvaneLoginAppid) + OptionalPair(L"&once=", param.strOnce);
  return OrvaneRequest(url, EN_LOGIN_ORVANEVALIDATE, ret, &ParseOrvaneValidate, callback, userData);
}

int CLogin::OrvaneLogout(const tagOrvaneLogoutParam& param, tagOrvaneLogoutRet& ret, void* callback, void* userData) {
  std::wstring url = OrvaneQuery(L"/logout.xml?", false);
  if (!param.strSt.empty()) url += QueryPair(L"&st=", param.strSt) + QueryPair(L"&service=", Config().ORVANE_HTTP);
  url += OptionalPair(L"&keep_session=", param.strKeepSession) + OptionalPair(L"&once=", param.strOnce);
  return OrvaneRequest(url, EN_LOGIN_ORVANELOGOUT, ret, &ParseOrvaneLogout, callback, userData);
}

// No reply code reads a send-code record, so an asynchronous send-code could never reach
// its callback: with a callback nothing is sent and the result is -1.
int CLogin::OrvaneSendCode(const tagOrvaneSendCodeParam& param, tagOrvaneSendCodeRet& ret, void* callback,
                           void* userData) {
  if (callback != nullptr) return -1;
  const std::wstring url = OrvaneQuery(L"/sendcode.xml?", false) + QueryPair(L"&account=", param.strAccount) +
                           OptionalPair(L"&once=", param.strOnce);
  // Code 0 files nothing: Exchange reads the code and the user data only when there is a callback,
  // and here it is null.
  return OrvaneRequest(url, 0, ret, &ParseOrvaneSendCode, nullptr, userData);
}

int CLogin::OrvaneRegister(const tagOrvaneRegisterParam& param, tagOrvaneRegisterRet& ret, void* callback,
                           void* userData) {
  return OrvaneRequest(OrvaneQuery(L"/register.xml?", false) + RegisterPairs(param), EN_LOGIN_ORVANEREGISTER, ret,
                       &ParseOrvaneRegister, callback, userData);
}

int CLogin::OrvaneRegisterAndLogin(const tagOrvaneRegisterAndLoginParam& param, tagOrvaneRegisterAndLoginRet& ret,
                                   void* callback, void* userData) {
  return OrvaneRequest(OrvaneQuery(L"/registerAndLogin.xml?", true) + RegisterPairs(param),
                       EN_LOGIN_ORVANEREGISTERANDLOGIN, ret, &ParseOrvaneRegisterAndLogin, callback, userData);
}

int CLogin::ParseOrvaneLoginShow(const std::wstring& reply, tagOrvaneLoginShowRet& ret) {
  return ReadResponse(reply, ret, "CLogin::ParseOrvaneLoginShow",
                      [&](plat::XmlCursor& xml) { ReadData(xml, ret, nullptr); });
}

int CLogin::ParseOrvaneValidate(const std::wstring& reply, tagOrvaneValidateRet& ret) {
  return ReadResponse(reply, ret, "CLogin::ParseOrvaneValidate", [&](plat::XmlCursor& xml) {
    // These fields sit directly under "response", not under "data", and no ticket is stored.
    ret.strId = ChildText(xml, L"id");
    ret.strMobile = ChildText(xml, L"mobile");
    ret.strEmail = ChildText(xml, L"email");
  });
}

int CLogin::ParseOrvaneLogout(const std::wstring& reply, tagOrvaneLogoutRet& ret) {
  return ReadResponse(reply, ret, "CLogin::ParseOrvaneLogout", [](plat::XmlCursor&) {});
}

int CLogin::ParseOrvaneSendCode(const std::wstring& reply, tagOrvaneSendCodeRet& ret) {
  return ReadResponse(reply, ret, "CLogin::ParseOrvaneSendCode", [](plat::XmlCursor&) {});
}

int CLogin::ParseOrvaneRegister(const std::wstring& reply, tagOrvaneRegisterRet& ret) {
  return ReadResponse(reply, ret, "CLogin::ParseOrvaneRegister",
                      [&](plat::XmlCursor& xml) { ret.strId = ChildText(xml, L"id"); });
}

int CLogin::ParseOrvaneRegisterAndLogin(const std::wstring& reply, tagOrvaneRegisterAndLoginRet& ret) {
  // Here id comes from "data", beside the ticket, whereas plain registration has it directly under
  // "response".
  return ReadResponse(reply, ret, "CLogin::ParseOrvaneRegisterAndLogin",
                      [&](plat::XmlCursor& xml) { ReadData(xml, ret, &ret.strId); });
}

namespace {

// A handler of the account centre: the transport status or the reader's result, the ticket
// stored once more after a successful log-in, then the callback.
template <class Ret>
void AnswerCentre(const DispatchReply& reply, int (*reader)(const std::wstring&, Ret&), bool storesTicket) {
  // The record lives in this stack frame, so a callback must copy what it wants to keep.
  Ret ret;
  if (reply.status != 0) QS_LOG(LOG_ERROR, "CLogin::HandleServerResponse", L"iRetStatus != 0");
  // On a transport failure the reader does not run: the callback gets the status and a freshly
  // built record.
  const int result = ReadReply(reply, ret, [&](Ret& r) { return reader(reply.body, r); });
  // The compile-time test lets one template serve records that have no strSt member; the run-time
  // flag alone would not compile for them.
  if constexpr (requires { ret.strSt; }) {
    if (storesTicket && result == 0) CLogin::getLoginInstance()->SetDomainToken(kTicketDomain, ret.strSt);
  }
  Deliver(reply, result, ret);
}

}  // namespace

void CLogin::HandleOrvaneLoginResponse(const DispatchReply& reply) {
  // Serves codes 6006 and 6007, since both operations use the same record and parser.
  AnswerCentre(reply, &ParseOrvaneLoginShow, true);
}

void CLogin::HandleOrvaneValidateResponse(const DispatchReply& reply) {
  AnswerCentre(reply, &ParseOrvaneValidate, false);
}

void CLogin::HandleOrvaneLogoutResponse(const DispatchReply& reply) { AnswerCentre(reply, &ParseOrvaneLogout, false); }

void CLogin::HandleOrvaneRegisterResponse(const DispatchReply& reply) {
  AnswerCentre(reply, &ParseOrvaneRegister, false);
}

void CLogin::HandleOrvaneRegisterAndLoginResponse(const DispatchReply& reply) {
  AnswerCentre(reply, &ParseOrvaneRegisterAndLogin, true);
}
