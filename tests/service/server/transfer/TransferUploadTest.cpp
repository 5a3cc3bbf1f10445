#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "TransferFixture.h"
#include "codec/Md5.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/disk/CatalogListRecords.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using UploadGot = Delivered<tagPcUploadFileRequestRet>;

class Upload : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    UploadGot::Reset();
  }

  // The server's tasks, as the query gives them.
  std::vector<tagUploadTaskInfo> Tasks(const std::wstring& taskId) {
    tagSyncUploadTaskInfoPara para;
    para.account = Account();
    if (!taskId.empty()) para.taskList.push_back({taskId, L"", L""});
    std::vector<tagUploadTaskInfo> tasks;
    EXPECT_EQ(CIUploadAndDownload::syncUploadTaskInfo(para, tasks, nullptr), 0);
    return tasks;
  }

  std::string Fetch(const std::wstring& contentId) {
    EXPECT_EQ(DownloadSync(contentId, "fetched") & STATUS_SUCC, STATUS_SUCC);
    return support::ReadFile(Local("fetched"));
  }
};

// Both steps: the announcement over the service's credentials, the bytes over the upload
// credential to the address it handed out, and the file in the cloud afterwards.
TEST_F(Upload, TwoSteps) {
  const std::string bytes = Pattern(300000, 1);
  int result = -9;
  tagPcUploadFileRequestRet ret = Announce("two.bin", bytes, &result);
  ASSERT_EQ(result, 0);
  ASSERT_THAT(ret.vecNewContentIDList, SizeIs(1));
  EXPECT_EQ(ret.vecNewContentIDList[0].isNeedUpload, 1);
  EXPECT_TRUE(ret.redirectionUrl.starts_with(HttpsUrl()));
  EXPECT_EQ(UploadFrom("two.bin", bytes.size(), ret) & STATUS_SUCC, STATUS_SUCC);
  EXPECT_EQ(Fetch(ret.vecNewContentIDList[0].contentID), bytes);

  const std::vector<support::JournalEntry> data = Requests(DataPath(ret.redirectionUrl));
  ASSERT_THAT(data, SizeIs(1));
  EXPECT_EQ(data[0].Header("Range"), "bytes=0-299999");
  EXPECT_EQ(data[0].Header("Authorization"), "Basic MTM5MTExMTIyMjI6ZGlzay10b2tlbi0x");
  const std::vector<tagUploadTaskInfo> tasks = Tasks(Task(ret));
  ASSERT_THAT(tasks, SizeIs(1));
  EXPECT_EQ(tasks[0].uploadURL, L"") << "a finished task hands out no address";
  EXPECT_EQ(tasks[0].fileUploadInfos.at(0).pgs, L"300000");
}

// An upload data request on a socket of its own, so that its body can stop at a chosen byte:
// the head (the class's header block for the range), then the bytes sent, never the rest.
class RawUpload {
 public:
  RawUpload(int port, const std::string& path, const std::wstring& header) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{30, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 Send("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + plat::ToUtf8(header) + "\r\n");
  }
  ~RawUpload() { ::close(fd_); }

  bool Send(const std::string& bytes) {
    for (std::size_t put = 0; put < bytes.size();) {
      const ssize_t n = ::send(fd_, bytes.data() + put, bytes.size() - put, MSG_NOSIGNAL);
      if (n <= 0) return false;
      put += static_cast<std::size_t>(n);
    }
    return true;
  }
  // The client goes: nothing more is sent. Returns once the service closed the connection,
  // which it does once it dealt with the body.
  void Leave() {
    ::shutdown(fd_, SHUT_WR);
    char buffer[4096];
    while (::recv(fd_, buffer, sizeof buffer, 0) > 0) {
    }
  }
  bool Connected() const { return connected_; }

 private:
  int fd_;
  bool connected_ = false;
};

// A connection that breaks in the middle of the body leaves the server holding part of it;
// the upload goes on from there and the cloud file is the local one, byte for byte.
TEST_F(Upload, ResumesFromTheBytesTheServerHolds) {
  const std::string bytes = Pattern(1 << 20, 2);
  int result = -9;
  tagPcUploadFileRequestRet ret = Announce("resumed.bin", bytes, &result);
  ASSERT_EQ(result, 0);
  PostHook("upload-cut", "bytes=400000");
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(DataPath(ret.redirectionUrl), 0)));
  EXPECT_EQ(UploadFrom("resumed.bin", bytes.size(), ret) & (STATUS_SUCC | STATUS_FAILED), STATUS_FAILED);

  std::vector<tagUploadTaskInfo> tasks = Tasks(Task(ret));
  ASSERT_THAT(tasks, SizeIs(1));
  EXPECT_EQ(tasks[0].uploadURL, ret.redirectionUrl);
  ASSERT_EQ(tasks[0].fileUploadInfos.at(0).pgs, L"400000");
  EXPECT_EQ(UploadFrom("resumed.bin", bytes.size(), ret, 400000) & STATUS_SUCC, STATUS_SUCC);

  const std::vector<support::JournalEntry> data = Requests(DataPath(ret.redirectionUrl));
  ASSERT_THAT(data, SizeIs(2));
  EXPECT_EQ(data[1].Header("Range"), "bytes=400000-1048575");
  EXPECT_EQ(data[1].body.size(), bytes.size() - 400000);
  EXPECT_EQ(Fetch(ret.vecNewContentIDList[0].contentID), bytes);
  // The upload log has the bytes the service took of each request.
  EXPECT_THAT(PostHook("upload-log", ""),
              HasSubstr(R"({"bytes":400000,"kind":"data","name":"resumed.bin","start":0},)"
                        R"({"bytes":648576,"kind":"data","name":"resumed.bin","start":400000})"));
}

// Files larger than the emulator keeps in memory land whole, sent at once or resumed after a
// break past the first MiB, and the journal records their data by size and digest.
TEST_F(Upload, LargeFilesLandWholeOrResumed) {
  for (const std::int64_t cut : {std::int64_t{-1}, std::int64_t{1500000}}) {
    const std::string name = cut < 0 ? "large.bin" : "large-resumed.bin";
    const std::string bytes = Pattern((3 << 20) + 5, cut < 0 ? 4 : 5);  // two bodies: none held already
    int result = -9;
    tagPcUploadFileRequestRet ret = Announce(name, bytes, &result);
    ASSERT_EQ(result, 0) << name;
    if (cut >= 0) {
      PostHook("upload-cut", "bytes=" + std::to_string(cut));
      ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(DataPath(ret.redirectionUrl), 0)));
      EXPECT_EQ(UploadFrom(name, bytes.size(), ret) & (STATUS_SUCC | STATUS_FAILED), STATUS_FAILED) << name;
      ASSERT_EQ(Tasks(Task(ret)).at(0).fileUploadInfos.at(0).pgs, std::to_wstring(cut)) << name;
    }
    EXPECT_EQ(UploadFrom(name, bytes.size(), ret, cut < 0 ? 0 : cut) & STATUS_SUCC, STATUS_SUCC) << name;
    EXPECT_TRUE(Fetch(ret.vecNewContentIDList[0].contentID) == bytes) << name;
    const std::vector<support::JournalEntry> data = Requests(DataPath(ret.redirectionUrl));
    ASSERT_FALSE(data.empty()) << name;
    EXPECT_EQ(data.back().bodySize, bytes.size() - (cut < 0 ? 0 : cut)) << name;
    std::string md5;
    const std::string sent = bytes.substr(cut < 0 ? 0 : cut);
    MD5HexA(sent.data(), static_cast<int>(sent.size()), md5);
    EXPECT_EQ(plat::FromUtf8(data.back().bodyMd5), plat::ToUpper(plat::FromUtf8(md5))) << name << ": the journal has the digest of the body sent";
    EXPECT_TRUE(data.back().body.empty()) << name;
  }
}

// A body cut off because its client went (a pause, a kill, a broken connection) leaves the
// service what arrived of it, small or past the first MiB: the task's progress is that, the
// upload log has the cut, and the rest sent from there makes the file byte for byte.
TEST_F(Upload, BodyCutOffKeepsWhatArrived) {
  struct Case {
    const char* name;
    std::size_t size;
    std::size_t sent;
  } cases[] = {
      {"cut-small.bin", 600000, 250000},
      {"cut-large.bin", (5 << 20) + 11, (3 << 20) + 77},
      {"cut-none.bin", 300000, 0},
  };
  for (const Case& c : cases) {
    const std::string bytes = Pattern(c.size, 40 + static_cast<unsigned>(c.sent % 7));
    int result = -9;
    tagPcUploadFileRequestRet ret = Announce(c.name, bytes, &result);
    ASSERT_EQ(result, 0) << c.name;
    RawUpload cut(Emu().HttpPort(), DataPath(ret.redirectionUrl), UploadHeader(c.name, c.size, ret));
    ASSERT_TRUE(cut.Connected() && cut.Send(bytes.substr(0, c.sent))) << c.name;
    cut.Leave();
    std::vector<tagUploadTaskInfo> tasks = Tasks(Task(ret));
    ASSERT_THAT(tasks, SizeIs(1)) << c.name;
    EXPECT_EQ(tasks[0].uploadURL, ret.redirectionUrl) << c.name;
    ASSERT_EQ(tasks[0].fileUploadInfos.at(0).pgs, std::to_wstring(c.sent)) << c.name;
    EXPECT_THAT(PostHook("upload-log", ""),
                HasSubstr(R"({"bytes":)" + std::to_string(c.sent) + R"(,"cut":true,"kind":"data","name":")" + c.name +
                          R"(","start":0})"))
        << c.name;

    EXPECT_EQ(UploadFrom(c.name, c.size, ret, c.sent) & STATUS_SUCC, STATUS_SUCC) << c.name;
    EXPECT_TRUE(Fetch(ret.vecNewContentIDList[0].contentID) == bytes) << c.name;
    const std::vector<support::JournalEntry> data = Requests(DataPath(ret.redirectionUrl));
    ASSERT_THAT(data, SizeIs(1)) << c.name << ": the cut-off request is not journaled";
    EXPECT_EQ(data[0].bodySize, c.size - c.sent) << c.name << ": only the rest was sent again";
  }
}

// A range that starts below the bytes held goes on from them: the bytes sent again are not
// written twice, and the file is the local one. One past them is refused and changes nothing.
TEST_F(Upload, RangeBelowTheBytesHeldGoesOnFromThem) {
  const std::string bytes = Pattern(900000, 50);
  int result = -9;
  tagPcUploadFileRequestRet ret = Announce("overlap.bin", bytes, &result);
  ASSERT_EQ(result, 0);
  RawUpload cut(Emu().HttpPort(), DataPath(ret.redirectionUrl), UploadHeader("overlap.bin", bytes.size(), ret));
  ASSERT_TRUE(cut.Connected() && cut.Send(bytes.substr(0, 500000)));
  cut.Leave();

  EXPECT_EQ(UploadFrom("overlap.bin", bytes.size(), ret, 500001) & STATUS_SUCC, 0u) << "a gap before the range";
  EXPECT_EQ(Tasks(Task(ret)).at(0).fileUploadInfos.at(0).pgs, L"500000");
  EXPECT_EQ(UploadFrom("overlap.bin", bytes.size(), ret, 300000) & STATUS_SUCC, STATUS_SUCC);
  EXPECT_TRUE(Fetch(ret.vecNewContentIDList[0].contentID) == bytes);
}

// A query of the task while a data request of it is under way answers once that request
// ended: with the bytes it left, not those before it.
TEST_F(Upload, TaskQueryWaitsForTheDataUnderWay) {
  const std::string bytes = Pattern((3 << 20) + 5, 51);
  int result = -9;
  tagPcUploadFileRequestRet ret = Announce("turns.bin", bytes, &result);
  ASSERT_EQ(result, 0);
  RawUpload under(Emu().HttpPort(), DataPath(ret.redirectionUrl), UploadHeader("turns.bin", bytes.size(), ret));
  ASSERT_TRUE(under.Connected() && under.Send(bytes.substr(0, 2 << 20)));
  const std::size_t queries = Requests(kTransferPath).size();
  std::vector<tagUploadTaskInfo> tasks;
  std::thread query([&] { tasks = Tasks(Task(ret)); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (Requests(kTransferPath).size() == queries && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  under.Leave();
  query.join();
  ASSERT_THAT(tasks, SizeIs(1));
  EXPECT_EQ(tasks[0].fileUploadInfos.at(0).pgs, std::to_wstring(2 << 20));
}

// A file whose bytes have not all arrived is listed at its announced size with the digest of
// no content; once they are there, with its own.
TEST_F(Upload, ListedAtItsSizeWithoutContentUntilItsBytesArrive) {
  const std::string bytes = Pattern(400000, 52);
  int result = -9;
  tagPcUploadFileRequestRet ret = Announce("pending.bin", bytes, &result);
  ASSERT_EQ(result, 0);
  const auto listed = [&] {
    for (const tagContentInfo& file : Listing(Root()).contentList) {
      if (file.contentName == L"pending.bin") return std::make_pair(file.contentSize, file.digest);
    }
    return std::make_pair(std::wstring(L"missing"), std::wstring());
  };
  EXPECT_EQ(listed(), std::make_pair(std::wstring(L"400000"), std::wstring(L"D41D8CD98F00B204E9800998ECF8427E")));
  RawUpload cut(Emu().HttpPort(), DataPath(ret.redirectionUrl), UploadHeader("pending.bin", bytes.size(), ret));
  ASSERT_TRUE(cut.Connected() && cut.Send(bytes.substr(0, 100000)));
  cut.Leave();
  EXPECT_EQ(listed().second, L"D41D8CD98F00B204E9800998ECF8427E");
  ASSERT_EQ(UploadFrom("pending.bin", bytes.size(), ret, 100000) & STATUS_SUCC, STATUS_SUCC);
  std::string md5;
  MD5HexA(bytes.data(), static_cast<int>(bytes.size()), md5);
  EXPECT_EQ(listed(), std::make_pair(std::wstring(L"400000"), plat::ToUpper(plat::FromUtf8(md5))));
}

// Bytes that do not make the announced file are no use to a resume: the last one is refused
// and the task starts again from none.
TEST_F(Upload, BytesOfAnotherContentStartAgain) {
  const std::string bytes = Pattern(200000, 53);
  int result = -9;
  tagPcUploadFileRequestRet ret = Announce("other.bin", bytes, &result);
  ASSERT_EQ(result, 0);
  support::WriteFile(Local("other.bin"), Pattern(200000, 54));
  EXPECT_EQ(UploadFrom("other.bin", bytes.size(), ret) & STATUS_SUCC, 0u);
  EXPECT_EQ(Tasks(Task(ret)).at(0).fileUploadInfos.at(0).pgs, L"0");
  support::WriteFile(Local("other.bin"), bytes);
  EXPECT_EQ(UploadFrom("other.bin", bytes.size(), ret) & STATUS_SUCC, STATUS_SUCC);
  EXPECT_TRUE(Fetch(ret.vecNewContentIDList[0].contentID) == bytes);
}

// The data request checks its credential: the service form, or another token, is refused
// and the server keeps nothing.
TEST_F(Upload, DataNeedsTheUploadCredential) {
  const std::string bytes = Pattern(5000, 3);
  int result = -9;
  tagPcUploadFileRequestRet ret = Announce("cred.bin", bytes, &result);
  ASSERT_EQ(result, 0);
  const std::wstring header = UploadHeader("cred.bin", bytes.size(), ret);
  const std::wstring wrong[] = {L"Authorization:Basic MTM5MTExMTIyMjI6b3RoZXI=\r\n",     // 13911112222:other
                                L"Authorization:Basic cGM6MTM5MTExMTIyMjI6ZGlzay10b2tlbi0x\r\n"};  // service form
  for (const std::wstring& line : wrong) {
    tagTaskInfo task(LocalW("cred.bin"), 0, 1, 128);
    task.m_strUrl = ret.redirectionUrl;
    const std::size_t at = header.find(L"Authorization:");
    task.m_strHeader = header.substr(0, at) + line + header.substr(header.find(L"\r\n", at) + 2);
    ASSERT_EQ(CHttpX::AsyncUploadHttpFile(&task), 0);
    ASSERT_TRUE(task.WaitFinished(kWaitMs));
    EXPECT_EQ(task.GetState() & STATUS_SUCC, 0u);
  }
  EXPECT_EQ(Tasks(Task(ret)).at(0).fileUploadInfos.at(0).pgs, L"0");
}

// A body the server already holds needs no data request; an empty file neither.
TEST_F(Upload, KnownBodiesNeedNoData) {
  const std::string bytes = Pattern(7000, 4);
  const std::wstring first = PutFile(Root(), "first.bin", bytes);
  ASSERT_FALSE(first.empty());
  for (const std::string& body : {bytes, std::string()}) {
    int result = -9;
    tagPcUploadFileRequestRet ret = Announce(body.empty() ? "empty.bin" : "again.bin", body, &result);
    ASSERT_EQ(result, 0);
    ASSERT_THAT(ret.vecNewContentIDList, SizeIs(1));
    EXPECT_EQ(ret.vecNewContentIDList[0].isNeedUpload, 0);
    EXPECT_EQ(ret.redirectionUrl, L"");
    EXPECT_EQ(Fetch(ret.vecNewContentIDList[0].contentID), body);
  }
}

// The request on the wire: root, declaration, the class's header block, optional elements.
TEST_F(Upload, AnnouncementOnTheWire) {
  int result = -9;
  Announce("wire.txt", "abc", &result);
  ASSERT_EQ(result, 0);
  const std::vector<support::JournalEntry> sent = Requests(kTransferPath);
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_EQ(sent[0].scheme, "https");
  EXPECT_TRUE(sent[0].body.starts_with("<?xml version='1.0' encoding='UTF-8'?>\r\n<pcUploadFileRequest><ownerMSISDN>"));
  EXPECT_NE(sent[0].body.find("<uploadContentList length=\"1\"><uploadContentInfo><contentName>wire.txt</contentName>"
                              "<contentSize>3</contentSize><contentDesc></contentDesc><contentTAGList></contentTAGList>"
                              "<comlexFlag></comlexFlag><comlexCID></comlexCID><resCID length=\"0\"></resCID>"
                              "<digest>900150983CD24FB0D6963F7D28E17F72</digest></uploadContentInfo>"),
            std::string::npos)
      << sent[0].body;
  EXPECT_NE(sent[0].body.find("<operation>0</operation><path></path><manualRename>2</manualRename>"), std::string::npos);
  EXPECT_EQ(sent[0].Header("Authorization"), "Basic cGM6MTM5MTExMTIyMjI6ZGlzay10b2tlbi0x");
  EXPECT_EQ(sent[0].Header("Accept-Encoding"), "gzip,deflate");
  EXPECT_EQ(sent[0].Header("x-EventID"), "");
}

// Codes and transport failures come back as results; the record stays as it was.
TEST_F(Upload, AnnouncementFailures) {
  struct Case {
    support::EmulatorFault fault;
    bool transport;
    int result;
  };
  const Case cases[] = {
      {support::EmulatorFault::Code(kTransferPath, 9424), false, 9424},
      // Every time: a request whose reused connection closes unanswered goes out once more.
      {support::EmulatorFault::Drop(kTransferPath).Always(), true, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Emu().AddFault(c.fault));
    int result = -9;
    tagPcUploadFileRequestRet ret = Announce("fail.txt", "abc", &result);
    if (c.transport) {
      EXPECT_NE(result, 0);
      EXPECT_NE(result, -50);
    } else {
      EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(ret.uploadTaskID, L"");
    EXPECT_THAT(ret.vecNewContentIDList, IsEmpty());
  }
}

// The asynchronous announcement reaches the record's callback through the dispatcher.
TEST_F(Upload, AnnouncementAsynchronous) {
  tagPcUploadFileRequestParam param;
  param.ownerMSISDN = Account();
  param.parentCatalogID = Root();
  param.uploadContentList.push_back({});
  param.uploadContentList[0].contentName = L"async.bin";
  param.uploadContentList[0].contentSize = L"10";
  param.bIgnoreEvent = true;
  tagPcUploadFileRequestRet ret;
  ret.lpFunction = &UploadGot::On;
  ASSERT_EQ(CIUploadAndDownload::PcUploadFileRequest(param, ret, true), 0);
  ASSERT_TRUE(UploadGot::Wait());
  EXPECT_EQ(UploadGot::Result(), 0);
  EXPECT_EQ(UploadGot::Last().vecNewContentIDList.at(0).isNeedUpload, 1);
  EXPECT_FALSE(UploadGot::Last().uploadTaskID.empty());
  EXPECT_EQ(ret.uploadTaskID, L"") << "the caller's record is not touched";
  EXPECT_EQ(Requests(kTransferPath).at(0).Header("x-EventID"), "IGNORE_EVENT");
}

// The task query without tasks sends no list and gives every task; a deleted task is gone.
TEST_F(Upload, TaskQueryAndDeletion) {
  int result = -9;
  tagPcUploadFileRequestRet one = Announce("one.bin", Pattern(10, 5), &result);
  tagPcUploadFileRequestRet two = Announce("two.bin", Pattern(10, 6), &result);
  std::vector<tagUploadTaskInfo> all = Tasks(L"");
  EXPECT_EQ(LastDocument(kTransferPath).GetDoc().find(L"taskList"), std::wstring::npos);
  ASSERT_THAT(all, SizeIs(2));
  EXPECT_EQ(all[1].taskID, Task(two));
  EXPECT_EQ(CIUploadAndDownload::delUploadTask(Account(), Task(one), L"one.bin", L"", nullptr, false), 0);
  all = Tasks(L"");
  ASSERT_THAT(all, SizeIs(1));
  EXPECT_EQ(all[0].taskID, Task(two));
}

// Before Init the upload requests answer -1 and send nothing.
TEST(UploadNotInit, SendsNothing) {
  EXPECT_IN_FRESH_PROCESS([] {
    tagPcUploadFileRequestRet ret;
    std::vector<tagUploadTaskInfo> tasks;
    return CIUploadAndDownload::PcUploadFileRequest({}, ret, false) == -1 &&
           CIUploadAndDownload::syncUploadTaskInfo({}, tasks, nullptr) == -1 &&
           CIUploadAndDownload::delUploadTask(L"a", L"t", L"f", L"", nullptr, false) == -1 &&
           NothingSentTo("/lumoraApp/devapp/IUploadAndDownload");
  }());
}

}  // namespace
