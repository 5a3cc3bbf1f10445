#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/src/aas/Aas.h"
#include "support/EmulatorSuite.h"

namespace aastest {

// One emulator and one client home for the program; each test starts from a fresh state,
// no certificate folder and no scripted replies, with the account class set up as the flat
// API sets it up and the demo account's password restored.
class AasEmulatorTest : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // POST (or GET) /__admin/hooks/<hook><query> with body; the reply body, or "<status N>".
  static std::string Hook(const std::string& hook, const std::string& query, const std::string& body = {},
                          bool post = true);
  // Scripts the next encrypted log-in replies (see the emulator's aas-login-script hook).
  static void Script(const std::string& road, const std::string& kind, int code, int count = 1,
                     const std::string& payload = {});
  // The dynamic password as a user gets one: the client asks the account service to send
  // it (CLogin::getDyncPasswd), the user reads the SMS (the emulator's record of the codes
  // it sent). Empty when the request failed.
  static std::wstring RequestSmsCode();
  // The last log-in body of the HTTP road, as the emulator decrypted it.
  static std::string LastLoginBody();

  // The journal's paths with their scheme ("http /fernix/thirdlogin.do"), in order.
  static std::vector<std::string> Requests();
  static std::vector<support::JournalEntry> Journal() { return emulator_->Journal(); }

  static std::wstring Account();
  static std::wstring Password();
  // The encrypted log-in without a callback, pin type "9".
  static int SignIn(ThirdPartyAasLoginRsp& rsp, const std::wstring& password = Password());
  // Makes a certificate folder with the server's chain, so that the first log-in needs no
  // refresh.
  static void StoreCertificates();
  static void SetSdk(const wchar_t* key, const std::wstring& value);
};

}  // namespace aastest
