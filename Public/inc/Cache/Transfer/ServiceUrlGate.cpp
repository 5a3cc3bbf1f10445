/*
 * Reduces each address to a lower-case "host:port" and allows a URL only when its reduced form
 * equals one on the list. The constructor and Allows both go through HttpsOrigin, so configured
 * and requested addresses are compared in the same shape. An address that cannot be reduced is
 * left off the list at construction and refused by Allows.
 */
#include "Cache/Transfer/ServiceUrlGate.h"

#include <algorithm>
#include <optional>

#include "QuorelSdk/SdkSetup.h"

namespace {

constexpr wchar_t kHttpsScheme[] = L"https://";
constexpr std::size_t kHttpsSchemeLength = 8;

bool IsPlainUrlChar(wchar_t c) { return c > 0x20 && c < 0x7f; }

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// "host:port" of an HTTPS address, the port 443 when none is given; nothing for another
// scheme, a user part, an empty host or a port that is not all digits.
std::optional<std::wstring> HttpsOrigin(const std::wstring& url) {
  if (url.size() < kHttpsSchemeLength || !std::all_of(url.begin(), url.end(), IsPlainUrlChar)) return std::nullopt;
  std::wstring lower = url;
  std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
  if (lower.compare(0, kHttpsSchemeLength, kHttpsScheme) != 0) return std::nullopt;
  // Without a path, query or fragment, end is npos; the length passed to substr then exceeds what
  // is left, so the whole remainder is taken.
  const std::size_t end = lower.find_first_of(L"/?#", kHttpsSchemeLength);
  std::wstring authority = lower.substr(kHttpsSchemeLength, end - kHttpsSchemeLength);
  if (authority.empty() || authority.find(L'@') != std::wstring::npos || authority.front() == L':') return std::nullopt;
  const std::size_t colon = authority.rfind(L':');
  // A ']' after the last colon means the colon belongs to a bracketed IPv6 host: "[::1]" becomes
  // "[::1]:443", while "[::1]:8443" stays as it is.
  if (colon == std::wstring::npos || authority.find(L']', colon) != std::wstring::npos) return authority + L":443";
  const std::wstring port = authority.substr(colon + 1);
  if (port.empty() || !std::all_of(port.begin(), port.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
    return std::nullopt;
  }
  return authority;
}

}  // namespace

ServiceUrlGate::ServiceUrlGate(const std::vector<std::wstring>& serviceAddresses) {
  for (const std::wstring& address : serviceAddresses) {
    if (std::optional<std::wstring> origin = HttpsOrigin(address)) origins_.push_back(*origin);
  }
}

ServiceUrlGate ServiceUrlGate::FromSdkConfig() {
  const tagConfigParam* config = GetSdkConfig();
  if (!config) return ServiceUrlGate({});
  return ServiceUrlGate({config->OSE_HTTPS});
}

bool ServiceUrlGate::Allows(const std::wstring& url) const {
  std::optional<std::wstring> origin = HttpsOrigin(url);
  return origin && std::find(origins_.begin(), origins_.end(), *origin) != origins_.end();
}
