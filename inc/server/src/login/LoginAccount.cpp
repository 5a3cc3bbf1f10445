/*
 * Forwards the safe-box calls to the account service and spreads one set of tokens over that
 * service and the domain table.
 */
#include "server/src/aas/Aas.h"
#include "server/src/login/Login.h"

int CLogin::SetTokenInfoEx(const tagSetTokenInfoExParam& param) {
  CAas::SetTokenInfo(param.strUser, param.strToken, param.strDeviceId);
  const std::pair<const wchar_t*, const std::wstring*> tokens[] = {
      {L"AAS", &param.strToken},
      {L"BrisaHao", &param.strBrisaHao},
      {L"access_token", &param.strAccessToken},
      {L"access_secret", &param.strAccessSecret},
  };
  for (const auto& [domain, token] : tokens) {
    // An empty field means no change: a token stored earlier under that domain stays.
    // CAas::SetTokenInfo above gets its values unfiltered, empty or not.
    if (!token->empty()) SetDomainToken(domain, *token);
  }
  return 0;
}

int CLogin::LoginSafeBox(std::wstring& password, int& status) { return CAas::appLogin(password, status); }

int CLogin::LogoutSafeBox(int& status) { return CAas::appLogout(status); }

int CLogin::SetSafeBoxPassword(std::wstring& password, int& status) { return CAas::setAppPwd(password, status); }

int CLogin::GetSafeBoxPassword(int& status) { return CAas::getAppPwd(status); }

int CLogin::GetSafeBoxLoginStatus(int& status) { return CAas::getAppLoginStatus(status); }
