#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "service/LogFixture.h"
#include "service/ServiceEmulator.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "plat/XmlCursor.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/frame/RequestXml.h"

namespace frame_road {

constexpr char kPingPath[] = "/lumoraApp/devapp/IPing";
constexpr auto kPingCode = static_cast<EN_CALLBACK>(7901);
const AccountLines kLines{L"x-zentrix-channelSrc:3\r\n", L"x-UserAgent:PC|PC|Linux 6 64|1.0\r\n"};

struct PingRet : tagBaseRet {
  std::wstring payload;  // what the reader took from the reply
};

int ReadPing(const std::wstring& reply, PingRet& ret) {
  plat::XmlCursor xml;
  EnvelopeResult opened = CReplyEnvelope::Open(reply, xml, "CITest::ParsePing");
  if (opened.payload) ret.payload = L"read";
  return opened.result;
}

const bool kRow = CDispatchTable::AddRow(kPingCode, RecordRow<RowForm{.userData = UserData::Record}>(&ReadPing));

using Got = Delivered<PingRet>;

class RequestFrameRoad : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    ASSERT_TRUE(kRow);
    Got::Reset();
  }

  SessionArgs Session(const std::string& base) const {
    return {L"13800138000", plat::FromUtf8(base) + L"/lumoraApp", L"tok-1", L"dev-1", L""};
  }

  static FrameRequest Ping(bool ignoreEvent = false) {
    return {"CITest::Ping", kPingCode, L"<ping><n>1</n></ping>", ignoreEvent};
  }

  int Sync(const CRequestFrame& frame, PingRet& ret, bool ignoreEvent = false) const {
    return frame.Call(Ping(ignoreEvent), CallForm::Sync(), ret, &ReadPing);
  }

  CRequestFrame frame_{{.className = "CITest", .requestPath = L"/devapp/IPing", .declaration = kXmlDeclStandalone}};
};

// Before Init: the class's own result, nothing sent, no callback.
TEST_F(RequestFrameRoad, NotInitSendsNothing) {
  CRequestFrame minusOne({.className = "CITest",
                            .requestPath = L"/devapp/IPing",
                            .declaration = kXmlDeclUtf8,
                            .notInitResult = -1});
  PingRet ret;
  EXPECT_EQ(Sync(frame_, ret), -2);
  EXPECT_EQ(minusOne.Call(Ping(), CallForm::Callback(AsCallback(&Got::On), nullptr), ret, &ReadPing), -1);
  EXPECT_TRUE(Requests(kPingPath).empty());
  EXPECT_EQ(Got::Calls(), 0);
  EXPECT_EQ(ret.payload, L"");
}

// The synchronous road: POST of declaration + document to base + path with the block.
TEST_F(RequestFrameRoad, SyncRequestOnTheWire) {
  frame_.Init(Session(Emu().HttpBase()), kLines);
  PingRet ret;
  EXPECT_EQ(Sync(frame_, ret), 0);
  EXPECT_EQ(ret.payload, L"read");
  auto sent = Requests(kPingPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].body, "<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n<ping><n>1</n></ping>");
  for (const std::wstring& line : HeaderLines(frame_.HttpHeader())) {
    const std::string text = plat::ToUtf8(line);
    const std::size_t colon = text.find(':');
    std::string value = text.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    EXPECT_EQ(sent[0].Header(text.substr(0, colon)), value) << text;
  }
  EXPECT_EQ(sent[0].Header("x-EventID"), "");
}

// The ignore-event line goes with one request only and leaves the stored block alone.
TEST_F(RequestFrameRoad, IgnoreEventIsPerRequest) {
  frame_.Init(Session(Emu().HttpBase()), kLines);
  const std::wstring block = frame_.HttpHeader();
  PingRet ret;
  EXPECT_EQ(Sync(frame_, ret, true), 0);
  EXPECT_EQ(Sync(frame_, ret, false), 0);
  auto sent = Requests(kPingPath);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Header("x-EventID"), "IGNORE_EVENT");
  EXPECT_EQ(sent[1].Header("x-EventID"), "");
  EXPECT_EQ(frame_.HttpHeader(), block);
}

// A server code is the result and the record stays as it was.
TEST_F(RequestFrameRoad, ServerCodeLeavesRecord) {
  frame_.Init(Session(Emu().HttpBase()), kLines);
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kPingPath, 9304)));
  PingRet ret;
  ret.payload = L"before";
  EXPECT_EQ(Sync(frame_, ret), 9304);
  EXPECT_EQ(ret.payload, L"before");
}

// A failed exchange returns the transport's code unchanged, the record untouched.
TEST_F(RequestFrameRoad, SyncTransportFailure) {
  frame_.Init(Session("http://127.0.0.1:1"), kLines);
  PingRet ret;
  ret.payload = L"before";
  const int result = Sync(frame_, ret);
  EXPECT_NE(result, 0);
  EXPECT_NE(result, -50);
  EXPECT_EQ(ret.payload, L"before");
}

// The last Init wins: a second session's address and credential are used at once.
TEST_F(RequestFrameRoad, LaterInitReplacesSession) {
  frame_.Init(Session("http://127.0.0.1:1"), kLines);
  SessionArgs second = Session(Emu().HttpsBase());
  second.token = L"tok-2";
  frame_.Init(second, kLines);
  PingRet ret;
  EXPECT_EQ(Sync(frame_, ret), 0);
  auto sent = Requests(kPingPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].scheme, "https");
  EXPECT_EQ(sent[0].Header("Authorization"), "Basic cGM6MTM4MDAxMzgwMDA6dG9rLTI=");
}

// Asynchronous: 0 at once, then the dispatcher reads the reply and calls back on an engine
// thread with the user data in the record; the caller's record is not touched.
TEST_F(RequestFrameRoad, AsyncThroughDispatcher) {
  frame_.Init(Session(Emu().HttpBase()), kLines);
  int tag = 0;
  PingRet ret;
  EXPECT_EQ(frame_.Call(Ping(), CallForm::Callback(AsCallback(&Got::On), &tag), ret, &ReadPing), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 0);
  EXPECT_EQ(Got::Last().payload, L"read");
  EXPECT_EQ(Got::Last().pUserData, &tag);
  EXPECT_NE(Got::Thread(), std::this_thread::get_id());
  EXPECT_EQ(ret.payload, L"");
}

// Asynchronous failures: a server code and a transport status reach the callback.
TEST_F(RequestFrameRoad, AsyncFailuresReachCallback) {
  frame_.Init(Session(Emu().HttpBase()), kLines);
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kPingPath, 9151)));
  PingRet ret;
  EXPECT_EQ(frame_.Call(Ping(), CallForm::Flag(true, AsCallback(&Got::On), nullptr), ret, &ReadPing), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_EQ(Got::Result(), 9151);
  Got::Reset();
  frame_.Init(Session("http://127.0.0.1:1"), kLines);
  EXPECT_EQ(frame_.Call(Ping(), CallForm::Flag(true, AsCallback(&Got::On), nullptr), ret, &ReadPing), 0);
  ASSERT_TRUE(Got::Wait());
  EXPECT_NE(Got::Result(), 0);
  EXPECT_EQ(Got::Last().payload, L"");
}

// A request the engine refuses is -1 and never calls back.
TEST_F(RequestFrameRoad, AsyncRefused) {
  frame_.Init(Session(Emu().HttpBase()), kLines);
  CHttpX::StopReq(1);
  PingRet ret;
  EXPECT_EQ(frame_.Call(Ping(), CallForm::Callback(AsCallback(&Got::On), nullptr), ret, &ReadPing), -1);
  CHttpX::StopReq(0);
  EXPECT_EQ(Got::Calls(), 0);
  EXPECT_TRUE(Requests(kPingPath).empty());
}

// Not initialised and unreadable replies leave their records in the service log.
TEST_F(RequestFrameRoad, LogRecords) {
  CLog::Instance()->SetLevel(LOG_TRACE);  // records name their function at this threshold
  PingRet ret;
  CRequestFrame({.className = "CITest", .requestPath = L"/devapp/IPing", .declaration = kXmlDeclUtf8})
      .Call(Ping(), CallForm::Sync(), ret, &ReadPing);
  ReadPing(L"<html>oops</html>", ret);
  const std::string path = plat::ToUtf8(CLog::Instance()->GetLogFilePath());
  const std::string text = WaitForFileText(path, "Parse Error!");
  EXPECT_NE(text.find("CITest::Ping"), std::string::npos);
  EXPECT_NE(text.find("Not Init!"), std::string::npos);
  EXPECT_NE(text.find("CITest::ParsePing"), std::string::npos);
}

}  // namespace frame_road
