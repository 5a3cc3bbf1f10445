/*
 * Sends the 61 requests of a table of roads and waits until every one has called back. Each road
 * has its own callback, a template instance that marks the road's number in one shared Arrivals
 * object, so a lost reply can be reported by name. Replies come in after the send has returned, so
 * the records and callbacks handed over live in statics. The expected number is taken from the
 * table, then all roads are sent, then one wait covers them together. A second test checks an
 * operation that must refuse its asynchronous form.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "service/DiskFixture.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/disk/IContent.h"
#include "server/src/ilog/ILog.h"
#include "server/src/login/Login.h"
#include "server/src/public/IOxel_user.h"
#include "server/src/public/IPublic.h"
#include "server/src/register/IRank.h"
#include "server/src/transfer/IUploadAndDownload.h"
#include "server/src/user/IUser.h"

// Every asynchronous request the service library sends to the result dispatcher (the
// account centre's send-code request has no asynchronous form), sent with
// a callback that was never filed with CServerCallBack::AddCallback: the dispatcher can
// only find the operation through the code the request carries, so a sender that leaves
// the code 0 loses its reply and its callback never runs.
namespace {

// Size of the arrival table. It must stay above the highest road number, since Mark uses the
// number as an index without a range check; roads 0 to 60 leave three places free.
constexpr int kRoads = 64;

// Which callbacks ran, by the index of their road.
class Arrivals {
 public:
  // Runs on whichever thread delivers the reply, hence the lock. Only the first arrival of a road
  // is counted, so a callback that runs twice cannot make up for one that is lost.
  void Mark(int index) {
    std::lock_guard guard(lock_);
    if (!arrived_[index]) ++count_;
    arrived_[index] = true;
    if (count_ >= expected_) all_.Set();
  }
  // Also tests the count itself, so the event is set even if the last callback ran before the
  // number was known.
  void Expect(int count) {
    std::lock_guard guard(lock_);
    expected_ = count;
    if (count_ >= expected_) all_.Set();
  }
  // One limit of 30 seconds for all roads together. It waits without holding lock_, since Mark
  // needs that lock to record the arrivals being waited for.
  bool WaitAll() { return all_.Wait(30000) == plat::WAIT_OBJECT_0; }
  bool Arrived(int index) {
    std::lock_guard guard(lock_);
    return arrived_[index];
  }

 private:
  // Guards the flags and both counts. The event is waited on outside it.
  std::mutex lock_;
  std::array<bool, kRoads> arrived_{};
  // Equal to the number of flags that are true.
  int count_ = 0;
  // Starts above the number of roads in the table, so the event cannot be set by arrivals before
  // Expect has given the real number.
  int expected_ = kRoads;
  // Manual, so it stays set: a wait that begins after the last arrival returns at once.
  plat::Event all_{plat::Event::Mode::Manual};
};

// The callbacks are plain functions with nowhere to keep a pointer, so they reach the shared
// object through this function. It is created on first use, which the language makes safe between
// threads.
Arrivals& TheArrivals() {
  static Arrivals arrivals;
  return arrivals;
}

// The callback of road N, in whatever form its operation calls back.
template <int N, class F>
struct HitAs;
// Takes the callback type apart into its parameters, so one template serves every signature. Only
// functions returning void match; for other types HitAs stays undefined and the road does not
// compile.
template <int N, class... A>
struct HitAs<N, void (*)(A...)> {
  // The arguments are ignored, the status among them. A road counts as arrived even when its reply
  // is an error, which matters because most requests here go out with empty parameters.
  static void On(A...) { TheArrivals().Mark(N); }
};
template <int N, class F>
F Hit() {
  return &HitAs<N, F>::On;
}
// For operations that take their callback as void*. The compiler can no longer check the signature
// there, so F must be exactly the type through which the operation calls back; a wrong one would
// compile and fail only when called.
template <int N, class F>
void* HitPointer() {
  return reinterpret_cast<void*>(Hit<N, F>());
}

// A record that lives for the program, with road N's callback in its lpFunction.
template <int N, class R>
R& WithHit() {
  // There is one record for each pair of N and R. Roads 4 and 5 both use tagCreateCatalogRet, and
  // without N they would share one record and with it one callback.
  static R record;
  // The type is read from the field itself, so the callback fits whatever signature the record
  // declares.
  record.lpFunction = Hit<N, decltype(record.lpFunction)>();
  return record;
}
// Like WithHit, for operations that take the callback as a separate argument. It also supplies
// input parameters where a call is given a named record instead of a temporary, as CAas::Login is.
template <int N, class R>
R& Out() {
  static R record;
  return record;
}

// One line of the table. The number is kept beside the name so that a missing mark can be turned
// back into the operation's name.
struct Road {
  int index;
  const char* name;
  std::function<int()> send;  // the queueing result
};

// The roads, each numbered by the index its callback marks.
#define ROAD(N, NAME, ...) Road{N, NAME, [] { constexpr int n = N; return __VA_ARGS__; }}

// Builds the table without sending anything; a request goes out only when its send is called. A
// new road needs the next free number and, where its callback is passed as void*, the operation's
// exact callback type.
std::vector<Road> Roads(const std::wstring& account, const std::wstring& servletBody) {
  // The roads' lambdas capture nothing, so they cannot use the parameters, which are gone by then
  // anyway. Statics can be named without a capture. They are assigned separately from their
  // definition, so that a second call takes the new values; an initialiser would run only once.
  static std::wstring body;
  body = servletBody;
  static std::wstring user;
  user = account;
  return {
      ROAD(0, "CICatalog::GetDisk",
           CICatalog::GetDisk({}, Out<n, tagGetDiskRet>(), Hit<n, RequestCallback<tagGetDiskRet>>(), nullptr)),
      ROAD(1, "CICatalog::GetRecursiveDisk",
           CICatalog::GetRecursiveDisk({}, Out<n, tagGetRecursiveDiskRet>(),
                                       Hit<n, RequestCallback<tagGetRecursiveDiskRet>>(), nullptr)),
      ROAD(2, "CICatalog::GetWholeCatalog",
           CICatalog::GetWholeCatalog({}, WithHit<n, tagGetWholeCatalogRet>(), true, nullptr)),
      ROAD(3, "CICatalog::syncDirFileInfo",
           CICatalog::syncDirFileInfo({}, WithHit<n, tagSyncDirFileInfoRet>(), true, nullptr)),
      ROAD(4, "CICatalog::CreateCatalog", CICatalog::CreateCatalog({}, WithHit<n, tagCreateCatalogRet>(), true)),
      ROAD(5, "CICatalog::CreateCatalogExt", CICatalog::CreateCatalogExt({}, WithHit<n, tagCreateCatalogRet>(), true)),
      ROAD(6, "CICatalog::creatMultiCatalog",
           CICatalog::creatMultiCatalog({}, WithHit<n, tagCreatMultiCatalogRet>(), true)),
      ROAD(7, "CICatalog::UpdateCatalogInfo",
           CICatalog::UpdateCatalogInfo({}, WithHit<n, tagUpdateCatalogInfoRet>(), true)),
      ROAD(8, "CICatalog::delCatalogContent", CICatalog::delCatalogContent({}, WithHit<n, DELCATALOGRET>(), true)),
      ROAD(9, "CICatalog::QryCtnCtlgCount", CICatalog::QryCtnCtlgCount({}, WithHit<n, tagQryCtnCtlgCountRet>(), true)),
      ROAD(10, "CICatalog::CopyContentCatalog",
           CICatalog::CopyContentCatalog({}, WithHit<n, tagCopyContentCatalogRet>(), true)),
      ROAD(11, "CICatalog::MoveContentCatalog",
           CICatalog::MoveContentCatalog({}, WithHit<n, tagMoveContentCatalogRet>(), true)),
      ROAD(12, "CICatalog::mgtVirDirInfo",
           CICatalog::mgtVirDirInfo({}, Hit<n, RequestCallback<MgtVirDirInfoRsp>>(), true, nullptr)),
      ROAD(13, "CIContent::GetContentInfo", CIContent::GetContentInfo({}, WithHit<n, tagGetContentInfoRet>(), true)),
      ROAD(14, "CIContent::getFileVerInfo",
           CIContent::getFileVerInfo({}, Out<n, std::vector<tagGetContentInfoRet>>(),
                                     Hit<n, CIContent::FileVerCallback>(), true, nullptr)),
      ROAD(15, "CIContent::GetContentInfosByType",
           CIContent::GetContentInfosByType({}, WithHit<n, tagGetContentInfosByTypeRet>(), true)),
      ROAD(16, "CIContent::GetAllContentInfosBySuffix",
           CIContent::GetAllContentInfosBySuffix({}, WithHit<n, tagGetAllContentInfosBySuffixRet>(), true)),
      ROAD(17, "CIContent::GetCntNumGroupBySuffix",
           CIContent::GetCntNumGroupBySuffix({}, WithHit<n, tagGetCntNumGroupBySuffixRet>(), true)),
      ROAD(18, "CIContent::GetMutiCtnThbnlURLs",
           CIContent::GetMutiCtnThbnlURLs({}, WithHit<n, tagGetMutiCtnThbnlURLsRet>(), true)),
      ROAD(19, "CIContent::UpdateContentInfo",
           CIContent::UpdateContentInfo({}, WithHit<n, tagUpdateContentInfoRet>(), true, nullptr)),
      ROAD(20, "CIContent::UpdateMultiContentInfo",
           CIContent::UpdateMultiContentInfo({}, WithHit<n, tagUpdateMultiContentInfoRet>(), true)),
      ROAD(21, "CIContent::mgtFileVerInfo",
           CIContent::mgtFileVerInfo({}, Hit<n, RequestCallback<tagBaseRet>>(), true, nullptr)),
      ROAD(22, "CIUploadAndDownload::PcUploadFileRequest",
           CIUploadAndDownload::PcUploadFileRequest({}, WithHit<n, tagPcUploadFileRequestRet>(), true)),
      ROAD(23, "CIUploadAndDownload::syncUploadTaskInfo",
           CIUploadAndDownload::syncUploadTaskInfo({}, Out<n, std::vector<tagUploadTaskInfo>>(),
                                                   Hit<n, UploadTaskCallback>())),
      ROAD(24, "CIUploadAndDownload::delUploadTask",
           CIUploadAndDownload::delUploadTask(user, L"task", L"name", L"/", Hit<n, DelUploadTaskCallback>(), true)),
      ROAD(25, "CIUploadAndDownload::syncUploadFile",
           CIUploadAndDownload::syncUploadFile({}, Out<n, SyncFileRsp>(), Hit<n, SyncFileCallback>(), true, nullptr)),
      ROAD(26, "CIUploadAndDownload::syncUploadFile_Old",
           CIUploadAndDownload::syncUploadFile_Old({}, Hit<n, SyncFileCallback>(), true, nullptr)),
      ROAD(27, "CIUploadAndDownload::getDownloadUrl",
           CIUploadAndDownload::getDownloadUrl({}, Hit<n, RequestCallback<RealUrls>>(), true)),
      ROAD(28, "CIUploadAndDownload::downloadRequest",
           CIUploadAndDownload::downloadRequest({}, WithHit<n, tagDownloadRequestRet>(), true)),
      ROAD(29, "CIUploadAndDownload::SyncUploadServlet",
           CIUploadAndDownload::SyncUploadServlet({ServiceTest::HttpsUrl("/lumoraApp/transfer/none"), L"b", body},
                                                  Out<n, SyncUploadServletRsp>(), Hit<n, SyncUploadServletCallback>(),
                                                  true, nullptr)),
      ROAD(30, "CIUploadAndDownload::SyncUploadServlet_Old",
           CIUploadAndDownload::SyncUploadServlet_Old({ServiceTest::HttpsUrl("/lumoraApp/transfer/none"), L"b", body},
                                                      Hit<n, SyncUploadServletCallback>(), true, nullptr)),
      ROAD(31, "CIUploadAndDownload::addOffLineTask",
           CIUploadAndDownload::addOffLineTask({}, WithHit<n, ADDOFFLINERET>(), true)),
      ROAD(32, "CIUploadAndDownload::getOffLine", CIUploadAndDownload::getOffLine({}, WithHit<n, GETOFFLINERET>(), true)),
      ROAD(33, "CIUploadAndDownload::updateOffLineTask",
           CIUploadAndDownload::updateOffLineTask({}, WithHit<n, UPDATEOFFLINERET>(), true)),
      ROAD(34, "CIUser::GetDiskInfo", CIUser::GetDiskInfo({}, WithHit<n, tagGetDiskInfoRet>(), true, nullptr)),
      ROAD(35, "CILog::RecordOprLogEx", CILog::RecordOprLogEx({{L"<key>a</key>"}}, WithHit<n, tagRecordOprLogExRet>(), true)),
      ROAD(36, "CILog::RecordOprLog", CILog::RecordOprLog({}, WithHit<n, tagRecordOprLogRet>(), true)),
      ROAD(37, "CIPublic::getCommConfig",
           CIPublic::getCommConfig(L"", Out<n, tagConfigInfoRet>(), Hit<n, RequestCallback<tagConfigInfoRet>>(), nullptr)),
      ROAD(38, "CIOxel_user::GetSvcSetting",
           CIOxel_user::GetSvcSetting({}, Out<n, tagGetSvcSettingRes>(), Hit<n, RequestCallback<tagGetSvcSettingRes>>(),
                                     nullptr)),
      ROAD(39, "CIOxel_user::SetSvcSetting",
           CIOxel_user::SetSvcSetting({}, Out<n, tagSetSvcSettingRes>(), Hit<n, RequestCallback<tagSetSvcSettingRes>>(),
                                     nullptr)),
      ROAD(40, "CAas::Login", CAas::Login(Out<n, tagLoginParam>(), [] () -> tagLoginRet& {
             // This record keeps its callback in pfnCallback, not lpFunction, so WithHit does not
             // fit and the record is made in place. It is static for the same reason as the
             // others, and n can be used here without a capture because it is a constant
             // expression.
             static tagLoginRet ret;
             ret.pfnCallback = Hit<n, decltype(ret.pfnCallback)>();
             return ret;
           }(), true)),
      ROAD(41, "CAas::authTokenRefresh",
           CAas::authTokenRefresh(Out<n, tagAuthTokenRefreshPara>(), Out<n, tagAuthTokenRefreshRet>(),
                                  Hit<n, RequestCallback<tagAuthTokenRefreshRet>>())),
      ROAD(42, "CAas::thirdPartyLogout", CAas::thirdPartyLogout(Hit<n, RequestCallback<ThirdPartyAasLogoutRsp>>())),
      ROAD(43, "CAas::GetAasVerifyCode",
           CAas::GetAasVerifyCode({}, Out<n, tagGetVerifyCodeRet>(), Hit<n, RequestCallback<tagGetVerifyCodeRet>>(),
                                  nullptr)),
      ROAD(44, "CAas::CheckClientVersion",
           CAas::CheckClientVersion({}, Out<n, tagCheckVersionRet>(), Hit<n, RequestCallback<tagCheckVersionRet>>(),
                                    nullptr)),
      ROAD(45, "CAas::thirPassScrip",
           CAas::thirPassScrip(Out<n, tagThirPassScripPara>(), Out<n, tagThirPassScripRet>(),
                               Hit<n, RequestCallback<tagThirPassScripRet>>(), nullptr)),
      ROAD(46, "CAas::getSecretKey",
           CAas::getSecretKey(Out<n, tagGetSecretKeyRet>(), Hit<n, RequestCallback<tagGetSecretKeyRet>>(), nullptr)),
      ROAD(47, "CAas::ModifyPwd",
           CAas::ModifyPwd(user, L"000000", L"x", HitPointer<n, RequestCallbackWithUserData<ResultOfModifyPwd>>(), nullptr)
                   .strResultCode.empty()
               ? 0
               : -1),
      ROAD(48, "CAas::PcModifyPwd",
           CAas::PcModifyPwd(user, L"0", L"x", L"y", HitPointer<n, RequestCallbackWithUserData<ResultOfModifyPwd>>(),
                             nullptr)
                   .strResultCode.empty()
               ? 0
               : -1),
      ROAD(49, "CLogin::getDyncPasswd",
           CLogin::getLoginInstance()->getDyncPasswd({user, L"", L"", L""}, Out<n, tagGetDyncPasswdRet>(),
                                                     HitPointer<n, RequestCallback<tagGetDyncPasswdRet>>(), nullptr)),
      ROAD(50, "CLogin::OrvaneLoginShow",
           CLogin::getLoginInstance()->OrvaneLoginShow({}, Out<n, tagOrvaneLoginShowRet>(),
                                                       HitPointer<n, RequestCallback<tagOrvaneLoginShowRet>>(), nullptr)),
      ROAD(51, "CLogin::OrvaneLogin",
           CLogin::getLoginInstance()->OrvaneLogin({}, Out<n, tagOrvaneLoginShowRet>(),
                                                   HitPointer<n, RequestCallback<tagOrvaneLoginShowRet>>(), nullptr)),
      ROAD(52, "CLogin::OrvaneThirdLogin",
           CLogin::getLoginInstance()->OrvaneThirdLogin({}, Out<n, tagOrvaneLoginShowRet>(),
                                                        HitPointer<n, RequestCallback<tagOrvaneLoginShowRet>>(), nullptr)),
      ROAD(53, "CLogin::OrvaneValidate",
           CLogin::getLoginInstance()->OrvaneValidate({}, Out<n, tagOrvaneValidateRet>(),
                                                      HitPointer<n, RequestCallback<tagOrvaneValidateRet>>(), nullptr)),
      ROAD(54, "CLogin::OrvaneLogout",
           CLogin::getLoginInstance()->OrvaneLogout({}, Out<n, tagOrvaneLogoutRet>(),
                                                    HitPointer<n, RequestCallback<tagOrvaneLogoutRet>>(), nullptr)),
      ROAD(55, "CLogin::OrvaneRegister",
           CLogin::getLoginInstance()->OrvaneRegister({}, Out<n, tagOrvaneRegisterRet>(),
                                                      HitPointer<n, RequestCallback<tagOrvaneRegisterRet>>(), nullptr)),
      ROAD(56, "CLogin::OrvaneRegisterAndLogin",
           CLogin::getLoginInstance()->OrvaneRegisterAndLogin(
               {}, Out<n, tagOrvaneRegisterAndLoginRet>(),
               HitPointer<n, RequestCallback<tagOrvaneRegisterAndLoginRet>>(), nullptr)),
      ROAD(57, "CLogin::GetPictureVerifyCode",
           CLogin::getLoginInstance()->GetPictureVerifyCode({}, Hit<n, RequestCallback<tagPictureVerifyCodeRet>>())),
      ROAD(58, "CLogin::TestIsServerOnline",
           CLogin::getLoginInstance()->TestIsServerOnline({}, Hit<n, RequestCallback<tagTestServerOnlineRet>>())),
      ROAD(59, "IRank::getUsrRank",
           Oxel::IRank(ServiceTest::HttpsUrl()).getUsrRank(user, Out<n, UserRankInfo>(), 0,
                                                     HitPointer<n, RequestCallbackWithUserData<UserRankInfo>>(), nullptr)),
      ROAD(60, "IRank::createUser",
           Oxel::IRank(ServiceTest::HttpsUrl())
                   .createUser(user, L"000000", L"x", L"1",
                               HitPointer<n, RequestCallbackWithUserData<ResultOfCreateUser>>(), nullptr)
                   .strReturnCode.empty()
               ? 0
               : -1),
  };
}

#undef ROAD

// Adds the set-up of the account and log-in classes to the disk fixture: roads 40 to 48 go through
// CAas and roads 49 to 58 through CLogin.
class DispatchRoads : public DiskTest {
 protected:
  void SetUp() override {
    // Comes first, so that the configuration is read only after the base fixture has done its own
    // set-up; the pointer is dereferenced straight away.
    DiskTest::SetUp();
    const tagConfigParam& config = *CIConfig::GetConfigParam();
    CAas::InitAas(L"", config.ThirdLoginHttps, config.ThirdLoginHttp, config.ThirdLoginHttps, 0);
    // Passes the address of CIConfig's own record, since config is a reference and not a local
    // copy that would end with SetUp.
    CLogin::getLoginInstance()->InitConfigParam(&config);
  }
};

// Every road reaches its callback through the code its request carries.
TEST_F(DispatchRoads, EveryAsynchronousRequestCarriesItsCode) {
  // Roads 29 and 30 upload this file and name "b" next to its path. "--b--" is the closing line of
  // a multipart body with the boundary b, so the body has no parts. The uploads run later on, so
  // the file must be there before the first send and stay until the wait is over.
  const std::string body = ServiceEnvironment::Home().File("servlet.body");
  support::WriteFile(body, "--b--");
  const std::vector<Road> roads = Roads(Account(), plat::FromUtf8(body));
  // Uses the table's real size. With the starting value of 64 the wait would run for its full time
  // and fail even though all 61 replies had come.
  TheArrivals().Expect(static_cast<int>(roads.size()));
  // 0 says that the request was queued. Roads 47, 48 and 60 return a record instead of a number,
  // so their lambdas turn an empty code into 0 and any other into -1. EXPECT keeps the loop going,
  // so one refused road does not hide the rest.
  for (const Road& road : roads) EXPECT_EQ(road.send(), 0) << road.name;
  // Must come before the flags are looked at, or replies still on their way would be reported as
  // lost. After a timeout the test goes on, so that the next loop can name the missing roads.
  EXPECT_TRUE(TheArrivals().WaitAll());
  for (const Road& road : roads) EXPECT_TRUE(TheArrivals().Arrived(road.index)) << road.name << " lost its reply";
}

// The log-in history has no operation code of its own: its asynchronous form sends nothing.
TEST_F(DispatchRoads, LoginHistoryIsSynchronousOnly) {
  tagGetLoginLogRet ret;
  // The last argument asks for the asynchronous form, and the refusal is the return value itself,
  // so there is no callback to wait for.
  EXPECT_EQ(CIUser::GetLoginLog({Account(), L"0"}, ret, true), -1);
  // Checked apart from the code, because -1 alone would not show whether a request had gone out
  // first.
  EXPECT_TRUE(NothingSentTo("/lumoraApp/devapp/IUser"));
}

}  // namespace
