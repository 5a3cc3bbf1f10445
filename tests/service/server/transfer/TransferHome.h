#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/TempHome.h"

// One client home for a whole test program of the transfer class without a server: its
// sdkconfig.ini names the service at kServiceHost (HTTPS and plain HTTP) and the account
// service holds kAccount's session with kToken. The transfer class is initialised with
// kBaseUrl before each test.
class TransferHome : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  static constexpr char kServiceHost[] = "ose.example.net";
  static constexpr wchar_t kBaseUrl[] = L"https://ose.example.net:8443/lumoraApp";
  static constexpr wchar_t kAccount[] = L"13800001111";
  static constexpr wchar_t kToken[] = L"tok-42";
  static constexpr wchar_t kDevice[] = L"dev-7";

  static const support::TempHome& Home();
};

// Initialises the transfer class with kBaseUrl and the home's session, no session id.
class TransferPartsTest : public ::testing::Test {
 protected:
  void SetUp() override;
};
