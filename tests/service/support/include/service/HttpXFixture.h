#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "http/request/HttpServerParam.h"
#include "http/httpx/HttpX.h"
#include "http/wininet/WinInetDefs.h"
#include "plat/Text.h"
#include "plat/WorkerRegistry.h"
#include "server/src/config/IConfig.h"
#include "support/EmulatorSuite.h"

// True once no more than count registered detached workers run (within ms). The workers of
// CHttpX end with their request; the HTTP library's own stay for the life of the process.
inline bool WaitForWorkers(std::size_t count, int ms = 10000) {
  for (int waited = 0; plat::DetachedWorkerCount() > count; waited += 10) {
    if (waited >= ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// One emulator and one client home for a suite of facade tests: the home's sdkconfig.ini
// names the emulator's CA. Each test starts with an empty journal, requests allowed and
// the WinInet engine going direct (whatever proxy the environment names).
class HttpXTest : public support::EmulatorSuite {
 protected:
  static constexpr char kPingPath[] = "/lumoraApp/devapp/IPing";
  static constexpr char kPingReply[] = "<result resultCode=\"0\"></result>";

  static void SetUpTestSuite() {
    StartWithClientHome();
    CIConfig::SetConfigDir(L"");
    CIConfig::InitConfigParam(nullptr);
  }

  void SetUp() override {
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    emulator_->Reset();
    CHttpX::StopReq(0);
    CHttpX::InitHttpX(L"", L"", L"", L"", INTERNET_OPEN_TYPE_DIRECT, 0);
  }

  static std::wstring Url(const std::string& path, bool https = false) {
    return plat::FromUtf8((https ? emulator_->HttpsBase() : emulator_->HttpBase()) + path);
  }

  static tagSyncClientHTTPServerParam Ping(const std::wstring& header = L"", bool https = false) {
    return tagSyncClientHTTPServerParam(Url(kPingPath, https), header, L"<ping/>", L"POST");
  }
};
