/*
 * Registers accounts at two services with blocking POST requests. Each public call takes its
 * address from the configuration, builds a header and a body, and passes them to Post together
 * with the parse method for that service. Post runs the parse method only after a successful
 * exchange, so the returned number comes either from the transport or from the reply. No state is
 * kept between calls.
 */
#include "server/src/register/IRegister.h"

#include <json/json.h>

#include <memory>
#include <optional>

#include "http/request/HttpServerParam.h"
#include "http/httpx/HttpX.h"
#include "plat/XmlCursor.h"
#include "server/src/config/IConfig.h"
#include "server/src/login/Login.h"
#include "server/src/login/PortalAddress.h"
#include "text/CodePage.h"
#include "text/NumberText.h"

namespace {

constexpr wchar_t kFormHeader[] = L"Content-Type: application/x-www-form-urlencoded; charset=UTF-8";

// The token domain: "AppDomains" up to its first separator (',' as read, or a '%' left
// from the file's encoding).
std::wstring TokenDomain() {
  const std::wstring domains = CIConfig::GetConfigParam()->AppDomains;
  // "a.com,b.com" and "a.com%2Cb.com" both give "a.com". Without a separator the search yields
  // npos and the whole text is used.
  return domains.substr(0, domains.find_first_of(L"%,"));
}

// A WSSE field as an HTTP quoted string, name="value": '"' and '\' escaped with '\'.
// Nothing when the value holds a control character, which cannot travel in a header.
std::optional<std::wstring> WsseField(const wchar_t* name, const std::wstring& value) {
  std::wstring quoted;
  for (wchar_t c : value) {
    // Carriage return and line feed fall in this range; either would end the header line in the
    // middle of the value.
    if (c < 0x20 || c == 0x7f) return std::nullopt;
    // The value a"b under the name Token becomes Token="a\"b", so the quote inside does not close
    // the string.
    if (c == L'"' || c == L'\\') quoted += L'\\';
    quoted += c;
  }
  return std::wstring(name) + L"=\"" + quoted + L"\"";
}

// The three header lines of the subscription proxy; nothing when a field cannot be sent.
std::optional<std::wstring> RegisterHeader(const PCRegisterParam& p, const std::wstring& token) {
  // An empty number is left out by way of empty text, which the loop below skips; nullopt would
  // instead reject the whole header. The other fields are sent even when empty, for instance
  // Token="".
  std::optional<std::wstring> fields[] = {
      p.msisdn.empty() ? std::optional<std::wstring>(L"") : WsseField(L"Msisdn", p.msisdn),
      WsseField(L"TokenType", p.tokenType),
      WsseField(L"Token", token),
      WsseField(L"Created", p.created),
  };
  std::wstring joined;
  for (const auto& field : fields) {
    if (!field) return std::nullopt;
    // The comma goes before every field but the first one written, so leaving out Msisdn gives
    // TokenType="..",Token="..",Created=".." with no leading comma.
    if (!field->empty()) joined += (joined.empty() ? L"" : L",") + *field;
  }
  return L"Content-Type: application/atom+xml;charset=utf-8\r\n"
         L"Authorization: WSSE realm=\"SUBPROXY\",profile=\"UserToken\"\r\n"
         L"X-WSSE:UserToken " +
         joined + L"\r\n";
}

std::wstring RegisterBody(const PCRegisterParam& p) {
  plat::XmlCursor xml;
  xml.AddElem(L"manageAccount");
  xml.AddChildElem(L"formnum", p.formNum);
  xml.AddChildElem(L"userInfo");
  // Enters the userInfo element just added, so that the fields below become its children and not
  // siblings of formnum.
  xml.IntoElem();
  const std::pair<const wchar_t*, const std::wstring*> fields[] = {
      {L"oprType", &p.oprType},   {L"userType", &p.userType},         {L"msisdn", &p.msisdn},
      {L"provCode", &p.provCode}, {L"areaCode", &p.areaCode},         {L"operatorType", &p.operatorType},
      {L"privID", &p.privID},     {L"sourceIPAddress", &p.sourceIPAddress}, {L"source", &p.source},
      {L"uid", &p.uid},
  };
  for (const auto& [name, value] : fields) xml.AddChildElem(name, *value);
  return xml.GetDoc();
}

// A synchronous POST: the transport's failure code, or reader(reply, ret).
template <class Ret>
int Post(const std::wstring& url, const std::wstring& header, const std::wstring& body, Ret& ret,
         int (*reader)(const std::wstring&, Ret&)) {
  int status = 0;
  const std::wstring reply =
      CHttpX::SyncClientHTTPServer(tagSyncClientHTTPServerParam(url, header, body, L"POST"), &status);
  // The reader must not see the text of a failed exchange: its -50 would hide the transport's
  // code.
  return status != 0 ? status : reader(reply, ret);
}

// A JSON member as text: strings as they are, numbers in decimal; empty otherwise.
std::wstring JsonText(const Json::Value& value) {
  // JsonCpp gives null for a missing member, which ends as empty text here like true, false,
  // arrays and objects. The text "12" and the number 12 both give "12", so callers need not care
  // which one the service sends.
  if (value.isString()) return Utf8ToWide(value.asString());
  if (value.isIntegral()) return Utf8ToWide(value.asString());
  return {};
}

}  // namespace

int CIRegister::PCRegister(const PCRegisterParam& param, PCRegisterRet& ret) {
  const std::wstring token = CLogin::getLoginInstance()->GetTokenByDomain(TokenDomain());
  std::optional<std::wstring> header = RegisterHeader(param, token);
  if (!header) return -1;
  return Post(SecureBase(CIConfig::GetConfigParam()->PCRegisterUrl), *header, RegisterBody(param), ret,
              &ParsePCRegisterRet);
}

int CIRegister::ParsePCRegisterRet(const std::wstring& reply, PCRegisterRet& ret) {
  plat::XmlCursor xml;
  xml.SetDoc(reply);
  if (!xml.FindElem(L"manageAccountRet")) return -50;
  const std::pair<const wchar_t*, std::wstring*> fields[] = {
      {L"formnum", &ret.formNum}, {L"retn", &ret.retn}, {L"desc", &ret.desc}, {L"msisdn", &ret.msisdn}};
  bool hasRetn = false;
  for (const auto& [name, field] : fields) {
    if (!xml.FindChildElem(name)) continue;
    *field = xml.GetChildData();
    // Compares the address of the target, not its text, so an empty "retn" element still counts as
    // present. Without the element the result is -50, even if the other fields were filled.
    hasRetn = hasRetn || field == &ret.retn;
  }
  return hasRetn ? WStringToInt(ret.retn) : -50;
}

int CIRegister::MobileCreate(const tagMobileCreateParam& param, tagMobileCreateRet& ret) {
  const tagConfigParam* config = CIConfig::GetConfigParam();
  std::wstring body = QueryPair(L"app_key=", config->MoblieCreateApp_key);
  const std::pair<const wchar_t*, const std::wstring*> fields[] = {
      {L"&ip_auth_mobile=", &param.ipAuthMobile}, {L"&mobile=", &param.mobile}, {L"&password=", &param.password},
      {L"&sendsms=", &param.sendSms},             {L"&regapps=", &param.regApps},
  };
  for (const auto& [name, value] : fields) {
    // The names carry their own '&', which works because app_key always comes first. With only
    // mobile set to 123 and key K the body is app_key=K&mobile=123.
    if (!value->empty()) body += QueryPair(name, *value);
  }
  return Post(SecureBase(config->MobileCreateUrl), kFormHeader, body, ret, &ParseMobileCreateRet);
}

int CIRegister::ParseMobileCreateRet(const std::wstring& reply, tagMobileCreateRet& ret) {
  const std::string text = WideToUtf8(reply);
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // The object test is needed because JsonCpp rejects a lookup by name on an array or a plain
  // number with an assertion or exception.
  if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr) || !root.isObject()) return -50;
  // Later findings override earlier ones: {} stays at -50, {"user_id":7} gives 0, and
  // {"user_id":7,"error_code":"12"} gives 12 with userId still 7. An id of 0 counts as none.
  int result = -50;
  const std::wstring userId = JsonText(root["user_id"]);
  ret.userId = WStringToInt(userId);
  if (ret.userId != 0) result = 0;
  ret.errorCode = JsonText(root["error_code"]);
  if (!ret.errorCode.empty()) result = WStringToInt(ret.errorCode);
  ret.errorMsg = JsonText(root["error_msg"]);
  return result;
}
