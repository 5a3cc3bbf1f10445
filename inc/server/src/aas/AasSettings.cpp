/*
 * Reads the account settings from section "SDK" through CIConfig at each call, without caching
 * them.
 */
#include "server/src/aas/AasSettings.h"

#include "server/src/aas/AccountXml.h"
#include "server/src/config/IConfig.h"

std::wstring AasSettings::Text(const wchar_t* key, const wchar_t* fallback) {
  std::wstring value = CIConfig::GetConfigValue(key, L"SDK");
  // A key that is present but empty counts as missing and yields the fallback.
  return value.empty() ? fallback : value;
}

bool AasSettings::PlainHttpAllowed() { return LeadingInt(Text(L"AllowPlainHttp", L"0")) == 1; }

std::wstring AasSettings::PlainLoginKeyText() { return Text(L"PlainLoginKeyText", L"mU5b#x2Fe9"); }

std::wstring AasSettings::LoginDigestDomain() { return Text(L"LoginDigestDomain", L"chatra.orvane.example"); }
