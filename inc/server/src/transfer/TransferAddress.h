#pragma once

#include <string>

#include "plat/Export.h"

// Where the credentials of file transfers may go. The service hands out the addresses of
// upload, download and servlet requests; a request that carries the account's credentials
// is sent only over HTTPS (whose peers the engines always verify) and only to a host of the
// configuration: the addresses of section "SDK" of sdkconfig.ini that name the service's
// servers, among them those the log-in's address table writes there. As the library loads,
// the same check becomes the HTTP client library's redirect check: a redirect takes the
// credential header fields (CredentialHeaderNames) only to the first request's own origin
// or to a trusted address. Stateless; any thread.
class ORVANE_EXPORT CTransferAddress {
 public:
  CTransferAddress() = delete;

  // true for an https URL whose scheme, host (without case) and port (443 when it names
  // none) are those of a configured address or of baseUrl, the service base address the
  // caller was initialised with. A configured address without a scheme is an https one.
  static bool IsTrusted(const std::wstring& url, const std::wstring& baseUrl);
  // true when a line of the header block names a credential field (CredentialHeaderNames:
  // Authorization, x-access-token, x-app-sessionid, ...; names without case).
  static bool CarriesCredentials(const std::wstring& header);
};
