/*
 * Holds the rules for the edited proxy record: which types carry an address, and what a save
 * changes.
 */
#include "ProxyDlg/ProxySetting.h"

#include <utility>

bool ProxyTypeTakesAddress(int type) { return type == kProxyHttp || type == kProxySocks; }

ProxySetting::ProxySetting(tagProxyRecord record) : record_(std::move(record)) { SetType(record_.nType); }

void ProxySetting::SetType(int type) { record_.nType = type >= 0 && type < kProxyTypeCount ? type : kProxyNone; }

ProxyInfo ProxySetting::Entry(int type) const {
  const auto it = record_.proxies.find(type);
  return it == record_.proxies.end() ? ProxyInfo{} : it->second;
}

void ProxySetting::Commit(const std::wstring& address, const std::wstring& port) {
  // Runs before the check below, so HTTP with an empty port becomes type 0 and returns there,
  // leaving the HTTP entry as it was.
  if (record_.nType != kProxyDesktop && (address.empty() || port.empty())) record_.nType = kProxyNone;
  if (!ProxyTypeTakesAddress(record_.nType)) return;
  record_.proxies[record_.nType] = ProxyInfo{address, port, L"", L"", record_.nType};
}
