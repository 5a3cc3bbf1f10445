/*
 * Forwards the push clients' requests to the flat service calls, the catalogue cache and the
 * configuration, keeping no state of its own.
 */
#include "Push/PushHost/CSdkPushHost.h"

#include "Cache/Manager/CCacheManager.h"
#include "Log/Log.h"
#include "QuorelSdk/SdkEvent.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"

CSdkPushHost& CSdkPushHost::Instance() {
  // Never deleted, so references held by the clients stay valid until the process ends.
  static CSdkPushHost* host = new CSdkPushHost;
  return *host;
}

std::wstring CSdkPushHost::Token() {
  std::wstring token;
  getTokenByDomain(L"AAS", token);
  return token;
}

bool CSdkPushHost::NetworkAvailable() { return InternetTrackCheckNetState() != 0; }

void CSdkPushHost::RefreshFolder(const std::wstring& path) {
  CCacheManager& cache = CCacheManager::GetInstance();
  // An event arriving while the cache is stopped is logged and dropped, not queued for later.
  if (!cache.IsRunning()) {
    MGR_LOG(CLog::kInfo, L"CSdkPushHost::RefreshFolder", L"cache not running, change of %s left to its next scan",
            path);
    return;
  }
  MGR_LOG(CLog::kInfo, L"CSdkPushHost::RefreshFolder", L"refresh %s", path);
  cache.RefreshFolder(path);
}

PushSettings CSdkPushHost::Settings() { return PushSettings::FromConfig(); }

bool CSdkPushHost::SystemProxy(std::wstring& host, std::wstring& port) { return GetIEProxy(host, port); }
