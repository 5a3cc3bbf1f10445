/*
 * Hands package downloads to the SDK's flat download call and gathers the proxy settings for them
 * from the configuration. Each setting has its own lookup, and only the values of the selected
 * proxy type are read.
 */
#include "upgrade/UpgradeDownloader.h"

#include "QuorelSdk/SdkUpgrade.h"
#include "Untils/Untils.h"
#include "plat/DataProtection.h"
#include "plat/Text.h"

namespace {

constexpr wchar_t kProxySection[] = L"PROXY_CONFIG";

std::wstring ConfigValue(const wchar_t* key) {
  std::wstring value;
  Untils::ReadConfigIni(key, kProxySection, value);
  return value;
}

// A stored text that cannot be unprotected gives an empty password; the other proxy values still
// stand.
std::wstring OpenPassword(const std::wstring& stored) {
  std::string plain;
  if (plat::UnprotectText(plat::ToUtf8(stored), &plain) != 0) return {};
  return plat::FromUtf8(plain);
}

}  // namespace

int CSdkUpgradeDownloader::Start(const std::wstring& url, const std::wstring& path, plat::HWND window,
                                 plat::UINT message, std::int64_t size, const ProxyInfo& proxy) {
  return UpgradeDownLoadFile(url, path, 0, window, message, nullptr, size, 0, proxy.strProxy, proxy.strPort,
                             proxy.strUser, proxy.strPassword, static_cast<std::uint32_t>(proxy.nType));
}

ProxyInfo LoadUpgradeProxy() {
  ProxyInfo proxy;
  const int type = static_cast<int>(Untils::StringToInt64(ConfigValue(L"type")));
  const wchar_t* suffix = type == 1 ? L"-http" : type == 2 ? L"-sock" : nullptr;
  // Type 2, for example, goes on to proxy-sock, port-sock, user-sock and password-sock; a type
  // other than 1 or 2 returns the default ProxyInfo.
  if (suffix == nullptr) return proxy;
  proxy.nType = type;
  proxy.strProxy = ConfigValue((L"proxy" + std::wstring(suffix)).c_str());
  proxy.strPort = ConfigValue((L"port" + std::wstring(suffix)).c_str());
  proxy.strUser = ConfigValue((L"user" + std::wstring(suffix)).c_str());
  proxy.strPassword = OpenPassword(ConfigValue((L"password" + std::wstring(suffix)).c_str()));
  return proxy;
}
