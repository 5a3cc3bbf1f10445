#pragma once

#include "PlugInContract/ProxyInfo.h"

// What the proxy settings need of the log-in manager: applying one description to the
// service library (its HTTP engines and the network tracker's probe list). An applier does
// nothing while there is no log-in manager. Called on the thread that loads or changes the
// settings, with no lock of CProxySet held.
class IProxyApplier {
 public:
  virtual ~IProxyApplier() = default;
  virtual void SetProxy(const ProxyInfo& info) = 0;
};
