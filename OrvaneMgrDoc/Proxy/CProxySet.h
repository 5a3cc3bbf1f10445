#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "PlugInContract/ProxyRecord.h"
#include "Proxy/IProxyApplier.h"

// The user's proxy choice: the current type and one description per type, kept in
// ProxyConfig.ini (section "PROXY_CONFIG") and applied to the service library through an
// IProxyApplier. After LoadConfig the map holds the types 1 (HTTP), 2 (SOCKS) and 3 (the
// browser's, strings empty); looking up a missing type adds an empty description of it.
// Passwords are written under the user's data protection as Base64; a stored value that does
// not open is taken as the password itself (an older file in the clear).
//
// Threads: loading and changing on the host's UI thread; GetCurProxy on any thread. The map
// is guarded by the object's lock, which is never held while the applier runs or the file is
// read or written.
class CProxySet {
 public:
  // The process's settings over <data folder>/ProxyConfig.ini: the first call makes them,
  // loads the file and applies the current type through applier. A later call with a
  // non-null applier keeps that one for later changes. Never destroyed.
  static CProxySet* GetInstance(IProxyApplier* applier = nullptr);

  // Settings over file (none loaded yet); applier may be null (nothing is applied).
  CProxySet(std::wstring file, IProxyApplier* applier);
  CProxySet(const CProxySet&) = delete;
  CProxySet& operator=(const CProxySet&) = delete;

  // Reads the file (missing or unreadable: type 0 and empty descriptions) and applies the
  // current type.
  void LoadConfig();
  // Query 1259: takes over the type and the whole map, applies the current type, saves.
  void SetProxyInfo(const tagProxyRecord& settings);
  // The description of the current type.
  void GetCurProxy(ProxyInfo& out);
  // Query 1263: the current type and the map.
  void FillRecord(tagProxyRecord& out) const;
  // Writes the type and the HTTP and SOCKS descriptions, whatever the type; the outcome of
  // the write is not reported.
  void SaveCurSet();

  void SetApplier(IProxyApplier* applier) { applier_.store(applier); }

 private:
  ProxyInfo CurrentLocked();
  void Apply(const ProxyInfo& info);

  const std::wstring file_;
  std::atomic<IProxyApplier*> applier_;
  mutable std::mutex lock_;
  tagProxyRecord settings_;  // under lock_
};
