/*
 * Calls the emulator core's parsing and formatting functions directly, with no server started, and
 * compares each result with an expected value written beside its input. The inputs are mostly
 * tables, so a new rule can usually be covered by a new row. The tests share no state and can run
 * in any order. Inside the loops, ASSERT guards what later lines dereference and ends the whole
 * test at the first bad row, while EXPECT reports and goes on. The Authorization rows are built
 * with Base64Encode, so they also depend on the encoder that the Base64 tests check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/AdminPaths.h"
#include "core/Auth.h"
#include "core/Base64.h"
#include "core/ByteRange.h"
#include "core/Fault.h"
#include "core/Gzip.h"
#include "core/IniText.h"
#include "core/Options.h"
#include "core/XmlRoot.h"
#include "TestHttp.h"

namespace emu {
namespace {

// The root element is found behind every kind of prolog the client and its libraries write,
// and text that only looks like XML gives no root.
TEST(EmulatorXmlRoot, FindsTheRootBehindAnyProlog) {
  struct Case {
    const char* text;
    // Empty when no root must be found, so empty input, plain text and an unfinished tag such as
    // "<op" all give the same answer. A namespace prefix stays part of the name, as in "ns:op".
    const char* root;
  } cases[] = {
      {"<ping/>", "ping"},
      {"<getDisk><MSISDN>1</MSISDN></getDisk>", "getDisk"},
      {"<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n<getDisk>", "getDisk"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?><op a=\"1\">", "op"},
      {"<!-- note --> <?pi x?>\n<!DOCTYPE op [<!ENTITY e \"<x>\">]><op>", "op"},
      {"  \t\n<ns:op xmlns:ns='u'>", "ns:op"},
      {"", ""},
      {"ping", ""},
      {"{\"json\": 1}", ""},
      {"<?xml version='1.0'?>", ""},
      {"<!-- never closed <op>", ""},
      {"<op", ""},
      {"< op>", ""},
      {"<>", ""},
  };
  // The DOCTYPE row holds "<x>" inside a quoted entity, which must be skipped with the rest of the
  // declaration for "op" to be found.
  for (const Case& c : cases) EXPECT_EQ(XmlRootElement(c.text), c.root) << c.text;
}

// gzip is chosen only when the client admits it, weights and "*" included.
TEST(EmulatorGzip, HonoursCodingsAndWeights) {
  // An entry naming gzip outranks "*" wherever it stands: "gzip;q=0, *" refuses and "*;q=0, gzip"
  // admits. A weight above zero is enough even when another coding is preferred, as in "br;q=1.0,
  // gzip;q=0.5". Names match as whole words without regard to case, so "gzipped" does not count.
  struct Case {
    const char* value;
    bool gzip;
  } cases[] = {
      {"gzip", true},
      {"gzip, deflate", true},
      {"deflate, GZIP", true},
      {"x-gzip", true},
      {"br;q=1.0, gzip;q=0.5", true},
      {"*", true},
      {"", false},
      {"deflate", false},
      {"br", false},
      {"gzip;q=0", false},
      {"gzip;q=0.000", false},
      {"gzip;q=0, *", false},
      {"*;q=0", false},
      {"*;q=0, gzip", true},
      {"gzipped", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AcceptsGzip(c.value), c.gzip) << c.value;
}

// Only the content type is judged here; nothing is compressed. Letter case and parameters such as
// the charset must not change the answer, and an empty type counts as not text.
TEST(EmulatorGzip, CompressesTextXmlAndJsonOnly) {
  EXPECT_TRUE(IsTextContent("text/xml;charset=UTF-8"));
  EXPECT_TRUE(IsTextContent("Text/Plain"));
  EXPECT_TRUE(IsTextContent("application/xml"));
  EXPECT_TRUE(IsTextContent("application/json; charset=utf-8"));
  EXPECT_TRUE(IsTextContent("application/atom+xml"));
  EXPECT_FALSE(IsTextContent("application/octet-stream"));
  EXPECT_FALSE(IsTextContent("image/jpeg"));
  EXPECT_FALSE(IsTextContent(""));
}

// The window and hash table shrink with the body: bodies on either side of each window size,
// and ones past the largest, come back whole, and repeated text still compresses.
TEST(EmulatorGzip, RoundTripsBodiesOfEveryWindowSize) {
  // Size 0 skips the fill loop, so an empty body must also compress and come back empty.
  for (std::size_t size : {0, 1, 511, 512, 513, 4096, 4097, 32768, 32769, 300000}) {
    std::string text;
    // The ids step by 919 modulo 1000 (0, 919, 838, ...) and start over after 1000 items, so the
    // text has close repeats in its markup and distant ones in its ids.
    for (std::size_t i = 0; text.size() < size; ++i) text += "<item id=\"" + std::to_string(i * 7919 % 1000) + "\"/>";
    // The loop stops at or past the size, since it adds whole items; the cut makes the length
    // exact. For size 1 only "<" is left.
    text.resize(size);
    std::string compressed;
    ASSERT_TRUE(GzipCompress(text, &compressed)) << size;
    EXPECT_EQ(emutest::Gunzip(compressed), text) << size;
    // Small bodies are held only to the round trip, because the fixed gzip header and trailer
    // weigh more there. At 4097 the result must be under 1365 bytes.
    if (size > 4096) {
      EXPECT_LT(compressed.size(), size / 3) << size;
    }
  }
}

TEST(EmulatorBase64, RoundTripsEveryPaddingLength) {
  using namespace std::string_literals;
  // Lengths 0, 1, 2, 3 and 6 need 0, 2, 1, 0 and 0 padding signs. The s suffix keeps the zero byte
  // in the last string, which a plain C string would end at.
  for (const std::string& bytes : {""s, "p"s, "pc"s, "pc:"s, "pc:1\x00\xff"s}) {
    std::optional<std::string> back = Base64Decode(Base64Encode(bytes));
    // Empty text must decode to an empty value, which is not the same as no value.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, bytes);
  }
  // A fixed answer is needed as well: an encoder and decoder sharing the same wrong alphabet would
  // still pass the round trip.
  EXPECT_EQ(Base64Encode("pc:13800138000:tok"), "cGM6MTM4MDAxMzgwMDA6dG9r");
}

TEST(EmulatorBase64, RejectsMalformedText) {
  // In order: a length not divisible by four, data after padding, padding inside the text, a
  // trailing newline, a character outside the alphabet, and padding alone.
  for (const char* text : {"cGM", "cG=6", "cGM6=A==", "cGM6\n", "c*M6", "===="}) {
    EXPECT_FALSE(Base64Decode(text)) << text;
  }
}

// A Range header gives a range only when it is "bytes=a-[b]" with b not below a.
TEST(EmulatorByteRange, ParsesClosedAndOpenRangesOnly) {
  struct Case {
    const char* header;
    // No first value means the header must be refused; a first without a last means an open range.
    // Numbers of 18 digits are accepted and the 19-digit one is refused, although it would still
    // fit in 64 bits.
    std::optional<std::uint64_t> first;
    std::optional<std::uint64_t> last;
  } cases[] = {
      {"bytes=0-4", 0, 4},
      {"bytes=7-7", 7, 7},
      {"bytes=100000-", 100000, std::nullopt},
      {"bytes=999999999999999999-", 999999999999999999ull, std::nullopt},
      {"bytes=1000000000000000000-", std::nullopt, std::nullopt},
      {"bytes=5-3", std::nullopt, std::nullopt},
      {"bytes=5-x", std::nullopt, std::nullopt},
      {"bytes=-5", std::nullopt, std::nullopt},
      {"bytes=0--1", std::nullopt, std::nullopt},
      {"bytes= 1-2", std::nullopt, std::nullopt},
      {"bytes=5", std::nullopt, std::nullopt},
      {"items=0-4", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<ByteRange> range = ParseRangeHeader(c.header);
    // Stops before c.first is dereferenced for a header that should have been refused.
    ASSERT_EQ(range.has_value(), c.first.has_value()) << c.header;
    if (range) {
      EXPECT_EQ(range->first, *c.first) << c.header;
      EXPECT_EQ(range->last, c.last) << c.header;
    }
  }
}

// A slice is cut at the end of the body and names itself; past the end it is 416, and a
// start one byte beyond its last byte gives an empty slice.
TEST(EmulatorByteRange, SlicesWithinTheBody) {
  struct Case {
    std::uint64_t first;
    std::optional<std::uint64_t> last;
    int status;
    const char* body;
    // Null means the reply must have no headers at all, so the loop tests it before comparing it
    // as text.
    const char* contentRange;
  } cases[] = {
      {0, 4, 206, "01234", "bytes 0-4/10"},
      {6, std::nullopt, 206, "6789", "bytes 6-9/10"},
      {8, 99, 206, "89", "bytes 8-9/10"},
      {5, 4, 206, "", "bytes 5-4/10"},
      {10, std::nullopt, 416, "", nullptr},
      {10, 12, 416, "", nullptr},
  };
  for (const Case& c : cases) {
    // The body has 10 bytes, with offsets 0 to 9. For 8 to 99 the end is cut to 9, giving "89"; 5
    // to 4 has length 4 - 5 + 1 = 0 and is still a 206; a start of 10 is already past the end.
    Reply reply = SliceReply("0123456789", c.first, c.last);
    EXPECT_EQ(reply.status, c.status) << c.first;
    EXPECT_EQ(reply.body, c.body) << c.first;
    if (c.contentRange) {
      ASSERT_EQ(reply.headers.size(), 1u) << c.first;
      EXPECT_EQ(reply.headers[0].second, c.contentRange) << c.first;
    } else {
      EXPECT_TRUE(reply.headers.empty()) << c.first;
    }
  }
}

// Both Authorization forms the client sends, and what must not pass for either.
TEST(EmulatorAuthorization, ReadsServiceAndUploadForms) {
  struct Case {
    std::string value;
    bool valid;
    // A leading "pc:" marks the Service form; without it the text is account:token, the Upload
    // form. The Upload token runs from the first colon to the end, so "a:b" stays whole. An empty
    // token is accepted, an empty account is not.
    AuthForm form;
    const char* account;
    const char* token;
  } cases[] = {
      {"Basic " + Base64Encode("pc:13800138000:abc"), true, AuthForm::Service, "13800138000", "abc"},
      {"Basic " + Base64Encode("13800138000:abc"), true, AuthForm::Upload, "13800138000", "abc"},
      {"basic  " + Base64Encode("13800138000:a:b") + " ", true, AuthForm::Upload, "13800138000", "a:b"},
      {"Basic " + Base64Encode("pc:13800138000:"), true, AuthForm::Service, "13800138000", ""},
      {"Basic " + Base64Encode("pc::abc"), false, {}, "", ""},
      {"Basic " + Base64Encode("13800138000"), false, {}, "", ""},
      {"Bearer " + Base64Encode("pc:1:abc"), false, {}, "", ""},
      {"Basic", false, {}, "", ""},
      {"Basicx" + Base64Encode("pc:1:abc"), false, {}, "", ""},
      {"Basic not-base64", false, {}, "", ""},
      {"", false, {}, "", ""},
  };
  for (const Case& c : cases) {
    std::optional<Credentials> credentials = ParseAuthorization(c.value);
    ASSERT_EQ(credentials.has_value(), c.valid) << c.value;
    // A refused header has no fields to compare; the form in its row is only a filler.
    if (!credentials) continue;
    EXPECT_EQ(credentials->form, c.form) << c.value;
    EXPECT_EQ(credentials->account, c.account) << c.value;
    EXPECT_EQ(credentials->token, c.token) << c.value;
  }
}

TEST(EmulatorFaultJson, ReadsEachAction) {
  struct Case {
    const char* json;
    FaultAction action;
    // Holds the code, the status or the delay in milliseconds, depending on the action, and 0 for
    // a drop.
    int value;
    // -1 stands for a drop without afterBytes, which must stay distinct from an explicit 0.
    std::int64_t afterBytes;
    // True unless "repeat" is "always", so a fault without that key applies once.
    bool once;
    const char* root;
  } cases[] = {
      {R"({"path":"/p","action":"code","code":9304})", FaultAction::Code, 9304, -1, true, ""},
      {R"({"path":"/p","action":"code","code":-1,"repeat":"always"})", FaultAction::Code, -1, -1, false, ""},
      {R"({"path":"/p","root":"ping","action":"status","status":503})", FaultAction::Status, 503, -1, true, "ping"},
      {R"({"path":"/p","action":"delay","ms":250,"repeat":"once"})", FaultAction::Delay, 250, -1, true, ""},
      {R"({"path":"/p","action":"drop"})", FaultAction::Drop, 0, -1, true, ""},
      {R"({"path":"/p","action":"drop","afterBytes":0})", FaultAction::Drop, 0, 0, true, ""},
      {R"({"path":"/p","action":"drop","afterBytes":10})", FaultAction::Drop, 0, 10, true, ""},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<Fault> fault = ParseFault(c.json, &error);
    ASSERT_TRUE(fault) << c.json << ": " << error;
    EXPECT_EQ(fault->path, "/p");
    EXPECT_EQ(fault->action, c.action) << c.json;
    EXPECT_EQ(fault->value, c.value) << c.json;
    EXPECT_EQ(fault->afterBytes, c.afterBytes) << c.json;
    EXPECT_EQ(fault->once, c.once) << c.json;
    EXPECT_EQ(fault->root, c.root) << c.json;
  }
}

// A fault that cannot be applied as written is refused with a reason, never half-read.
TEST(EmulatorFaultJson, RefusesWhatItCannotApply) {
  // The near misses matter most: 4294967296 is 2^32 and would become 0 if cut to 32 bits, 99 and
  // 600 lie just outside the three-digit status classes 1xx to 5xx, and the quoted "9304" must not
  // be converted to a number.
  for (const char* json : {
           "", "not json", "[]", R"({"action":"code","code":1})", R"({"path":"p","action":"code","code":1})",
           R"({"path":7,"action":"code","code":1})", R"({"path":"/p"})", R"({"path":"/p","action":"crash"})",
           R"({"path":"/p","action":"code"})", R"({"path":"/p","action":"code","code":"9304"})",
           R"({"path":"/p","action":"code","code":4294967296})", R"({"path":"/p","action":"status","status":99})",
           R"({"path":"/p","action":"status","status":600})", R"({"path":"/p","action":"delay","ms":-1})",
           R"({"path":"/p","action":"drop","afterBytes":-5})", R"({"path":"/p","action":"code","code":1,"repeat":"twice"})",
           R"({"path":"/p","root":{},"action":"code","code":1})", R"({"path":"/p","action":["code"]})"}) {
    std::string error;
    EXPECT_FALSE(ParseFault(json, &error)) << json;
    EXPECT_FALSE(error.empty()) << json;
  }
}

TEST(EmulatorOptions, ReadsTheCommandLine) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"--data", "d", "--state", "s.json", "--port", "8080", "--seed", "demo",
                            "--client-home", "h", "--remember", "demo"},
                           &o, &error))
      << error;
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.stateFile, "s.json");
  EXPECT_EQ(o.httpPort, 8080);
  EXPECT_EQ(o.HttpsPort(), 8081);
  EXPECT_TRUE(o.seedDemo);
  EXPECT_EQ(o.clientHome, "h");
  EXPECT_TRUE(o.rememberDemo);
  // Here o still holds the client home from the first call, so the parser must judge these
  // arguments by themselves and not by what the structure already contains.
  EXPECT_FALSE(ParseOptions({"--data", "d", "--state", "s.json", "--remember", "demo"}, &o, &error))
      << "remembering needs a client home";
}

// HTTPS defaults to the HTTP port plus one, except that 0 stays 0. An explicit HTTPS port wins,
// which is what makes HTTP port 65535 usable.
TEST(EmulatorOptions, DerivesTheHttpsPort) {
  struct Case {
    std::vector<std::string> ports;
    int http;
    int https;
  } cases[] = {
      {{}, 0, 0},
      {{"--port", "0"}, 0, 0},
      {{"--port", "9000"}, 9000, 9001},
      {{"--port", "9000", "--https-port", "9443"}, 9000, 9443},
      {{"--https-port", "9443"}, 0, 9443},
      {{"--port", "65535", "--https-port", "1"}, 65535, 1},
  };
  for (const Case& c : cases) {
    // Both options are required, so every row gets them; the rows add only the ports.
    std::vector<std::string> args = {"--data", "d", "--state", "s"};
    args.insert(args.end(), c.ports.begin(), c.ports.end());
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(args, &o, &error)) << error;
    EXPECT_EQ(o.httpPort, c.http);
    EXPECT_EQ(o.HttpsPort(), c.https);
  }
}

TEST(EmulatorOptions, RefusesWrongCommandLines) {
  // Port 65535 alone is refused because HTTPS would need 65536. "80x" checks that the whole value
  // is read as a number, and the last row that an empty folder is not taken as given.
  std::vector<std::vector<std::string>> cases = {
      {},
      {"--data", "d"},
      {"--state", "s"},
      {"--data", "d", "--state"},
      {"--data", "d", "--state", "s", "--port", "http"},
      {"--data", "d", "--state", "s", "--port", "-1"},
      {"--data", "d", "--state", "s", "--port", "65536"},
      {"--data", "d", "--state", "s", "--port", "65535"},
      {"--data", "d", "--state", "s", "--port", "80x"},
      {"--data", "d", "--state", "s", "--seed", "everything"},
      {"--data", "d", "--state", "s", "--verbose", "1"},
      {"--data", "", "--state", "s"},
  };
  for (const auto& args : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions(args, &o, &error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
}

TEST(EmulatorAdminPeer, AdmitsLoopbackOnly) {
  for (const char* address : {"127.0.0.1", "127.255.0.9", "::1", "::ffff:127.0.0.1"}) {
    EXPECT_TRUE(IsLoopbackAddress(address)) << address;
  }
  for (const char* address : {"10.0.0.1", "128.0.0.1", "0.0.0.0", "::", "::ffff:10.0.0.1", "fe80::1", "", "localhost"}) {
    EXPECT_FALSE(IsLoopbackAddress(address)) << address;
  }
}

// The client's own keys in sdkconfig.ini (its token, its comments) survive a restart of the
// emulator; only the address keys change.
TEST(EmulatorIniText, SetsKeysAndKeepsTheRest) {
  // The order matters: keys missing from the section are appended in this order.
  const IniEntries entries = {{"OSE_HTTP", "http://new"}, {"CAFile", "/ca.pem"}};
  struct Case {
    const char* name;
    const char* before;
    const char* after;
  } cases[] = {
      {"empty file", "", "[SDK]\nOSE_HTTP=http://new\nCAFile=/ca.pem\n"},
      {"other section only", "[APP]\nx=1", "[APP]\nx=1\n[SDK]\nOSE_HTTP=http://new\nCAFile=/ca.pem\n"},
      {"replaced in place, case kept from ours",
       "; top\n[sdk]\nBASE64Token=t\nose_http = http://old\nLogLevel=2\n",
       "; top\n[sdk]\nBASE64Token=t\nOSE_HTTP=http://new\nLogLevel=2\nCAFile=/ca.pem\n"},
      {"missing keys go to the end of the section",
       "[SDK]\nVersion=1.0\n\n[Other]\nOSE_HTTP=keep\n",
       "[SDK]\nVersion=1.0\n\nOSE_HTTP=http://new\nCAFile=/ca.pem\n[Other]\nOSE_HTTP=keep\n"},
      {"comments that name a key stay", "[SDK]\n;OSE_HTTP=x\n", "[SDK]\n;OSE_HTTP=x\nOSE_HTTP=http://new\nCAFile=/ca.pem\n"},
      {"only the first SDK section is written", "[SDK]\nCAFile=a\n[SDK]\nCAFile=b\n",
       "[SDK]\nCAFile=/ca.pem\nOSE_HTTP=http://new\n[SDK]\nCAFile=b\n"},
  };
  // Section and key names match without regard to case; the header stays as written, while a
  // replaced line takes our spelling of the key. A key found in another section does not count as
  // present. Added keys go right before the next header, after any blank line there, and a last
  // line without a newline gets one first.
  for (const Case& c : cases) EXPECT_EQ(UpsertIniSection(c.before, "SDK", entries), c.after) << c.name;
}

}  // namespace
}  // namespace emu
