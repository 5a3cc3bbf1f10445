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
  const std::wstring header = L"Authorization: Basic c2VjcmV0LXRva2Vu\r\nx-SKey: skey-secret\r\nx-deviceID: dev-1\r\n";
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
  const std::string port = proxy.Url("").substr(std::string("http://127.0.0.1:").size());
  CHttpX::InitHttpX(L"127.0.0.1", plat::FromUtf8(port), L"proxy-user", L"proxy-secret", INTERNET_OPEN_TYPE_PROXY, 0);
  CHttpX::SyncClientHTTPServerEx_WinInet2(param, headers, status);
  EXPECT_EQ(status, 0);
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
  for (const char* secret : {"c2VjcmV0LXRva2Vu", "skey-secret", "hunter2", "proxy-secret"}) {
    EXPECT_THAT(text, Not(HasSubstr(secret))) << secret;
  }
}

}  // namespace
