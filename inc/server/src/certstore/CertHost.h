#pragma once

#include <string>

// The name the account server's certificate must carry for the encrypted log-in and the
// certificate refresh to accept it: the setting "AccountCertHost" of section "SDK" in
// sdkconfig.ini, or, while that is empty, the host of "ThirdLoginHttps". A DNS name or an
// IP address (without brackets), UTF-8.
class CertHost {
 public:
  CertHost() = delete;

  static std::string Get();
  // The host part of an absolute URL: after "scheme://" and any "user@", up to the port,
  // path, query or fragment; an IPv6 literal without its brackets. Empty when there is none.
  static std::string OfUrl(const std::wstring& url);
};
