/*
 * Runs the CHttpX facade against an nginx server and a tinyproxy instance. Downloads go through a
 * task record that names one shared target file, and the test compares the task's state and the
 * file's bytes with what the server was given. The proxy test sets the facade up with InitHttpX
 * before its requests and counts the emulator's journal to tell which of them got past the proxy.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "service/Compressed.h"
#include "service/HttpXFixture.h"
#include "service/TestBytes.h"
#include "server/src/task/TaskInfo.h"
#include "support/Nginx.h"
#include "support/TinyProxy.h"

namespace peers {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr plat::DWORD kFinished = STATUS_SUCC | STATUS_DOWNLOAD;

class HttpXPeers : public HttpXTest {
 protected:
  // The counters are written only between LockProgress and UnlockProgress. Zeros describe a fresh
  // download; a resumed one passes the bytes already on disk and the full size.
  std::unique_ptr<tagTaskInfo> Task(const std::string& url, plat::UINT64 done = 0, plat::UINT64 total = 0) {
    auto task = std::make_unique<tagTaskInfo>(plat::FromUtf8(target_), 0, 0, 128);
    task->m_strUrl = plat::FromUtf8(url);
    tagTaskProgress* progress = task->LockProgress();
    progress->nDoneSize = done;
    progress->nTotalSize = total;
    task->UnlockProgress();
    return task;
  }

  // Downloads of one test share this path, so each step deletes or rewrites the file first;
  // otherwise an earlier result could pass for its own.
  const std::string target_ = home_->File("peer-target.bin");
};

// Against nginx: a static file arrives whole, a resumed one through a real Range reply, and
// a gzip file inflated.
TEST_F(HttpXPeers, DownloadsFromNginx) {
  support::Nginx nginx;
  ASSERT_TRUE(nginx.Running()) << nginx.Error();
  const std::string body = servicetest::RandomBytes(300000, 11);
  nginx.AddFile("file.bin", body);
  nginx.AddFile("gzip-always/text.txt.gz", servicetest::Compressed(body));

  std::remove(target_.c_str());
  std::unique_ptr<tagTaskInfo> whole = Task(nginx.Url("/file.bin"));
  EXPECT_EQ(CHttpX::SyncDownLoadHttpFileEx(whole.get(), L"GET"), HTTPX_OK);
  EXPECT_EQ(whole->GetState(), kFinished);
  EXPECT_TRUE(support::ReadFile(target_) == body);

  // The file is 23 bytes longer than the 100000 the task counts as done. Appending the remaining
  // 200000 bytes at its end would give 300023, so the comparison holds only if writing goes on at
  // offset 100000.
  support::WriteFile(target_, body.substr(0, 100000) + "stale tail that must go");
  std::unique_ptr<tagTaskInfo> resumed = Task(nginx.Url("/file.bin"), 100000, body.size());
  resumed->m_strHeader = L"Range: bytes=100000-\r\n";
  EXPECT_EQ(CHttpX::SyncDownLoadHttpFileEx(resumed.get(), L"GET"), HTTPX_OK);
  EXPECT_EQ(resumed->GetState(), kFinished);
  EXPECT_EQ(resumed->GetErrorText(), L"206");
  EXPECT_TRUE(support::ReadFile(target_) == body);

  std::remove(target_.c_str());
  std::unique_ptr<tagTaskInfo> gzip = Task(nginx.Url("/gzip-always/text.txt"));
  EXPECT_EQ(CHttpX::SyncDownLoadHttpFileEx(gzip.get(), L"GET"), HTTPX_OK);
  EXPECT_EQ(gzip->GetState(), kFinished);
  EXPECT_TRUE(support::ReadFile(target_) == body);
}

// Redirects are followed; a loop of them is a send failure.
TEST_F(HttpXPeers, RedirectsFromNginx) {
  support::Nginx nginx;
  ASSERT_TRUE(nginx.Running()) << nginx.Error();
  std::wstring headers;
  int status = -99;
  // The header is looked for in the text of the final reply, so it has to go along to the
  // redirect's target.
  const tagSyncClientHTTPServerParam redirect(plat::FromUtf8(nginx.Url("/redirect")), L"x-seen: yes\r\n", L"", L"GET");
  EXPECT_THAT(plat::ToUtf8(CHttpX::SyncClientHTTPServerEx_WinInet2(redirect, headers, status)), HasSubstr("x-seen: yes"));
  EXPECT_EQ(status, 0);
  const tagSyncClientHTTPServerParam loop(plat::FromUtf8(nginx.Url("/redirect-loop")), L"", L"", L"GET");
  CHttpX::SyncClientHTTPServerEx_WinInet2(loop, headers, status);
  EXPECT_EQ(status, HTTPX_ERR_SEND);
}

// Through tinyproxy with Basic authentication: the right credentials get the emulator's
// reply on both engines, wrong ones only the proxy's refusal (tinyproxy answers 401).
TEST_F(HttpXPeers, ProxyWithBasicAuthentication) {
  support::TinyProxy proxy({"proxy-user", "proxy-pw"});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  const std::wstring port = std::to_wstring(proxy.Port());
  CHttpX::InitHttpX(L"127.0.0.1", port, L"proxy-user", L"proxy-pw", INTERNET_OPEN_TYPE_PROXY, 1);
  std::wstring headers;
  int status = -99;
  EXPECT_THAT(plat::ToUtf8(CHttpX::SyncClientHTTPServerEx_WinInet2(Ping(), headers, status)), HasSubstr(kPingReply));
  EXPECT_EQ(status, 0);
  // Reset so that a 0 left by the first engine cannot pass for the second one's result.
  status = -99;
  EXPECT_THAT(plat::ToUtf8(CHttpX::SyncClientHTTPServer(Ping(), &status)), HasSubstr(kPingReply));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(emulator_->Journal().size(), 2u);

  CHttpX::InitHttpX(L"127.0.0.1", port, L"proxy-user", L"wrong", INTERNET_OPEN_TYPE_PROXY, 1);
  CHttpX::SyncClientHTTPServerEx_WinInet2(Ping(), headers, status);
  EXPECT_THAT(plat::ToUtf8(headers), StartsWith("HTTP/1.0 401"));
  // Still the two earlier requests: the one with the wrong password did not reach the emulator.
  EXPECT_EQ(emulator_->Journal().size(), 2u);
}

}  // namespace peers
