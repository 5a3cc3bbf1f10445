#include <gtest/gtest.h>

#include "TestHttp.h"
#include "support/EmulatorSuite.h"

namespace {

using emutest::HttpCall;
using emutest::HttpResult;
using emutest::Perform;

constexpr char kPingPath[] = "/lumoraApp/devapp/IPing";
constexpr char kPingBody[] = "<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n<ping><n>1</n></ping>";
constexpr char kDavBody[] = "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/></D:prop></D:propfind>";
constexpr char kPingReply[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><result resultCode=\"0\"></result>";

// One emulator for the whole suite; each test starts from an empty journal.
class EmulatorFrame : public support::EmulatorSuite {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    ASSERT_TRUE(emulator_->Reset());
  }

  static HttpCall Ping(const std::string& method = "POST") {
    HttpCall call;
    call.method = method;
    call.url = emulator_->HttpBase() + kPingPath;
    call.body = kPingBody;
    call.headers = {"Content-Type: text/xml", "x-deviceID: dev-1"};
    return call;
  }
};

// A service request is answered in the service form and recorded with its headers and body.
TEST_F(EmulatorFrame, AnswersPingAndJournalsIt) {
  HttpCall call = Ping();
  call.url += "?trace=1&x=%20y";
  call.headers.push_back("Authorization:Basic cGM6MTM4MDAxMzgwMDA6dG9r");
  HttpResult result = Perform(call);
  ASSERT_EQ(result.code, CURLE_OK);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, kPingReply);
  EXPECT_EQ(result.Header("Content-Type"), "text/xml;charset=UTF-8");

  std::vector<support::JournalEntry> journal = emulator_->Journal();
  ASSERT_EQ(journal.size(), 1u);
  const support::JournalEntry& entry = journal[0];
  EXPECT_EQ(entry.method, "POST");
  EXPECT_EQ(entry.path, kPingPath);
  EXPECT_EQ(entry.query, "trace=1&x=%20y");
  EXPECT_EQ(entry.scheme, "http");
  EXPECT_EQ(entry.body, kPingBody);
  EXPECT_EQ(entry.Header("X-DeviceID"), "dev-1");
  EXPECT_EQ(entry.Header("authorization"), "Basic cGM6MTM4MDAxMzgwMDA6dG9r");
  EXPECT_TRUE(entry.Header("REMOTE_ADDR").empty()) << "only what the client sent";
  EXPECT_GT(entry.timeMs, 0);
}

// The client sends some operations as GET with an XML body: the body is read, routed and
// recorded, and the connection stays usable for the next request.
TEST_F(EmulatorFrame, AcceptsGetWithBody) {
  for (int i = 0; i < 2; ++i) {
    HttpResult result = Perform(Ping("GET"));
    ASSERT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.body, kPingReply);
  }
  std::vector<support::JournalEntry> journal = emulator_->Journal();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].method, "GET");
  EXPECT_EQ(journal[0].body, kPingBody);
}

// A GET with a body and then a POST on one kept-alive connection: the body must not be
// taken for the start of the next request.
TEST_F(EmulatorFrame, GetBodyDoesNotLeakIntoTheNextRequest) {
  std::vector<HttpResult> results = emutest::PerformInSequence({Ping("GET"), Ping("POST"), Ping("GET")});
  for (const HttpResult& result : results) {
    EXPECT_EQ(result.code, CURLE_OK);
    EXPECT_EQ(result.body, kPingReply);
  }
  EXPECT_EQ(results[1].newConnections, 0) << "the connection was not kept";
  EXPECT_EQ(results[2].newConnections, 0) << "the connection was not kept";
  EXPECT_EQ(emulator_->Journal().size(), 3u);
}

// The calendar class sends PROPFIND and REPORT with bodies, methods the emulator's HTTP
// library refuses unread. Sent to the emulator (whose service has no calendar) they are
// refused with the connection closed, so the next request, over TLS as the client's, goes on
// a new one: on the kept connection the body left unread would be read as its start.
TEST_F(EmulatorFrame, RefusedBodiesDoNotLeakIntoTheNextRequest) {
  for (const char* method : {"PROPFIND", "REPORT"}) {
    SCOPED_TRACE(method);
    HttpCall dav = Ping(method);
    dav.body = kDavBody;
    HttpCall next = Ping("POST");
    for (HttpCall* call : {&dav, &next}) {
      call->url = emulator_->HttpsBase() + kPingPath;
      call->caFile = emulator_->CaCert();
    }
    const std::vector<HttpResult> results = emutest::PerformInSequence({dav, next});
    EXPECT_EQ(results[0].status, 400);
    EXPECT_EQ(results[0].Header("Connection"), "close");
    EXPECT_EQ(results[1].status, 200);
    EXPECT_EQ(results[1].body, kPingReply);
  }
}

// Ranges are the handlers' business: a reply that ignores the Range header goes out whole.
TEST_F(EmulatorFrame, RangeHeaderDoesNotCutReplies) {
  HttpCall call = Ping();
  call.headers.push_back("Range: bytes=0-4");
  HttpResult result = Perform(call);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, kPingReply);
  EXPECT_TRUE(result.Header("Content-Range").empty());
}

TEST_F(EmulatorFrame, UnknownPathsAndOperationsAre404) {
  HttpCall call = Ping();
  call.body = "<noSuchOperation/>";
  EXPECT_EQ(Perform(call).status, 404);
  call.url = emulator_->HttpBase() + "/lumoraApp/devapp/INothing";
  EXPECT_EQ(Perform(call).status, 404);
  EXPECT_EQ(emulator_->Journal().size(), 2u) << "unanswered requests are journaled too";
}

// The reply is gzipped exactly when the request admits gzip, whatever else it admits.
TEST_F(EmulatorFrame, GzipsWhenAccepted) {
  struct Case {
    const char* acceptEncoding;
    bool gzip;
  } cases[] = {{"gzip, deflate", true}, {"br, gzip", true}, {"br", false}, {"gzip;q=0", false}, {"", false}};
  for (const Case& c : cases) {
    HttpCall call = Ping();
    call.acceptEncoding = c.acceptEncoding;
    HttpResult result = Perform(call);
    ASSERT_EQ(result.code, CURLE_OK) << c.acceptEncoding;
    EXPECT_EQ(result.Header("Content-Encoding"), c.gzip ? "gzip" : "") << c.acceptEncoding;
    EXPECT_EQ(c.gzip ? emutest::Gunzip(result.body) : result.body, kPingReply) << c.acceptEncoding;
  }
}

// A body that is not UTF-8 text comes back from the journal byte for byte.
TEST_F(EmulatorFrame, JournalKeepsBinaryBodies) {
  HttpCall call = Ping();
  call.url = emulator_->HttpBase() + "/upload/data";
  call.body = std::string("\x00\xff\xfe<ping/>\xc3\x28", 12);
  Perform(call);
  std::vector<support::JournalEntry> journal = emulator_->Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].body, call.body);
}

TEST_F(EmulatorFrame, JournalKeepsArrivalOrder) {
  for (const char* path : {"/a", "/b", "/c"}) {
    HttpCall call = Ping();
    call.url = emulator_->HttpBase() + path;
    Perform(call);
  }
  std::vector<support::JournalEntry> journal = emulator_->Journal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0].path, "/a");
  EXPECT_EQ(journal[2].path, "/c");
  EXPECT_LT(journal[0].seq, journal[1].seq);
  EXPECT_LT(journal[1].seq, journal[2].seq);
}

}  // namespace
