#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "service/HttpXFixture.h"
#include "server/src/task/TaskInfo.h"
#include "support/TempHome.h"

namespace hostile {

using support::EmulatorFault;

constexpr char kFrom[] = "/hostile/from";
constexpr char kTarget[] = "/__test/result";
constexpr int kTooLarge = -22;
constexpr std::int64_t kOverLimit = (16 << 20) + 1;
constexpr plat::DWORD kFinishWaitMs = 30000;

// The header block of every request here: the service's credential fields and a plain one.
constexpr wchar_t kHeader[] =
    L"Authorization: Basic cGM6MTM4MDAxMzgwMDA6dG9rZW4=\r\nx-app-sessionid: session-1\r\n"
    L"x-access-token: token-1\r\nx-plain: kept\r\n";

// The one completion of an asynchronous request.
struct Completion {
  std::mutex lock;
  std::condition_variable done;
  bool called = false;
  int status = 0;
  std::wstring body;

  static void Into(const std::wstring& body, const std::string&, int status, void*, void* self, const std::wstring&) {
    auto* completion = static_cast<Completion*>(self);
    std::lock_guard hold(completion->lock);
    completion->called = true;
    completion->status = status;
    completion->body = body;
    completion->done.notify_all();
  }
  bool Wait() {
    std::unique_lock hold(lock);
    return done.wait_for(hold, std::chrono::milliseconds(kFinishWaitMs), [&] { return called; });
  }
};

// What one way of sending left: the status it reported (a download's: 0 finished, else its
// state), and a download's file.
struct Sent {
  int status = -99;
  std::string file;
};

// The ways the facade sends a request, all with kHeader.
struct Way {
  const char* name;
  Sent (*send)(const std::wstring& url, const std::string& target);
};

Sent SyncCurl(const std::wstring& url, const std::string&) {
  Sent sent;
  std::wstring headers;
  CHttpX::SyncClientHTTPServerEx(tagSyncClientHTTPServerParam(url, kHeader, L"", L"GET"), headers, nullptr, &sent.status);
  return sent;
}

Sent AsyncCurl(const std::wstring& url, const std::string&) {
  Completion completion;
  tagAsyncClientHTTPServerParam param(url, kHeader, L"", L"GET", &Completion::Into, nullptr, &completion);
  if (CHttpX::AsyncClientHTTPServer(param) != 0 || !completion.Wait()) return {};
  return {completion.status, {}};
}

Sent SyncWinInet(const std::wstring& url, const std::string&) {
  Sent sent;
  std::wstring headers;
  CHttpX::SyncClientHTTPServerEx_WinInet2(tagSyncClientHTTPServerParam(url, kHeader, L"", L"GET"), headers, sent.status);
  return sent;
}

Sent AsyncWinInet(const std::wstring& url, const std::string&) {
  Completion completion;
  tagAsyncClientHTTPServerParam param(url, kHeader, L"", L"GET", &Completion::Into, nullptr, &completion);
  if (CHttpX::AsyncClientHTTPServer_WinInet(param) != HTTPX_OK || !completion.Wait()) return {};
  return {completion.status, {}};
}

Sent ToString(const std::wstring& url, const std::string&) {
  tagDownloadToStringParam param;
  param.strUrl = url;
  param.strHeader = kHeader;
  CHttpX::DownloadToString(param);
  return {param.ret.nStatus, {}};
}

// A download task of 100,000 bytes into target.
std::unique_ptr<tagTaskInfo> Task(const std::wstring& url, const std::string& target) {
  std::remove(target.c_str());
  auto task = std::make_unique<tagTaskInfo>(plat::FromUtf8(target), 0, 0, 128);
  task->m_strUrl = url;
  task->m_strHeader = kHeader;
  task->LockProgress()->nTotalSize = 100000;
  task->UnlockProgress();
  return task;
}

Sent Finished(tagTaskInfo& task, const std::string& target) {
  const plat::DWORD state = task.GetState();
  return {(state & STATUS_SUCC) != 0 ? 0 : static_cast<int>(state), support::ReadFile(target)};
}

Sent WinInetDownload(const std::wstring& url, const std::string& target) {
  std::unique_ptr<tagTaskInfo> task = Task(url, target);
  CHttpX::SyncDownLoadHttpFileEx(task.get(), L"GET");
  return Finished(*task, target);
}

Sent CurlDownload(const std::wstring& url, const std::string& target) {
  std::unique_ptr<tagTaskInfo> task = Task(url, target);
  if (CHttpX::AsyncDownLoadHttpFile(task.get()) != 0 || !task->WaitFinished(kFinishWaitMs)) return {};
  return Finished(*task, target);
}

const Way kRequests[] = {{"sync", &SyncCurl},
                         {"async", &AsyncCurl},
                         {"WinInet sync", &SyncWinInet},
                         {"WinInet async", &AsyncWinInet},
                         {"to string", &ToString}};
const Way kDownloads[] = {{"WinInet download", &WinInetDownload}, {"download", &CurlDownload}};

class HttpXHostileServer : public HttpXTest {
 protected:
  static std::string Https(const std::string& host, const std::string& path) {
    return "https://" + host + ":" + std::to_string(emulator_->HttpsPort()) + path;
  }
  static std::string Http(const std::string& path) { return emulator_->HttpBase() + path; }

  // The requests the emulator saw for the target since the last reset.
  static std::vector<support::JournalEntry> AtTarget() {
    std::vector<support::JournalEntry> found;
    for (const support::JournalEntry& entry : emulator_->Journal()) {
      if (entry.path == kTarget) found.push_back(entry);
    }
    return found;
  }

  const std::string target_ = home_->File("hostile-target.bin");
};

// Every way of sending follows a redirect without the credential fields to a host that is
// not the first request's (the plain field goes along), with them to the same origin, and
// never from https to http: nothing reaches the target then and the request fails.
TEST_F(HttpXHostileServer, RedirectsKeepCredentialsHome) {
  struct Case {
    const char* name;
    std::string location;
    bool reaches;
    bool credentials;
  };
  const Case cases[] = {
      {"same origin", Https("127.0.0.1", std::string(kTarget) + "?code=0"), true, true},
      {"other host", Https("localhost", std::string(kTarget) + "?code=0"), true, false},
      {"down to http", Http(std::string(kTarget) + "?code=0"), false, false},
  };
  std::vector<Way> ways(std::begin(kRequests), std::end(kRequests));
  ways.insert(ways.end(), std::begin(kDownloads), std::end(kDownloads));
  for (const Way& way : ways) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ", " + c.name);
      ASSERT_TRUE(emulator_->Reset());
      ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Redirect(kFrom, c.location)));
      const Sent sent = way.send(plat::FromUtf8(Https("127.0.0.1", kFrom)), target_);
      const std::vector<support::JournalEntry> seen = AtTarget();
      ASSERT_EQ(seen.size(), c.reaches ? 1u : 0u);
      if (!c.reaches) {
        EXPECT_NE(sent.status, 0);
        continue;
      }
      const support::JournalEntry& entry = seen[0];
      EXPECT_EQ(entry.Header("x-plain"), "kept");
      EXPECT_EQ(entry.Header("x-app-sessionid"), c.credentials ? "session-1" : "");
      EXPECT_EQ(entry.Header("x-access-token"), c.credentials ? "token-1" : "");
      EXPECT_EQ(entry.Header("Authorization").empty(), !c.credentials);
    }
  }
}

// An answer past 16 MiB, with its length or in chunks (gzipped by the emulator when the
// request admits gzip, which the engines then inflate), ends every request with -22.
TEST_F(HttpXHostileServer, OversizeAnswersEndWithTheirCode) {
  for (const Way& way : kRequests) {
    for (bool announce : {true, false}) {
      SCOPED_TRACE(std::string(way.name) + (announce ? ", with a length" : ", in chunks"));
      ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Oversize(kFrom, kOverLimit, announce)));
      EXPECT_EQ(way.send(Url(kFrom), target_).status, kTooLarge);
    }
  }
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Oversize(kFrom, kOverLimit, false)));
  std::wstring headers;
  int status = -99;
  const tagSyncClientHTTPServerParam gzip(Url(kFrom), L"Accept-Encoding: gzip\r\n", L"", L"GET");
  EXPECT_EQ(CHttpX::SyncClientHTTPServerEx_WinInet2(gzip, headers, status), L"-22");
  EXPECT_EQ(status, kTooLarge);
  EXPECT_THAT(plat::ToUtf8(headers), ::testing::HasSubstr("Content-Encoding: gzip"));
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Oversize(kFrom, kOverLimit, false)));
  CHttpX::SyncClientHTTPServerEx(gzip, headers, nullptr, &status);
  EXPECT_EQ(status, kTooLarge);
}

// A download writes no more than the task's total, however much the server sends, with a
// length or without one; the task fails.
TEST_F(HttpXHostileServer, DownloadsStopAtTheirTotal) {
  for (const Way& way : kDownloads) {
    for (bool announce : {true, false}) {
      SCOPED_TRACE(std::string(way.name) + (announce ? ", with a length" : ", in chunks"));
      ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Oversize(kFrom, 3 << 20, announce)));
      const Sent sent = way.send(Url(kFrom), target_);
      EXPECT_NE(sent.status, 0);
      EXPECT_EQ(sent.file.size(), 100000u);
    }
  }
}

}  // namespace hostile
