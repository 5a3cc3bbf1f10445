#pragma once

#include <string>

#include "PlugInContract/ProxyRecord.h"

// Proxy types as the type list shows them, in this order.
inline constexpr int kProxyNone = 0;
inline constexpr int kProxyHttp = 1;
inline constexpr int kProxySocks = 2;
inline constexpr int kProxyDesktop = 3;  // the environment's or desktop's proxy
inline constexpr int kProxyTypeCount = 4;

// Types 1 and 2 take an address and a port; 0 and 3 none.
bool ProxyTypeTakesAddress(int type);

// The copy of the proxy settings the proxy dialog edits: the selected type and the entries
// of the types that have one. A value; nothing is stored until the caller hands Record() on.
class ProxySetting {
 public:
  ProxySetting() = default;
  explicit ProxySetting(tagProxyRecord record);

  int Type() const { return record_.nType; }
  // Types outside 0..3 read as 0 (no proxy).
  void SetType(int type);
  // The type's entry; an empty one when it has none.
  ProxyInfo Entry(int type) const;
  // Saves the edits into the selected type: without an address or a port a type other than
  // 3 becomes 0; an HTTP or SOCKS entry is replaced by the address and port with no user
  // and no password. The other entries stay.
  void Commit(const std::wstring& address, const std::wstring& port);

  const tagProxyRecord& Record() const { return record_; }

 private:
  tagProxyRecord record_;
};
