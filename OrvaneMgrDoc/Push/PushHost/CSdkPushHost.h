#pragma once

#include "Push/PushHost/IPushHost.h"

// The push clients' host in the plug-in: the token and network state of the flat API, the
// plug-in's catalogue cache (events reach it only while it runs), the settings of
// sdkconfig.ini and the system proxy. Any thread.
class CSdkPushHost final : public IPushHost {
 public:
  static CSdkPushHost& Instance();  // lives for the whole process

  std::wstring Token() override;
  bool NetworkAvailable() override;
  void RefreshFolder(const std::wstring& path) override;
  PushSettings Settings() override;
  bool SystemProxy(std::wstring& host, std::wstring& port) override;
};
