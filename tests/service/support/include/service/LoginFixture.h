#pragma once

#include <map>
#include <string>

#include "service/ServiceEmulator.h"
#include "plat/Text.h"
#include "server/src/config/IConfig.h"
#include "server/src/login/Login.h"

// A fresh portal client per test (an empty token table) with the configuration of the
// emulator's client home.
class LoginTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    ServiceEnvironment::SetSdk(L"N5ByPassChatra", L"0");
    CLogin::destroyLoginInstance();
    Login()->InitConfigParam(CIConfig::GetConfigParam());
  }

  void TearDown() override {
    for (const auto& [key, value] : changed_) ServiceEnvironment::SetSdk(key, value);
    ServiceEnvironment::SetSdk(L"N5ByPassChatra", L"0");
  }

  static CLogin* Login() { return CLogin::getLoginInstance(); }

  // Changes one configuration value for this test and hands the record to the client again.
  void Configure(const std::wstring& key, const std::wstring& value) {
    changed_.try_emplace(key, CIConfig::GetConfigValue(key, L"SDK"));
    ServiceEnvironment::SetSdk(key, value);
    Login()->InitConfigParam(CIConfig::GetConfigParam());
  }

  static std::string DemoAccount() { return Emu().DemoAccount(); }
  static std::wstring DemoAccountW() { return plat::FromUtf8(Emu().DemoAccount()); }
  static std::wstring DemoPasswordW() { return plat::FromUtf8(Emu().DemoPassword()); }

 private:
  std::map<std::wstring, std::wstring> changed_;
};
