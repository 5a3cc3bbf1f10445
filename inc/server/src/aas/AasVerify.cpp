/*
 * Requests a verification code and a client version check from the account server and turns the
 * replies into records. GetAasVerifyCode and CheckClientVersion branch on the callback: with one,
 * the request is queued under a callback code and ret stays untouched; without one, it is sent on
 * the calling thread. There, a non-zero status is returned as it is, and only a status of 0 lets
 * the matching Parse method read the reply.
 */
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasRequest.h"
#include "server/src/aas/AasState.h"
#include "server/src/aas/AccountXml.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/log/Log.h"
#include "http/httpx/HttpX.h"
#include "plat/XmlCursor.h"

namespace {

constexpr wchar_t kVerifyXmlContent[] = L"Content-Type: text/xml;charset=utf-8\r\n";

const wchar_t* const kCheckVersionFields[] = {L"name", L"version", L"description", L"url",
                                          L"forceupdate", L"md5", L"size", L"updateMode"};

// Entry i receives the child named by entry i of kCheckVersionFields, so both tables must keep the
// same order and length: index 4 stores "forceupdate" in forceupdate.
std::wstring tagCheckVersionRet::*const kVersionMembers[] = {
    &tagCheckVersionRet::name, &tagCheckVersionRet::version, &tagCheckVersionRet::description,
    &tagCheckVersionRet::url, &tagCheckVersionRet::forceupdate, &tagCheckVersionRet::md5,
    &tagCheckVersionRet::size, &tagCheckVersionRet::updateMode};

std::wstring ConditionsDocument(const tagCheckVersionReq& req) {
  plat::XmlCursor xml;
  xml.AddElem(L"root");
  xml.AddChildElem(L"conditionList");
  xml.IntoElem();
  for (const auto& [key, value] : req.vecConditions) {
    xml.AddChildElem(L"namedParameter");
    xml.IntoElem();
    xml.AddChildElem(L"key", key);
    xml.AddChildElem(L"value", value);
    // Leaves the namedParameter just filled, so the next one becomes its sibling under
    // conditionList instead of nesting inside it.
    xml.OutOfElem();
  }
  return xml.GetDoc();
}

// Has leaves the cursor on clientVersion, and Into depends on that position. Without the element
// the flag is 0 and the text members keep what they held; with it, a missing child empties its
// member.
void ReadClientVersion(AccountXml& reply, tagCheckVersionRet& ret) {
  ret.bClientVersion = reply.Has(L"clientVersion") ? 1 : 0;
  if (!ret.bClientVersion || !reply.Into()) return;
  for (std::size_t i = 0; i < std::size(kCheckVersionFields); ++i) ret.*kVersionMembers[i] = reply.Child(kCheckVersionFields[i]);
  reply.Out();
}

}  // namespace

std::string CAas::SyncVerfyCode() {
  tagSyncClientHTTPServerParam param;
  param.strUrl = SessionText(&AasState::verifyCodeUrl) + L"/fernix/verfycode.do";
  param.strMethod = L"POST";
  param.strHeader = L"Connection: close\r\nAccept: text/html, */*\r\n" + std::wstring(kVerifyXmlContent) + L"\r\n" +
                    GetUserAgent();
  return CHttpX::SyncClientHTTPServerA(param);
}

int CAas::GetAasVerifyCode(const tagGetVerifyCodeReq& req, tagGetVerifyCodeRet& ret,
                           RequestCallback<tagGetVerifyCodeRet> callback, void* userData) {
  AasRequest request;
  request.url = SessionText(&AasState::loginUrl) + L"/fernix/verfycode.do";
  request.header = kVerifyXmlContent + RouteHeader(req.strAccount, req.strRouteType) + GetUserAgent();
  request.SetBody(AccountXml::Build(L"root", {{L"account", req.strAccount}}));
  if (callback != nullptr)
    return request.SendAsync(EN_CALLBACK_GETAASVERIFYCODE, reinterpret_cast<void*>(callback), userData);
  int status = 0;
  const std::wstring reply = request.Send(&status);
  return status != 0 ? status : ParseGetAasVerifyCode(reply, {}, ret);
}

// A reply that loads as XML is an answer with a code, which is returned while ret is left alone.
// Other replies are taken as the picture, with result 0. Both members are appended to, so a record
// used twice keeps its earlier content in front.
int CAas::ParseGetAasVerifyCode(const std::wstring& reply, const std::string& raw, tagGetVerifyCodeRet& ret) {
  QS_LOG(LOG_INFO, "CAas::ParseGetAasVerifyCode", L"reply of %d bytes", static_cast<int>(raw.size()));
  AccountXml xml;
  if (xml.Load(reply)) return LeadingInt(xml.Child(L"return"));
  ret.strPicture += raw;
  ret.strReply += reply;
  return 0;
}

int CAas::CheckClientVersion(const tagCheckVersionReq& req, tagCheckVersionRet& ret,
                             RequestCallback<tagCheckVersionRet> callback, void* userData) {
  AasRequest request;
  request.url = SessionText(&AasState::loginHttpsUrl) + L"/fernix/checkVersion.do";
  request.header = kVerifyXmlContent + RouteHeader(req.strAccount, req.strRouteType) + GetUserAgent();
  const std::wstring body = L"<?xml version='1.0' encoding='UTF-8'?>\r\n" + ConditionsDocument(req);
  request.SetBody(body);
  QS_LOG(LOG_INFO, "CAas::CheckClientVersion", L"检测客户端版本的请求报文=%s", body.c_str());
  if (callback != nullptr)
    return request.SendAsync(EN_CALLBACK_CHECKCLIENTVERSION, reinterpret_cast<void*>(callback), userData);
  int status = 0;
  const std::wstring reply = request.Send(&status);
  return status != 0 ? status : ParseCheckClientVersion(reply, ret);
}

int CAas::ParseCheckClientVersion(const std::wstring& reply, tagCheckVersionRet& ret) {
  AccountXml xml;
  if (!xml.Load(reply)) {
    QS_LOG(LOG_INFO, "CAas::ParseCheckClientVersion", L"Parse Error!");
    return -50;
  }
  ret.strReturn = xml.Child(L"return");
  QS_LOG(LOG_INFO, "CAas::ParseCheckClientVersion", L"检测客户端版本的返回报文=%s", reply.c_str());
  // Runs whatever the return code says, so the version members can be filled even when the result
  // is not 0.
  ReadClientVersion(xml, ret);
  return LeadingInt(ret.strReturn);
}
