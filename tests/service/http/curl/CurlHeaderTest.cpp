/*
 * Feeds fixed texts and numbers to the helpers around the curl engine and compares what they give
 * back, without sending a request. Header text, status lines, library codes, service replies and
 * resume decisions are checked with tables: each row goes through one function, and a failure
 * prints the row's input or name. The settings tests work differently: they first prepare
 * sdkconfig.ini or set single keys, then construct a CNetConfig and read its members. The
 * configuration directory is shared by the whole process, so the fixture resets it before a test
 * and the test that redirects it puts it back.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "http/curl/CurlCodeMap.h"
#include "http/curl/CurlNetRequest.h"
#include "http/curl/DownloadResume.h"
#include "http/curl/NetConfig.h"
#include "http/curl/ResultCode.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "server/src/config/IConfig.h"
#include "support/TempHome.h"

namespace {

using Headers = std::map<std::wstring, std::wstring>;

// Two lines, the second without CR LF, both count; a line without a colon is skipped; the
// later of two equal names wins; blanks before the colon leave the name, the value starts
// after the colon's blanks and loses its line break.
TEST(CurlHeaderText, ConvertsLinesToMap) {
  Headers headers{{L"Keep", L"1"}};
  // The map is added to, not replaced, so Keep survives. "X-A :  one" is stored under X-A without
  // the blank, which makes it the same key as the next line, and "two" replaces "one". The skipped
  // line does not turn the result into a failure: it is still 0.
  ASSERT_EQ(CCurlNetRequest::ConvertToHeaderType(
                L"Content-Type: text/xml\r\nnot a header\r\nX-A :  one\r\nX-A: two\r\nLast:tail", headers),
            0);
  // Comparing the whole map also catches a stray entry made from the line without a colon.
  EXPECT_EQ(headers, (Headers{{L"Keep", L"1"}, {L"Content-Type", L"text/xml"}, {L"X-A", L"two"}, {L"Last", L"tail"}}));

  // Empty text counts as success and leaves the caller's entries alone.
  Headers untouched{{L"A", L"b"}};
  EXPECT_EQ(CCurlNetRequest::ConvertToHeaderType(L"", untouched), 0);
  EXPECT_EQ(untouched, (Headers{{L"A", L"b"}}));
}

// Names are compared with their case, so two spellings are two headers.
TEST(CurlHeaderText, NamesKeepTheirCase) {
  Headers headers;
  CCurlNetRequest::ConvertToHeaderType(L"accept: a\r\nAccept: b\r\n", headers);
  EXPECT_EQ(headers.size(), 2u);
}

// The result is 1 when the line has a colon, even if the name or the value is empty, and 0
// otherwise. Only the first colon splits, so "Authorization:Basic a:b" keeps "Basic a:b" whole.
// Trailing line breaks are dropped, but a blank before them belongs to the value: "value \r\n\n"
// gives "value " with its blank.
TEST(CurlHeaderText, SplitsOneLine) {
  struct Case {
    std::wstring line;
    int result;
    std::wstring name, value;
  } cases[] = {
      {L"Name: value\r\n", 1, L"Name", L"value"},
      {L"Name \t:\t value \r\n\n", 1, L"Name", L"value "},
      {L"Authorization:Basic a:b", 1, L"Authorization", L"Basic a:b"},
      {L": empty name", 1, L"", L"empty name"},
      {L"Empty:", 1, L"Empty", L""},
      {L"no colon\r\n", 0, L"", L""},
  };
  for (const Case& c : cases) {
    // The strings are new for each row, so the row without a colon expects them still empty.
    std::wstring name, value;
    EXPECT_EQ(CCurlNetRequest::SplitHeadKeyValue(name, value, c.line), c.result) << c.line;
    EXPECT_EQ(name, c.name) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

// Leading blanks and line breaks, letter case and repeated blanks do not matter. An empty block
// gives 0; -1 means no HTTP version followed by a blank, -2 that no blank follows the code, and -3
// that the code is not exactly three digits. That is why "0200" gives -3 although its number would
// be 200.
TEST(CurlHeaderText, StatusCodeOfHeaderBlock) {
  struct Case {
    std::string block;
    int code;
  } cases[] = {
      {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-1/2\r\n\r\n", 206},
      {" \r\nhttp/1.1 200 ok\r\n", 200},
      {"HTTP/1.1   404   Not Found\r\n", 404},
      {"", 0},
      {"ICY 200 OK\r\n", -1},
      {"HTTP/1.1\r\n", -1},
      {"HTTP/1.1 200\r\n", -2},
      {"HTTP/1.1 2x0 OK\r\n", -3},
      {"HTTP/1.1 0200 OK\r\n", -3},
      {"HTTP/1.1 +200 OK\r\n", -3},
  };
  for (const Case& c : cases) EXPECT_EQ(CCurlNetRequest::GetHttpHeadCode(c.block), c.code) << c.block;
}

// The size a request header text asks for, 64-bit.
TEST(CurlHeaderText, RequestedSize) {
  // A range gives last - first + 1, so 100-199 is 100 bytes, and it wins over contentSize: 0-9
  // gives 10, not 77. An open range gives 0. The row 4294967296-8589934591 is 4294967296 bytes,
  // which would become 0 in 32 bits. The name contentSize is matched with its case, and a negative
  // number gives 0.
  struct Case {
    std::wstring header;
    plat::UINT64 size;
  } cases[] = {
      {L"Range: bytes=100-199\r\n", 100},
      {L"Range: bytes=100-100\r\n", 0},
      {L"Range: bytes=100-\r\n", 0},
      {L"Range: bytes= 4294967296-8589934591\r\n", 4294967296ull},
      {L"contentSize:  5000000000\r\n", 5000000000ull},
      {L"Range: bytes=0-9\r\ncontentSize: 77\r\n", 10},
      {L"contentsize: 77\r\n", 0},
      {L"contentSize: -5\r\n", 0},
      {L"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CCurlNetRequest::GetDowloadFileSize(c.header), c.size) << c.header;
}

// Different library codes may share a result, as 10008 and 10017 both give -19. A code that is not
// in the map comes back unchanged with an empty text, so 10021 stays 10021 and success stays 0.
TEST(CurlCodeMap, LibraryCodesBecomeResults) {
  struct Case {
    int code;
    int result;
    std::wstring text;
  } cases[] = {
      {10001, -13, L"URL格式错误"},   {10004, -10, L"连接服务器错误"}, {10006, -14, L"超时"},
      {10008, -19, L"读取数据出错"}, {10009, -20, L"写数据出错"},     {10016, -17, L"发送请求失败"},
      {10017, -19, L"读响应失败"},   {10019, -2, L"打开文件出错"},    {10020, -22, L"应答超过大小上限"},
      {10021, 10021, L""},
      {0, 0, L""},
  };
  for (const Case& c : cases) {
    CCurlCodeMap::Entry entry = CCurlCodeMap::Find(c.code);
    EXPECT_EQ(entry.result, c.result) << c.code;
    EXPECT_EQ(entry.text, c.text) << c.code;
  }
}

// The result code of a service reply: the attribute of "result", else its child element.
TEST(ResultCode, AttributeThenElement) {
  // An empty string and no value are different answers: a "result" root without a code gives the
  // empty string, while another root or text that is not XML gives nullopt. An empty attribute
  // counts as absent, so the child element's 2 is taken.
  struct Case {
    std::wstring body;
    std::optional<std::wstring> code;
  } cases[] = {
      {L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><result resultCode=\"9304\"/>", L"9304"},
      {L"<result><resultCode>200000413</resultCode></result>", L"200000413"},
      {L"<result resultCode=\"1\"><resultCode>2</resultCode></result>", L"1"},
      {L"<result resultCode=\"\"><resultCode>2</resultCode></result>", L"2"},
      {L"<result><other/></result>", L""},
      {L"<root><return>0</return></root>", std::nullopt},
      {L"not xml", std::nullopt},
      {L"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadResultCode(c.body), c.code) << c.body;
}

// What a download does with a reply, decided at its first block. Sizes are 64-bit.
TEST(DownloadResume, Verdicts) {
  // Larger than 32 bits can hold, so a position or length cut short would change the verdict.
  constexpr plat::UINT64 kBig = 6'000'000'000ull;
  struct Case {
    const char* name;
    // In order: the bytes already done, the total size with 0 for unknown, and the last position
    // of the requested range, if any. Without a total, the range end supplies it: {100, 0, 499}
    // means 499 + 1 = 500 bytes.
    ResumeStart start;
    std::string header;
    // When resuming, a 206 must start exactly at the bytes done. A 200 is judged by its length:
    // with 100 of 500 done, 500 is the whole file and restarts, 500 - 100 = 400 is the rest and is
    // appended, and 401 fits neither and is refused. If the length or the total is unknown, the
    // two cannot be told apart, so the reply is refused.
    ResumeVerdict verdict;
  } cases[] = {
      {"fresh 200", {0, 0, {}}, "HTTP/1.1 200 OK\r\n", ResumeVerdict::Append},
      {"fresh 206 from 0", {0, 0, 99}, "HTTP/1.1 206 P\r\nContent-Range: bytes 0-99/500\r\n", ResumeVerdict::Append},
      {"206 at done", {100, 500, {}}, "HTTP/1.1 206 P\r\ncontent-range: bytes 100-499/500\r\n", ResumeVerdict::Append},
      {"206 elsewhere", {100, 500, {}}, "HTTP/1.1 206 P\r\nContent-Range: bytes 101-499/500\r\n",
       ResumeVerdict::Refuse},
      {"206 from 0 at resume", {100, 500, {}}, "HTTP/1.1 206 P\r\nContent-Range: bytes 0-499/500\r\n",
       ResumeVerdict::Refuse},
      {"206 without range", {100, 500, {}}, "HTTP/1.1 206 P\r\n", ResumeVerdict::Refuse},
      {"206 unreadable range", {100, 500, {}}, "HTTP/1.1 206 P\r\nContent-Range: items 100-499/500\r\n",
       ResumeVerdict::Refuse},
      {"206 at 64-bit done", {kBig, 0, {}},
       "HTTP/1.1 206 P\r\nContent-Range: bytes 6000000000-6000000009/6000000010\r\n", ResumeVerdict::Append},
      {"200 whole", {100, 500, {}}, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n", ResumeVerdict::Restart},
      {"200 rest", {100, 500, {}}, "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n", ResumeVerdict::Append},
      {"200 other length", {100, 500, {}}, "HTTP/1.1 200 OK\r\nContent-Length: 401\r\n", ResumeVerdict::Refuse},
      {"200 no length", {100, 500, {}}, "HTTP/1.1 200 OK\r\n", ResumeVerdict::Refuse},
      {"200 whole from range end", {100, 0, 499}, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n",
       ResumeVerdict::Restart},
      {"200 rest from range end", {100, 0, 499}, "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n",
       ResumeVerdict::Append},
      {"200 size unknown", {100, 0, {}}, "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n", ResumeVerdict::Refuse},
      {"200 whole 64-bit", {kBig, kBig + 10, {}}, "HTTP/1.1 200 OK\r\nContent-Length: 6000000010\r\n",
       ResumeVerdict::Restart},
      {"200 rest 64-bit", {kBig, kBig + 10, {}}, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n", ResumeVerdict::Append},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideResume(c.start, c.header), c.verdict) << c.name;
}

class NetConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops a directory set earlier in the process, so that the file below is written for the
    // default location.
    CIConfig::SetConfigDir(L"");
    support::WriteFile(plat::JoinPath(plat::ConfigDir(), "sdkconfig.ini"), "[SDK]\n");
  }
  // Takes the key first; SetConfigValue wants the value first.
  static void Set(const wchar_t* key, const wchar_t* value) { CIConfig::SetConfigValue(value, key, L"SDK"); }

  support::TempHome home_;
};

// A user copy that names nothing gives the shipped values, and keys missing from both take
// the defaults.
TEST_F(NetConfig, ShippedValuesAndDefaults) {
  CNetConfig config;
  EXPECT_EQ(config.m_nDownLoadLimitSpeed, -1);
  EXPECT_EQ(config.m_nUploadLimitSpeed, -1);
  EXPECT_EQ(config.m_nConnectTimeOut, 10);
  EXPECT_EQ(config.m_nRecvOrSendDataTimeOut, 30);
  EXPECT_EQ(config.m_nUpgradeConnectTimeout, 5);
  EXPECT_EQ(config.m_nUpgradeRecvOrSendDataTimeOut, 30);
  // The 206 comes from the shipped values; the built-in default is 200 alone, as the "missing" row
  // further down shows.
  EXPECT_EQ(config.m_setDownLoadCode, (std::set<int>{200, 206}));
  EXPECT_EQ(config.m_setUploadCode, (std::set<int>{200}));
}

// Code lists: empty pieces and repeats fall away, a leading blank is read, a piece without
// digits is code 0 (which no status matches).
TEST_F(NetConfig, CodeListsAndNumbers) {
  Set(L"DownLoadCode", L",200,, 206,200,");
  Set(L"UploadCode", L"abc,201");
  // Reading skips the leading blank and stops at the first character that is not a digit, which
  // gives 7.
  Set(L"ConnectTimeOut", L" 7s");
  Set(L"DownLoadLimitSpeed", L"0");
  // Made only after the keys are set, because the values are taken at construction.
  CNetConfig config;
  EXPECT_EQ(config.m_setDownLoadCode, (std::set<int>{200, 206}));
  EXPECT_EQ(config.m_setUploadCode, (std::set<int>{0, 201}));
  EXPECT_EQ(config.m_nConnectTimeOut, 7);
  EXPECT_EQ(config.m_nDownLoadLimitSpeed, 0);
}

struct SettingCase {
  const char* name;
  const char* lines;  // section "SDK" of a file of the test's own
  int connectTimeOut;
  int downLoadLimitSpeed;
  std::set<int> downLoadCodes;
};

// Only a missing key takes the default: an empty value is the number 0 and no code.
TEST_F(NetConfig, DefaultOnlyForAMissingKey) {
  // An empty or blank code list gives an empty set, not code 0 as a piece like "abc" does. A blank
  // time-out or speed limit is 0, not the default 10 or -1.
  const SettingCase cases[] = {
      {"missing", "", 10, -1, {200}},
      {"empty", "ConnectTimeOut=\nDownLoadLimitSpeed=\nDownLoadCode=\n", 0, 0, {}},
      {"blank", "ConnectTimeOut=  \nDownLoadLimitSpeed= \nDownLoadCode= \n", 0, 0, {}},
      {"set", "ConnectTimeOut=7\nDownLoadLimitSpeed=-1\nDownLoadCode=206\n", 7, -1, {206}},
  };
  support::TempDir dir;
  // With a directory of its own the test leaves the shipped values out, so a missing key reaches
  // the built-in default.
  CIConfig::SetConfigDir(plat::FromUtf8(dir.Path()) + L"/");
  for (const SettingCase& c : cases) {
    // The file is rewritten for each row, and the CNetConfig made next must see the new text.
    support::WriteFile(dir.File("sdkconfig.ini"), std::string("[SDK]\n") + c.lines);
    CNetConfig config;
    EXPECT_EQ(config.m_nConnectTimeOut, c.connectTimeOut) << c.name;
    EXPECT_EQ(config.m_nDownLoadLimitSpeed, c.downLoadLimitSpeed) << c.name;
    EXPECT_EQ(config.m_setDownLoadCode, c.downLoadCodes) << c.name;
  }
  // The setting outlives the test while the temporary directory does not. The checks in the loop
  // are EXPECT, which carry on after a failure, so this line is still reached.
  CIConfig::SetConfigDir(L"");
}

}  // namespace
