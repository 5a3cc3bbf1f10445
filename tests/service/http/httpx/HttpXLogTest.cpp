/*
 * Sends requests through the synchronous, download, upload and asynchronous calls of the CHttpX
 * facade with a trace log open, then reads the log file back and checks what it holds. Each test
 * first switches the encoding setting off and opens a log file of its own. The file's path is
 * asked for before the log instance is stopped, and the test then waits for one late text to
 * appear in the file before it judges the rest.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "service/CannedServer.h"
#include "service/HttpXFixture.h"
#include "service/LogFixture.h"
#include "server/src/log/Log.h"
#include "server/src/task/TaskInfo.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class HttpXLog : public HttpXTest {};

// Header texts are logged with their credential values masked, bodies as their length, and
// no password of a proxy, along every road of the facade that logs a request.
TEST_F(HttpXLog, CredentialsAndBodiesStayOutOfTheLog) {
  CIConfig::SetConfigValue(L"0", L"IsLogEncode", L"SDK");
  CIConfig::InitConfigParam(nullptr);
  CLog::m_bStop = 0;
  CLog* log = CLog::Instance();
  log->Init(L"httpx.log", LOG_TRACE);
  // The credential values must be masked while the device id stays readable, so the checks below
  // look for dev-1 as well as for the absent secrets.
  const std::wstring header = L"Authorization: Basic c2PcofB6RUVzr9Nn\r\nx-SKey: skey-secret\r\nx-deviceID: dev-1\r\n";
  tagSyncClientHTTPServerParam param(Url(kPingPath), header, L"<pwd>hunter2</pwd>", L"POST");

  std::wstring headers;
  int status = -99;
  CHttpX::SyncClientHTTPServerEx_WinInet2(param, headers, status);
  EXPECT_EQ(status, 0);
  CHttpX::SyncClientHTTPServer(param, &status);
  tagDownloadToStringParam download;
  download.strUrl = Url(kPingPath);
  download.strHeader = header;
  download.strBody = L"<pwd>hunter2</pwd>";
  CHttpX::DownloadToString(download);
  tagTaskInfo task(plat::FromUtf8(home_->File("task.bin")), 0, 0, 128);
  task.m_strUrl = Url(kPingPath);
  task.m_strHeader = header;
  CHttpX::SyncDownLoadHttpFileEx(&task, L"POST");
  servicetest::CannedServer proxy({servicetest::CannedReply("200 OK", "Content-Length: 2\r\n", "ok")});
  // InitHttpX takes the port as a separate text, so the fixed scheme and address are cut off: a
  // URL ending in :8080 leaves 8080.
  const std::string port = proxy.Url("").substr(std::string("http://127.0.0.1:").size());
  CHttpX::InitHttpX(L"127.0.0.1", plat::FromUtf8(port), L"proxy-user", L"proxy-secret", INTERNET_OPEN_TYPE_PROXY, 0);
  CHttpX::SyncClientHTTPServerEx_WinInet2(param, headers, status);
  EXPECT_EQ(status, 0);
  // Counted before the request starts: no completion callback is passed, so the worker count is
  // what the test waits on.
  const std::size_t workers = plat::DetachedWorkerCount();
  tagAsyncClientHTTPServerParam async(Url(kPingPath), header, L"<pwd>hunter2</pwd>", L"POST", nullptr, nullptr, nullptr);
  CHttpX::InitHttpX(L"", L"", L"", L"", INTERNET_OPEN_TYPE_DIRECT, 0);
  EXPECT_EQ(CHttpX::AsyncClientHTTPServer_WinInet(async), 0);
  EXPECT_TRUE(WaitForWorkers(workers));

  const std::string path = plat::ToUtf8(log->GetLogFilePath());
  CLog::StopLogInstance(nullptr);
  const std::string text = WaitForFileText(path, "CHttpX.Async");
  EXPECT_THAT(text, HasSubstr("strUrl"));
  EXPECT_THAT(text, HasSubstr("CHttpX.Async"));
  EXPECT_THAT(text, HasSubstr("dev-1"));
  EXPECT_THAT(text, HasSubstr("********"));
  EXPECT_THAT(text, HasSubstr("proxy-user"));
  // An empty log would pass these checks too; the texts required above rule that out.
  for (const char* secret : {"c2PcofB6RUVzr9Nn", "skey-secret", "hunter2", "proxy-secret"}) {
    EXPECT_THAT(text, Not(HasSubstr(secret))) << secret;
  }
}

// The engines' own texts, as written: a URL that cannot be parsed, the handles of an
// opened request, an error reply's status and the length of its first block, an upload
// whose file is not open.
TEST_F(HttpXLog, EngineTexts) {
  CIConfig::SetConfigValue(L"0", L"IsLogEncode", L"SDK");
  CIConfig::InitConfigParam(nullptr);
  CLog::m_bStop = 0;
  CLog* log = CLog::Instance();
  log->Init(L"httpx-texts.log", LOG_TRACE);
  std::wstring headers;
  int status = 0;
  CHttpX::SyncClientHTTPServerEx_WinInet2(tagSyncClientHTTPServerParam(L"no-url", L"", L"", L"GET"), headers, status);
  EXPECT_EQ(status, HTTPX_ERR_PARSE_URL);
  // The body is 5 bytes long, which is the 5 expected alone on a line of the log further down.
  servicetest::CannedServer server({servicetest::CannedReply("404 Not Found", "Content-Length: 5\r\n", "gone!")});
  tagTaskInfo download(plat::FromUtf8(home_->File("download.bin")), 0, 0, 128);
  download.m_strUrl = plat::FromUtf8(server.Url("/file"));
  CHttpX::SyncDownLoadHttpFileEx(&download, L"GET");
  // No file is created at this path, so the upload has nothing to open and must return a code
  // other than 0.
  const std::string missing = home_->File("missing.bin");
  tagTaskInfo upload(plat::FromUtf8(missing), 0, 1, 128);
  upload.m_strUrl = Url(kPingPath);
  EXPECT_NE(CHttpX::AsyncUploadHttpFile(&upload), 0);

  // Logged after the last request, so the wait below ends on a text younger than those under test.
  QS_LOG(LOG_INFO, "HttpXLog", L"marker");
  const std::string path = plat::ToUtf8(log->GetLogFilePath());
  CLog::StopLogInstance(nullptr);
  const std::string text = WaitForFileText(path, "marker");
  EXPECT_THAT(text, HasSubstr(":\r\nERR_HTTPX_PARSE_URL\r\n"));
  EXPECT_THAT(text, ::testing::ContainsRegex("iRet = -13 hSession [0-9A-Fa-fx]+ hConnect [0-9A-Fa-fx]+  hRequest [0-9A-Fa-fx]+"));
  EXPECT_THAT(text, HasSubstr(":\r\nSTATUS_CODE 404\r\n"));
  EXPECT_THAT(text, HasSubstr(":\r\n5\r\n"));
  EXPECT_THAT(text, HasSubstr("上传文件句柄无效，" + missing + "\r\n"));
}

}  // namespace
