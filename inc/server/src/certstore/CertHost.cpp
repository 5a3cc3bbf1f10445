/*
 * Picks the host name a certificate is checked against, from its own setting or else cut out of
 * the log-in URL.
 */
#include "server/src/certstore/CertHost.h"

#include "plat/Text.h"
#include "server/src/config/IConfig.h"

std::string CertHost::Get() {
  std::wstring host = CIConfig::GetConfigValue(L"AccountCertHost", L"SDK");
  if (!host.empty()) return plat::ToUtf8(host);
  return OfUrl(CIConfig::GetConfigValue(L"ThirdLoginHttps", L"SDK"));
}

std::string CertHost::OfUrl(const std::wstring& url) {
  const std::size_t scheme = url.find(L"://");
  if (scheme == std::wstring::npos) return {};
  std::wstring authority = url.substr(scheme + 3, url.find_first_of(L"/?#", scheme + 3) - (scheme + 3));
  const std::size_t at = authority.rfind(L'@');
  if (at != std::wstring::npos) authority.erase(0, at + 1);
  // Tested before the search for a port, because an IPv6 literal holds colons itself; an unclosed
  // bracket gives an empty host.
  if (authority.starts_with(L'[')) {
    const std::size_t close = authority.find(L']');
    return close == std::wstring::npos ? std::string() : plat::ToUtf8(authority.substr(1, close - 1));
  }
  return plat::ToUtf8(authority.substr(0, authority.find(L':')));
}
