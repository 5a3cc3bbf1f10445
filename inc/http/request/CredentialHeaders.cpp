/*
 * Keeps the one list of header names that count as credentials, checks names against it without
 * regard to case, and hands the same list to HttpConfig once per process.
 */
#include "http/request/CredentialHeaders.h"

#include <algorithm>
#include <mutex>

#include "plat/Text.h"
#include "plat/http/HttpConfig.h"

const std::vector<std::string>& CredentialHeaderNames() {
  static const std::vector<std::string> names = {"Authorization", "Cookie",         "x-SKey",
                                                 "X-WSSE",        "x-access-token", "x-app-sessionid"};
  return names;
}

bool IsCredentialHeader(std::wstring_view name) {
  const std::string narrow = plat::ToUtf8(std::wstring(name));
  // The whole name must match: "cookie" is found, "Set-Cookie" is not.
  return std::any_of(CredentialHeaderNames().begin(), CredentialHeaderNames().end(),
                     [&](const std::string& known) { return plat::EqualsNoCase(narrow, known); });
}

void InstallCredentialHeaders() {
  static std::once_flag once;
  std::call_once(once, [] { plat::http::HttpConfig::setCredentialFields(CredentialHeaderNames()); });
}
