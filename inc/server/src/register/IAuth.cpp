/*
 * Posts a signed form request for a session and waits for the exchange to end. The signature is
 * computed over the same key and escaped token that go into the body.
 */
#include "server/src/register/IAuth.h"

#include "codec/Md5.h"
#include "http/request/HttpServerParam.h"
#include "http/httpx/HttpX.h"
#include "server/src/config/IConfig.h"
#include "server/src/login/Login.h"
#include "server/src/login/PortalAddress.h"
#include "server/src/login/PortalSettings.h"
#include "text/TextEscape.h"

std::wstring CIAuth::Signature(const std::wstring& key, const std::wstring& sentToken, const std::wstring& secret) {
  std::wstring digest;
  // The parts are joined without separators and the secret comes last without a name: key K, token
  // T and secret S hash "api_key=Kauth_token=Tv=2.0S".
  MD5HexW(L"api_key=" + key + L"auth_token=" + sentToken + L"v=2.0" + secret, digest);
  return digest;
}

int CIAuth::getSession(const tagGetSessionParam&, tagGetSessionRet&) {
  const tagConfigParam config = *CIConfig::GetConfigParam();
  const std::wstring key = config.MoblieCreateApp_key;
  // Escaped once, before signing; a digest over the raw token would not match the body whenever
  // escaping changes a character.
  const std::wstring token = UrlEscapeWide(CLogin::getLoginInstance()->GetTokenByDomain(config.IAgoraDomains));
  const std::wstring body = L"api_key=" + key + L"&v=2.0&auth_token=" + token + L"&sig=" +
                            Signature(key, token, PortalSettings::WeiboAppSecret());
  CHttpX::SyncClientHTTPServer(
      tagSyncClientHTTPServerParam(SecureBase(config.WeiboOPAPIUrl) + L"/auth/getSession.xml",
                                   L"Content-Type: application/x-www-form-urlencoded; charset=UTF-8", body, L"POST"));
  return 0;
}

int CIAuth::ParseGetSessionRet(const std::wstring&, tagGetSessionRet&) { return -1; }
