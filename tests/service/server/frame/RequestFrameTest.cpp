#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "service/ServiceEmulator.h"
#include "server/src/frame/BasicCredential.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/frame/RequestXml.h"

namespace {

const AccountLines kLines{L"x-zentrix-channelSrc:7\r\n",
                         L"x-UserAgent:PC|PC|Linux 6 64|1.0\r\nAccept-Encoding: gzip,deflate\r\n"};

SessionArgs Session(std::wstring sessionId = L"", std::wstring deviceId = L"dev-1") {
  return {L"13800138000", L"http://base.example", L"tok", std::move(deviceId), std::move(sessionId)};
}

// The standard block: session line only with a session id, between pragma and the device.
TEST(RequestFrameHeader, StandardLinesInOrder) {
  const std::wstring auth = L"Authorization:Basic " + BasicCredential(L"pc:13800138000:tok");
  EXPECT_EQ(HeaderLines(CRequestFrame::BuildHeader({}, Session(), kLines)),
            (std::vector<std::wstring>{L"Content-Type: text/xml", auth, L"pragma: no-cache", L"x-deviceID: dev-1",
                                       L"Accept: text/xml", L"x-zentrix-channelSrc:7",
                                       L"x-UserAgent:PC|PC|Linux 6 64|1.0", L"Accept-Encoding: gzip,deflate"}));
  EXPECT_EQ(HeaderLines(CRequestFrame::BuildHeader({}, Session(L"s-9"), kLines))[3], L"x-app-sessionid: s-9");
}

// Class variations: another content type, no Accept line; an empty device id keeps its line.
TEST(RequestFrameHeader, FormVariationsAndEmptyDevice) {
  const HeaderForm form{L"Content-Type: text/xml;UTF-8", false};
  std::vector<std::wstring> lines = HeaderLines(CRequestFrame::BuildHeader(form, Session(L"", L""), kLines));
  EXPECT_EQ(lines.front(), L"Content-Type: text/xml;UTF-8");
  EXPECT_EQ(lines[3], L"x-deviceID: ");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), L"Accept: text/xml"), 0);
}

// A keep-alive form puts "Connection: keep-alive" after the device line and before the
// account's lines.
TEST(RequestFrameHeader, KeepAliveLine) {
  const HeaderForm form{.acceptLine = false, .keepAliveLine = true};
  const std::vector<std::wstring> lines = HeaderLines(CRequestFrame::BuildHeader(form, Session(), kLines));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[3], L"x-deviceID: dev-1");
  EXPECT_EQ(lines[4], L"Connection: keep-alive");
  EXPECT_EQ(lines[5], L"x-zentrix-channelSrc:7");
}

// The credential is RFC 4648 Base64 of its bytes, unbroken however long; non-ASCII as UTF-8.
TEST(RequestFrameHeader, BasicCredential) {
  const struct {
    std::wstring text;
    std::wstring base64;
  } cases[] = {
      {L"pc:13800138000:tok", L"cGM6MTM4MDAxMzgwMDA6dG9r"},
      {L"pc:a:", L"cGM6YTo="},
      {L"pc:\u00e9:\u4e2d", L"cGM6w6k65Lit"},
  };
  for (const auto& c : cases) EXPECT_EQ(BasicCredential(c.text), c.base64) << plat::ToUtf8(c.text);
  const std::wstring longText = L"pc:u:" + std::wstring(600, L't');
  const std::wstring encoded = BasicCredential(longText);
  EXPECT_EQ(encoded.size(), (longText.size() + 2) / 3 * 4);
  EXPECT_EQ(encoded.find_first_of(L"\r\n"), std::wstring::npos);
}

// Each reply form and what the reader is told to do with it.
TEST(ReplyEnvelope, ResultCodes) {
  const struct {
    const wchar_t* reply;
    bool payload;
    int result;
  } cases[] = {
      {L"<result resultCode=\"0\"/>", true, 0},
      {L"<?xml version='1.0'?><result resultCode=\"0\"><a>1</a></result>", true, 0},
      {L"<result/>", false, 0},
      {L"<result resultCode=\"abc\"/>", false, 0},
      {L"<result resultCode=\"9304\"/>", false, 9304},
      {L"<result resultCode=\" -12x\"/>", false, -12},
      {L"<result resultCode=\"00\"/>", false, 0},
      {L"<html><body>502 Bad Gateway</body></html>", false, -50},
      {L"<root><return>0</return></root>", false, -50},
      {L"", false, -50},
      {L"not xml at all", false, -50},
  };
  for (const auto& c : cases) {
    plat::XmlCursor xml;
    EnvelopeResult r = CReplyEnvelope::Open(c.reply, xml, "Test::Read");
    EXPECT_EQ(r.payload, c.payload) << plat::ToUtf8(c.reply);
    EXPECT_EQ(r.result, c.result) << plat::ToUtf8(c.reply);
    if (r.payload) {
      EXPECT_EQ(xml.GetTagName(), L"result");
    }
  }
  plat::XmlCursor xml;
  EXPECT_EQ(CReplyEnvelope::Open(L"<html/>", xml, "Test::Read", {-1, LOG_OFF}).result, -1);
}

// The strict reading of a code: a number with blanks around it, else -50; a form that asks
// for it refuses a code that is empty or no number.
TEST(ReplyEnvelope, NumericCodes) {
  const std::pair<const wchar_t*, int> cases[] = {
      {L"9304", 9304}, {L" -12 ", -12}, {L"+7", 7}, {L"00", 0}, {L"\t3", 3},     {L"", -50},
      {L"  ", -50},    {L"abc", -50},   {L"-", -50}, {L" -12x", -50}, {L"1 2", -50}, {L"0x10", -50},
  };
  for (auto [text, value] : cases) EXPECT_EQ(CReplyEnvelope::NumericResultCode(text), value) << plat::ToUtf8(text);
  const EnvelopeForm form{.codeNumeric = true};
  plat::XmlCursor xml;
  EXPECT_EQ(CReplyEnvelope::Open(L"<result resultCode=\"\"/>", xml, "Test::Read", form).result, -50);
  EXPECT_EQ(CReplyEnvelope::Open(L"<result resultCode=\"abc\"/>", xml, "Test::Read", form).result, -50);
  EXPECT_EQ(CReplyEnvelope::Open(L"<result resultCode=\"7\"/>", xml, "Test::Read", form).result, 7);
  EXPECT_TRUE(CReplyEnvelope::Open(L"<result resultCode=\"0\"/>", xml, "Test::Read", form).payload);
}

// A form that requires the code refuses a "result" without one; an empty code is still read.
TEST(ReplyEnvelope, CodeRequired) {
  const EnvelopeForm form{.codeRequired = true};
  plat::XmlCursor xml;
  EXPECT_EQ(CReplyEnvelope::Open(L"<result/>", xml, "Test::Read", form).result, -50);
  EXPECT_FALSE(CReplyEnvelope::Open(L"<result desc=\"ok\"><a/></result>", xml, "Test::Read", form).payload);
  EXPECT_EQ(CReplyEnvelope::Open(L"<result resultCode=\"\"/>", xml, "Test::Read", form).result, 0);
  EXPECT_TRUE(CReplyEnvelope::Open(L"<result resultCode=\"0\"/>", xml, "Test::Read", form).payload);
  EXPECT_EQ(CReplyEnvelope::Open(L"<result resultCode=\"7\"/>", xml, "Test::Read", form).result, 7);
}

// A list element carries its item count; an empty one has no children.
TEST(RequestXml, ListElements) {
  const std::vector<std::wstring> none;
  const std::vector<std::wstring> two{L"a", L"b&c"};
  auto item = [](plat::XmlCursor& xml, const std::wstring& s) { xml.AddChildElem(L"id", s); };
  plat::XmlCursor xml;
  xml.AddElem(L"op");
  AddChildList(xml, L"empty", none, item);
  AddChildList(xml, L"ids", two, item);
  xml.AddChildElem(L"after", L"1");
  EXPECT_EQ(xml.GetDoc(),
            L"<op><empty length=\"0\"></empty><ids length=\"2\"><id>a</id><id>b&amp;c</id></ids><after>1</after></op>");
}

// A reader never meets a half-built block while Init replaces the session on another thread.
TEST(RequestFrameState, InitIsAtomicForReaders) {
  CRequestFrame frame({.className = "CITest", .requestPath = L"/devapp/IPing", .declaration = kXmlDeclUtf8});
  const SessionArgs a = Session(L"", L"device-a");
  const SessionArgs b{L"13900000000", L"http://other.example", std::wstring(300, L'k'), L"device-b", L"sess"};
  const std::wstring blockA = CRequestFrame::BuildHeader({}, a, kLines);
  const std::wstring blockB = CRequestFrame::BuildHeader({}, b, kLines);
  frame.Init(a, kLines);
  std::atomic<bool> stop = false;
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) frame.Init(i % 2 ? a : b, kLines);
  });
  int mixed = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::wstring block = frame.HttpHeader();
    mixed += block != blockA && block != blockB;
  }
  stop = true;
  writer.join();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
