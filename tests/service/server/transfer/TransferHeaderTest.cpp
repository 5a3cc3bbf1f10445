#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TransferHome.h"
#include "server/src/aas/Aas.h"
#include "server/src/transfer/IUploadAndDownload.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<std::wstring> Lines(const std::wstring& block) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = block.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
    lines.push_back(block.substr(start, end - start));
  }
  EXPECT_EQ(start, block.size()) << "the block does not end in CR LF";
  return lines;
}

// The class's header block, as the download header carries it after its own lines.
std::wstring ClassBlock() {
  tagMakeDownloadFileHttpHeaderRet ret;
  CIUploadAndDownload::MakeDownloadFileHttpHeader({}, ret);
  const std::wstring accept = L"Accept: text/xml, */*\r\n";
  EXPECT_EQ(ret.strHeader.substr(0, accept.size()), accept);
  return ret.strHeader.substr(accept.size());
}

std::wstring UploadBlock(const tagMakeUploadFileHttpHeaderParam& param) {
  tagMakeUploadFileHttpHeaderRet ret;
  CIUploadAndDownload::MakeUploadFileHttpHeader(param, ret);
  return ret.strHeader;
}

tagMakeUploadFileHttpHeaderParam UploadParam() {
  tagMakeUploadFileHttpHeaderParam p;
  p.account = TransferHome::kAccount;
  p.fileName = L"report.pdf";
  p.rangeType = L"0";
  p.rangeStart = L"0";
  p.rangeEnd = L"1023";
  p.contentSize = L"1024";
  p.uploadTaskID = L"T1";
  p.contentLength = L"1024";
  return p;
}

using TransferHeader = TransferPartsTest;

// The block's lines in their order: channel and user-agent text between pragma and device,
// the gzip line last.
TEST_F(TransferHeader, InitBlockWithoutSession) {
  std::vector<std::wstring> expected = {L"Content-Type: text/xml", L"Authorization:Basic cGM6MTM4MDAwMDExMTE6dG9rLTQy",
                                        L"pragma: no-cache"};
  for (const std::wstring& line : Lines(CAas::GetChannelSrcHeader() + CAas::GetUserAgent())) {
    if (line != L"Accept-Encoding: gzip,deflate") expected.push_back(line);
  }
  expected.push_back(L"x-deviceID: dev-7");
  expected.push_back(L"Accept-Encoding: gzip,deflate");
  EXPECT_THAT(Lines(ClassBlock()), ElementsAreArray(expected));
}

// A session id brings its line and the safe-box channel lines in place of the plain one.
TEST_F(TransferHeader, InitBlockWithSession) {
  CIUploadAndDownload::InitIUploadAndDownload(TransferHome::kAccount, TransferHome::kBaseUrl, L"tok-43", L"",
                                              L"sess-9");
  const std::wstring block = ClassBlock();
  const std::wstring start = L"Content-Type: text/xml\r\nAuthorization:Basic cGM6MTM4MDAwMDExMTE6dG9rLTQz\r\n"
                             L"pragma: no-cache\r\nx-app-sessionid: sess-9\r\n" +
                             CAas::GetChannelSrcSafeBoxHeader();
  EXPECT_EQ(block.substr(0, start.size()), start);
  EXPECT_NE(block.find(L"\r\nx-deviceID: \r\n"), std::wstring::npos) << "an empty device id keeps its line";
}

// Init values that hold line breaks cannot add lines of their own.
TEST_F(TransferHeader, InitValuesCannotAddLines) {
  CIUploadAndDownload::InitIUploadAndDownload(TransferHome::kAccount, TransferHome::kBaseUrl, TransferHome::kToken,
                                              L"dev\r\nX-Injected: 1", L"s\n2");
  const std::vector<std::wstring> lines = Lines(ClassBlock());
  for (const std::wstring& line : lines) EXPECT_FALSE(line.starts_with(L"X-Injected")) << line;
  EXPECT_THAT(lines, ::testing::Contains(L"x-deviceID: dev%0D%0AX-Injected: 1"));
  EXPECT_THAT(lines, ::testing::Contains(L"x-app-sessionid: s%0A2"));
}

// A gzip line that the account's text already holds stands once, last.
TEST_F(TransferHeader, GzipLineOnceAndLast) {
  CAas::AddHttpHeader(L"Accept-Encoding: gzip,deflate\r\nx-Extra: 1\r\n");
  CIUploadAndDownload::InitIUploadAndDownload(TransferHome::kAccount, TransferHome::kBaseUrl, TransferHome::kToken,
                                              TransferHome::kDevice, L"");
  const std::vector<std::wstring> lines = Lines(ClassBlock());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), L"Accept-Encoding: gzip,deflate"), 1);
  EXPECT_EQ(lines.back(), L"Accept-Encoding: gzip,deflate");
  EXPECT_THAT(lines, ::testing::Contains(L"x-Extra: 1"));
}

// The data request's lines in order, with the token of the account service and no "pc:".
TEST_F(TransferHeader, UploadBlockLines) {
  tagMakeUploadFileHttpHeaderParam param = UploadParam();
  param.acceptEncoding = L"gzip";
  EXPECT_THAT(Lines(UploadBlock(param)),
              ElementsAre(L"Content-Type: name=report.pdf", L"Accept-Encoding: gzip",
                          L"Authorization:Basic MTM4MDAwMDExMTE6dG9rLTQy", L"rangeType: 0", L"Range: bytes=0-1023",
                          L"contentSize: 1024", L"UploadtaskID: T1", L"Content-Length: 1024"));
}

struct UploadCase {
  const char* what;
  void (*edit)(tagMakeUploadFileHttpHeaderParam&);
  std::vector<std::wstring> present;
  std::vector<std::wstring> absent;
};

class UploadBlockCases : public TransferPartsTest, public ::testing::WithParamInterface<UploadCase> {};

// Optional lines, the range rule and encoded values.
TEST_P(UploadBlockCases, Lines) {
  tagMakeUploadFileHttpHeaderParam param = UploadParam();
  GetParam().edit(param);
  const std::vector<std::wstring> lines = Lines(UploadBlock(param));
  for (const std::wstring& line : GetParam().present) EXPECT_THAT(lines, ::testing::Contains(line));
  for (const std::wstring& line : GetParam().absent) {
    for (const std::wstring& have : lines) EXPECT_FALSE(have.starts_with(line)) << have;
  }
}

INSTANTIATE_TEST_SUITE_P(
    TransferHeader, UploadBlockCases,
    ::testing::Values(
        UploadCase{"start past end", [](auto& p) { p.rangeStart = L"100"; p.rangeEnd = L"50"; },
                   {L"Range: bytes=50-50"}, {}},
        UploadCase{"empty range", [](auto& p) { p.rangeStart.clear(); p.rangeEnd.clear(); }, {L"Range: bytes=-"}, {}},
        UploadCase{"64-bit range", [](auto& p) { p.rangeStart = L"4294967296"; p.rangeEnd = L"4294967295"; },
                   {L"Range: bytes=4294967295-4294967295"}, {}},
        UploadCase{"content encoding",
                   [](auto& p) { p.contentEncoding = L"gzip"; },
                   {L"Content-Encoding: gzip", L"Transfer-Encoding: chunked"},
                   {L"Content-Length"}},
        UploadCase{"no range type nor encodings", [](auto& p) { p.rangeType.clear(); },
                   {}, {L"rangeType", L"Accept-Encoding", L"Content-Encoding"}},
        UploadCase{"name with line breaks", [](auto& p) { p.fileName = L"a\r\nX-Evil: 1\x7f.txt"; },
                   {L"Content-Type: name*=UTF-8''a%0D%0AX-Evil%3A%201%7F.txt"}, {L"X-Evil"}},
        // HTTP drops blanks at the ends of a value: such a name goes whole in the extended form.
        UploadCase{"name with a trailing blank", [](auto& p) { p.fileName = L"报告 草稿 "; },
                   {L"Content-Type: name*=UTF-8''%E6%8A%A5%E5%91%8A%20%E8%8D%89%E7%A8%BF%20"}, {}},
        UploadCase{"name with a leading tab", [](auto& p) { p.fileName = L"\ta.txt"; },
                   {L"Content-Type: name*=UTF-8''%09a.txt"}, {}},
        UploadCase{"everyday name as it is", [](auto& p) { p.fileName = L"报告 草稿_100%.txt"; },
                   {L"Content-Type: name=报告 草稿_100%.txt"}, {}},
        UploadCase{"task id with a line break", [](auto& p) { p.uploadTaskID = L"T1\nRange: bytes=0-0"; },
                   {L"UploadtaskID: T1%0ARange: bytes=0-0", L"Range: bytes=0-1023"}, {}}),
    [](const auto& testInfo) {
      std::string name = testInfo.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

struct DownloadCase {
  const wchar_t* start;
  const wchar_t* end;
  const wchar_t* encoding;
  std::vector<std::wstring> lines;  // before "Accept: text/xml, */*"
};

class DownloadBlockCases : public TransferPartsTest, public ::testing::WithParamInterface<DownloadCase> {};

// The Range line only with a start; the class's block follows the Accept line.
TEST_P(DownloadBlockCases, Lines) {
  tagMakeDownloadFileHttpHeaderParam param;
  param.account = L"ignored";
  param.token = L"never-sent";
  param.rangeStart = GetParam().start;
  param.rangeEnd = GetParam().end;
  param.acceptEncoding = GetParam().encoding;
  tagMakeDownloadFileHttpHeaderRet ret;
  CIUploadAndDownload::MakeDownloadFileHttpHeader(param, ret);
  std::wstring expected;
  for (const std::wstring& line : GetParam().lines) expected += line + L"\r\n";
  expected += L"Accept: text/xml, */*\r\n" + ClassBlock();
  EXPECT_EQ(ret.strHeader, expected);
  EXPECT_EQ(ret.strHeader.find(L"never-sent"), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(TransferHeader, DownloadBlockCases,
                         ::testing::Values(DownloadCase{L"", L"99", L"", {}},
                                           DownloadCase{L"0", L"1023", L"", {L"Range: bytes=0-1023"}},
                                           DownloadCase{L"2000", L"1000", L"gzip",
                                                        {L"Accept-Encoding: gzip", L"Range: bytes=1000-1000"}}));

}  // namespace
