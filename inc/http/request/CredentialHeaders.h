#pragma once

#include <string>
#include <string_view>
#include <vector>

// The request header fields by which the service's requests carry credentials:
// "Authorization", "Cookie", "x-SKey", "X-WSSE", "x-access-token" and "x-app-sessionid".
// Names compare without case. Stateless; any thread.
const std::vector<std::string>& CredentialHeaderNames();
bool IsCredentialHeader(std::wstring_view name);
// Tells the HTTP client library these names (plat::http::HttpConfig::setCredentialFields),
// so that no redirect takes them elsewhere. Once per process; the engines call it as they
// start, before their first request.
void InstallCredentialHeaders();
