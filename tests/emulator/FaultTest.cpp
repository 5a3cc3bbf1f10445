#include <gtest/gtest.h>

#include "TestHttp.h"
#include "support/EmulatorSuite.h"

namespace faults {

using emutest::HttpCall;
using emutest::HttpResult;
using emutest::Perform;
using support::EmulatorFault;

constexpr char kPingPath[] = "/lumoraApp/devapp/IPing";
constexpr char kOk[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><result resultCode=\"0\"></result>";

class EmulatorFaults : public support::EmulatorSuite {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    ASSERT_TRUE(emulator_->Reset());
  }

  static HttpResult Ping(const std::string& root = "ping", long timeoutMs = 30000) {
    HttpCall call;
    call.url = emulator_->HttpBase() + kPingPath;
    call.body = "<" + root + "/>";
    call.headers = {"Content-Type: text/xml"};
    call.timeoutMs = timeoutMs;
    return Perform(call);
  }
};

// What the client sees for each scripted fault on its first request, and that a once-fault
// leaves the second request alone while an always-fault hits it again.
TEST_F(EmulatorFaults, EachKindOnceAndAlways) {
  struct Case {
    const char* name;
    EmulatorFault fault;
    CURLcode code;
    long status;
    const char* body;
  } cases[] = {
      {"code", EmulatorFault::Code(kPingPath, 9304), CURLE_OK, 200,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><result resultCode=\"9304\"></result>"},
      {"status", EmulatorFault::Status(kPingPath, 503), CURLE_OK, 503, ""},
      {"drop", EmulatorFault::Drop(kPingPath), CURLE_GOT_NOTHING, 0, ""},
      {"drop after bytes", EmulatorFault::Drop(kPingPath, 10), CURLE_PARTIAL_FILE, 200, "<?xml vers"},
  };
  for (bool always : {false, true}) {
    for (Case c : cases) {
      SCOPED_TRACE(std::string(c.name) + (always ? " always" : " once"));
      ASSERT_TRUE(emulator_->Reset());
      if (always) c.fault.Always();
      ASSERT_TRUE(emulator_->AddFault(c.fault));
      for (int round = 0; round < 2; ++round) {
        bool hit = round == 0 || always;
        HttpResult result = Ping();
        EXPECT_EQ(result.code, hit ? c.code : CURLE_OK) << "round " << round;
        EXPECT_EQ(result.status, hit ? c.status : 200) << "round " << round;
        EXPECT_EQ(result.body, hit ? c.body : kOk) << "round " << round;
      }
      EXPECT_EQ(emulator_->Journal().size(), 2u) << "faulted requests are journaled";
    }
  }
}

// A delayed reply misses a deadline shorter than the delay; once used up, the next request
// is answered at once.
TEST_F(EmulatorFaults, DelayHoldsTheReply) {
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Delay(kPingPath, 3000)));
  HttpResult late = Ping("ping", 300);
  EXPECT_EQ(late.code, CURLE_OPERATION_TIMEDOUT);
  HttpResult next = Ping();
  EXPECT_EQ(next.code, CURLE_OK);
  EXPECT_EQ(next.body, kOk);
}

// The cut reply announces its full length and then ends after exactly the scripted bytes.
TEST_F(EmulatorFaults, DropAfterBytesSendsExactlyThatMuch) {
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Drop(kPingPath, 25)));
  std::string received = emutest::RawExchange(
      emulator_->HttpPort(), std::string("POST ") + kPingPath + " HTTP/1.1\r\nHost: x\r\nContent-Length: 7\r\n\r\n<ping/>");
  auto split = received.find("\r\n\r\n");
  ASSERT_NE(split, std::string::npos) << received;
  EXPECT_NE(received.find("Content-Length: " + std::to_string(std::string(kOk).size())), std::string::npos);
  EXPECT_EQ(received.substr(split + 4), std::string(kOk).substr(0, 25));
}

// A fault for one operation leaves the other operations of the same path alone.
TEST_F(EmulatorFaults, RootElementNarrowsTheMatch) {
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Code(kPingPath, 9000).Root("otherOperation").Always()));
  EXPECT_EQ(Ping().body, kOk);
  EXPECT_EQ(Ping("otherOperation").status, 200);
  EXPECT_NE(Ping("otherOperation").body.find("resultCode=\"9000\""), std::string::npos);
}

// A path ending in '*' reaches every path under that prefix (addresses with ids made by
// the service) and no other.
TEST_F(EmulatorFaults, StarPathMatchesThePrefix) {
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Status("/lumoraApp/devapp/IP*", 503).Always()));
  EXPECT_EQ(Ping().status, 503);
  ASSERT_TRUE(emulator_->Reset());
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Status("/lumoraApp/devapp/IX*", 503).Always()));
  EXPECT_EQ(Ping().status, 200);
}

TEST_F(EmulatorFaults, FaultsAreTakenInOrderAdded) {
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Status(kPingPath, 500)));
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Status(kPingPath, 502)));
  EXPECT_EQ(Ping().status, 500);
  EXPECT_EQ(Ping().status, 502);
  EXPECT_EQ(Ping().status, 200);
}

// A fault with requests to skip lets that many matching requests through, then applies;
// requests of another root do not count.
TEST_F(EmulatorFaults, SkipLetsTheFirstRequestsPass) {
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Status(kPingPath, 503).Root("ping").After(2)));
  EXPECT_NE(Ping("other").status, 503);
  EXPECT_EQ(Ping().status, 200);
  EXPECT_EQ(Ping().status, 200);
  EXPECT_EQ(Ping().status, 503);
  EXPECT_EQ(Ping().status, 200);
}

// A redirect fault answers its status with the Location given; an oversize fault answers a
// body of that many bytes of XML text, with its length or in chunks without one.
TEST_F(EmulatorFaults, RedirectAndOversizeReplies) {
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Redirect(kPingPath, "https://localhost:1/elsewhere?x=1", 307)));
  HttpResult redirect = Ping();
  EXPECT_EQ(redirect.status, 307);
  EXPECT_EQ(redirect.Header("Location"), "https://localhost:1/elsewhere?x=1");
  EXPECT_EQ(redirect.body, "");

  constexpr std::int64_t kBytes = (3 << 20) + 5;
  for (bool announce : {true, false}) {
    SCOPED_TRACE(announce ? "with a length" : "in chunks");
    ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Oversize(kPingPath, kBytes, announce)));
    HttpResult oversize = Ping();
    EXPECT_EQ(oversize.code, CURLE_OK);
    EXPECT_EQ(oversize.status, 200);
    EXPECT_EQ(oversize.body.size(), static_cast<std::size_t>(kBytes));
    EXPECT_TRUE(oversize.body.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><result resultCode=\"0\">"));
    EXPECT_EQ(oversize.body.back(), 'x');
    EXPECT_EQ(oversize.Header("Content-Length"), announce ? std::to_string(kBytes) : "");
    EXPECT_EQ(oversize.Header("Transfer-Encoding"), announce ? "" : "chunked");
  }
}

TEST_F(EmulatorFaults, ResetRemovesFaults) {
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Status(kPingPath, 500).Always()));
  ASSERT_TRUE(emulator_->Reset());
  EXPECT_EQ(Ping().status, 200);
}

TEST_F(EmulatorFaults, MalformedFaultIsRefused) {
  EmulatorFault fault = EmulatorFault::Status(kPingPath, 42);
  EXPECT_FALSE(emulator_->AddFault(fault));
  fault = EmulatorFault::Code("no-slash", 1);
  EXPECT_FALSE(emulator_->AddFault(fault));
  EXPECT_FALSE(emulator_->AddFault(EmulatorFault::Redirect(kPingPath, "/relative")));
  EXPECT_FALSE(emulator_->AddFault(EmulatorFault::Redirect(kPingPath, "http://a/\r\nX: y")));
  EXPECT_FALSE(emulator_->AddFault(EmulatorFault::Redirect(kPingPath, "http://a/", 304)));
  EXPECT_FALSE(emulator_->AddFault(EmulatorFault::Oversize(kPingPath, 0)));
  EXPECT_EQ(Ping().body, kOk);
}

}  // namespace faults
