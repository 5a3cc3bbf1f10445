#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TransferFixture.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

using UrlGot = Delivered<RealUrls>;
using FileGot = Delivered<tagDownloadFileExRet>;

class Download : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    UrlGot::Reset();
    FileGot::Reset();
    body_ = Pattern(500000, 11);
    id_ = Store("movie.bin", body_);
    ASSERT_FALSE(id_.empty());
  }

  std::string DataPath() const { return "/lumoraApp/transfer/download/" + plat::ToUtf8(id_); }

  std::string body_;
  std::wstring id_;
};

// Both steps on engine threads: the address, then the data into the task's file.
TEST_F(Download, AsynchronousTask) {
  std::unique_ptr<tagTaskInfo> task = DownloadTask("a.bin");
  ASSERT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(id_), task.get(), true), 0);
  ASSERT_TRUE(task->WaitFinished(kWaitMs));
  EXPECT_EQ(task->GetState() & STATUS_SUCC, STATUS_SUCC);
  EXPECT_EQ(support::ReadFile(Local("a.bin")), body_);
  EXPECT_TRUE(task->m_strUrl.starts_with(HttpsUrl(DataPath())));
}

// A target that exists is cut first: a shorter download keeps none of the old tail, in both
// forms.
TEST_F(Download, ExistingTargetKeepsNoTail) {
  for (bool async : {false, true}) {
    support::WriteFile(Local("old.bin"), Pattern(900000, 12));
    std::unique_ptr<tagTaskInfo> task = DownloadTask("old.bin");
    ASSERT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(id_), task.get(), async), 0);
    ASSERT_TRUE(task->WaitFinished(kWaitMs));
    EXPECT_EQ(support::ReadFile(Local("old.bin")), body_) << (async ? "asynchronous" : "synchronous");
  }
}

// A connection that breaks in the middle of the body leaves the bytes done; a task from
// there with a Range completes the same file, byte for byte.
TEST_F(Download, ResumesAfterADroppedConnection) {
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(DataPath(), 200000)));
  std::unique_ptr<tagTaskInfo> first = DownloadTask("r.bin");
  ASSERT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(id_), first.get(), true), 0);
  ASSERT_TRUE(first->WaitFinished(kWaitMs));
  EXPECT_EQ(first->GetState() & STATUS_SUCC, 0u);
  const std::size_t done = first->LockProgress()->nDoneSize;
  first->UnlockProgress();
  ASSERT_GT(done, 0u);
  ASSERT_LT(done, body_.size());
  first.reset();

  std::unique_ptr<tagTaskInfo> rest = DownloadTask("r.bin", done, body_.size());
  ASSERT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(id_), rest.get(), true), 0);
  ASSERT_TRUE(rest->WaitFinished(kWaitMs));
  EXPECT_EQ(rest->GetState() & STATUS_SUCC, STATUS_SUCC);
  EXPECT_EQ(support::ReadFile(Local("r.bin")), body_);
  const std::vector<support::JournalEntry> data = Requests(DataPath());
  ASSERT_THAT(data, SizeIs(2));
  EXPECT_EQ(data[1].Header("Range"), "bytes=" + std::to_string(done) + "-" + std::to_string(body_.size() - 1));
}

// A first step that gives no address fails the task with the reply; the synchronous form
// reports it in the task only. A session token the service no longer takes (9101) is said.
TEST_F(Download, FirstStepFailuresEndTheTask) {
  for (const int code : {9505, 9101}) {
    const plat::DWORD state = STATUS_FAILED | (code == 9101 ? plat::DWORD{STATUS_SIGNIN_REFUSED} : 0);
    for (bool async : {false, true}) {
      ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kTransferPath, code)));
      std::unique_ptr<tagTaskInfo> task = DownloadTask("f.bin");
      ASSERT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(id_), task.get(), async), 0);
      ASSERT_TRUE(task->WaitFinished(kWaitMs));
      EXPECT_EQ(task->GetState(), state) << code << (async ? " asynchronous" : " synchronous");
      EXPECT_NE(task->GetErrorText().find(std::to_wstring(code)), std::wstring::npos);
    }
  }
  std::unique_ptr<tagTaskInfo> missing = DownloadTask("m.bin");
  ASSERT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(L"00030000000000009999"), missing.get(), false), 0);
  EXPECT_EQ(missing->GetState(), static_cast<plat::DWORD>(STATUS_FAILED));
  EXPECT_TRUE(Requests(DataPath()).empty());
}

// A task that is already over, or whose file did not open, is not sent.
TEST_F(Download, RefusedTasks) {
  const std::size_t announced = Requests(kTransferPath).size();
  std::unique_ptr<tagTaskInfo> finished = DownloadTask("done.bin");
  finished->SignalFinished();
  EXPECT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(id_), finished.get(), true), -1);
  EXPECT_EQ(finished->GetState(), 0u) << "a finished task is left as it is";
  tagTaskInfo closed(LocalW("no/such/folder/x.bin"), 0, 0, 128);
  EXPECT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(id_), &closed, true), -1);
  EXPECT_TRUE(closed.WaitFinished(0));
  EXPECT_EQ(closed.GetState() & STATUS_FAILED, STATUS_FAILED);
  EXPECT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(id_), nullptr, true), -1);
  EXPECT_EQ(Requests(kTransferPath).size(), announced);
}

// Credentials go only over HTTPS: a plain address handed out is refused for a header block
// that carries them, and taken for one that does not.
TEST_F(Download, CredentialsOnlyOverHttps) {
  CIUploadAndDownload::InitIUploadAndDownload(Account(), HttpUrl("/lumoraApp"), plat::FromUtf8(kToken),
                                              plat::FromUtf8(kDevice), L"");
  std::unique_ptr<tagTaskInfo> withCredentials = DownloadTask("c.bin");
  ASSERT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(id_), withCredentials.get(), false), -1);
  EXPECT_EQ(withCredentials->GetState(), static_cast<plat::DWORD>(STATUS_FAILED));
  EXPECT_TRUE(Requests(DataPath()).empty());

  tagTaskInfo plain(LocalW("p.bin"), 0, 0, 128);
  ASSERT_EQ(CIUploadAndDownload::pcDownloadFileRequest(Content(id_), &plain, false), 0);
  EXPECT_EQ(plain.GetState() & STATUS_SUCC, STATUS_SUCC);
  EXPECT_EQ(support::ReadFile(Local("p.bin")), body_);
  EXPECT_EQ(Requests(DataPath()).at(0).scheme, "http");
}

// The watcher reports the end with the local path; a refused first step reports nothing.
TEST_F(Download, DownloadFileEx) {
  ASSERT_EQ(CIUploadAndDownload::downloadFileEx(Account(), id_, L"", LocalW("ex.bin"), &FileGot::On), 0);
  ASSERT_TRUE(FileGot::Wait());
  EXPECT_EQ(FileGot::Result(), 0);
  EXPECT_EQ(FileGot::Last().strLocalPath, LocalW("ex.bin"));
  EXPECT_EQ(support::ReadFile(Local("ex.bin")), body_);

  FileGot::Reset();
  ASSERT_EQ(CIUploadAndDownload::downloadFileEx(Account(), L"00030000000000009999", L"", LocalW("no.bin"), &FileGot::On),
            0);
  ASSERT_TRUE(FileGot::Wait());
  EXPECT_EQ(FileGot::Result(), -1);
  EXPECT_EQ(CIUploadAndDownload::downloadFileEx(Account(), id_, L"", LocalW("no/such/dir/x.bin"), &FileGot::On), -1);
}

// The address alone, in both forms; a code reaches the callback with an empty address.
TEST_F(Download, DownloadUrl) {
  EXPECT_EQ(CIUploadAndDownload::getDownloadUrl(Content(id_), &UrlGot::On, false), 0);
  EXPECT_EQ(UrlGot::Calls(), 1);
  EXPECT_TRUE(UrlGot::Last().strUrl.starts_with(HttpsUrl(DataPath())));

  UrlGot::Reset();
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kTransferPath, 9505)));
  ASSERT_EQ(CIUploadAndDownload::getDownloadUrl(Content(id_), &UrlGot::On, true), 0);
  ASSERT_TRUE(UrlGot::Wait());
  EXPECT_EQ(UrlGot::Result(), 9505);
  EXPECT_EQ(UrlGot::Last().strUrl, L"");
}

// Several contents at once come back as a list of addresses.
TEST_F(Download, DownloadRequestList) {
  const std::wstring second = PutFile(Root(), "second.bin", "2");
  tagDownloadRequestParam param;
  param.MSISDN = Account();
  param.contentID = id_ + L"," + second;
  param.operation = L"0";
  tagDownloadRequestRet ret;
  ASSERT_EQ(CIUploadAndDownload::downloadRequest(param, ret, false), 0);
  ASSERT_THAT(ret.vecUrls, SizeIs(2));
  EXPECT_TRUE(ret.vecUrls[1].starts_with(HttpsUrl("/lumoraApp/transfer/download/" + plat::ToUtf8(second))));
  EXPECT_EQ(ret.strUrl, L"");
}

// The data address checks its ticket, or the owner's credentials.
TEST_F(Download, DataAddressNeedsTicketOrCredentials) {
  ASSERT_EQ(CIUploadAndDownload::getDownloadUrl(Content(id_), &UrlGot::On, false), 0);
  const std::wstring url = UrlGot::Last().strUrl;
  const std::wstring bare = url.substr(0, url.find(L'?'));
  const std::pair<std::wstring, std::wstring> cases[] = {
      {url, L""},
      {bare, L""},
      {bare + L"?ticket=0123456789abcdef0123456789abcdef", L""},
      {bare, L"Authorization:Basic MTM5MTExMTIyMjI6ZGlzay10b2tlbi0x\r\n"},
  };
  const bool allowed[] = {true, false, false, true};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    int status = -1;
    std::wstring headers;
    tagSyncClientHTTPServerParam param(cases[i].first, cases[i].second, L"", L"GET");
    const std::string got = CHttpX::SyncClientHTTPServerExA(param, headers, nullptr, &status);
    EXPECT_EQ(status == 0 && got == body_, allowed[i]) << i;
  }
}

// Before Init the address request answers -1; the first step of a task is still sent.
TEST(DownloadNotInit, AddressRequestRefused) {
  EXPECT_IN_FRESH_PROCESS([] {
    tagDownloadRequestRet ret;
    return CIUploadAndDownload::downloadRequest({}, ret, false) == -1 &&
           NothingSentTo("/lumoraApp/devapp/IUploadAndDownload");
  }());
}

}  // namespace
