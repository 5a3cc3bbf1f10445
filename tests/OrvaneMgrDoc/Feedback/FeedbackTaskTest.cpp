#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Feedback/CFeedbackUploads.h"
#include "Feedback/CUploadFeedbackLog.h"
#include "Feedback/OsVersionText.h"
#include "FeedbackFixture.h"
#include "plat/FileSystem.h"
#include "plat/Event.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "support/ManualClock.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

using feedbacktest::FakeHost;
using ::testing::Each;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

constexpr char kAccount[] = "13911112222";
const std::wstring kReport = L"https://report.test";

// The service as the task sees it: answers from the test, and every call recorded. The
// upload either ends at once with endState, or is left running for the test to end.
class FakeService final : public IFeedbackService {
 public:
  int announceResult = 0;
  tagUploadLogRequestRet announceReply{L"https://up.test/put?id=1", L"file-1", L"task-1"};
  int uploadResult = 0;
  std::optional<plat::DWORD> endState = STATUS_UPLOAD | STATUS_SUCC;
  int feedbackResult = 0;

  std::vector<tagUploadLogRequestParam> announced;
  std::vector<tagMakeUploadFileHttpHeaderParam> headers;
  std::vector<tagFeedbackParam> posted;
  std::atomic<tagTaskInfo*> running{nullptr};
  std::string archiveAtUpload;  // the archive's bytes when the upload started
  std::wstring uploadUrl, uploadHeader;

  std::wstring ReportAddress() override { return kReport; }
  int UploadLogFileRequest(tagUploadLogRequestParam& param, tagUploadLogRequestRet& reply) override {
    announced.push_back(param);
    if (announceResult == 0) reply = announceReply;
    return announceResult;
  }
  std::wstring MakeUploadHeader(const tagMakeUploadFileHttpHeaderParam& param) override {
    headers.push_back(param);
    return L"Range: bytes=0-" + param.rangeEnd + L"\r\n";
  }
  int UploadFile(tagTaskInfo* request) override {
    plat::ReadWholeFile(plat::ToUtf8(request->m_strLocalPath), &archiveAtUpload);
    uploadUrl = request->m_strUrl;
    uploadHeader = request->m_strHeader;
    if (uploadResult != 0) return uploadResult;
    if (endState) {
      request->Finish(*endState);
    } else {
      running = request;
    }
    return 0;
  }
  int Feedback(tagFeedbackParam& param) override {
    posted.push_back(param);
    return feedbackResult;
  }
};

class FeedbackTaskTest : public ::testing::Test {
 protected:
  // A task of the fixture's service, host and clock with the request.
  std::unique_ptr<CUploadFeedbackLog> Task(const FeedbackRequest& request) {
    auto task = std::make_unique<CUploadFeedbackLog>(*service_, host_, clock_);
    task->SetRequest(request);
    return task;
  }
  static std::string ReportFolder() { return plat::JoinPath(plat::DocumentsDir(), "bugReport"); }
  // The report folder's entries.
  static std::vector<std::string> ReportEntries() {
    std::vector<plat::DirEntry> entries;
    plat::ListDir(ReportFolder(), &entries);
    std::vector<std::string> names;
    for (const plat::DirEntry& entry : entries) names.push_back(entry.name);
    return names;
  }

  support::TempHome home_;
  support::ManualClock clock_;
  std::unique_ptr<FakeService> service_ = std::make_unique<FakeService>();
  FakeHost host_;
  const FeedbackRequest request_{L"界面有时不刷新，请看看日志", 1, 0};
};

}  // namespace

// The archive holds the log, dump and account folders that exist, with their files, and
// never the account's "我的文件夹" nor what links point at; it is named after the account
// and the local time, lies in the report folder, and the staging folder is gone again.
TEST_F(FeedbackTaskTest, PacksWhatExistsWithoutMyFolderOrLinks) {
  for (const bool logAndDump : {true, false}) {
    SCOPED_TRACE(logAndDump ? "log and dump" : "account folder only");
    support::TempHome home;
    feedbacktest::MakeDataFolder(kAccount, logAndDump);
    auto task = Task(request_);
    ASSERT_TRUE(task->PackLogs());
    const plat::SYSTEMTIME now = clock_.LocalTime();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    const std::string name = std::string(kAccount) + stamp + "OrvaneMgr.zip";
    EXPECT_EQ(plat::ToUtf8(task->ArchivePath()), plat::JoinPath(ReportFolder(), name));
    EXPECT_EQ(support::ZipEntryNames(plat::ToUtf8(task->ArchivePath())),
              feedbacktest::PackedNames(kAccount, logAndDump));
    EXPECT_EQ(ReportEntries(), std::vector<std::string>{name});
  }
}

// An account that is no plain folder name packs nothing and leaves no archive.
TEST_F(FeedbackTaskTest, UnsafeAccountPacksNothing) {
  for (const wchar_t* account : {L"", L"..", L".", L"a/b", L"../13911112222"}) {
    host_.account = account;
    auto task = Task(request_);
    EXPECT_FALSE(task->PackLogs()) << plat::ToUtf8(account);
    EXPECT_THAT(ReportEntries(), Each(Not(testing::EndsWith(".zip"))));
  }
}

// Without logs nothing is packed or announced: the feedback goes out with an empty file
// id and the fields of the feedback store, the version cut to 29 characters.
TEST_F(FeedbackTaskTest, FeedbackWithoutLogs) {
  host_.version = std::wstring(40, L'9');
  auto task = Task({L"希望增加一个按文件类型筛选的功能", 0, 1});
  plat::StopSignal stop;
  EXPECT_EQ(task->UploadFeedbackLogThreadProc(stop), 0);
  EXPECT_TRUE(service_->announced.empty());
  EXPECT_TRUE(ReportEntries().empty());
  ASSERT_EQ(service_->posted.size(), 1u);
  const tagFeedbackParam& p = service_->posted[0];
  EXPECT_EQ(p.product, L"brisa");
  EXPECT_EQ(p.clientType, L"ZododIdediv");
  EXPECT_EQ(p.clientVersion, std::wstring(29, L'9'));
  EXPECT_EQ(p.os, L"Unknow");
  EXPECT_EQ(p.title, L"Tessaly管家用户意见反馈");
  EXPECT_EQ(p.content, L"希望增加一个按文件类型筛选的功能");
  EXPECT_EQ(p.fileId, L"");
  EXPECT_EQ(p.tokenType, L"talvani");
  EXPECT_EQ(p.token, L"");
  EXPECT_EQ(p.contentType, L"1");
  EXPECT_EQ(p.url, kReport);
  EXPECT_TRUE(p.device.empty() && p.browser.empty());
}

// With logs the archive is announced with its name and size, uploaded whole with the
// reply's address and task id, deleted, and named by the feedback.
TEST_F(FeedbackTaskTest, ArchiveIsAnnouncedUploadedAndNamed) {
  feedbacktest::MakeDataFolder(kAccount, true);
  auto task = Task(request_);
  plat::StopSignal stop;
  EXPECT_EQ(task->UploadFeedbackLogThreadProc(stop), 0);
  ASSERT_EQ(service_->announced.size(), 1u);
  const tagUploadLogRequestParam& a = service_->announced[0];
  const std::wstring fileName = task->ArchivePath().substr(task->ArchivePath().rfind(L'/') + 1);
  EXPECT_EQ(a.product, L"brisa");
  EXPECT_EQ(a.tokenType, L"talvani");
  EXPECT_EQ(a.token, L"");
  EXPECT_EQ(a.fileName, fileName);
  EXPECT_EQ(a.fileSize, std::to_wstring(service_->archiveAtUpload.size()));
  EXPECT_EQ(a.uploadType, L"pc");
  EXPECT_EQ(a.url, kReport);
  ASSERT_EQ(service_->headers.size(), 1u);
  const tagMakeUploadFileHttpHeaderParam& h = service_->headers[0];
  const std::wstring size = std::to_wstring(service_->archiveAtUpload.size());
  EXPECT_EQ(h.account, host_.account);
  EXPECT_EQ(h.fileName, fileName);
  EXPECT_EQ(h.rangeStart, L"0");
  EXPECT_EQ(h.rangeEnd, std::to_wstring(service_->archiveAtUpload.size() - 1));
  EXPECT_EQ(h.contentSize, size);
  EXPECT_EQ(h.contentLength, size);
  EXPECT_EQ(h.uploadTaskID, L"task-1");
  EXPECT_EQ(service_->uploadUrl, L"https://up.test/put?id=1");
  EXPECT_EQ(service_->uploadHeader, L"Range: bytes=0-" + h.rangeEnd + L"\r\n");
  EXPECT_THAT(service_->archiveAtUpload, StartsWith("PK"));
  EXPECT_TRUE(ReportEntries().empty());
  ASSERT_EQ(service_->posted.size(), 1u);
  EXPECT_EQ(service_->posted[0].fileId, L"file-1");
  EXPECT_EQ(service_->posted[0].contentType, L"0");
}

// A reply without a task id takes it from "&taskID=" of the upload address.
TEST_F(FeedbackTaskTest, TaskIdFromTheUploadAddress) {
  const std::wstring id24 = L"ABCDEFGHIJKLMNOPQRSTUVWX";
  for (const auto& [url, id] : std::vector<std::pair<std::wstring, std::wstring>>{
           {L"https://up.test/put?a=1&taskID=" + id24 + L"&more=2", id24},
           {L"https://up.test/put?a=1&taskID=" + id24, id24},
           {L"https://up.test/put?a=1&taskID=short", L"short"},
           {L"https://up.test/put?taskID=" + id24, L""},
           {L"https://up.test/put", L""}}) {
    EXPECT_EQ(TaskIdFromUploadUrl(url), id) << plat::ToUtf8(url);
  }
  feedbacktest::MakeDataFolder(kAccount, false);
  service_->announceReply = {L"https://up.test/put?a=1&taskID=" + id24 + L"&b=2", L"file-2", L""};
  auto task = Task(request_);
  plat::StopSignal stop;
  EXPECT_EQ(task->UploadFeedbackLogThreadProc(stop), 0);
  ASSERT_EQ(service_->headers.size(), 1u);
  EXPECT_EQ(service_->headers[0].uploadTaskID, id24);
}

// What each failure leaves: a failed announcement sends nothing more and keeps the
// archive; a failed or refused upload deletes it and still posts the feedback with the
// reply's file id; a failed feedback post ends with -1.
TEST_F(FeedbackTaskTest, FailuresAndWhatTheyLeave) {
  struct Case {
    const char* what;
    std::function<void(FakeService&)> fault;
    int result;
    bool posted;
    bool archiveKept;
  };
  const Case cases[] = {
      {"announcement refused", [](FakeService& s) { s.announceResult = 9101; }, -1, false, true},
      {"upload not started", [](FakeService& s) { s.uploadResult = -1; }, 0, true, false},
      {"upload failed", [](FakeService& s) { s.endState = STATUS_UPLOAD | STATUS_ERROR; }, 0, true, false},
      {"file gone", [](FakeService& s) { s.endState = STATUS_UPLOAD | STATUS_FAILED; }, 0, true, false},
      {"feedback refused", [](FakeService& s) { s.feedbackResult = 4; }, -1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::TempHome home;
    feedbacktest::MakeDataFolder(kAccount, true);
    service_ = std::make_unique<FakeService>();
    c.fault(*service_);
    auto task = Task(request_);
    plat::StopSignal stop;
    EXPECT_EQ(task->UploadFeedbackLogThreadProc(stop), c.result);
    ASSERT_EQ(service_->posted.size(), c.posted ? 1u : 0u);
    if (c.posted) {
      EXPECT_EQ(service_->posted[0].fileId, L"file-1");
    }
    EXPECT_EQ(plat::FileExists(task->ArchivePath()), c.archiveKept);
  }
}

// An upload that ends after several time-out steps, or right as a step times out, is seen:
// the wait never resets the completion, and the outcome is read from the request's state.
TEST_F(FeedbackTaskTest, UploadEndingAfterTimeOutsIsSeen) {
  for (const bool atTimeOut : {false, true}) {
    SCOPED_TRACE(atTimeOut ? "ends as a step times out" : "ends during a later step");
    support::TempHome home;
    feedbacktest::MakeDataFolder(kAccount, false);
    service_ = std::make_unique<FakeService>();
    service_->endState.reset();
    auto task = Task(request_);
    const std::uint64_t waitsBefore = clock_.WaitsBegun();
    std::atomic<int> result{1};
    plat::Thread worker("FeedbackTest");
    ASSERT_TRUE(worker.Start([&](plat::StopSignal& stop) { result = task->UploadFeedbackLogThreadProc(stop); }));
    ASSERT_TRUE(clock_.AwaitWaits(waitsBefore + 1));
    clock_.Advance(5000);
    ASSERT_TRUE(clock_.AwaitWaits(waitsBefore + 2));
    clock_.Advance(5000);
    // Either the worker has begun its next step, or its step has just seen the time-out.
    ASSERT_TRUE(atTimeOut ? clock_.AwaitSettled() : clock_.AwaitWaits(waitsBefore + 3));
    service_->running.load()->Finish(STATUS_UPLOAD | STATUS_SUCC);
    ASSERT_TRUE(worker.Join(10000));
    EXPECT_EQ(result, 0);
    ASSERT_EQ(service_->posted.size(), 1u);
    EXPECT_TRUE(ReportEntries().empty());
  }
}

// A stop during the upload stops the transfer, still waits for its end (the transfer uses
// the request until then), deletes the archive and posts no feedback.
TEST_F(FeedbackTaskTest, StopDuringTheUpload) {
  feedbacktest::MakeDataFolder(kAccount, false);
  service_->endState.reset();
  auto task = Task(request_);
  const std::uint64_t waitsBefore = clock_.WaitsBegun();
  std::atomic<int> result{1};
  plat::Thread worker("FeedbackTest");
  ASSERT_TRUE(worker.Start([&](plat::StopSignal& stop) { result = task->UploadFeedbackLogThreadProc(stop); }));
  ASSERT_TRUE(clock_.AwaitWaits(waitsBefore + 1));
  worker.RequestStop();
  ASSERT_TRUE(clock_.AwaitWaits(waitsBefore + 2));
  tagTaskInfo* request = service_->running.load();
  EXPECT_EQ(request->GetState(), STATUS_STOP);
  EXPECT_FALSE(worker.Join(0));
  request->Finish(STATUS_UPLOAD | STATUS_STOP);
  ASSERT_TRUE(worker.Join(10000));
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(service_->posted.empty());
  EXPECT_TRUE(ReportEntries().empty());
}

// The operating-system text of each Windows version the feedback knows, "Unknow" else.
TEST(OsVersionTextTest, KnownVersionsAndUnknown) {
  const std::pair<std::pair<unsigned, unsigned>, const wchar_t*> cases[] = {
      {{5, 0}, L"Windows2000 5.0"}, {{5, 1}, L"WindowsXP 5.1"}, {{5, 2}, L"WindowsXP 5.2"},
      {{6, 0}, L"WindowsVista 6.0"}, {{6, 1}, L"Windows7 6.1"},  {{6, 2}, L"Windows8 6.2"},
      {{6, 3}, L"Unknow"},          {{10, 0}, L"Unknow"},        {{0, 0}, L"Unknow"},
  };
  for (const auto& [version, text] : cases) {
    EXPECT_EQ(GetOsVersionText(version.first, version.second), text) << version.first << "." << version.second;
  }
  EXPECT_EQ(CurrentOsVersionText(), L"Unknow");
}

namespace {

// The fake service that also tells when feedback was posted and whether two tasks ever
// ran at once.
class CountingService final : public IFeedbackService {
 public:
  FakeService inner;
  std::mutex lock;
  int posts = 0;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  plat::Event twoPosted{plat::Event::Mode::Manual};

  template <class F>
  auto Enter(F f) {
    if (++inside > 1) overlapped = true;
    auto result = f();
    --inside;
    return result;
  }

  std::wstring ReportAddress() override { return Enter([&] { return inner.ReportAddress(); }); }
  int UploadLogFileRequest(tagUploadLogRequestParam& p, tagUploadLogRequestRet& r) override {
    return Enter([&] { return inner.UploadLogFileRequest(p, r); });
  }
  std::wstring MakeUploadHeader(const tagMakeUploadFileHttpHeaderParam& p) override { return inner.MakeUploadHeader(p); }
  int UploadFile(tagTaskInfo* request) override { return inner.UploadFile(request); }
  int Feedback(tagFeedbackParam& p) override {
    const int result = Enter([&] { return inner.Feedback(p); });
    std::lock_guard guard(lock);
    if (++posts == 2) twoPosted.Set();
    return result;
  }

};

}  // namespace

// The owner runs each request on a worker of its own, one task after the other.
TEST_F(FeedbackTaskTest, OwnerRunsTasksOneAfterTheOther) {
  feedbacktest::MakeDataFolder(kAccount, true);
  CountingService service;
  CFeedbackUploads uploads(service, host_, clock_);
  ASSERT_TRUE(uploads.StartTask(request_));
  ASSERT_TRUE(uploads.StartTask({L"第二条反馈意见，没有日志", 0, 0}));
  ASSERT_EQ(service.twoPosted.Wait(10000), plat::WAIT_OBJECT_0);
  EXPECT_TRUE(uploads.Stop(10000));
  EXPECT_FALSE(service.overlapped);
  ASSERT_EQ(service.inner.posted.size(), 2u);
}

// The owner's stop ends a task whose upload runs once the transfer has ended; nothing more
// is sent, and a stopped owner's tasks are all gone.
TEST_F(FeedbackTaskTest, OwnerStopEndsARunningUpload) {
  feedbacktest::MakeDataFolder(kAccount, false);
  service_->endState.reset();
  const std::uint64_t waitsBefore = clock_.WaitsBegun();
  CFeedbackUploads uploads(*service_, host_, clock_);
  ASSERT_TRUE(uploads.StartTask(request_));
  ASSERT_TRUE(clock_.AwaitWaits(waitsBefore + 1));
  EXPECT_FALSE(uploads.Stop(0));
  ASSERT_TRUE(clock_.AwaitWaits(waitsBefore + 2));
  service_->running.load()->Finish(STATUS_UPLOAD | STATUS_STOP);
  EXPECT_TRUE(uploads.Stop(10000));
  EXPECT_TRUE(service_->posted.empty());
}
