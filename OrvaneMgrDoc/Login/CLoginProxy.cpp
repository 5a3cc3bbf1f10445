/*
 * Passes the host's proxy choice to the service library in two parts: the settings for its HTTP
 * traffic, and the servers the network tracker probes. With a usable proxy the probe list is reset
 * to the proxy's address; otherwise it becomes the built-in public sites. The manager itself keeps
 * nothing of the description.
 */
#include <array>

#include "Login/CLogin.h"
#include "Login/LoginLog.h"

namespace {

// The kinds InitHttpX takes, which are not the host's nType values: type 2 goes out as 5, while
// types 0 and 1 both go out as 0.
constexpr unsigned kProxyHttp = 0;
constexpr unsigned kProxySocks5 = 5;
constexpr std::array<const wchar_t*, 5> kPublicProbes = {L"http://www.example.com", L"http://www.example.org",
                                                        L"http://www.example.net", L"http://www.iana.org",
                                                        L"http://www.w3.org"};

}  // namespace

void CLogin::SetProxy(const ProxyInfo& description) {
  const std::wstring& address = description.strProxy;
  const std::wstring& port = description.strPort;
  const std::wstring& user = description.strUser;
  const std::wstring& password = description.strPassword;
  // Index 0 goes in with the reset, so the loop starts at 1.
  auto probePublic = [this] {
    m_service.ResetProbeServer(kPublicProbes[0]);
    for (std::size_t i = 1; i < kPublicProbes.size(); ++i) m_service.AddProbeServer(kPublicProbes[i]);
  };
  switch (description.nType) {
    case 0:
      m_service.InitHttpX(address, port, user, password, 0, kProxyHttp);
      probePublic();
      LOGIN_LOG(L"CLogin::SetProxy", L"Proxy Type: PROXY_NONE");
      return;
    case 1:
      m_service.InitHttpX(address, port, user, password, 0, kProxyHttp);
      m_service.ResetProbeServer(address);
      LOGIN_LOG(L"CLogin::SetProxy", L"Proxy Type:HTTP Proxy Addr:%s", address);
      LOGIN_LOG(L"CLogin::SetProxy", L"HTTP Proxy Port:%s", port);
      return;
    case 2:
      m_service.InitHttpX(address, port, user, password, 0, kProxySocks5);
      m_service.ResetProbeServer(address);
      LOGIN_LOG(L"CLogin::SetProxy", L"Proxy Type:Sock Proxy Addr:%s", address);
      LOGIN_LOG(L"CLogin::SetProxy", L"Sock Proxy Port:%s", port);
      return;
    case 3: {
      std::wstring browserAddress;
      std::wstring browserPort;
      // GetIEProxy fills both strings, so it has to run before they are tested. An address without
      // a port counts as no proxy, and InitHttpX is then not called.
      if (m_service.GetIEProxy(browserAddress, browserPort) && !browserAddress.empty() && !browserPort.empty()) {
        m_service.InitHttpX(browserAddress, browserPort, user, password, 0, kProxyHttp);
        m_service.ResetProbeServer(browserAddress);
        LOGIN_LOG(L"CLogin::SetProxy", L"Proxy Tyoe IE  Addr:%s", browserAddress);
        LOGIN_LOG(L"CLogin::SetProxy", L"IE Proxy Port:%s", browserPort);
      } else {
        probePublic();
        LOGIN_LOG(L"CLogin::SetProxy", L"Get IE Proxy Fail !");
      }
      return;
    }
    default:
      // An unknown type changes the probe list only.
      probePublic();
  }
}
