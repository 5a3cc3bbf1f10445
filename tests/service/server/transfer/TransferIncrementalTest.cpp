#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "TransferFixture.h"
#include "deltasum/DeltaSum.h"
#include "plat/Text.h"
#include "server/src/deltabody/UploadXmlFile.h"

namespace {

using ::testing::SizeIs;

using SyncGot = Delivered<SyncFileRsp>;
using RangesGot = Delivered<SyncDownloadServletRsp>;

class Incremental : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    SyncGot::Reset();
    RangesGot::Reset();
    base_ = Pattern(100000, 21);
    id_ = Store("doc.bin", base_);
    ASSERT_FALSE(id_.empty());
  }

  SyncUploadFileParam Announcement(std::size_t size) const {
    SyncUploadFileParam param;
    param.vecCheckSumFile = {LocalW("summary")};
    param.account = Account();
    param.uploadFileInfoList.emplace_back();
    param.uploadFileInfoList[0].contentID = id_;
    param.uploadFileInfoList[0].contentName = L"doc.bin";
    param.uploadFileInfoList[0].contentSize = std::to_wstring(size);
    param.syncType = 1;
    param.bIgnoreEvent = true;
    return param;
  }

  // Announces the edited file and writes the body of its delta: the servlet's parameters.
  SyncUploadServletPara Prepare(const std::string& edited) {
    support::WriteFile(Local("edited"), edited);
    SyncFileRsp announced;
    EXPECT_EQ(CIUploadAndDownload::syncUploadFile(Announcement(edited.size()), announced, nullptr, false, nullptr), 0);
    const tagSyncUlDlRsp& file = announced.vecSyncRsp.at(0);
    std::vector<DeltaRecord> records;
    EXPECT_EQ(Diff2V(0, Local("summary").c_str(), std::stoi(file.fileSize), Local("edited").c_str(), records,
                     std::stoi(file.chunkSize)),
              0);
    EXPECT_EQ(CreateUploadXmlFile(records, Local("edited"), Local("body")), 0);
    return {file.redirectionUrl, plat::FromUtf8(kMultipartBoundary), LocalW("body"), true,
            static_cast<std::int64_t>(edited.size())};
  }

  static SyncDownloadServletPara Ranges(const std::wstring& url, const std::wstring& local,
                                        std::vector<std::pair<std::int32_t, std::int32_t>> ranges) {
    return {local, url, false, std::move(ranges), false};
  }

  std::wstring ServletDownloadUrl() const {
    return HttpsUrl("/lumoraApp/transfer/servlet-download/" + plat::ToUtf8(id_));
  }

  std::string base_;
  std::wstring id_;
};

// The delta of an edited file rebuilds, in the cloud, a file byte-identical to the local
// one, while the body carries only the bytes that changed.
TEST_F(Incremental, CloudFileRebuiltFromTheDelta) {
  std::string edited = base_;
  edited.replace(30000, 5, "EDITS");
  edited.insert(70000, "a few inserted bytes");
  edited.resize(95000);
  SyncUploadServletPara para = Prepare(edited);
  SyncUploadServletRsp rsp;
  ASSERT_EQ(CIUploadAndDownload::SyncUploadServlet(para, rsp, nullptr, false, nullptr), 0);
  EXPECT_EQ(rsp.contentID, id_);
  EXPECT_EQ(DownloadSync(id_, "cloud") & STATUS_SUCC, STATUS_SUCC);
  EXPECT_EQ(support::ReadFile(Local("cloud")), edited);

  const std::vector<support::JournalEntry> sent = Requests(DataPath(para.url));
  ASSERT_THAT(sent, SizeIs(1));
  const std::string body = support::ReadFile(Local("body"));
  EXPECT_LT(body.size(), edited.size() / 4);
  EXPECT_EQ(sent[0].Header("X-Content-Size"), std::to_string(body.size()));
  EXPECT_EQ(sent[0].Header("Range"), "bytes=0-" + std::to_string(body.size() - 1));
  EXPECT_EQ(sent[0].Header("Content-Type"), "multipart/mixed;boundary=\"-----------------------7d9950509b4\"");
  EXPECT_EQ(sent[0].Header("x-EventID"), "IGNORE_EVENT");
  EXPECT_EQ(sent[0].Header("Authorization"), "") << "the servlet address is its own credential";
}

// The announcement writes the cloud copy's block summary where the caller asked.
TEST_F(Incremental, AnnouncementHandsOutTheSummary) {
  SyncFileRsp rsp;
  rsp.pUserData = nullptr;
  int marker = 0;
  ASSERT_EQ(CIUploadAndDownload::syncUploadFile(Announcement(5), rsp, nullptr, false, &marker), 0);
  ASSERT_THAT(rsp.vecSyncRsp, SizeIs(1));
  const tagSyncUlDlRsp& file = rsp.vecSyncRsp[0];
  EXPECT_EQ(rsp.pUserData, &marker);
  EXPECT_EQ(file.contentID, id_);
  EXPECT_EQ(file.fileSize, L"100000");
  EXPECT_EQ(file.checkSumFile, LocalW("summary"));
  support::WriteFile(Local("base"), base_);
  ASSERT_EQ(CreateSummaryFile(Local("base").c_str(), std::stoi(file.chunkSize), Local("expected").c_str()), 1);
  EXPECT_EQ(support::ReadFile(Local("summary")), support::ReadFile(Local("expected")));
  EXPECT_GT(file.nCheckSumLength, 0);

  const std::string request = Requests(kTransferPath).back().body;
  EXPECT_NE(request.find("<syncUploadFile><syncUploadFileReq><account>13911112222</account><uploadFileInfoList "
                         "length=\"1\"><uploadContentInfo><contentName>doc.bin</contentName><contentSize>5"),
            std::string::npos)
      << request;
  EXPECT_NE(request.find("<updateContentID>" + plat::ToUtf8(id_) + "</updateContentID><resCID  length=\"0\">"),
            std::string::npos)
      << request;
}

// The asynchronous announcement reaches its callback with the checksum files and the user
// data.
TEST_F(Incremental, AsynchronousAnnouncement) {
  SyncFileRsp unused;
  int marker = 0;
  ASSERT_EQ(CIUploadAndDownload::syncUploadFile(Announcement(5), unused, &SyncGot::On, true, &marker), 0);
  ASSERT_TRUE(SyncGot::Wait());
  EXPECT_EQ(SyncGot::Result(), 0);
  EXPECT_EQ(SyncGot::Last().pUserData, &marker);
  ASSERT_THAT(SyncGot::Last().vecSyncRsp, SizeIs(1));
  EXPECT_EQ(SyncGot::Last().vecSyncRsp[0].checkSumFile, LocalW("summary"));
  EXPECT_FALSE(support::ReadFile(Local("summary")).empty());
}

// Servlet uploads that fail report it: a body that cannot be read, a boundary that would
// break its header, a reply without its payload, a lost connection, a body the server
// cannot rebuild from.
TEST_F(Incremental, ServletUploadFailures) {
  SyncUploadServletPara para = Prepare(base_ + "tail");
  const std::string path = DataPath(para.url);
  SyncUploadServletRsp rsp;

  SyncUploadServletPara missing = para;
  missing.bodyFile = LocalW("missing");
  EXPECT_EQ(CIUploadAndDownload::SyncUploadServlet(missing, rsp, nullptr, false, nullptr), -1);
  SyncUploadServletPara quoted = para;
  quoted.boundary = L"a\"\r\nX-Evil: 1";
  EXPECT_EQ(CIUploadAndDownload::SyncUploadServlet(quoted, rsp, nullptr, false, nullptr), -1);
  EXPECT_TRUE(Requests(path).empty());

  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(path, 0)));
  EXPECT_EQ(CIUploadAndDownload::SyncUploadServlet(para, rsp, nullptr, false, nullptr), -1);
  // Every time: a request whose reused connection closes unanswered goes out once more.
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(path).Always()));
  const int dropped = CIUploadAndDownload::SyncUploadServlet(para, rsp, nullptr, false, nullptr);
  EXPECT_NE(dropped, 0);
  EXPECT_NE(dropped, -1);
  ASSERT_TRUE(Emu().Reset());

  std::string body = support::ReadFile(Local("body"));
  support::WriteFile(Local("body"), body.substr(0, body.size() - 10));
  EXPECT_EQ(CIUploadAndDownload::SyncUploadServlet(para, rsp, nullptr, false, nullptr), 200000400);
  EXPECT_EQ(rsp.contentID, L"");
  EXPECT_EQ(DownloadSync(id_, "cloud") & STATUS_SUCC, STATUS_SUCC);
  EXPECT_EQ(support::ReadFile(Local("cloud")), base_) << "a refused delta leaves the cloud file";
}

// The download announcement reports the reader's result, also through the callback, and
// stays synchronous when asked for the asynchronous form.
TEST_F(Incremental, DownloadAnnouncement) {
  SyncDownloadFilePara para;
  para.vecCheckSumFile = {LocalW("down")};
  para.account = Account();
  para.downloadFileInfoList.push_back({id_, L"1"});
  ASSERT_EQ(CIUploadAndDownload::syncDownloadFile(para, &SyncGot::On, true, nullptr), 0);
  EXPECT_EQ(SyncGot::Calls(), 1);
  EXPECT_EQ(SyncGot::Thread(), std::this_thread::get_id());
  ASSERT_THAT(SyncGot::Last().vecSyncRsp, SizeIs(1));
  EXPECT_EQ(SyncGot::Last().vecSyncRsp[0].redirectionUrl, ServletDownloadUrl());
  EXPECT_FALSE(support::ReadFile(Local("down")).empty());

  SyncGot::Reset();
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kTransferPath, 9304)));
  EXPECT_EQ(CIUploadAndDownload::syncDownloadFile(para, &SyncGot::On, false, nullptr), 9304);
  EXPECT_EQ(SyncGot::Result(), 9304);
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code(kTransferPath, 0)));
  EXPECT_EQ(CIUploadAndDownload::syncDownloadFile(para, nullptr, false, nullptr), -50);
}

// The servlet download writes the asked ranges, in order, into the local file, cut first.
TEST_F(Incremental, ServletDownloadOfRanges) {
  SyncDownloadServletPara whole = Ranges(ServletDownloadUrl(), LocalW("ranges"), {});
  whole.completed = true;
  ASSERT_EQ(CIUploadAndDownload::SyncDownloadServlet(whole, nullptr, false, nullptr), 0);
  EXPECT_EQ(support::ReadFile(Local("ranges")), base_);

  int marker = 0;
  const SyncDownloadServletPara para = Ranges(ServletDownloadUrl(), LocalW("ranges"), {{0, 99}, {4096, 8191}});
  ASSERT_EQ(CIUploadAndDownload::SyncDownloadServlet(para, &RangesGot::On, false, &marker), 0);
  EXPECT_EQ(support::ReadFile(Local("ranges")), base_.substr(0, 100) + base_.substr(4096, 4096));
  EXPECT_EQ(RangesGot::Last().localPath, LocalW("ranges"));
  EXPECT_EQ(RangesGot::Last().pUserData, &marker);
  const std::string body = Requests(DataPath(ServletDownloadUrl())).at(1).body;
  EXPECT_EQ(body, "<?xml version='1.0' encoding='UTF-8'?>\r\n<syncDownloadFileServlet><diffRangeList length=\"2\">"
                  "<diffRange>0-99</diffRange><diffRange>4096-8191</diffRange></diffRangeList>"
                  "<completed>0</completed></syncDownloadFileServlet>");
}

// The asynchronous form runs on a worker and reports there; credentials never go to a plain
// address.
TEST_F(Incremental, ServletDownloadForms) {
  ASSERT_EQ(CIUploadAndDownload::SyncDownloadServlet(Ranges(ServletDownloadUrl(), LocalW("a"), {{1, 2}}),
                                                     &RangesGot::On, true, nullptr),
            0);
  ASSERT_TRUE(RangesGot::Wait());
  EXPECT_EQ(RangesGot::Result(), 0);
  EXPECT_NE(RangesGot::Thread(), std::this_thread::get_id());
  EXPECT_EQ(support::ReadFile(Local("a")), base_.substr(1, 2));

  const std::wstring plain = HttpUrl("/lumoraApp/transfer/servlet-download/" + plat::ToUtf8(id_));
  const int refused = CIUploadAndDownload::SyncDownloadServlet(Ranges(plain, LocalW("b"), {{1, 2}}), nullptr, false,
                                                               nullptr);
  EXPECT_EQ(refused, STATUS_DOWNLOAD | STATUS_ERROR);
  EXPECT_TRUE(Requests(DataPath(plain)).size() == 1) << "only the HTTPS request above";
}

// Before Init the announcements answer -2 and send nothing.
TEST(IncrementalNotInit, AnnouncementsRefused) {
  EXPECT_IN_FRESH_PROCESS([] {
    SyncFileRsp rsp;
    return CIUploadAndDownload::syncUploadFile({}, rsp, nullptr, false, nullptr) == -2 &&
           CIUploadAndDownload::syncDownloadFile({}, nullptr, false, nullptr) == -2 &&
           NothingSentTo("/lumoraApp/devapp/IUploadAndDownload");
  }());
}

}  // namespace
