#include "NginxFixture.h"
#include "plat/http/HttpConfig.h"
#include "plat/http/HttpTypes.h"

namespace httptest {
namespace {

using plat::http::HttpConfig;

class HttpTlsTest : public NginxTest {
 protected:
  void TearDown() override { HttpConfig::shareInstance()->setCAFile(L""); }

  int Fetch(const std::string& url, bool sync) {
    RecordingCallback callback;
    if (client_.sendRequest(MakeRequest(url, callback, sync)) == 0) return -1;
    return callback.WaitFor(1) ? callback.Last().code : -1;
  }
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

// A CA file that cannot be read is refused and the previous one stays.
TEST_F(HttpTlsTest, UnreadableCaFileRefused) {
  ASSERT_EQ(HttpConfig::shareInstance()->setCAFile(CaFile()), 0);
  EXPECT_EQ(HttpConfig::shareInstance()->setCAFile(L"/nonexistent/ca.pem"), plat::http::HTTP_FAIL_PARAMETER);
  EXPECT_EQ(Fetch(Server().TlsUrl("/echo"), true), 0);
}

}  // namespace
}  // namespace httptest
