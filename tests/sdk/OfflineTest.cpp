#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "QuorelSdk/SdkOffline.h"
#include "QuorelSdk/SdkSetup.h"
#include "plat/Text.h"
#include "sdk/CallbackFilings.h"
#include "sdk/SdkFixture.h"
#include "support/TempHome.h"

namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

using AddGot = Delivered<ADDOFFLINERET>;
using ListGot = Delivered<std::vector<OFFLINE>>;
using UpdateGot = Delivered<UPDATEOFFLINERET>;
using AddressesGot = Delivered<tagDownloadRequestRet>;
using FileGot = Delivered<tagDownloadFileExRet>;
using SyncGot = Delivered<SyncFileRsp>;
using RangesGot = Delivered<SyncDownloadServletRsp>;
using TextGot = Delivered<std::wstring>;

constexpr char kTransferPath[] = "/lumoraApp/devapp/IUploadAndDownload";
constexpr char kLogUploadPath[] = "/marketPlat/outerFeedbackFileUpload.action";
constexpr char kFeedbackPath[] = "/marketPlat/feedback.action";
constexpr char kPingPath[] = "/lumoraApp/devapp/IPing";

class OfflineTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    AddGot::Reset();
    ListGot::Reset();
    UpdateGot::Reset();
    AddressesGot::Reset();
    FileGot::Reset();
    SyncGot::Reset();
    RangesGot::Reset();
    TextGot::Reset();
  }

  std::string Local(const std::string& name) const { return dir_.File(name); }
  std::wstring LocalW(const std::string& name) const { return plat::FromUtf8(Local(name)); }

  // The incremental announcement of a new size of the content, its summary into "summary".
  SyncUploadFileParam Announcement(const std::wstring& id, std::size_t size) const {
    SyncUploadFileParam param;
    param.vecCheckSumFile = {LocalW("summary")};
    param.account = Account();
    param.uploadFileInfoList.emplace_back();
    param.uploadFileInfoList[0].contentID = id;
    param.uploadFileInfoList[0].contentName = L"doc.bin";
    param.uploadFileInfoList[0].contentSize = std::to_wstring(size);
    param.syncType = 1;
    param.bIgnoreEvent = true;
    return param;
  }

  support::TempDir dir_;
};

// Offline tasks through the exports: each result reaches only the callback, which the
// export carries in a result record of its own.
TEST_F(OfflineTest, OfflineTasksThroughTheCallbacks) {
  ASSERT_EQ(addOffLineTask({Account(), L"http://a.example/x.zip"}, &AddGot::On), 0);
  ASSERT_TRUE(AddGot::Wait());
  EXPECT_EQ(AddGot::Result(), 0);
  ASSERT_EQ(getOffLineTask({Account(), -1, 1, 10}, &ListGot::On), 0);
  ASSERT_TRUE(ListGot::Wait());
  ASSERT_THAT(ListGot::Last(), SizeIs(1));
  EXPECT_EQ(ListGot::Last()[0].ctnName, L"x.zip");

  ASSERT_EQ(updateOffLineTask({ListGot::Last(), Account(), 2}, &UpdateGot::On), 0);
  ASSERT_TRUE(UpdateGot::Wait());
  EXPECT_EQ(UpdateGot::Result(), 0);
  ListGot::Reset();
  ASSERT_EQ(getOffLineTask({Account(), 2, 1, 10}, &ListGot::On), 0);
  ASSERT_TRUE(ListGot::Wait());
  EXPECT_THAT(ListGot::Last(), SizeIs(1));
}

// The download exports: the addresses of two contents reach downloadRequest's callback,
// and downloadFileEx reports the finished local file, the cloud file's bytes, on another
// thread.
TEST_F(OfflineTest, DownloadAddressesAndOneCallDownload) {
  const std::string bytes(70000, 'd');
  const std::wstring id = PutFile(Root(), "whole.bin", bytes);
  ASSERT_FALSE(id.empty());
  const std::wstring second = PutFile(Root(), "second.bin", "2");
  tagDownloadRequestParam request;
  request.MSISDN = Account();
  request.contentID = id + L"," + second;
  request.operation = L"0";
  ASSERT_EQ(downloadRequest(request, &AddressesGot::On), 0);
  ASSERT_TRUE(AddressesGot::Wait());
  EXPECT_EQ(AddressesGot::Result(), 0);
  ASSERT_THAT(AddressesGot::Last().vecUrls, SizeIs(2));
  EXPECT_TRUE(AddressesGot::Last().vecUrls[0].starts_with(HttpsUrl("/lumoraApp/transfer/download/" + plat::ToUtf8(id))));

  ASSERT_EQ(downloadFileEx(Account(), id, L"", LocalW("whole.bin"), &FileGot::On), 0);
  ASSERT_TRUE(FileGot::Wait());
  EXPECT_EQ(FileGot::Result(), 0);
  EXPECT_EQ(FileGot::Last().strLocalPath, LocalW("whole.bin"));
  EXPECT_NE(FileGot::Thread(), std::this_thread::get_id());
  EXPECT_EQ(support::ReadFile(Local("whole.bin")), bytes);
}

// Log upload and feedback send the account's current token in place of an empty one and
// leave it in the caller's record; a token the caller gave goes out unchanged.
TEST_F(OfflineTest, TokenFilling) {
  struct Case {
    const char* what;
    std::function<int(const std::wstring& token, std::wstring* kept)> send;
    const char* path;
  };
  const Case cases[] = {
      {"syncFeedback",
       [](const std::wstring& token, std::wstring* kept) {
         tagFeedbackParam p;
         p.product = L"OrvaneMgr";
         p.clientType = L"PC";
         p.title = L"Title";
         p.content = L"words";
         p.tokenType = L"1";
         p.token = token;
         p.url = HttpsUrl();
         const int result = syncFeedback(p);
         *kept = p.token;
         return result;
       },
       kFeedbackPath},
      {"syncUploadLogFileRequest",
       [](const std::wstring& token, std::wstring* kept) {
         tagUploadLogRequestParam p{L"OrvaneMgr", L"1", token, L"log.zip", L"10", L"1", HttpsUrl()};
         tagUploadLogRequestRet ret;
         const int result = syncUploadLogFileRequest(p, ret);
         *kept = p.token;
         return result;
       },
       kLogUploadPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring kept;
    EXPECT_EQ(c.send(L"", &kept), 0);
    EXPECT_EQ(kept, plat::FromUtf8(kToken));
    EXPECT_THAT(Bodies(c.path).back(), HasSubstr("&token=disk%2Dtoken%2D1&"));
    EXPECT_EQ(c.send(L"stale", &kept), 9101);
    EXPECT_EQ(kept, L"stale");
    EXPECT_THAT(Bodies(c.path).back(), HasSubstr("&token=stale&"));
  }
}

// UploadFile without a callback announces on the calling thread into the caller's record;
// with one it returns at once and the records reach the callback with the user data.
TEST_F(OfflineTest, IncrementalAnnouncementWithAndWithoutCallback) {
  const std::wstring id = PutFile(Root(), "doc.bin", std::string(50000, 'b'));
  ASSERT_FALSE(id.empty());
  SyncUploadFileParam param = Announcement(id, 5);
  SyncFileRsp rsp;
  ASSERT_EQ(UploadFile(param, rsp, nullptr, nullptr), 0);
  ASSERT_THAT(rsp.vecSyncRsp, SizeIs(1));
  EXPECT_EQ(rsp.vecSyncRsp[0].contentID, id);

  int marker = 0;
  SyncFileRsp untouched;
  ASSERT_EQ(UploadFile(param, untouched, &SyncGot::On, &marker), 0);
  ASSERT_TRUE(SyncGot::Wait());
  EXPECT_EQ(SyncGot::Result(), 0);
  EXPECT_EQ(SyncGot::Last().pUserData, &marker);
  EXPECT_THAT(SyncGot::Last().vecSyncRsp, SizeIs(1));
  EXPECT_THAT(untouched.vecSyncRsp, SizeIs(0));
}

// The synchronous servlet download hands its result to the callback before it returns.
TEST_F(OfflineTest, ServletDownloadReportsBeforeReturning) {
  const std::string bytes(9000, 's');
  const std::wstring id = PutFile(Root(), "servlet.bin", bytes);
  ASSERT_FALSE(id.empty());
  SyncDownloadServletPara para{LocalW("ranges"), HttpsUrl("/lumoraApp/transfer/servlet-download/" + plat::ToUtf8(id)),
                               false, {{0, 99}, {4096, 8191}}, false};
  int marker = 0;
  ASSERT_EQ(SyncDownloadServlet(para, &RangesGot::On, &marker), 0);
  EXPECT_EQ(RangesGot::Calls(), 1);
  EXPECT_EQ(RangesGot::Last().pUserData, &marker);
  EXPECT_EQ(support::ReadFile(Local("ranges")), bytes.substr(0, 100) + bytes.substr(4096, 4096));
}

// A raw request's reply text reaches its callback under 7003, even for a callback filed
// under another code first: the code travels with the request.
TEST_F(OfflineTest, RawRequestReachesItsCallback) {
  void* callback = AsCallback(&TextGot::On);
  AddCallBack(callback, 7006);
  tagAsyncClientHTTPServerParam param(HttpsUrl(kPingPath), L"", L"<ping/>", L"POST", nullptr, nullptr, nullptr);
  ASSERT_EQ(AsyncClientHTTPServer(param, callback), 0);
  ASSERT_TRUE(TextGot::Wait());
  EXPECT_EQ(TextGot::Result(), 0);
  EXPECT_THAT(plat::ToUtf8(TextGot::Last()), HasSubstr("<result"));
  EXPECT_THAT(Requests(kPingPath), SizeIs(1));
}

// The URL probe files nothing: with a callback its own completion delivers, without one the
// reply is in the record at return.
TEST_F(OfflineTest, UrlProbeWithAndWithoutCallback) {
  const tagConnectUrlReturnParam param{HttpsUrl(kPingPath), L"<ping/>", L"", L"POST"};
  ClearFilings();
  tagConnectUrlReturnRet ret;
  ASSERT_EQ(ConnectUrlReturn(param, ret, nullptr), 0);
  EXPECT_THAT(plat::ToUtf8(ret.strReply), HasSubstr("<result"));
  using ProbeGot = Delivered<tagConnectUrlReturnRet>;
  ProbeGot::Reset();
  tagConnectUrlReturnRet untouched;
  ASSERT_EQ(ConnectUrlReturn(param, untouched, &ProbeGot::On), 0);
  ASSERT_TRUE(ProbeGot::Wait());
  EXPECT_THAT(plat::ToUtf8(ProbeGot::Last().strReply), HasSubstr("<result"));
  EXPECT_TRUE(Filings().empty());
}

template <int N, class Record>
void Probe(int, const Record&) {}

// One export that files its callback: the code, and a call of it with that callback.
struct FilingCase {
  const char* name;
  int code;
  void* probe;
  std::function<void(void*)> call;
};

template <class F>
F As(void* callback) {
  return reinterpret_cast<F>(callback);
}

std::vector<FilingCase> FilingCases() {
  return {
      {"addOffLineTask", 4001, AsCallback(&Probe<1, ADDOFFLINERET>),
       [](void* cb) { addOffLineTask({}, As<RequestCallback<ADDOFFLINERET>>(cb)); }},
      {"getOffLineTask", 4002, AsCallback(&Probe<2, std::vector<OFFLINE>>),
       [](void* cb) { getOffLineTask({}, As<OfflineListCallback>(cb)); }},
      {"updateOffLineTask", 4003, AsCallback(&Probe<3, UPDATEOFFLINERET>),
       [](void* cb) { updateOffLineTask({}, As<RequestCallback<UPDATEOFFLINERET>>(cb)); }},
      {"getDownLoadUrl", 7001, AsCallback(&Probe<4, RealUrls>),
       [](void* cb) { getDownLoadUrl({}, As<RequestCallback<RealUrls>>(cb)); }},
      {"downloadRequest", 7002, AsCallback(&Probe<5, tagDownloadRequestRet>),
       [](void* cb) { downloadRequest({}, As<RequestCallback<tagDownloadRequestRet>>(cb)); }},
      {"AsyncClientHTTPServer", 7003, AsCallback(&Probe<6, std::wstring>),
       [](void* cb) { AsyncClientHTTPServer({}, cb); }},
      {"UploadFile", 3003, AsCallback(&Probe<7, SyncFileRsp>),
       [](void* cb) {
         SyncUploadFileParam param;
         SyncFileRsp rsp;
         UploadFile(param, rsp, As<SyncFileCallback>(cb), nullptr);
       }},
      {"UploadServlet", 7005, AsCallback(&Probe<8, SyncUploadServletRsp>),
       [](void* cb) {
         SyncUploadServletRsp rsp;
         UploadServlet({}, rsp, As<SyncUploadServletCallback>(cb), nullptr);
       }},
      {"SyncUploadServlet", 7005, AsCallback(&Probe<9, SyncUploadServletRsp>),
       [](void* cb) { SyncUploadServlet({}, As<SyncUploadServletCallback>(cb), nullptr); }},
      {"SyncDownloadServlet", 7006, AsCallback(&Probe<10, SyncDownloadServletRsp>),
       [](void* cb) { SyncDownloadServlet({}, As<SyncDownloadServletCallback>(cb), nullptr); }},
  };
}

// The exports file their callback, a null one too, under their code before they forward,
// also when the HTTP layer then refuses the request.
TEST_F(OfflineTest, CallbacksAreFiledUnderTheirCodes) {
  StopAllReq(1);
  for (const FilingCase& f : FilingCases()) {
    for (void* callback : {f.probe, static_cast<void*>(nullptr)}) {
      ClearFilings();
      f.call(callback);
      EXPECT_EQ(Filings(), (std::vector<Filing>{{callback, f.code}})) << f.name;
    }
  }
  StopAllReq(0);
}

}  // namespace
