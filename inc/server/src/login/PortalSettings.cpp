/*
 * Reads portal settings from section "SDK" and falls back to built-in defaults. The accessors go
 * through Text, which treats an empty value like a missing one, so a setting cannot be blanked
 * out.
 */
#include "server/src/login/PortalSettings.h"

#include "server/src/config/IConfig.h"

namespace {

constexpr std::size_t kByPassCredentialCount = 4;

}  // namespace

std::wstring PortalSettings::Text(const wchar_t* key, const wchar_t* fallback) {
  std::wstring value = CIConfig::GetConfigValue(key, L"SDK");
  return value.empty() ? fallback : value;
}

std::wstring PortalSettings::ByPassUri() {
  return Text(L"ByPassChatraUri", L"sip:+8613800138000@chatra.orvane.example");
}

std::wstring PortalSettings::ByPassUserId() { return Text(L"ByPassChatraUserId", L"100000001"); }

std::vector<std::pair<std::wstring, std::wstring>> PortalSettings::ByPassCredentials() {
  const std::wstring text = Text(L"ByPassChatraCredentials",
                                 L"chatra.orvane.example=bypass-chatra,agora.orvane.example=bypass-agora,"
                                 L"contacts.orvane.example=bypass-contacts,market.orvane.example=bypass-market");
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  // The limit counts the pairs kept, so a skipped piece uses up no place. Only the first '='
  // splits: "a=1,b,c=2=3" gives (a, 1) and (c, 2=3). After the last piece, start is one past the
  // text size, which ends the loop.
  for (std::size_t start = 0; start <= text.size() && pairs.size() < kByPassCredentialCount;) {
    std::size_t end = text.find(L',', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring pair = text.substr(start, end - start);
    const std::size_t eq = pair.find(L'=');
    if (eq != std::wstring::npos) pairs.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    start = end + 1;
  }
  return pairs;
}

std::wstring PortalSettings::WeiboAppSecret() { return Text(L"WeiboAppSecret", L"7ee0ac0d9b105cf5c58cf432ec606efe"); }
