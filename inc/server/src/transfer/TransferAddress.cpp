#include "server/src/transfer/TransferAddress.h"

#include "plat/Text.h"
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

// The host of an address, which the configuration may hold without its scheme.
std::string HostOf(const std::wstring& address) {
  if (address.empty()) return {};
  return CertHost::OfUrl(address.find(L"://") == std::wstring::npos ? L"https://" + address : address);
}

bool IsConfiguredHost(const std::string& host) {
  for (const wchar_t* key : kAddressKeys) {
    if (plat::EqualsNoCase(HostOf(CIConfig::GetConfigValue(key, L"SDK")), host)) return true;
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

}  // namespace

bool CTransferAddress::IsTrusted(const std::wstring& url, const std::wstring& baseUrl) {
  if (!IsHttps(url)) return false;
  const std::string host = HostOf(url);
  if (host.empty()) return false;
  return plat::EqualsNoCase(HostOf(baseUrl), host) || IsConfiguredHost(host);
}

bool CTransferAddress::CarriesCredentials(const std::wstring& header) {
  constexpr std::wstring_view kName = L"authorization";
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find(L"\r\n", start);
    if (end == std::wstring::npos) end = header.size();
    std::wstring_view line = std::wstring_view(header).substr(start, end - start);
    const std::size_t colon = line.find(L':');
    if (colon != std::wstring_view::npos && plat::EqualsNoCase(TrimBlanks(line.substr(0, colon)), kName)) return true;
    start = end + 2;
  }
  return false;
}
