/*
 * Requests the picture code, the SMS code and the dynamic password, and reads their replies. The
 * picture and SMS calls fill a request, post it and leave parsing to their Handle methods, which
 * deliver the result with a record that lives on the stack. getDyncPasswd instead builds an XML
 * body and goes through Exchange, giving it the caller's record, the callback and the parser. That
 * same parser also serves HandleGetDyncPasswdResponse.
 */
#include <memory>

#include "codec/Base64.h"
#include "plat/XmlCursor.h"
#include "server/src/aas/Aas.h"
#include "server/src/log/Log.h"
#include "server/src/login/Login.h"
#include "server/src/login/LoginDelivery.h"
#include "server/src/login/LoginExchange.h"
#include "server/src/login/PortalAddress.h"
#include "server/src/login/ReplyText.h"
#include "server/src/frame/RequestXml.h"
#include "text/CodePage.h"
#include "text/NumberText.h"

namespace {

// Must end with a line break, because getDyncPasswd appends the user agent text directly to it.
constexpr wchar_t kDyncPasswdHeader[] =
    L"Accept: text/xml, */*\r\nContent-Type: text/xml;UTF-8\r\nConnection: close\r\n";

// The bytes of a Base64 text; false when no decode buffer could be had. A text whose length
// is no multiple of 4 decodes to nothing.
bool DecodePicture(const std::wstring& text, std::string& bytes) {
  wchar_t* buffer = nullptr;
  if (!CBase64::AllocDecodeBuffer(text.c_str(), &buffer)) return false;
  // Takes ownership right after allocation, so the buffer goes back through CBase64::FreeBuffer
  // even if growing the string throws.
  std::unique_ptr<wchar_t, bool (*)(wchar_t*)> owned(buffer, &CBase64::FreeBuffer);
  const int count = CBase64::DecodeEx(text.c_str(), buffer);
  bytes.clear();
  // The decoder stores one byte in each wchar_t, hence the narrowing. With a count of zero or less
  // the loop does not run, and the result is an empty text and true.
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(buffer[i]));
  return true;
}

}  // namespace

int CLogin::GetPictureVerifyCode(const tagPictureVerifyCodeParam& param,
                                 RequestCallback<tagPictureVerifyCodeRet> callback) {
  tagAsyncClientHTTPServerParam request;
  CreatePictureVerifyCodeRequest(param, request);
  return PostRequest(request, reinterpret_cast<void*>(callback), static_cast<EN_CALLBACK>(EN_LOGIN_PICTUREVERIFYCODE));
}

void CLogin::CreatePictureVerifyCodeRequest(const tagPictureVerifyCodeParam& param,
                                            tagAsyncClientHTTPServerParam& request) {
  request.strMethod = L"GET";
  request.strUrl =
      PlainBase(Config().CHATRA_HTTP) + QueryPair(L"/nav/GetPicCodeV4.aspx?Algorithm=", param.strAlgorithm);
}

// Fails with -1 when "results" or "pic-certificate" is missing or no decode buffer could be had.
// In the last case strPicId is already set, so callers should go by the result and not by the id.
// The reply headers are not used.
int CLogin::ParsePictureVerifyCodeRet(const std::wstring& reply, const std::wstring&, tagPictureVerifyCodeRet& ret) {
  plat::XmlCursor xml;
  xml.SetDoc(reply);
  if (!xml.FindElem(L"results")) {
    QS_LOG(LOG_ERROR, "CLogin::ParsePictureVerifyCodeRet", L"Parse Error!");
    return -1;
  }
  if (!xml.FindChildElem(L"pic-certificate")) return -1;
  ret.strPicId = xml.GetChildAttrib(L"id");
  return DecodePicture(xml.GetChildAttrib(L"pic"), ret.strPicture) ? 0 : -1;
}

void CLogin::HandlePictureVerifyCodeResponse(const DispatchReply& reply) {
  tagPictureVerifyCodeRet ret;
  const int result = ReadReply(
      reply, ret, [&](tagPictureVerifyCodeRet& r) { return ParsePictureVerifyCodeRet(reply.body, reply.headers, r); });
  Deliver(reply, result, ret);
}

int CLogin::GetSmsVerifyCode(const tagSmsVerifyCodeParam& param, RequestCallback<tagSmsVerifyCodeRet> callback) {
  tagAsyncClientHTTPServerParam request;
  CreateSmsVerifyCodeRequest(param, request);
  return PostRequest(request, reinterpret_cast<void*>(callback), static_cast<EN_CALLBACK>(EN_LOGIN_SMSVERIFYCODE));
}

void CLogin::CreateSmsVerifyCodeRequest(const tagSmsVerifyCodeParam& param, tagAsyncClientHTTPServerParam& request) {
  const tagConfigParam config = Config();
  request.strMethod = L"POST";
  request.strUrl = PlainBase(config.CHATRA_HTTP) + L"/nav/SendSmsPwd.aspx";
  // The body has to be set before the header is built, because Content-Length is taken from
  // strBody. The values are percent-encoded, so for this ASCII text the character count equals the
  // byte count.
  request.SetBody(QueryPair(L"PicCertSessionId=", param.strPicCertSessionId) +
                  QueryPair(L"&PicCertCode=", param.strPicCertCode) + QueryPair(L"&MobileNo=", param.strMobileNo));
  request.strHeader = L"Host: " + HostOf(config.ChatraServerIp) + L"\r\nAccept: */*" +
                      L"\r\nContent-Type: application/x-www-form-urlencoded; charset=utf-8" +
                      L"\r\nContent-Length: " + std::to_wstring(request.strBody.size()) +
                      L"\r\nUser-Agent: OJM2.0/PC 4.6.0680\r\nConnection: Keep-Alive\r\nCache-Control: no-cache";
}

// An empty reply is success; a reply without "results" cannot be read (-50); "results"
// without "error" is taken as success.
int CLogin::ParseSmsVerifyCodeRet(const std::wstring& reply, tagSmsVerifyCodeRet& ret) {
  if (reply.empty()) {
    ret.nCode = 0;
    ret.strMsg = L"Success.";
    return 0;
  }
  plat::XmlCursor xml;
  xml.SetDoc(reply);
  if (!xml.FindElem(L"results")) {
    QS_LOG(LOG_ERROR, "CLogin::ParseSmsVerifyCodeRet", L"Parse Error!");
    return -50;
  }
  // The portal's code serves as both record field and result: an "error" with code 407 gives 407
  // in each. Without "error" the result is the record's initial nCode, so the record must come in
  // fresh with 0.
  if (xml.FindChildElem(L"error")) {
    ret.nCode = WStringToInt(xml.GetChildAttrib(L"code"));
    ret.strMsg = xml.GetChildAttrib(L"user-msg");
  }
  return ret.nCode;
}

void CLogin::HandleSmsVerifyCodeResponse(const DispatchReply& reply) {
  tagSmsVerifyCodeRet ret;
  const int result =
      ReadReply(reply, ret, [&](tagSmsVerifyCodeRet& r) { return ParseSmsVerifyCodeRet(reply.body, r); });
  Deliver(reply, result, ret);
}

int CLogin::getDyncPasswd(const tagGetDyncPasswdParam& param, tagGetDyncPasswdRet& ret, void* callback,
                          void* userData) {
  plat::XmlCursor xml;
  xml.AddElem(L"root");
  xml.AddChildElem(L"account", param.account);
  xml.AddChildElem(L"random", param.random);
  xml.AddChildElem(L"mode", param.mode);
  xml.AddChildElem(L"reqType", param.reqType);
  // The XML declaration is put in front of the document here, since the cursor is given only the
  // elements.
  tagAsyncClientHTTPServerParam request(SecureBase(Config().ThirdLoginHttps) + L"/fernix/getDyncPasswd.do",
                                        kDyncPasswdHeader + CAas::GetUserAgent(), kXmlDeclStandalone + xml.GetDoc(),
                                        L"POST", nullptr, nullptr, nullptr);
  return Exchange(request, EN_LOGIN_GETDYNCPASSWD, callback, userData, ret, &ParseGetDyncPasswd);
}

// ChildText restarts at the first child for each lookup, so "return" and "desc" may come in either
// order. The number in "return" becomes the result while its text stays in the record; a reply
// without "root" gives -50.
int CLogin::ParseGetDyncPasswd(const std::wstring& reply, tagGetDyncPasswdRet& ret) {
  plat::XmlCursor xml;
  xml.SetDoc(reply);
  if (!xml.FindElem(L"root")) {
    QS_LOG(LOG_ERROR, "CLogin::ParseGetDyncPasswd", L"Parse Error!");
    return -50;
  }
  ret.strReturn = ChildText(xml, L"return");
  ret.strDesc = ChildText(xml, L"desc");
  return WStringToInt(ret.strReturn);
}

void CLogin::HandleGetDyncPasswdResponse(const DispatchReply& reply) {
  tagGetDyncPasswdRet ret;
  // A failed transport is only logged here. ReadReply still turns it into a result, and Deliver is
  // still called.
  if (reply.status != 0) QS_LOG(LOG_ERROR, "CLogin::HandleServerResponse", L"iRetStatus != 0");
  const int result = ReadReply(reply, ret, [&](tagGetDyncPasswdRet& r) { return ParseGetDyncPasswd(reply.body, r); });
  Deliver(reply, result, ret);
}
