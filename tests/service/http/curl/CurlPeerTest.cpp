#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "CurlFixture.h"
#include "plat/Tick.h"
#include "plat/http/HttpTypes.h"
#include "server/src/task/TaskInfo.h"
#include "support/Nginx.h"
#include "support/TinyProxy.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Transfers against a real nginx: static files with Range and HEAD, and a location that
// sends 64 KiB a second.
class CurlNginx : public CurlTest {
 protected:
  void SetUp() override {
    CurlTest::SetUp();
    ASSERT_TRUE(nginx_.Running()) << nginx_.Error();
  }

  std::unique_ptr<tagTaskInfo> DownloadTask(const std::string& path) {
    auto task = std::make_unique<tagTaskInfo>(plat::FromUtf8(dir_.File("target")), 0, 0, 128);
    task->m_strUrl = plat::FromUtf8(nginx_.Url(path));
    return task;
  }

  plat::INT64 TargetSize() const {
    struct stat info {};
    return stat(dir_.File("target").c_str(), &info) == 0 ? info.st_size : -1;
  }

  static plat::UINT64 Done(tagTaskInfo& task) {
    plat::UINT64 done = task.LockProgress()->nDoneSize;
    task.UnlockProgress();
    return done;
  }

  static plat::UINT64 Position(tagTaskInfo& task) {
    plat::UINT64 position = task.LockProgress()->nCurPos;
    task.UnlockProgress();
    return position;
  }

  support::Nginx nginx_;
  support::TempDir dir_;
};

// A resumed download continues a real server's 206 at the bytes done; HEAD gives the size.
TEST_F(CurlNginx, ResumesAgainstRealRanges) {
  const std::string file = Pattern(200000, 11);
  nginx_.AddFile("file.bin", file);
  EXPECT_EQ(CCurlNetRequest::GetDownLoadFileSizeEx(plat::FromUtf8(nginx_.Url("/file.bin"))), 200000);

  support::WriteFile(dir_.File("target"), file.substr(0, 70000) + "stale tail");
  auto task = DownloadTask("/file.bin");
  task->m_strHeader = L"Range: bytes=70000-199999\r\n";
  tagTaskProgress* progress = task->LockProgress();
  progress->nDoneSize = 70000;
  progress->nTotalSize = 200000;
  task->UnlockProgress();
  ASSERT_TRUE(CCurlNetRequest::sDownLoadFileEx(task.get()));
  ASSERT_TRUE(task->WaitFinished(20000));
  EXPECT_EQ(task->GetState(), static_cast<plat::DWORD>(STATUS_SUCC));
  EXPECT_TRUE(support::ReadFile(dir_.File("target")) == file);
}

// Once the owner's stop has returned, nothing more is written to the target, and the task
// ends failed with its bytes done matching the file.
TEST_F(CurlNginx, StopEndsWritingAtOnce) {
  nginx_.AddFile("slow/big.bin", Pattern(1 << 20, 3));
  auto task = DownloadTask("/slow/big.bin");
  ASSERT_TRUE(CCurlNetRequest::sDownLoadFileEx(task.get()));
  for (int i = 0; i < 1000 && Position(*task) == 0; ++i) plat::Sleep(10);
  ASSERT_GT(Position(*task), 0u);
  task->Stop();
  plat::INT64 sizeAtStop = TargetSize();
  ASSERT_TRUE(task->WaitFinished(20000));
  EXPECT_EQ(task->GetState(), static_cast<plat::DWORD>(STATUS_FAILED));
  EXPECT_EQ(TargetSize(), sizeAtStop);
  EXPECT_EQ(Done(*task), static_cast<plat::UINT64>(sizeAtStop));
  EXPECT_LT(sizeAtStop, 1 << 20);
}

// The proxy of the engine's client: address and port joined, or the address alone when the
// port is empty; Basic authentication; a wrong password fails the request.
using CurlProxy = CurlTest;

TEST_F(CurlProxy, RequestsGoThroughConfiguredProxy) {
  support::TinyProxy proxy(support::TinyProxy::Options{"orvane", "pr0xy-pass"});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  const std::wstring port = std::to_wstring(proxy.Port());
  struct Case {
    const char* name;
    std::wstring ip, port, password;
    int status;
  } cases[] = {
      {"ip and port", L"127.0.0.1", port, L"pr0xy-pass", 0},
      {"address in the ip", L"127.0.0.1:" + port, L"", L"pr0xy-pass", 0},
      {"wrong password", L"127.0.0.1", port, L"wrong", -19},
  };
  for (const Case& c : cases) {
    CCurlNetRequest::SetProxy(c.ip, c.port, L"orvane", c.password, plat::http::HTTP_PROXY_HTTP);
    tagSyncHttpRet record;
    tagSyncHttpRet* ret = &record;
    ASSERT_TRUE(CCurlNetRequest::sRequestEx(ret, Url("/__test/result?code=0"), L"", L"GET", "", true, nullptr,
                                            nullptr, nullptr, 1))
        << c.name;
    EXPECT_EQ(record.nStatus, c.status) << c.name;
  }
  EXPECT_THAT(proxy.Log(), HasSubstr("/__test/result"));
  CCurlNetRequest::SetProxy(L"", L"", L"", L"", plat::http::HTTP_PROXY_NONE);
  std::wstring header, body;
  std::string bytes;
  EXPECT_EQ(SendMsgFun(Url("/__test/result?code=0"), L"GET", L"", "", header, body, bytes), 0);
  EXPECT_THAT(header, StartsWith(L"HTTP/1.1 200"));
}

}  // namespace
