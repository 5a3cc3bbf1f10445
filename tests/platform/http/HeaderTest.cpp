/*
 * Checks which request headers reach the server and when a compressed reply is inflated. Most
 * tests build a request, send it synchronously to /echo and compare all values received under a
 * name, so a missing header and a duplicated one both fail. The gzip test instead serves files,
 * and compares the reply's header and body with what the client should be handed.
 */
#include <zlib.h>

#include "NginxFixture.h"

namespace httptest {
namespace {

using plat::http::HttpRequest;
using plat::http::UploadHttpRequest;

class HttpHeaderTest : public NginxTest {
 protected:
  // A failed send is recorded, but parsing goes on, so the caller's own checks will then probably
  // fail as well.
  Echo EchoOf(HttpRequest* request) {
    Outcome outcome = SendSync(client_, request);
    EXPECT_EQ(outcome.code, 0);
    return Echo::Parse(outcome.body);
  }
};

std::string Gzip(const std::string& data) {
  z_stream stream{};
  // 15 is the largest window; adding 16 makes zlib write a gzip header and trailer instead of its
  // own format.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // deflateBound is asked after the init, so it allows for the gzip wrapper, and one deflate call
  // with Z_FINISH is enough to write everything.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A header the client sets goes out once, with the client's value, in place of curl's.
TEST_F(HttpHeaderTest, ClientHeadersReplaceCurlDefaults) {
  HttpRequest* request = NewRequest(Url("/echo"));
  request->setPostData("<a/>");
  request->setValueForHttpHeaderField({{L"Accept", L"text/xml"},
                                       {L"content-type", L"text/xml; charset=utf-8"},
                                       {L"User-Agent", L"OrvaneMgr"},
                                       {L"X-Custom", L"v\u00e9"}});
  Echo echo = EchoOf(request);
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"Accept", {"text/xml"}},
      {"Content-Type", {"text/xml; charset=utf-8"}},
      {"User-Agent", {"OrvaneMgr"}},
      {"X-Custom", {"v\xC3\xA9"}},
      {"Content-Length", {"4"}},
  };
  for (const auto& [name, values] : expected) EXPECT_EQ(echo.Values(name), values) << name;
}

// An empty value still goes out, as "Name:".
TEST_F(HttpHeaderTest, EmptyValuedHeaderGoesOut) {
  HttpRequest* request = NewRequest(Url("/echo"));
  request->setValueForHttpHeaderField({{L"X-Empty", L""}, {L"Accept", L""}});
  Echo echo = EchoOf(request);
  // A list holding one empty string means the header arrived without a value; an absent header
  // would give an empty list. curl itself takes a plain "Name:" as an order to drop the header, so
  // the empty case needs its own form.
  EXPECT_EQ(echo.Values("X-Empty"), std::vector<std::string>{""});
  EXPECT_EQ(echo.Values("Accept"), std::vector<std::string>{""});
}

// Hands out the string behind the user data piece by piece and erases what was read. Once it is
// empty the result is 0, which ends the body, as no length is set.
int ReadPattern(plat::http::HttpRequest* request, char* buffer, unsigned size) {
  auto* left = static_cast<std::string*>(request->getUserData());
  const std::size_t n = std::min<std::size_t>(size, left->size());
  left->copy(buffer, n);
  left->erase(0, n);
  return static_cast<int>(n);
}

// No Expect: 100-continue for a large body, a chunked upload, or when the client asks.
TEST_F(HttpHeaderTest, NoExpectHeaderEverGoesOut) {
  HttpRequest* large = NewRequest(Url("/echo"));
  // 2 MiB is well past the size at which curl adds Expect by itself.
  large->setPostData(Pattern(2 << 20));
  EXPECT_TRUE(EchoOf(large).Values("Expect").empty());

  auto* chunked = NewRequest<UploadHttpRequest>(Url("/echo"));
  std::string body = Pattern(300000);
  chunked->setUserData(&body);
  chunked->setReadFunc(&ReadPattern);
  Echo echo = EchoOf(chunked);
  EXPECT_TRUE(echo.Values("Expect").empty());
  EXPECT_EQ(echo.Values("Transfer-Encoding"), std::vector<std::string>{"chunked"});

  HttpRequest* asked = NewRequest(Url("/echo"));
  // One byte is too small for curl to add the header, so only the client's own could show up.
  asked->setPostData("x");
  asked->setValueForHttpHeaderField({{L"Expect", L"100-continue"}});
  EXPECT_TRUE(EchoOf(asked).Values("Expect").empty());
}

// A reply is inflated only when the request's own headers accept gzip.
TEST_F(HttpHeaderTest, GzipInflatedOnlyWhenAsked) {
  const std::string text = "compressible text " + std::string(20000, 'z');
  Server().AddFile("gzip/page.txt", text);
  // Stored with .gz but requested without it: this location sends the compressed bytes even to a
  // client that did not ask.
  Server().AddFile("gzip-always/page.txt.gz", Gzip(text));
  struct Case {
    std::string path;
    std::wstring acceptEncoding;  // empty: no header
    // Judged by the reply's Content-Encoding header, which stays visible after inflating:
    // accepting gzip gives true here together with the plain text as body.
    bool compressedOnWire;
    std::string body;
  } cases[] = {
      {"/gzip/page.txt", L"gzip", true, text},
      {"/gzip/page.txt", L"gzip, deflate", true, text},
      {"/gzip/page.txt", L"", false, text},
      {"/gzip-always/page.txt", L"", true, Gzip(text)},
      {"/gzip-always/page.txt", L"GZIP", true, text},
  };
  for (const Case& c : cases) {
    HttpRequest* request = NewRequest(Url(c.path));
    // The header is left out rather than set empty, since an empty value would still be sent.
    if (!c.acceptEncoding.empty()) request->setValueForHttpHeaderField({{L"Accept-Encoding", c.acceptEncoding}});
    Outcome outcome = SendSync(client_, request);
    ASSERT_EQ(outcome.code, 0) << c.path;
    EXPECT_EQ(outcome.header.find("Content-Encoding: gzip") != std::string::npos, c.compressedOnWire) << c.path;
    EXPECT_TRUE(outcome.body == c.body) << c.path << " accept " << c.acceptEncoding.size();
  }
}

// The client's Accept-Encoding goes out alone, not beside one of curl's.
TEST_F(HttpHeaderTest, AcceptEncodingGoesOutOnce) {
  HttpRequest* request = NewRequest(Url("/echo"));
  request->setValueForHttpHeaderField({{L"Accept-Encoding", L"gzip"}});
  // curl adds an Accept-Encoding of its own when it is told to inflate; a second one would show as
  // a second element.
  EXPECT_EQ(EchoOf(request).Values("Accept-Encoding"), std::vector<std::string>{"gzip"});
}

}  // namespace
}  // namespace httptest
