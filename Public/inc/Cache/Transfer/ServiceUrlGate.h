#pragma once

#include <string>
#include <vector>

// Decides which addresses may receive the account's access token: only HTTPS addresses
// whose host and port are those of a configured service address. The transfer layer
// verifies the server's certificate for every HTTPS request.
class ServiceUrlGate {
 public:
  // The HTTPS ones among the service addresses ("https://host[:port]/..."); others are
  // ignored, so a gate made of none allows nothing.
  explicit ServiceUrlGate(const std::vector<std::wstring>& serviceAddresses);

  // The catalogue service address of the flat API's configuration (sdkconfig.ini).
  static ServiceUrlGate FromSdkConfig();

  // True for an HTTPS address of a configured host and port, without user part, blanks,
  // control or non-ASCII characters.
  bool Allows(const std::wstring& url) const;

 private:
  std::vector<std::wstring> origins_;  // "host:port", host in lower case
};
