#pragma once

#include <string>

// The settings of one proxy kind as the settings and upgrade dialogs hold them; the keys of
// config.ini section "PROXY_CONFIG" keep the same values.
struct ProxyInfo {
  std::wstring strProxy;
  std::wstring strPort;
  std::wstring strUser;
  std::wstring strPassword;
  int nType = 0;
};
