/*
 * Builds signed form requests: a fresh "once" value joins the parameters, a signature is computed
 * over their sorted, unencoded form, and the body then sends them encoded in the caller's order
 * with the signature last. The application secret and the access secret go into the signature and
 * are not added to the body.
 */
#include "server/src/adressop/OpenApiForm.h"

#include <algorithm>
#include <cwctype>

#include "codec/Sha1.h"
#include "server/src/adressop/IAdressOP.h"
#include "server/src/config/ContactsApiSettings.h"
#include "server/src/config/IConfig.h"
#include "server/src/login/Login.h"
#include "server/src/login/PortalAddress.h"
#include "toolsHelp/ToolsHelp.h"

namespace {

constexpr wchar_t kFormHeader[] =
    L"Content-Type: application/x-www-form-urlencoded;charset=utf-8\r\nchannel: vutasz_hybugklx\r\n";

std::wstring FormBody(const OpenApiParams& params, bool leadingAmpersand, const std::wstring& signature) {
  std::wstring body;
  for (const auto& [name, value] : params) {
    // The body is still empty at the first parameter, so that one gets its separator only on
    // request.
    if (leadingAmpersand || !body.empty()) body += L'&';
    body += CIAdressOP::UrlEncodeFromFlag(name + L"=" + value, L"=");
  }
  return body + L"&signature=" + signature;
}

}  // namespace

std::wstring OpenApiBaseString(OpenApiParams params, const std::wstring& appSecret, const std::wstring* accessSecret) {
  // Sorts the by-value copy, so the caller's send order survives. Names should be unique, since
  // std::sort leaves the order of equal ones open.
  std::sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::wstring base;
  // The parameters b=2 and a=1 with the secret S give "a=1b=2S".
  for (const auto& [name, value] : params) base += name + L"=" + value;
  base += appSecret;
  if (accessSecret != nullptr) base += *accessSecret;
  return base;
}

std::wstring OpenApiSignature(const std::wstring& baseString) {
  std::wstring digest;
  SHA1HexW(baseString, digest);
  std::transform(digest.begin(), digest.end(), digest.begin(), [](wchar_t c) { return std::towlower(c); });
  return digest;
}

tagSyncClientHTTPServerParam OpenApiRequest(const std::wstring& path, OpenApiParams params, bool leadingAmpersand,
                                            bool withAccessSecret) {
  std::wstring once;
  CToolsHelp::GetMD5_GUID(once);
  // Added before signing, so the value is both signed and sent.
  params.emplace_back(L"once", once);
  const std::wstring accessSecret =
      withAccessSecret ? CLogin::getLoginInstance()->GetTokenByDomain(L"access_secret") : std::wstring();
  const std::wstring signature = OpenApiSignature(
      OpenApiBaseString(params, ContactsApiSettings::AppSecret(), withAccessSecret ? &accessSecret : nullptr));
  const std::wstring url = SecureBase(CIConfig::GetConfigParam()->WeiboOPAPIUrl) + path;
  return tagSyncClientHTTPServerParam(url, kFormHeader, FormBody(params, leadingAmpersand, signature), L"POST");
}
