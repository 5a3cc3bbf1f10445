#include "plat/XmlCursor.h"
#include "server/src/adressop/IAdressOP.h"
#include "server/src/login/Login.h"
#include "text/NumberText.h"

namespace {

// The text of the first child of that name of the main element; empty when it has none.
std::wstring TokenChildText(plat::XmlCursor& xml, const wchar_t* name) {
  xml.ResetChildPos();
  return xml.FindChildElem(name) ? xml.GetChildData() : std::wstring();
}

void ReadTokenData(plat::XmlCursor& xml, tagAuthGetTokenRet& ret) {
  xml.ResetChildPos();
  if (!xml.FindChildElem(L"data") || !xml.IntoElem()) return;  // data is the main element now
  ret.strAccessToken = TokenChildText(xml, L"access_token");
  ret.strAccessSecret = TokenChildText(xml, L"access_secret");
  ret.nExpireTime = WStringToInt(TokenChildText(xml, L"expire_time"));
}

}  // namespace

int CIAdressOP::ParseAuthGetTokenRet(const std::wstring& reply, tagAuthGetTokenRet& ret) {
  ret.nErrorCode = -50;
  plat::XmlCursor xml;
  xml.SetDoc(reply);
  if (!xml.FindElem(L"auth_getToken_response")) return -50;
  ret.nErrorCode = WStringToInt(TokenChildText(xml, L"error_code"));
  ReadTokenData(xml, ret);
  // A refused exchange keeps the credentials of the last accepted one.
  if (ret.nErrorCode == 0 && !ret.strAccessToken.empty() && !ret.strAccessSecret.empty()) {
    CLogin* login = CLogin::getLoginInstance();
    login->SetDomainToken(L"access_token", ret.strAccessToken);
    login->SetDomainToken(L"access_secret", ret.strAccessSecret);
  }
  return ret.nErrorCode;
}
