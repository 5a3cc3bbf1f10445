#pragma once

#include <cstdint>
#include <string>

#include "PlugInContract/ProxyInfo.h"
#include "plat/WinTypes.h"

// Starts the package download for the window (the flat API's UpgradeDownLoadFile, which
// reports by sending message to window from its own thread and verifies the package
// against the version reply before it reports it finished). GUI thread.
class IUpgradeDownloader {
 public:
  // Non-zero when the download started.
  virtual int Start(const std::wstring& url, const std::wstring& path, plat::HWND window, plat::UINT message,
                    std::int64_t size, const ProxyInfo& proxy) = 0;

 protected:
  ~IUpgradeDownloader() = default;
};

class CSdkUpgradeDownloader final : public IUpgradeDownloader {
 public:
  int Start(const std::wstring& url, const std::wstring& path, plat::HWND window, plat::UINT message,
            std::int64_t size, const ProxyInfo& proxy) override;
};

// The download's proxy from section "PROXY_CONFIG" of config.ini: "type" 1 with the
// "-http" values, 2 with the "-sock" values, anything else none (type 0). The passwords may
// be stored protected for the user; a value in the clear is used as it is.
ProxyInfo LoadUpgradeProxy();
