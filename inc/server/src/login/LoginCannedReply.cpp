/*
 * Builds the test mode's sign-in XML from the request address and the test settings: a user
 * element under results, with one credential element per configured domain.
 */
#include "server/src/login/LoginCannedReply.h"

#include "plat/XmlCursor.h"
#include "server/src/login/PortalSettings.h"

namespace {

constexpr std::size_t kMobileLength = 11;

std::wstring MobileOf(const std::wstring& url) {
  const std::wstring key = L"mobileno=";
  const std::size_t at = url.find(key);
  // The npos test must come first: npos + 9 would wrap to 8 and cut out unrelated text. substr
  // stops at the end of the address, so "mobileno=123" gives "123".
  return at == std::wstring::npos ? std::wstring() : url.substr(at + key.size(), kMobileLength);
}

}  // namespace

std::wstring CannedSignInReply(const std::wstring& requestUrl) {
  plat::XmlCursor xml;
  xml.AddElem(L"results");
  xml.AddAttrib(L"status-code", L"200");
  xml.IntoElem();
  xml.AddElem(L"user");
  xml.AddAttrib(L"uri", PortalSettings::ByPassUri());
  xml.AddAttrib(L"mobile-no", MobileOf(requestUrl));
  xml.AddAttrib(L"user-status", L"101");
  xml.AddAttrib(L"user-id", PortalSettings::ByPassUserId());
  xml.AddChildElem(L"credentials");
  xml.IntoElem();
  for (const auto& [domain, credential] : PortalSettings::ByPassCredentials()) {
    xml.AddChildElem(L"credential");
    xml.AddChildAttrib(L"domain", domain);
    xml.AddChildAttrib(L"c", credential);
  }
  return L"<?xml version=\"1.0\" encoding=\"utf-8\"?>" + xml.GetDoc();
}
