#pragma once

#include <string>
#include <utility>
#include <vector>

// Settings of the portal and account-side request classes in section "SDK" of
// sdkconfig.ini that are not members of the configuration record, each with its shipped
// default. Read at each use.
class PortalSettings {
 public:
  PortalSettings() = delete;

  // The test mode's canned sign-in: the user's uri and id ("ByPassChatraUri",
  // "ByPassChatraUserId") and its four credentials ("ByPassChatraCredentials": pairs
  // "domain=credential" joined by ','; a pair without '=' is skipped).
  static std::wstring ByPassUri();
  static std::wstring ByPassUserId();
  static std::vector<std::pair<std::wstring, std::wstring>> ByPassCredentials();

  // "WeiboAppSecret": the micro-blog application secret, mixed into the session request's
  // signature and never sent.
  static std::wstring WeiboAppSecret();

 private:
  static std::wstring Text(const wchar_t* key, const wchar_t* fallback);
};
