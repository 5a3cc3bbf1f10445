#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "service/CannedServer.h"
#include "service/Compressed.h"
#include "service/TestBytes.h"
#include "http/httpx/HttpX.h"
#include "http/wininet/WinInetDefs.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"
#include "support/TempHome.h"

namespace {

using servicetest::CannedReply;
using servicetest::CannedServer;
using servicetest::Compressed;

constexpr plat::DWORD kFinished = STATUS_SUCC | STATUS_DOWNLOAD;  // 9
constexpr plat::DWORD kNotSent = STATUS_FAILED | STATUS_ERROR | STATUS_DOWNLOAD;

std::string Length(const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n"; }

// What a download left behind.
struct Outcome {
  int result = 0;
  plat::DWORD state = 0;
  std::wstring error;
  std::string file;
  plat::UINT64 done = 0;
  plat::UINT64 rewinds = 0;  // times the download went back to the file's start
  bool signalled = false;
};

class HttpXDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    CHttpX::StopReq(0);
    CHttpX::InitHttpX(L"", L"", L"", L"", INTERNET_OPEN_TYPE_DIRECT, 0);
  }

  std::string Target() const { return home_.File("target.bin"); }

  // A download task for url whose target holds existing, with done bytes done of total.
  std::unique_ptr<tagTaskInfo> Task(const std::string& url, const std::string& existing = "", plat::UINT64 done = 0,
                                    plat::UINT64 total = 0, const std::string& path = "") {
    const std::string file = path.empty() ? Target() : path;
    if (!existing.empty()) support::WriteFile(file, existing);
    auto task = std::make_unique<tagTaskInfo>(plat::FromUtf8(file), 0, 0, 128);
    task->m_strUrl = plat::FromUtf8(url);
    tagTaskProgress* progress = task->LockProgress();
    progress->nDoneSize = done;
    progress->nTotalSize = total;
    task->UnlockProgress();
    return task;
  }

  Outcome Run(tagTaskInfo& task, const std::wstring& method = L"GET") {
    Outcome outcome;
    outcome.result = CHttpX::SyncDownLoadHttpFileEx(&task, method);
    outcome.state = task.GetState();
    outcome.error = task.GetErrorText();
    outcome.signalled = task.WaitFinished(0);
    const tagTaskProgress* progress = task.LockProgress();
    outcome.done = progress->nDoneSize;
    outcome.rewinds = progress->nRewinds;
    task.UnlockProgress();
    outcome.file = support::ReadFile(Target());
    return outcome;
  }

  support::TempHome home_;
};

// Replies and what they leave: finished (9) only for a whole plain body of the expected
// size or a gzip stream that reached its end; a body cut short, a broken stream, an error
// page or a reply that does not continue a resumed file end failed (0x8000), and so does
// one that brings more than the size expected, which the file never passes.
TEST_F(HttpXDownload, RepliesAndOutcomes) {
  const std::string text = servicetest::RandomBytes(3000, 5) + std::string(60000, 'q');
  const std::string gzip = Compressed(text);
  std::string corrupt = gzip;
  for (std::size_t i = 100; i < 140; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5a);
  const std::string cut = gzip.substr(0, gzip.size() / 2);
  struct Case {
    const char* name;
    std::string reply;
    std::string expected;  // the expected-size text of the task
    std::string existing;
    plat::UINT64 done;
    plat::UINT64 total;
    std::wstring header;
    plat::DWORD state;
    std::wstring error;
    std::optional<std::string> file;  // nullopt: not looked at
  };
  const Case cases[] = {
      {"plain", CannedReply("200 OK", Length("hello world"), "hello world"), "", "", 0, 0, L"", kFinished, L"200", "hello world"},
      {"plain without a length", CannedReply("200 OK", "", "hello world"), "11", "", 0, 0, L"", kFinished, L"200", "hello world"},
      {"plain cut short without a length", CannedReply("200 OK", "", "hello"), "11", "", 0, 0, L"", STATUS_FAILED, L"200", "hello"},
      {"plain cut short", CannedReply("200 OK", Length("hello world"), "hello"), "", "", 0, 0, L"", STATUS_FAILED, L"12030", "hello"},
      {"plain longer than expected", CannedReply("200 OK", "", "hello world, and more"), "11", "", 0, 0, L"", STATUS_FAILED,
       L"200", "hello world"},
      {"plain longer than the task's total", CannedReply("200 OK", Length("hello world, and more"), "hello world, and more"),
       "", "", 0, 11, L"", STATUS_FAILED, L"200", "hello world"},
      {"gzip longer than the task's total", CannedReply("200 OK", "Content-Encoding: gzip\r\n" + Length(gzip), gzip), "", "",
       0, 1000, L"", STATUS_FAILED, L"200", text.substr(0, 1000)},
      {"gzip", CannedReply("200 OK", "Content-Encoding: gzip\r\n" + Length(gzip), gzip), "", "", 0, 0, L"", kFinished, L"200", text},
      {"gzip with bytes behind the stream", CannedReply("200 OK", "Content-Encoding: gzip\r\n" + Length(gzip + "JUNK"), gzip + "JUNK"),
       "", "", 0, 0, L"", kFinished, L"200", text},
      {"gzip cut short without a length", CannedReply("200 OK", "Content-Encoding: gzip\r\n", cut), std::to_string(gzip.size()), "",
       0, 0, L"", STATUS_FAILED, L"200", std::nullopt},
      {"gzip broken", CannedReply("200 OK", "Content-Encoding: gzip\r\n" + Length(corrupt), corrupt), "", "", 0, 0, L"",
       STATUS_FAILED, L"200", std::nullopt},
      {"error page", CannedReply("404 Not Found", Length("<html>gone</html>"), "<html>gone</html>"), "", "", 0, 0, L"",
       STATUS_FAILED, L"404", ""},
      {"nothing to download", CannedReply("200 OK", Length(""), ""), "", "", 0, 0, L"", STATUS_SUCC, L"200", ""},
      {"resume with 206", CannedReply("206 Partial Content", "Content-Range: bytes 10-19/20\r\n" + Length("ABCDEFGHIJ"), "ABCDEFGHIJ"),
       "", "0123456789OLD-TAIL-LONGER", 10, 20, L"Range: bytes=10-19\r\n", kFinished, L"206", "0123456789ABCDEFGHIJ"},
      {"resume with 206 elsewhere", CannedReply("206 Partial Content", "Content-Range: bytes 12-21/22\r\n" + Length("ABCDEFGHIJ"),
                                                "ABCDEFGHIJ"),
       "", "0123456789OLD-TAIL", 10, 20, L"Range: bytes=10-19\r\n", STATUS_FAILED, L"206", "0123456789"},
      {"resume answered whole", CannedReply("200 OK", Length("abcdefghijklmnopqrst"), "abcdefghijklmnopqrst"), "",
       "0123456789OLD", 10, 20, L"Range: bytes=10-19\r\n", kFinished, L"200", "abcdefghijklmnopqrst"},
      {"resume answered with the rest", CannedReply("200 OK", Length("ABCDEFGHIJ"), "ABCDEFGHIJ"), "", "0123456789", 10, 20,
       L"Range: bytes=10-19\r\n", kFinished, L"200", "0123456789ABCDEFGHIJ"},
      {"resume answered with something else", CannedReply("200 OK", Length("ABCDEFG"), "ABCDEFG"), "", "0123456789", 10, 20,
       L"Range: bytes=10-19\r\n", STATUS_FAILED, L"200", "0123456789"},
  };
  for (const Case& c : cases) {
    std::remove(Target().c_str());
    CannedServer server({c.reply, 4096, 1});
    std::unique_ptr<tagTaskInfo> task = Task(server.Url("/f"), c.existing, c.done, c.total);
    task->m_strLead[3] = plat::FromUtf8(c.expected);
    task->m_strHeader = c.header;
    const Outcome outcome = Run(*task);
    EXPECT_EQ(outcome.result, HTTPX_OK) << c.name;
    EXPECT_EQ(outcome.state, c.state) << c.name;
    EXPECT_EQ(outcome.error, c.error) << c.name;
    EXPECT_TRUE(outcome.signalled) << c.name;
    if (c.file) {
      EXPECT_EQ(outcome.file.size(), c.file->size()) << c.name;
      EXPECT_TRUE(outcome.file == *c.file) << c.name;
    }
    if (c.state == kFinished) {
      EXPECT_EQ(outcome.done, outcome.file.size()) << c.name;
    }
    EXPECT_EQ(outcome.rewinds, std::string(c.name) == "resume answered whole" ? 1u : 0u) << c.name;
  }
}

// A gzip stream cut short leaves only bytes of the text, never invented ones.
TEST_F(HttpXDownload, GzipCutShortKeepsAPrefix) {
  const std::string text = servicetest::RandomBytes(200000, 8);
  const std::string gzip = Compressed(text);
  CannedServer server({CannedReply("200 OK", "Content-Encoding: gzip\r\n", gzip.substr(0, gzip.size() / 2))});
  std::unique_ptr<tagTaskInfo> task = Task(server.Url("/f"));
  task->m_strLead[3] = std::to_wstring(gzip.size());
  const Outcome outcome = Run(*task);
  EXPECT_EQ(outcome.state, STATUS_FAILED);
  EXPECT_GT(outcome.file.size(), 0u);
  EXPECT_EQ(outcome.file, text.substr(0, outcome.file.size()));
}

// The task's method, header text and body go out; the body of a download request too.
TEST_F(HttpXDownload, SendsTheTasksRequest) {
  CannedServer server({CannedReply("200 OK", Length("x"), "x")});
  std::unique_ptr<tagTaskInfo> task = Task(server.Url("/servlet"));
  task->m_strHeader = L"x-token: t1\r\n";
  task->SetBody(L"<download/>");
  EXPECT_EQ(Run(*task, L"POST").state, kFinished);
  EXPECT_THAT(server.LastRequest(), ::testing::StartsWith("POST /servlet HTTP/1.1\r\n"));
  EXPECT_THAT(server.LastRequest(), ::testing::HasSubstr("\r\nx-token: t1\r\n"));
  EXPECT_THAT(server.LastRequest(), ::testing::EndsWith("\r\n\r\n<download/>"));
}

// A request that was not sent ends with 0x11 and the failure added, its code as the error.
TEST_F(HttpXDownload, RequestNotSent) {
  std::unique_ptr<tagTaskInfo> task = Task("http://127.0.0.1:1/f");
  const Outcome outcome = Run(*task);
  EXPECT_EQ(outcome.result, HTTPX_ERR_WEB_BREAK);
  EXPECT_EQ(outcome.state, kNotSent);
  EXPECT_EQ(outcome.error, L"-10");
  EXPECT_TRUE(outcome.signalled);
}

// A task whose file did not open is refused with -1, and its event is still set.
TEST_F(HttpXDownload, FileNotOpen) {
  std::unique_ptr<tagTaskInfo> task = Task("http://127.0.0.1:1/f", "", 0, 0, home_.File("missing/folder/f.bin"));
  ASSERT_EQ(task->GetState(), STATUS_FAILED);
  EXPECT_EQ(CHttpX::SyncDownLoadHttpFileEx(task.get(), L"GET"), -1);
  EXPECT_EQ(task->GetState(), STATUS_FAILED);
  EXPECT_TRUE(task->WaitFinished(0));
}

// Stopped by its owner, a download writes not one more byte: a plain one ends failed, a
// compressed one keeps the owner's stop.
TEST_F(HttpXDownload, StopByTheOwner) {
  const std::string body(400000, 'p');
  const std::string gzip = Compressed(servicetest::RandomBytes(400000, 2));
  struct Case {
    const char* name;
    std::string reply;
    plat::DWORD state;
  };
  const Case cases[] = {
      {"plain", CannedReply("200 OK", Length(body), body), STATUS_FAILED},
      {"gzip", CannedReply("200 OK", "Content-Encoding: gzip\r\n" + Length(gzip), gzip), STATUS_STOP},
  };
  for (const Case& c : cases) {
    std::remove(Target().c_str());
    CannedServer server({c.reply, 2000, 20});
    std::unique_ptr<tagTaskInfo> task = Task(server.Url("/slow"));
    std::size_t sizeAtStop = 0;
    std::thread owner([&] {
      for (int i = 0; i < 2000 && support::ReadFile(Target()).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      task->Stop();
      sizeAtStop = support::ReadFile(Target()).size();
    });
    const Outcome outcome = Run(*task);
    owner.join();
    EXPECT_EQ(outcome.state, c.state) << c.name;
    EXPECT_EQ(outcome.file.size(), sizeAtStop) << c.name;
    EXPECT_LT(outcome.file.size(), 400000u) << c.name;
  }
}

// A full disk adds STATUS_DISK_FULL to the failure.
TEST_F(HttpXDownload, DiskFull) {
  const int probe = open("/dev/full", O_WRONLY);
  if (probe < 0) GTEST_SKIP() << "no /dev/full";
  close(probe);
  CannedServer server({CannedReply("200 OK", Length("some bytes"), "some bytes")});
  tagTaskInfo task(L"/dev/full", 0, 0, 128);
  if (task.GetState() != 0) GTEST_SKIP() << "/dev/full cannot be opened as a download target here";
  task.m_strUrl = plat::FromUtf8(server.Url("/f"));
  EXPECT_EQ(CHttpX::SyncDownLoadHttpFileEx(&task, L"GET"), HTTPX_OK);
  EXPECT_EQ(task.GetState(), STATUS_FAILED | STATUS_DISK_FULL);
}

// Once the finished event is set the owner may free the task at once: the download touches
// it no more (run under the sanitizers to see a fault).
TEST_F(HttpXDownload, OwnerMayFreeTheTaskWhenSignalled) {
  CannedServer server({CannedReply("200 OK", Length("data"), "data")});
  tagTaskInfo* task = Task(server.Url("/f")).release();
  std::thread owner([task] {
    task->WaitFinished(30000);
    delete task;
  });
  EXPECT_EQ(CHttpX::SyncDownLoadHttpFileEx(task, L"GET"), HTTPX_OK);
  owner.join();
  EXPECT_EQ(support::ReadFile(Target()), "data");
}

}  // namespace
