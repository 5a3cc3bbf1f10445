#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <string>
#include <thread>

#include "service/CannedServer.h"
#include "http/httpx/WinInetReplyBuffer.h"
#include "http/wininet/WinInetRequest.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "support/EmulatorSuite.h"
#include "support/ManualClock.h"
#include "support/ProcessClockScope.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr char kPingPath[] = "/lumoraApp/devapp/IPing";
constexpr char kPingReply[] = "<result resultCode=\"0\"></result>";

class WinInetRequest : public support::EmulatorSuite {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    emulator_->Reset();
  }

  static CWinInetRequest::Options Ping(const std::string& base = emulator_->HttpBase()) {
    CWinInetRequest::Options options;
    options.url = plat::FromUtf8(base + kPingPath);
    options.method = L"POST";
    options.body = "<ping/>";
    options.proxy.accessType = INTERNET_OPEN_TYPE_DIRECT;
    return options;
  }
};

// A reply arrives whole with its header block, status first; the body is handed over raw.
TEST_F(WinInetRequest, SendsAndReadsAReply) {
  CWinInetRequest request;
  ASSERT_EQ(request.Open(Ping()), HTTPX_OK);
  CWinInetReplyBuffer reply;
  EXPECT_EQ(request.Send(&reply), HTTPX_OK);
  EXPECT_EQ(request.StatusCode(), 200);
  EXPECT_THAT(request.RawHeaders(), StartsWith("HTTP/1.1 200"));
  EXPECT_THAT(request.RawHeaders(), HasSubstr("\r\n\r\n"));
  EXPECT_THAT(reply.bytes, HasSubstr(kPingReply));
  EXPECT_EQ(request.ReadError(), 0u);
}

// A redirect to another host leaves the session line out; a request sent again goes out
// with it as the caller gave it.
TEST_F(WinInetRequest, RedirectsAndSendingAgain) {
  const std::string other = "http://localhost:" + std::to_string(emulator_->HttpPort()) + kPingPath;
  ASSERT_TRUE(emulator_->AddFault(support::EmulatorFault::Redirect(kPingPath, other, 307)));
  CWinInetRequest::Options options = Ping();
  options.header = L"x-app-sessionid: session-1\r\nx-plain: kept\r\n";
  CWinInetRequest request;
  ASSERT_EQ(request.Open(options), HTTPX_OK);
  for (const char* session : {"", "session-1"}) {
    SCOPED_TRACE(*session == '\0' ? "redirected" : "sent again");
    CWinInetReplyBuffer reply;
    EXPECT_EQ(request.Send(&reply), HTTPX_OK);
    EXPECT_THAT(reply.bytes, HasSubstr(kPingReply));
    const support::JournalEntry last = emulator_->Journal().back();
    EXPECT_EQ(last.Header("x-app-sessionid"), session);
    EXPECT_EQ(last.Header("x-plain"), "kept");
  }
}

// What goes out is the caller's header text and body, with no Accept, Content-Type or
// Expect of curl's own (a body of 4 KiB would make curl ask for 100-continue), an
// empty-valued line kept and "Pragma: no-cache" added.
TEST_F(WinInetRequest, SendsOnlyTheCallersHeaders) {
  servicetest::CannedServer server({servicetest::CannedReply("200 OK", "Content-Length: 0\r\n", "")});
  CWinInetRequest::Options options = Ping();
  options.url = plat::FromUtf8(server.Url("/p"));
  options.header = L"x-deviceID: d1\r\nx-empty:\r\n";
  options.body = "<ping>" + std::string(4096, 'a') + "</ping>";
  CWinInetRequest request;
  ASSERT_EQ(request.Open(options), HTTPX_OK);
  ASSERT_EQ(request.Send(nullptr), HTTPX_OK);
  const std::string sent = server.LastRequest();
  EXPECT_THAT(sent, StartsWith("POST /p HTTP/1.1\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nx-deviceID: d1\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nx-empty:\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nPragma: no-cache\r\n"));
  EXPECT_THAT(sent, HasSubstr("\r\nContent-Length: 4109\r\n"));
  for (const char* absent : {"Accept:", "Content-Type:", "Expect:", "User-Agent:"}) {
    EXPECT_THAT(sent, Not(HasSubstr(absent))) << absent;
  }
  EXPECT_THAT(sent, EndsWith("\r\n\r\n" + options.body));
}

// Methods other than GET and POST go out by name, with the body when there is one; a GET
// without a body sends none.
TEST_F(WinInetRequest, SendsMethodsByName) {
  struct Case {
    const wchar_t* method;
    std::string body;
    const char* requestLine;
  };
  const Case cases[] = {{L"PUT", "<a/>", "PUT /m HTTP/1.1"},
                        {L"OPTIONS", "<b/>", "OPTIONS /m HTTP/1.1"},
                        {L"GET", "<c/>", "GET /m HTTP/1.1"},
                        {L"GET", "", "GET /m HTTP/1.1"},
                        {L"", "", "GET /m HTTP/1.1"}};
  for (const Case& c : cases) {
    servicetest::CannedServer server({servicetest::CannedReply("200 OK", "Content-Length: 0\r\n", "")});
    CWinInetRequest::Options options = Ping();
    options.url = plat::FromUtf8(server.Url("/m"));
    options.method = c.method;
    options.body = c.body;
    CWinInetRequest request;
    ASSERT_EQ(request.Open(options), HTTPX_OK);
    ASSERT_EQ(request.Send(nullptr), HTTPX_OK);
    const std::string sent = server.LastRequest();
    EXPECT_THAT(sent, StartsWith(c.requestLine));
    EXPECT_THAT(sent, EndsWith("\r\n\r\n" + c.body));
    EXPECT_EQ(sent.find("Content-Length") != std::string::npos, !c.body.empty()) << c.requestLine << c.body;
  }
}

// Opening refuses what cannot be sent, with the code of the step that failed.
TEST_F(WinInetRequest, OpenFailures) {
  struct Case {
    const char* name;
    std::wstring url;
    std::wstring method;
    plat::DWORD access;
    std::wstring proxy;
    int code;
  };
  const std::wstring ping = plat::FromUtf8(emulator_->HttpBase() + kPingPath);
  const Case cases[] = {
      {"bad URL", L"notaurl", L"GET", INTERNET_OPEN_TYPE_DIRECT, L"", HTTPX_ERR_PARSE_URL},
      {"other scheme", L"ftp://127.0.0.1/", L"GET", INTERNET_OPEN_TYPE_DIRECT, L"", HTTPX_ERR_PARSE_URL},
      {"named proxy without name", ping, L"GET", INTERNET_OPEN_TYPE_PROXY, L"", HTTPX_ERR_INTERNET_OPEN},
      {"proxy with a path", ping, L"GET", INTERNET_OPEN_TYPE_PROXY, L"127.0.0.1:1/x", HTTPX_ERR_CONNECT},
      {"method with a blank", ping, L"GE T", INTERNET_OPEN_TYPE_DIRECT, L"", HTTPX_ERR_OPEN_REQUEST},
      {"method with a line break", ping, L"GET\r\nX: y", INTERNET_OPEN_TYPE_DIRECT, L"", HTTPX_ERR_OPEN_REQUEST},
  };
  for (const Case& c : cases) {
    CWinInetRequest::Options options = Ping();
    options.url = c.url;
    options.method = c.method;
    options.proxy.accessType = c.access;
    options.proxy.name = c.proxy;
    CWinInetRequest request;
    EXPECT_EQ(request.Open(options), c.code) << c.name;
    EXPECT_NE(request.LastError(), 0u) << c.name;
  }
  EXPECT_TRUE(emulator_->Journal().empty());
}

// Transport failures are told apart: a lost connection is a network break, a time-out
// and a certificate failure are other send failures; a reply cut short came, but its read
// failed.
TEST_F(WinInetRequest, FailuresByKind) {
  struct Case {
    const char* name;
    support::EmulatorFault fault;
    plat::DWORD timeoutMs;
    int code;
    plat::DWORD error;
    plat::DWORD readError;
  };
  const Case cases[] = {
      {"dropped", support::EmulatorFault::Drop(kPingPath), 5000, HTTPX_ERR_WEB_BREAK, ERROR_INTERNET_CONNECTION_ABORTED, 0},
      {"slow", support::EmulatorFault::Delay(kPingPath, 4000), 1000, HTTPX_ERR_SEND, ERROR_INTERNET_TIMEOUT, 0},
      {"cut short", support::EmulatorFault::Drop(kPingPath, 10), 5000, HTTPX_OK, ERROR_INTERNET_CONNECTION_ABORTED,
       ERROR_INTERNET_CONNECTION_ABORTED},
  };
  for (const Case& c : cases) {
    emulator_->Reset();
    ASSERT_TRUE(emulator_->AddFault(c.fault)) << c.name;
    CWinInetRequest::Options options = Ping();
    options.timeoutMs = c.timeoutMs;
    CWinInetRequest request;
    ASSERT_EQ(request.Open(options), HTTPX_OK) << c.name;
    EXPECT_EQ(request.Send(nullptr), c.code) << c.name;
    EXPECT_EQ(request.LastError(), c.error) << c.name;
    EXPECT_EQ(request.ReadError(), c.readError) << c.name;
  }
}

// Nobody listening: a network break, not an ordinary failure.
TEST_F(WinInetRequest, RefusedConnectionIsAWebBreak) {
  CWinInetRequest::Options options = Ping("http://127.0.0.1:1");
  CWinInetRequest request;
  ASSERT_EQ(request.Open(options), HTTPX_OK);
  EXPECT_EQ(request.Send(nullptr), HTTPX_ERR_WEB_BREAK);
  EXPECT_EQ(request.LastError(), ERROR_INTERNET_CANNOT_CONNECT);
  EXPECT_THAT(plat::ToUtf8(request.LastErrorText()), StartsWith("[12029] "));
}

// TLS peers are verified: the emulator's certificate passes with its CA and fails without.
TEST_F(WinInetRequest, VerifiesTlsPeers) {
  CWinInetRequest::Options options = Ping(emulator_->HttpsBase());
  CWinInetRequest untrusted;
  ASSERT_EQ(untrusted.Open(options), HTTPX_OK);
  EXPECT_EQ(untrusted.Send(nullptr), HTTPX_ERR_SEND);
  EXPECT_EQ(untrusted.LastError(), ERROR_INTERNET_INVALID_CA);

  options.caFile = emulator_->CaCert();
  CWinInetRequest trusted;
  ASSERT_EQ(trusted.Open(options), HTTPX_OK);
  CWinInetReplyBuffer reply;
  EXPECT_EQ(trusted.Send(&reply), HTTPX_OK);
  EXPECT_THAT(reply.bytes, HasSubstr(kPingReply));
}

// A compressed reply is handed over as it came: the engine's callers inflate it.
TEST_F(WinInetRequest, KeepsCompressedRepliesRaw) {
  CWinInetRequest::Options options = Ping();
  options.header = L"Accept-Encoding: gzip\r\n";
  CWinInetRequest request;
  ASSERT_EQ(request.Open(options), HTTPX_OK);
  CWinInetReplyBuffer reply;
  ASSERT_EQ(request.Send(&reply), HTTPX_OK);
  EXPECT_THAT(request.RawHeaders(), HasSubstr("Content-Encoding: gzip"));
  ASSERT_GE(reply.bytes.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(reply.bytes[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(reply.bytes[1]), 0x8b);
}

// A sink that stops taking data ends the transfer without an error.
TEST_F(WinInetRequest, SinkMayEndTheTransfer) {
  struct FirstBlockOnly final : IWinInetSink {
    bool OnData(const char*, std::size_t) override {
      ++calls;
      return false;
    }
    int calls = 0;
  } sink;
  servicetest::CannedServer server({servicetest::CannedReply("200 OK", "", std::string(64 * 1024, 'x')), 1024, 5});
  CWinInetRequest::Options options = Ping(server.Url(""));
  options.url = plat::FromUtf8(server.Url("/big"));
  CWinInetRequest request;
  ASSERT_EQ(request.Open(options), HTTPX_OK);
  EXPECT_EQ(request.Send(&sink), HTTPX_OK);
  EXPECT_EQ(sink.calls, 1);
  EXPECT_EQ(request.ReadError(), 0u);
}

// Cancel from another thread ends a transfer that is waiting for bytes.
TEST_F(WinInetRequest, CancelEndsARunningTransfer) {
  servicetest::CannedServer server({servicetest::CannedReply("200 OK", "Content-Length: 100000\r\n", std::string(100000, 'x')),
                                    100, 200});
  CWinInetRequest::Options options = Ping();
  options.url = plat::FromUtf8(server.Url("/slow"));
  CWinInetRequest request;
  ASSERT_EQ(request.Open(options), HTTPX_OK);
  // The first bytes of the body tell that the transfer runs and waits for more.
  struct Began final : IWinInetSink {
    plat::Event first{plat::Event::Mode::Manual};
    bool OnData(const char*, std::size_t) override {
      first.Set();
      return true;
    }
  } sink;
  std::thread canceller([&] {
    sink.first.Wait(plat::INFINITE);
    request.Cancel();
  });
  const int code = request.Send(&sink);
  sink.first.Set();  // frees the canceller should no byte have come
  canceller.join();
  EXPECT_EQ(code, HTTPX_OK);  // the reply had begun
  EXPECT_EQ(request.ReadError(), ERROR_INTERNET_OPERATION_CANCELLED);
}

// A stretch without a byte moving is measured on the process clock: a minute of it ends the
// request with a time-out, while the peer really stalls for ten.
TEST_F(WinInetRequest, StallIsTimedOnTheProcessClock) {
  servicetest::CannedServer server({servicetest::CannedReply("200 OK", "", "x"), 1, 600000});
  support::ManualClock clock;
  support::ProcessClockScope scope(clock);
  CWinInetRequest::Options options = Ping();
  options.url = plat::FromUtf8(server.Url("/stall"));
  options.timeoutMs = 60000;
  CWinInetRequest request;
  ASSERT_EQ(request.Open(options), HTTPX_OK);
  // The clock moves on until the request ends: where in the stall the request starts to
  // measure depends on the scheduler.
  std::atomic<bool> ended{false};
  std::thread advancer([&] {
    while (!ended) {
      if (server.Connections() > 0) clock.Advance(1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  EXPECT_EQ(request.Send(nullptr), HTTPX_ERR_SEND);
  ended = true;
  advancer.join();
  EXPECT_EQ(request.LastError(), ERROR_INTERNET_TIMEOUT);
}

// An exception of the sink leaves Send once curl has returned, so the caller's guard sees it.
TEST_F(WinInetRequest, SinkExceptionsReachTheCaller) {
  struct Throwing final : IWinInetSink {
    bool OnData(const char*, std::size_t) override { throw std::runtime_error("sink"); }
  } sink;
  CWinInetRequest request;
  ASSERT_EQ(request.Open(Ping()), HTTPX_OK);
  EXPECT_THROW(request.Send(&sink), std::runtime_error);
}

}  // namespace
