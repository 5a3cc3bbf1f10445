#pragma once

#include <map>

#include "PlugInContract/ProxyInfo.h"

// w of Sync 1259 (the settings to apply) and 1263 (filled with the current ones): the current
// proxy type (0 none, 1 HTTP, 2 SOCKS, 3 the browser's) and one description per type. The
// host owns it for the call.
struct tagProxyRecord {
  int nType = 0;
  std::map<int, ProxyInfo> proxies;
};
