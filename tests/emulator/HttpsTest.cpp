#include <gtest/gtest.h>

#include "TestHttp.h"
#include "support/Emulator.h"

namespace {

using emutest::HttpCall;
using emutest::HttpResult;
using emutest::Perform;

HttpCall PingOver(const std::string& host, int port, const std::string& caFile) {
  HttpCall call;
  call.url = "https://" + host + ":" + std::to_string(port) + "/lumoraApp/devapp/IPing";
  call.body = "<ping/>";
  call.headers = {"Content-Type: text/xml"};
  call.caFile = caFile;
  return call;
}

// libcurl with verification on accepts the server for both names in its certificate when
// it trusts the emulator's CA, and refuses it when it trusts only the system's CAs.
TEST(EmulatorHttps, VerifiesAgainstTheEmulatorCa) {
  support::Emulator emulator;
  ASSERT_TRUE(emulator.Running()) << emulator.Error();
  for (const char* host : {"127.0.0.1", "localhost"}) {
    HttpResult trusted = Perform(PingOver(host, emulator.HttpsPort(), emulator.CaCert()));
    EXPECT_EQ(trusted.code, CURLE_OK) << host << ": " << curl_easy_strerror(trusted.code);
    EXPECT_EQ(trusted.status, 200) << host;
    EXPECT_NE(trusted.body.find("resultCode=\"0\""), std::string::npos) << host;

    HttpResult untrusted = Perform(PingOver(host, emulator.HttpsPort(), ""));
    EXPECT_EQ(untrusted.code, CURLE_PEER_FAILED_VERIFICATION) << host << ": " << curl_easy_strerror(untrusted.code);
  }
  std::vector<support::JournalEntry> journal = emulator.Journal();
  ASSERT_EQ(journal.size(), 2u) << "refused handshakes never reach the journal";
  EXPECT_EQ(journal[0].scheme, "https");
}

// The CA file is not just any certificate: a server certificate of its own does not
// vouch for the emulator.
TEST(EmulatorHttps, RefusesAnotherCa) {
  support::Emulator first;
  support::Emulator second;
  ASSERT_TRUE(first.Running()) << first.Error();
  ASSERT_TRUE(second.Running()) << second.Error();
  HttpResult crossed = Perform(PingOver("127.0.0.1", first.HttpsPort(), second.CaCert()));
  EXPECT_EQ(crossed.code, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(crossed.code);
}

}  // namespace
