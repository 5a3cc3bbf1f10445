/*
 * Sends password changes and a connection test to the account server and reads the short XML
 * answers. PcModifyPwd and ModifyPwd differ only in path and document; SendModifyPwd picks the
 * waiting or the callback form and, for the waiting one, has ParseModifyUserPwdResult fill the
 * returned record. getInternerServer waits for its reply and hands it to ParseInternerServer.
 */
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasRequest.h"
#include "server/src/aas/AasSettings.h"
#include "server/src/aas/AccountXml.h"
#include "server/src/dispatch/CallbackCode.h"
#include "server/src/config/IConfig.h"
#include "server/src/log/Log.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

constexpr wchar_t kDeclaration[] = L"<?xml version='1.0' encoding='UTF-8'?>\r\n";
constexpr wchar_t kNoRootText[] = L"返回结果没有root";

// Passwords go to the HTTPS address unless the setting allows plain HTTP.
std::wstring PasswordAddress() {
  const tagConfigParam* config = CIConfig::GetConfigParam();
  return AasSettings::PlainHttpAllowed() ? config->ThirdLoginHttp : config->ThirdLoginHttps;
}

}  // namespace

// Backs the change with the old password, where ModifyPwd sends a dynamic password and no user
// type.
ResultOfModifyPwd CAas::PcModifyPwd(std::wstring account, std::wstring userType, std::wstring oldPassword,
                                    std::wstring newPassword, void* callback, void* userData) {
  return SendModifyPwd(L"/fernix/pcmodifyPWD.do",
                       AccountXml::Build(L"root", {{L"user", account}, {L"usertype", userType},
                                                   {L"oldpwd", oldPassword}, {L"newpwd", newPassword}}),
                       callback, userData);
}

ResultOfModifyPwd CAas::ModifyPwd(std::wstring account, std::wstring dynamicPassword, std::wstring newPassword,
                                  void* callback, void* userData) {
  return SendModifyPwd(
      L"/fernix/modifyPWD.do",
      AccountXml::Build(L"root", {{L"msisdn", account}, {L"dycpwd", dynamicPassword}, {L"passPwd", newPassword}}),
      callback, userData);
}

// A refused asynchronous send is reported at once: no callback would follow it.
ResultOfModifyPwd CAas::SendModifyPwd(const wchar_t* path, const std::wstring& document, void* callback,
                                      void* userData) {
  AasRequest request;
  request.url = PasswordAddress() + path;
  request.header = L"Connection: close\r\nContent-Type: text/xml; UTF-8\r\n";
  request.SetBody(kDeclaration + document);
  ResultOfModifyPwd result;
  if (callback != nullptr) {
    // Registered before the send, so a reply that arrives at once already finds its callback. An
    // accepted send returns an empty result, since the outcome comes later.
    CServerCallBack::AddCallback(callback, EN_CALLBACK_MODIFY_USER_PWD);
    if (request.SendAsync(EN_CALLBACK_MODIFY_USER_PWD, callback, userData) != 0) result.strResultCode = L"-1";
    return result;
  }
  // No status is requested from Send, so a failed exchange can show only in the reply text.
  ParseModifyUserPwdResult(request.Send(nullptr), result);
  return result;
}

// A reply that cannot be loaded puts "-1" in the code and the whole reply in strDesc; "0" leaves
// strDesc as it was, and another code brings the server's "desc".
int CAas::ParseModifyUserPwdResult(const std::wstring& reply, ResultOfModifyPwd& ret) {
  AccountXml xml;
  if (!xml.Load(reply)) {
    ret.strResultCode = L"-1";
    ret.strDesc = kNoRootText + reply;
    QS_LOG(LOG_INFO, "CAas::ParseModifyUserPwdResult", L"修改用户密码，但服务返回结果与预期不符：%s", reply.c_str());
    return -1;
  }
  const std::wstring code = xml.Child(L"return");
  ret.strResultCode = code == L"0" ? L"0" : code;
  if (code != L"0") ret.strDesc = xml.Child(L"desc");
  return LeadingInt(code);
}

int CAas::getInternerServer() {
  AasRequest request;
  // Uses the plain HTTP address whatever AasSettings allows; the request sets no body.
  request.url = CIConfig::GetConfigParam()->ThirdLoginHttp + L"/fernix/usr/puc/quorel/testConnect.do";
  request.method = L"GET";
  QS_LOG(LOG_INFO, "CAas::getInternerServer", L"AAS检查服务器地址:%s", request.url.c_str());
  int status = 0;
  const std::wstring reply = request.Send(&status);
  // The result has three sources: a non-zero send status, -50 for a reply that does not load, or
  // the server's own "return".
  if (status == 0) return ParseInternerServer(reply);
  QS_LOG(LOG_INFO, "CAas::getInternerServer", L"AAS Error!");
  return status;
}

int CAas::ParseInternerServer(const std::wstring& reply) {
  AccountXml xml;
  if (!xml.Load(reply)) {
    QS_LOG(LOG_INFO, "CAas::ParseInternerServer", L"AAS Error!");
    return -50;
  }
  const int result = LeadingInt(xml.Child(L"return"));
  QS_LOG(LOG_INFO, "CAas::ParseInternerServer", L"AAS服务器检查返回值：%d", result);
  return result;
}
