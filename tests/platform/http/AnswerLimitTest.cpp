#include <string>

#include "NginxFixture.h"
#include "plat/http/HttpTypes.h"

namespace httptest {
namespace {

using plat::http::DownloadHttpRequest;
using plat::http::HttpRequest;

int CountBytes(HttpRequest* request, const char*, unsigned length) {
  *static_cast<std::size_t*>(request->getUserData()) += length;
  return static_cast<int>(length);
}

class HttpAnswerLimitTest : public NginxTest {
 protected:
  static void SetUpTestSuite() {
    NginxTest::SetUpTestSuite();
    Server().AddFile("limit/1000.bin", Pattern(1000));
    Server().AddFile("limit/1001.bin", Pattern(1001));
    Server().AddFile("limit/huge.bin", std::string((20 << 20) + 1, 'x'));
    Server().AddFile("gzip/zeros.bin", std::string(3 << 20, '\0'));
  }

  Outcome Send(HttpRequest* request, bool sync) {
    RecordingCallback callback;
    request->setCallbackHandle(&callback);
    request->syncExecute(sync);
    if (client_.sendRequest(request) == 0 || !callback.WaitFor(1)) return Outcome{};
    return callback.Last();
  }
};

// A reply held in memory ends with HTTP_FAIL_TOO_LARGE once it passes the request's limit,
// whether it announces its length or comes in chunks (counted inflated); the default
// limit holds 16 MiB. A download's body goes to its write function whatever its size, but
// its header block counts.
TEST_F(HttpAnswerLimitTest, RepliesPastTheLimitFail) {
  struct Case {
    const char* name;
    const char* path;
    std::int64_t limit;  // 0: the default
    bool gzip;
    bool download;
    int code;
    std::size_t size;  // of the body on success
  };
  const Case cases[] = {
      {"exactly the limit", "/limit/1000.bin", 1000, false, false, 0, 1000},
      {"one byte over", "/limit/1001.bin", 1000, false, false, plat::http::HTTP_FAIL_TOO_LARGE, 0},
      {"over the default", "/limit/huge.bin", 0, false, false, plat::http::HTTP_FAIL_TOO_LARGE, 0},
      {"inflated chunks within", "/gzip/zeros.bin", 4 << 20, true, false, 0, 3 << 20},
      {"inflated chunks over", "/gzip/zeros.bin", 1 << 20, true, false, plat::http::HTTP_FAIL_TOO_LARGE, 0},
      {"download past the limit", "/limit/huge.bin", 1000, false, true, 0, (20 << 20) + 1},
      {"header block over", "/limit/1000.bin", 100, false, true, plat::http::HTTP_FAIL_TOO_LARGE, 0},
  };
  for (bool sync : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sync ? " (sync)" : " (async)"));
      std::size_t written = 0;
      HttpRequest* request = nullptr;
      if (c.download) {
        auto* download = NewRequest<DownloadHttpRequest>(Url(c.path));
        download->setWriteFunc(&CountBytes);
        download->setUserData(&written);
        request = download;
      } else {
        request = NewRequest(Url(c.path));
      }
      if (c.limit > 0) request->setMaxAnswerBytes(c.limit);
      if (c.gzip) request->setValueForHttpHeaderField({{L"Accept-Encoding", L"gzip"}});
      Outcome outcome = Send(request, sync);
      EXPECT_EQ(outcome.code, c.code);
      EXPECT_EQ(c.download ? written : outcome.body.size(), c.size);
    }
  }
}

}  // namespace
}  // namespace httptest
