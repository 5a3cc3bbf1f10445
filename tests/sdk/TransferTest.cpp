#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "QuorelSdk/SdkOffline.h"
#include "QuorelSdk/SdkSetup.h"
#include "QuorelSdk/SdkTransfer.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "sdk/CallbackFilings.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"
#include "service/LogFixture.h"
#include "support/TempHome.h"

namespace {

using ::testing::HasSubstr;
using ::testing::SizeIs;

using AnnounceGot = Delivered<tagPcUploadFileRequestRet>;
using TasksGot = Delivered<std::vector<tagUploadTaskInfo>>;
using UrlGot = Delivered<RealUrls>;

constexpr char kTransferPath[] = "/lumoraApp/devapp/IUploadAndDownload";
constexpr plat::DWORD kWaitMs = 30000;

std::string Pattern(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The path of an address, without its query.
std::string PathOf(const std::wstring& url) {
  const std::string text = plat::ToUtf8(url);
  const std::size_t path = text.find('/', text.find("://") + 3);
  return text.substr(path, text.find('?') == std::string::npos ? std::string::npos : text.find('?') - path);
}

// The application lock opened for the scope, so that a session id exists; closed again after.
class AppSession {
 public:
  AppSession() {
    int status = 0;
    EXPECT_EQ(CAas::setAppPwd(L"1234", status), 0);
    EXPECT_EQ(CAas::appLogin(L"1234", status), 0);
    EXPECT_FALSE(Id().empty());
  }
  ~AppSession() {
    int status = 0;
    CAas::appLogout(status);
  }
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  static std::wstring Id() { return CAas::GetAppSessionID(); }
};

class TransferTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    AnnounceGot::Reset();
    TasksGot::Reset();
    UrlGot::Reset();
  }

  std::string Local(const std::string& name) const { return dir_.File(name); }
  std::wstring LocalW(const std::string& name) const { return plat::FromUtf8(Local(name)); }

  // Step one's parameters for the local file name holding bytes, into the root.
  tagPcUploadFileRequestParam Announcement(const std::string& name, const std::string& bytes) const {
    support::WriteFile(Local(name), bytes);
    tagUploadContentInfo info;
    info.contentName = plat::FromUtf8(name);
    info.contentSize = std::to_wstring(bytes.size());
    tagPcUploadFileRequestParam param;
    param.ownerMSISDN = Account();
    param.fileCount = L"1";
    param.totalSize = info.contentSize;
    param.uploadContentList = {info};
    param.parentCatalogID = Root();
    param.manualRename = L"2";
    return param;
  }

  // An upload task of the local file to the announced address, its header lines made by
  // the export.
  std::unique_ptr<tagTaskInfo> UploadTask(const std::string& name, std::size_t size,
                                          const tagPcUploadFileRequestRet& ret) const {
    tagMakeUploadFileHttpHeaderParam param;
    param.account = Account();
    param.fileName = plat::FromUtf8(name);
    param.rangeType = L"0";
    param.rangeStart = L"0";
    param.rangeEnd = std::to_wstring(size - 1);
    param.contentSize = std::to_wstring(size);
    param.uploadTaskID = ret.uploadTaskID;
    param.contentLength = std::to_wstring(size);
    tagMakeUploadFileHttpHeaderRet header;
    makeUploadFileHttpHeader(param, header);
    auto task = std::make_unique<tagTaskInfo>(LocalW(name), 0, 1, 128);
    task->m_strUrl = ret.redirectionUrl;
    task->m_strHeader = header.strHeader;
    return task;
  }

  // A download task into the local file, its header lines made by the export.
  std::unique_ptr<tagTaskInfo> DownloadTask(const std::string& name) const {
    tagMakeDownloadFileHttpHeaderParam param;
    param.account = Account();
    tagMakeDownloadFileHttpHeaderRet header;
    makeDownloadFileHttpHeader(param, header);
    auto task = std::make_unique<tagTaskInfo>(LocalW(name), 0, 0, 128);
    task->m_strHeader = header.strHeader;
    return task;
  }

  static DOWNLOADPARA Content(const std::wstring& id) {
    DOWNLOADPARA param;
    param.MSISDN = Account();
    param.contentID = id;
    return param;
  }

  // The cloud file's bytes, fetched by a task that pcDownloadFileRequest runs.
  std::string CloudBytes(const std::wstring& id) const {
    std::unique_ptr<tagTaskInfo> task = DownloadTask("fetched");
    EXPECT_EQ(pcDownloadFileRequest(Content(id), task.get()), 0);
    EXPECT_TRUE(task->WaitFinished(kWaitMs));
    EXPECT_EQ(task->GetState() & STATUS_SUCC, STATUS_SUCC);
    return support::ReadFile(Local("fetched"));
  }

  // The real download address of a content, through getDownLoadUrl's callback.
  static std::wstring DownloadUrl(const std::wstring& id) {
    UrlGot::Reset();
    EXPECT_EQ(getDownLoadUrl(Content(id), &UrlGot::On), 0);
    EXPECT_TRUE(UrlGot::Wait());
    EXPECT_EQ(UrlGot::Result(), 0);
    return UrlGot::Last().strUrl;
  }

  support::TempDir dir_;
};

// An upload through the exports, step one on the calling thread or through its callback:
// the header lines made, the task sent by uploadFile and finished by the HTTP layer, and the
// file in the cloud afterwards. The names hold '%' escapes as they stand and broken ones.
TEST_F(TransferTest, UploadTaskEndToEnd) {
  for (const bool async : {false, true}) {
    SCOPED_TRACE(async ? "uploadFileRequest" : "SyncUploadFileRequest");
    const std::string name = async ? "async 100%_a.bin" : "sync%20b%41+c.bin";
    const std::string bytes = Pattern(200000, async ? 1 : 2);
    tagPcUploadFileRequestRet ret;
    if (async) {
      AnnounceGot::Reset();
      ASSERT_EQ(uploadFileRequest(Announcement(name, bytes), &AnnounceGot::On), 0);
      ASSERT_TRUE(AnnounceGot::Wait());
      ASSERT_EQ(AnnounceGot::Result(), 0);
      ret = AnnounceGot::Last();
    } else {
      ASSERT_EQ(SyncUploadFileRequest(Announcement(name, bytes), ret), 0);
    }
    ASSERT_THAT(ret.vecNewContentIDList, SizeIs(1));
    ASSERT_EQ(ret.vecNewContentIDList[0].isNeedUpload, 1);
    std::unique_ptr<tagTaskInfo> task = UploadTask(name, bytes.size(), ret);
    ASSERT_EQ(uploadFile(task.get()), 0);
    ASSERT_TRUE(task->WaitFinished(kWaitMs));
    EXPECT_EQ(task->GetState() & STATUS_SUCC, STATUS_SUCC);
    EXPECT_EQ(CloudBytes(ret.vecNewContentIDList[0].contentID), bytes);
  }
}

// The announcement goes out with the record's device id when it names one, else with the
// account's.
TEST_F(TransferTest, AnnouncementTakesTheRecordsDeviceId) {
  struct Case {
    const wchar_t* deviceId;
    const char* sent;
  };
  for (const Case& c : {Case{L"sdk-device-9", "sdk-device-9"}, Case{L"", kDevice}}) {
    tagPcUploadFileRequestParam param = Announcement("device.txt", "abc");
    param.deviceID = c.deviceId;
    tagPcUploadFileRequestRet ret;
    ASSERT_EQ(SyncUploadFileRequest(param, ret), 0);
    EXPECT_EQ(Requests(kTransferPath).back().Header("x-deviceID"), c.sent);
  }
}

// A download through the exports: the address from getDownLoadUrl, the header lines made,
// the task sent by downloadFile with the access token and the session line (an empty one
// without a session); the local file is the cloud file, byte for byte.
TEST_F(TransferTest, DownloadTaskEndToEnd) {
  const std::string bytes = Pattern(300000, 3);
  const std::wstring id = PutFile(Root(), "cloud.bin", bytes);
  ASSERT_FALSE(id.empty());
  CAas::SetBASE64Token(L"c2RrLXRva2Vu");
  for (const bool session : {false, true}) {
    SCOPED_TRACE(session ? "with a session" : "without a session");
    std::unique_ptr<AppSession> lock = session ? std::make_unique<AppSession>() : nullptr;
    const std::wstring url = DownloadUrl(id);
    ASSERT_FALSE(url.empty());
    std::unique_ptr<tagTaskInfo> task = DownloadTask(session ? "with.bin" : "without.bin");
    task->m_strUrl = url;
    const std::wstring made = task->m_strHeader;
    ASSERT_EQ(downloadFile(task.get()), 0);
    EXPECT_EQ(task->m_strHeader,
              made + L"x-access-token:c2RrLXRva2Vu\r\nx-app-sessionid: " + AppSession::Id() + L"\r\n");
    ASSERT_TRUE(task->WaitFinished(kWaitMs));
    EXPECT_EQ(task->GetState() & STATUS_SUCC, STATUS_SUCC);
    EXPECT_EQ(support::ReadFile(Local(session ? "with.bin" : "without.bin")), bytes);
    const support::JournalEntry sent = Requests(PathOf(url)).back();
    EXPECT_EQ(sent.Header("x-access-token"), "c2RrLXRva2Vu");
    EXPECT_EQ(sent.Header("x-app-sessionid"), plat::ToUtf8(AppSession::Id()));
  }
  CAas::SetBASE64Token(L"");
}

// The token and the session line go only to the service: downloadFile adds them for a
// trusted service address and not for another host (the emulator reached as "localhost",
// which the configuration does not name), downloadPublicFile for none; every download
// arrives whole. A header with a credential line of its own (the class's Authorization, a
// token or session line) goes to no other host, and neither does a redirect take them there.
TEST_F(TransferTest, DownloadCredentialsGoOnlyToTheService) {
  const std::string bytes = Pattern(5000, 6);
  const std::wstring id = PutFile(Root(), "credentials.bin", bytes);
  ASSERT_FALSE(id.empty());
  CAas::SetBASE64Token(L"c2RrLXRva2Vu");
  AppSession session;
  struct Case {
    const char* name;
    int (*start)(tagTaskInfo*);
    bool otherHost;
    bool credentials;
  };
  const Case cases[] = {
      {"service.bin", &downloadFile, false, true},
      {"other-host.bin", &downloadFile, true, false},
      {"public.bin", &downloadPublicFile, false, false},
      {"public-other-host.bin", &downloadPublicFile, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring url = DownloadUrl(id);
    if (c.otherHost) url.replace(url.find(L"127.0.0.1"), 9, L"localhost");
    tagTaskInfo task(LocalW(c.name), 0, 0, 128);
    task.m_strUrl = url;
    task.m_strHeader = L"Accept: */*\r\n";
    ASSERT_EQ(c.start(&task), 0);
    EXPECT_EQ(task.m_strHeader != L"Accept: */*\r\n", c.credentials);
    ASSERT_TRUE(task.WaitFinished(kWaitMs));
    EXPECT_EQ(task.GetState() & STATUS_SUCC, STATUS_SUCC);
    EXPECT_EQ(support::ReadFile(Local(c.name)), bytes);
    const support::JournalEntry sent = Requests(PathOf(url)).back();
    EXPECT_EQ(sent.Header("x-access-token"), c.credentials ? "c2RrLXRva2Vu" : "");
    EXPECT_EQ(sent.Header("x-app-sessionid"), c.credentials ? plat::ToUtf8(AppSession::Id()) : "");
  }
  for (int (*start)(tagTaskInfo*) : {&downloadFile, &downloadPublicFile}) {
    for (const wchar_t* own : {L"", L"x-access-token: caller-token\r\n", L"x-app-sessionid: caller-session\r\n"}) {
      SCOPED_TRACE(plat::ToUtf8(own));
      std::wstring url = DownloadUrl(id);
      url.replace(url.find(L"127.0.0.1"), 9, L"localhost");
      const std::size_t before = Requests(PathOf(url)).size();
      std::unique_ptr<tagTaskInfo> task = DownloadTask("authorized.bin");
      if (*own != L'\0') task->m_strHeader = own;
      task->m_strUrl = url;
      EXPECT_EQ(start(task.get()), -1);
      EXPECT_EQ(Requests(PathOf(url)).size(), before);
    }
  }

  // The service redirects the download: to its own origin the credentials follow, to
  // another host the file arrives without them, and from https down to http nothing goes.
  const std::wstring url = DownloadUrl(id);
  std::wstring otherHost = url;
  otherHost.replace(otherHost.find(L"127.0.0.1"), 9, L"localhost");
  const std::wstring http = plat::FromUtf8(Emu().HttpBase()) + plat::FromUtf8(PathOf(url));
  struct Redirect {
    const char* name;
    std::wstring location;
    bool arrives;
    bool credentials;
  };
  const Redirect redirects[] = {
      {"redirect-own.bin", url, true, true},
      {"redirect-other-host.bin", otherHost, true, false},
      {"redirect-down-to-http.bin", http, false, false},
  };
  for (const Redirect& r : redirects) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Redirect("/redirecting/download", plat::ToUtf8(r.location))));
    const std::size_t before = Requests(PathOf(url)).size();
    tagTaskInfo task(LocalW(r.name), 0, 0, 128);
    task.m_strUrl = HttpsUrl("/redirecting/download");
    task.m_strHeader = L"Accept: */*\r\n";
    ASSERT_EQ(downloadFile(&task), 0);
    ASSERT_TRUE(task.WaitFinished(kWaitMs));
    EXPECT_EQ((task.GetState() & STATUS_SUCC) == STATUS_SUCC, r.arrives);
    const std::vector<support::JournalEntry> sent = Requests(PathOf(url));
    ASSERT_EQ(sent.size(), before + (r.arrives ? 1 : 0));
    if (!r.arrives) continue;
    EXPECT_EQ(support::ReadFile(Local(r.name)), bytes);
    EXPECT_EQ(sent.back().Header("x-access-token"), r.credentials ? "c2RrLXRva2Vu" : "");
    EXPECT_EQ(sent.back().Header("x-app-sessionid"), r.credentials ? plat::ToUtf8(AppSession::Id()) : "");
  }
  CAas::SetBASE64Token(L"");
}

// uploadFile adds the session line only with a session, and again on each call: a task the
// HTTP layer refused once carries it twice when sent again.
TEST_F(TransferTest, UploadAppendsTheSessionLineOnEveryCall) {
  const std::string bytes = Pattern(1000, 4);
  tagPcUploadFileRequestRet ret;
  ASSERT_EQ(SyncUploadFileRequest(Announcement("plain.bin", bytes), ret), 0);
  std::unique_ptr<tagTaskInfo> plain = UploadTask("plain.bin", bytes.size(), ret);
  const std::wstring made = plain->m_strHeader;
  ASSERT_EQ(uploadFile(plain.get()), 0);
  EXPECT_EQ(plain->m_strHeader, made) << "no session, no line";
  ASSERT_TRUE(plain->WaitFinished(kWaitMs));

  AppSession session;
  ASSERT_EQ(SyncUploadFileRequest(Announcement("twice.bin", bytes), ret), 0);
  std::unique_ptr<tagTaskInfo> task = UploadTask("twice.bin", bytes.size(), ret);
  const std::wstring before = task->m_strHeader;
  const std::wstring line = L"x-app-sessionid: " + AppSession::Id() + L"\r\n";
  StopAllReq(1);
  EXPECT_EQ(uploadFile(task.get()), -1) << "the HTTP layer's refusal comes back unchanged";
  StopAllReq(0);
  ASSERT_EQ(uploadFile(task.get()), 0);
  EXPECT_EQ(task->m_strHeader, before + line + line);
  ASSERT_TRUE(task->WaitFinished(kWaitMs));
  EXPECT_EQ(task->GetState() & STATUS_SUCC, STATUS_SUCC);
  EXPECT_EQ(Requests(PathOf(ret.redirectionUrl)).back().Header("x-app-sessionid"), plat::ToUtf8(AppSession::Id()));
}

// A task that may not be sent is refused with -1 and its log line before anything is
// changed or sent: none at all, one without a finished event, one already finished, one
// its owner stopped.
TEST_F(TransferTest, UploadRefusesMissingAndStoppedTasks) {
  EXPECT_EQ(uploadFile(nullptr), -1);
  EXPECT_THAT(SdkLog(), HasSubstr("退出任务: TaskInfo为NULL"));

  struct Case {
    const char* name;
    std::function<void(tagTaskInfo&)> stop;
  };
  const Case cases[] = {
      {"no-event.bin", [](tagTaskInfo& t) { t.m_hFinished.reset(); }},
      {"finished.bin", [](tagTaskInfo& t) { t.SignalFinished(); }},
      {"stopped.bin", [](tagTaskInfo& t) { t.Stop(); }},
  };
  AppSession session;
  for (const Case& c : cases) {
    support::WriteFile(Local(c.name), "data");
    tagTaskInfo task(LocalW(c.name), 0, 1, 128);
    task.m_strUrl = HttpsUrl("/lumoraApp/transfer/upload/refused");
    task.m_strHeader = L"Range:bytes=0-3\r\n";
    c.stop(task);
    EXPECT_EQ(uploadFile(&task), -1) << c.name;
    EXPECT_EQ(task.m_strHeader, L"Range:bytes=0-3\r\n") << c.name;
    EXPECT_THAT(SdkLog(), HasSubstr("退出任务: " + Local(c.name) + ", 事件被设置为有信号"));
  }
  EXPECT_THAT(Requests("/lumoraApp/transfer/upload/refused"), SizeIs(0));
}

// downloadFile and pcDownloadFileRequest without a task: -1, nothing sent; downloadFile logs
// its catch record with the session id.
TEST_F(TransferTest, DownloadRefusesAMissingTask) {
  EXPECT_EQ(downloadFile(nullptr), -1);
  EXPECT_THAT(SdkLog(), HasSubstr("Execption Error [Quorel_SDK::downloadFile()]"));
  EXPECT_EQ(pcDownloadFileRequest(Content(L"00019700101000000099"), nullptr), -1);
  EXPECT_TRUE(NothingSentTo(kTransferPath));
}

// The task query: without a callback it runs on the calling thread (getUploadTaskInfoN
// fills the caller's list, getUploadTask gives the status alone); with one it returns at
// once and the list reaches the callback, the caller's list untouched.
TEST_F(TransferTest, TaskQueryWithAndWithoutCallback) {
  tagPcUploadFileRequestRet ret;
  ASSERT_EQ(SyncUploadFileRequest(Announcement("query.bin", Pattern(10, 5)), ret), 0);
  tagSyncUploadTaskInfoPara para;
  para.account = Account();
  para.taskList.push_back({ret.uploadTaskID, L"", L""});
  std::vector<tagUploadTaskInfo> tasks;
  ASSERT_EQ(getUploadTaskInfoN(para, tasks, nullptr), 0);
  ASSERT_THAT(tasks, SizeIs(1));
  EXPECT_EQ(tasks[0].taskID, ret.uploadTaskID);
  EXPECT_EQ(getUploadTask(Account(), nullptr), 0);

  std::vector<tagUploadTaskInfo> untouched;
  ASSERT_EQ(getUploadTaskInfoN(para, untouched, &TasksGot::On), 0);
  ASSERT_TRUE(TasksGot::Wait());
  EXPECT_THAT(TasksGot::Last(), SizeIs(1));
  EXPECT_THAT(untouched, SizeIs(0));
  TasksGot::Reset();
  ASSERT_EQ(getUploadTask(Account(), &TasksGot::On), 0);
  ASSERT_TRUE(TasksGot::Wait());
  EXPECT_EQ(TasksGot::Last().at(0).taskID, ret.uploadTaskID);
}

std::atomic<int> g_deleted{-9};
plat::Event g_deletedEvent(plat::Event::Mode::Manual, false);
void OnDeleted(int& result) {
  g_deleted = result;
  g_deletedEvent.Set();
}

// A server-side task is deleted through the callback's export and through the synchronous one.
TEST_F(TransferTest, UploadTaskDeletion) {
  g_deleted = -9;
  g_deletedEvent.Reset();
  tagPcUploadFileRequestRet one;
  tagPcUploadFileRequestRet two;
  ASSERT_EQ(SyncUploadFileRequest(Announcement("one.bin", Pattern(10, 6)), one), 0);
  ASSERT_EQ(SyncUploadFileRequest(Announcement("two.bin", Pattern(10, 7)), two), 0);
  ASSERT_EQ(delUploadTask(Account(), one.uploadTaskID, L"one.bin", L"", &OnDeleted), 0);
  ASSERT_EQ(g_deletedEvent.Wait(10000), plat::WAIT_OBJECT_0);
  EXPECT_EQ(g_deleted, 0);
  EXPECT_EQ(SyncDelUploadTask(Account(), two.uploadTaskID, L"two.bin", L""), 0);
  std::vector<tagUploadTaskInfo> left;
  tagSyncUploadTaskInfoPara para;
  para.account = Account();
  ASSERT_EQ(getUploadTaskInfoN(para, left, nullptr), 0);
  EXPECT_THAT(left, SizeIs(0));
}

template <int N, class Record>
void Probe(int, const Record&) {}
template <int N>
void ProbeResult(int&) {}

// One export that files its callback: the code, and a call of it with that callback.
struct FilingCase {
  const char* name;
  int code;
  void* probe;
  std::function<void(void*)> call;
};

std::vector<FilingCase> FilingCases() {
  return {
      {"uploadFileRequest", 3000, AsCallback(&Probe<1, tagPcUploadFileRequestRet>),
       [](void* cb) {
         uploadFileRequest({}, reinterpret_cast<RequestCallback<tagPcUploadFileRequestRet>>(cb));
       }},
      {"getUploadTask", 3001, AsCallback(&Probe<2, std::vector<tagUploadTaskInfo>>),
       [](void* cb) { getUploadTask(L"", reinterpret_cast<UploadTaskCallback>(cb)); }},
      {"delUploadTask", 3002, AsCallback(&ProbeResult<3>),
       [](void* cb) { delUploadTask(L"", L"", L"", L"", reinterpret_cast<DelUploadTaskCallback>(cb)); }},
  };
}

// The exports file their callback, a null one too, under their code before they forward,
// also when the HTTP layer then refuses the request; getUploadTaskInfoN files only a given
// callback, SyncDelUploadTask none.
TEST_F(TransferTest, CallbacksAreFiledUnderTheirCodes) {
  StopAllReq(1);
  for (const FilingCase& f : FilingCases()) {
    for (void* callback : {f.probe, static_cast<void*>(nullptr)}) {
      ClearFilings();
      f.call(callback);
      EXPECT_EQ(Filings(), (std::vector<Filing>{{callback, f.code}})) << f.name;
    }
  }
  void* given = AsCallback(&Probe<4, std::vector<tagUploadTaskInfo>>);
  std::vector<tagUploadTaskInfo> tasks;
  ClearFilings();
  getUploadTaskInfoN({}, tasks, reinterpret_cast<UploadTaskCallback>(given));
  getUploadTaskInfoN({}, tasks, nullptr);
  SyncDelUploadTask(L"", L"", L"", L"");
  StopAllReq(0);
  EXPECT_EQ(Filings(), (std::vector<Filing>{{given, 3001}}));
}

}  // namespace
