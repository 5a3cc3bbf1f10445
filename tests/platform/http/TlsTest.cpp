#include "NginxFixture.h"
#include "plat/http/HttpConfig.h"
#include "plat/http/HttpTypes.h"

namespace httptest {
namespace {

using plat::http::HttpConfig;

class HttpTlsTest : public NginxTest {
 protected:
  void TearDown() override { HttpConfig::shareInstance()->setCAFile(L""); }

  Outcome FetchOutcome(const std::string& url, bool sync) {
    RecordingCallback callback;
    if (client_.sendRequest(MakeRequest(url, callback, sync)) == 0 || !callback.WaitFor(1)) return Outcome{};
    return callback.Last();
  }
  int Fetch(const std::string& url, bool sync) { return FetchOutcome(url, sync).code; }
  static std::wstring CaFile() { return std::wstring(Server().CaFile().begin(), Server().CaFile().end()); }
};

// The server's certificate is accepted against its CA, by address and by name.
TEST_F(HttpTlsTest, PeerVerifiedAgainstCaFile) {
  ASSERT_EQ(HttpConfig::shareInstance()->setCAFile(CaFile()), 0);
  const std::string byName = "https://localhost:" + std::to_string(Server().TlsPort()) + "/echo";
  for (bool sync : {true, false}) {
    EXPECT_EQ(Fetch(Server().TlsUrl("/echo"), sync), 0);
    EXPECT_EQ(Fetch(byName, sync), 0);
  }
}

// Without the CA the peer is refused; verification cannot be turned off.
TEST_F(HttpTlsTest, UnknownAuthorityRefused) {
  for (bool sync : {true, false}) EXPECT_EQ(Fetch(Server().TlsUrl("/echo"), sync), plat::http::HTTP_FAIL_CERTIFICATE);
}

// Synchronous requests one after another share one verified connection (the server's
// connection number); once the CA is gone that connection is not reused.
TEST_F(HttpTlsTest, SyncRequestsReuseOnlyVerifiedConnection) {
  ASSERT_EQ(HttpConfig::shareInstance()->setCAFile(CaFile()), 0);
  const Outcome first = FetchOutcome(Server().TlsUrl("/connection"), true);
  const Outcome second = FetchOutcome(Server().TlsUrl("/connection"), true);
  ASSERT_EQ(first.code, 0);
  EXPECT_EQ(second.body, first.body);
  ASSERT_EQ(HttpConfig::shareInstance()->setCAFile(L""), 0);
  EXPECT_EQ(Fetch(Server().TlsUrl("/connection"), true), plat::http::HTTP_FAIL_CERTIFICATE);
}

// A CA file that cannot be read is refused and the previous one stays.
TEST_F(HttpTlsTest, UnreadableCaFileRefused) {
  ASSERT_EQ(HttpConfig::shareInstance()->setCAFile(CaFile()), 0);
  EXPECT_EQ(HttpConfig::shareInstance()->setCAFile(L"/nonexistent/ca.pem"), plat::http::HTTP_FAIL_PARAMETER);
  EXPECT_EQ(Fetch(Server().TlsUrl("/echo"), true), 0);
}

}  // namespace
}  // namespace httptest
