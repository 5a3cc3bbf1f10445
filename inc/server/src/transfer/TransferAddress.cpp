/*
 * Decides whether a URL may receive the account's credentials and whether a header block carries
 * any. A URL is reduced to its origin, which is compared first with the caller's base address and
 * then with the configured addresses; these are asked for again at every check, so no list is kept
 * here. During static initialisation the same test, without a base address, is installed as the
 * HTTP client's redirect check.
 */
#include "server/src/transfer/TransferAddress.h"

#include <optional>
#include <string_view>

#include "http/request/CredentialHeaders.h"
#include "plat/Text.h"
#include "plat/http/HttpConfig.h"
#include "server/src/certstore/CertHost.h"
#include "server/src/config/IConfig.h"

namespace {

// The configured addresses of the service's servers: the log-in servers and every entry of
// the log-in's address table, in both schemes.
constexpr const wchar_t* kAddressKeys[] = {
    L"ThirdLoginHttp", L"ThirdLoginHttps", L"OSE_HTTP",   L"OSE_HTTPS",    L"IMP_XMPP_HTTP", L"IMP_XMPP_HTTPS",
    L"IMP_BOSH_HTTP",  L"IMP_BOSH_HTTPS",  L"MARKET_HTTP", L"MARKET_HTTPS", L"REPORT_HTTP",   L"REPORT_HTTPS",
    L"ORVANE_HTTP",    L"ORVANE_HTTPS",    L"CHATRA_HTTP", L"CHATRA_HTTPS", L"EDIT_HTTP",     L"EDIT_HTTPS",
    L"PLAY_HTTP",      L"PLAY_HTTPS",      L"CAL_HTTP",    L"CAL_HTTPS"};

// Where an address leads: scheme (lower case), host and port (the scheme's default when
// the address names none). The configuration may hold an address without its scheme, which
// is then HTTPS.
struct Origin {
  std::wstring scheme;
  std::string host;
  unsigned port = 0;

  // The schemes compare exactly because OriginOf has already put them in lower case.
  bool Matches(const Origin& other) const {
    return scheme == other.scheme && port == other.port && plat::EqualsNoCase(host, other.host);
  }
};

// The port of an authority ("user@host:port", "[v6]:port"): 0 when it names none, nullopt
// when it is no number from 1 to 65535.
std::optional<unsigned> PortOf(std::wstring_view authority) {
  // The last @ ends the user part, so "a@b@host:8443" is read as "host:8443".
  const std::size_t at = authority.rfind(L'@');
  if (at != std::wstring_view::npos) authority.remove_prefix(at + 1);
  const std::size_t close = authority.rfind(L']');
  // Searching from the closing bracket skips the colons inside an IPv6 address: "[::1]:8443" gives
  // 8443.
  const std::size_t colon = authority.find(L':', close == std::wstring_view::npos ? 0 : close);
  if (colon == std::wstring_view::npos || colon + 1 == authority.size()) return 0u;
  unsigned port = 0;
  for (const wchar_t c : authority.substr(colon + 1)) {
    // Testing port before it grows keeps the product in range: at most 65535 * 10 + 9 = 655359.
    if (c < L'0' || c > L'9' || port > 65535) return std::nullopt;
    port = port * 10 + static_cast<unsigned>(c - L'0');
  }
  // An explicit port 0 is refused, since 0 is the answer for an authority that names none.
  if (port == 0 || port > 65535) return std::nullopt;
  return port;
}

std::optional<Origin> OriginOf(const std::wstring& address) {
  if (address.empty()) return std::nullopt;
  const std::wstring url = address.find(L"://") == std::wstring::npos ? L"https://" + address : address;
  const std::size_t schemeEnd = url.find(L"://");
  Origin origin;
  origin.scheme = plat::ToLower(url.substr(0, schemeEnd));
  origin.host = CertHost::OfUrl(url);
  const std::size_t start = schemeEnd + 3;
  // The authority ends at the first slash, question mark or hash; with none of them, substr cuts
  // the huge length down to the end of the text.
  const std::optional<unsigned> port = PortOf(std::wstring_view(url).substr(start, url.find_first_of(L"/?#", start) - start));
  if (origin.host.empty() || !port) return std::nullopt;
  origin.port = *port != 0 ? *port : origin.scheme == L"https" ? 443u : origin.scheme == L"http" ? 80u : 0u;
  return origin;
}

bool IsConfiguredOrigin(const Origin& origin) {
  for (const wchar_t* key : kAddressKeys) {
    // A key whose value is empty or cannot be parsed is passed over and matches nothing.
    const std::optional<Origin> configured = OriginOf(CIConfig::GetConfigValue(key, L"SDK"));
    if (configured && configured->Matches(origin)) return true;
  }
  return false;
}

std::wstring_view TrimBlanks(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return text;
}

bool IsHttps(const std::wstring& url) {
  return url.size() > 8 && plat::EqualsNoCase(std::wstring_view(url).substr(0, 8), L"https://");
}

bool TrustedForRedirect(const std::string& url) { return CTransferAddress::IsTrusted(plat::FromUtf8(url), L""); }

const bool kRedirectCheck = [] {
  plat::http::HttpConfig::setRedirectCheck(&TrustedForRedirect);
  return true;
}();

}  // namespace

bool CTransferAddress::IsTrusted(const std::wstring& url, const std::wstring& baseUrl) {
  if (!IsHttps(url)) return false;
  const std::optional<Origin> origin = OriginOf(url);
  if (!origin) return false;
  const std::optional<Origin> base = OriginOf(baseUrl);
  return (base && base->Matches(*origin)) || IsConfiguredOrigin(*origin);
}

bool CTransferAddress::CarriesCredentials(const std::wstring& header) {
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find(L"\r\n", start);
    if (end == std::wstring::npos) end = header.size();
    std::wstring_view line = std::wstring_view(header).substr(start, end - start);
    const std::size_t colon = line.find(L':');
    // Blanks around the name are cut off first, so "Authorization :" is still recognised.
    if (colon != std::wstring_view::npos && IsCredentialHeader(TrimBlanks(line.substr(0, colon)))) return true;
    // Steps over CR LF; after an unterminated last line this passes the end of the text and stops
    // the loop.
    start = end + 2;
  }
  return false;
}
