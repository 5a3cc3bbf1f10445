#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "AasEmulatorFixture.h"
#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "NetTrack/NetProbe.h"
#include "server/src/config/IConfig.h"

namespace aastest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Waits for one asynchronous reply of type Record.
template <class Record>
struct Reply {
  static inline std::mutex lock;
  static inline std::condition_variable arrived;
  static inline int calls = 0;
  static inline int result = 0;
  static inline Record record;

  static void Reset() {
    std::lock_guard<std::mutex> guard(lock);
    calls = 0;
    record = Record{};
  }
  static void Callback(int r, const Record& rec) {
    std::lock_guard<std::mutex> guard(lock);
    ++calls;
    result = r;
    record = rec;
    arrived.notify_all();
  }
  static void CallbackWithData(int r, const Record& rec, void*) { Callback(r, rec); }
  static bool Wait() {
    std::unique_lock<std::mutex> guard(lock);
    return arrived.wait_for(guard, std::chrono::seconds(30), [] { return calls > 0; });
  }
};

class AasRequests : public AasEmulatorTest {
 protected:
  void SignedIn() {
    StoreCertificates();
    ThirdPartyAasLoginRsp rsp;
    ASSERT_EQ(SignIn(rsp), 0);
    emulator_->Reset();
  }

  static support::JournalEntry Last() { return Journal().back(); }
};

// The token refresh sends the token over HTTPS with the route line of type 2, stores the
// new access token; the new token is the caller's to hand back.
TEST_F(AasRequests, TokenRefresh) {
  SignedIn();
  const std::wstring token = CAas::GetToken();
  tagAuthTokenRefreshPara para;
  tagAuthTokenRefreshRet ret;
  ASSERT_EQ(CAas::authTokenRefresh(para, ret, nullptr), 0);
  const support::JournalEntry entry = Last();
  EXPECT_EQ(entry.scheme, "https");
  EXPECT_EQ(entry.path, "/fernix/authTokenRefresh.do");
  EXPECT_EQ(entry.Header("x-ExpRoute-Code"), "routeCode=" + emulator_->DemoAccount() + ",type=2");
  EXPECT_THAT(entry.body, StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root><token>"));
  EXPECT_NE(ret.strToken, token);
  EXPECT_EQ(ret.nExpireTime, 7200);
  EXPECT_EQ(CAas::GetBASE64Token(), ret.strAccessToken);
  CAas::SetTokenInfo(L"", ret.strToken, L"");
  Reply<tagAuthTokenRefreshRet>::Reset();
  ASSERT_EQ(CAas::authTokenRefresh(para, ret, &Reply<tagAuthTokenRefreshRet>::Callback), 0);
  ASSERT_TRUE(Reply<tagAuthTokenRefreshRet>::Wait());
  EXPECT_EQ(Reply<tagAuthTokenRefreshRet>::result, 0);
}

// One session per account: a sign-in elsewhere retires the token the client holds, whose
// refresh is then refused with 4005 (no longer valid); the hook does the same on demand.
TEST_F(AasRequests, RetiredTokenIsNoLongerRenewed) {
  SignedIn();
  const std::wstring first = CAas::GetToken();
  ThirdPartyAasLoginRsp rsp;
  ASSERT_EQ(SignIn(rsp), 0);  // the second computer
  CAas::SetTokenInfo(L"", first, L"");
  tagAuthTokenRefreshPara para;
  tagAuthTokenRefreshRet ret;
  EXPECT_EQ(CAas::authTokenRefresh(para, ret, nullptr), 4005);

  CAas::SetTokenInfo(L"", rsp.strToken, L"");
  ASSERT_EQ(CAas::authTokenRefresh(para, ret, nullptr), 0);
  CAas::SetTokenInfo(L"", ret.strToken, L"");
  EXPECT_EQ(Hook("aas-retire-token", "?account=" + plat::ToUtf8(Account())), "");
  EXPECT_EQ(CAas::authTokenRefresh(para, ret, nullptr), 4005);
  EXPECT_NE(Hook("aas-retire-token", "?account=19900000000"), "");  // no such account
}

// With the setting, the plain-HTTP address of the configuration is used.
TEST_F(AasRequests, PlainHttpOnlyBySetting) {
  SignedIn();
  SetSdk(L"AllowPlainHttp", L"1");
  tagAuthTokenRefreshPara para;
  tagAuthTokenRefreshRet ret;
  EXPECT_EQ(CAas::authTokenRefresh(para, ret, nullptr), 0);
  EXPECT_EQ(Last().scheme, "http");
  const ResultOfModifyPwd result = CAas::PcModifyPwd(Account(), L"0", Password(), L"Other123", nullptr, nullptr);
  EXPECT_EQ(result.strResultCode, L"0");
  EXPECT_EQ(Last().scheme, "http");
}

// The log-out is asynchronous also without a callback; the ticket is synchronous without one.
TEST_F(AasRequests, LogoutAndTicket) {
  SignedIn();
  tagThirPassScripPara para;
  tagThirPassScripRet ticket;
  EXPECT_EQ(CAas::thirPassScrip(para, ticket, nullptr, nullptr), 0);
  EXPECT_EQ(ticket.strTmpTicket.size(), 24u);
  Reply<ThirdPartyAasLogoutRsp>::Reset();
  ASSERT_EQ(CAas::thirdPartyLogout(&Reply<ThirdPartyAasLogoutRsp>::Callback), 0);
  ASSERT_TRUE(Reply<ThirdPartyAasLogoutRsp>::Wait());
  EXPECT_EQ(Reply<ThirdPartyAasLogoutRsp>::result, 0);
  EXPECT_EQ(Reply<ThirdPartyAasLogoutRsp>::record.strDesc, L"success");
  EXPECT_THAT(Last().body, HasSubstr("<loginid>" + plat::ToUtf8(CAas::GetLoginID()) + "</loginid>"));
  tagThirPassScripRet after;
  EXPECT_EQ(CAas::thirPassScrip(para, after, nullptr, nullptr), 9101);
  CHttpX::StopReq(1);
  tagThirPassScripRet refused;
  EXPECT_EQ(CAas::thirPassScrip(para, refused, nullptr, nullptr), -1);
  EXPECT_TRUE(refused.strTmpTicket.empty());
}

// Password changes over HTTPS: with the old password, with the dynamic password the client
// had sent (used up by the reset); a refused asynchronous send reports "-1" at once.
TEST_F(AasRequests, PasswordChanges) {
  ResultOfModifyPwd wrong = CAas::PcModifyPwd(Account(), L"0", L"nope", L"New12345", nullptr, nullptr);
  EXPECT_EQ(wrong.strResultCode, L"9432");
  EXPECT_EQ(wrong.strDesc, L"wrong password");
  EXPECT_EQ(Last().scheme, "https");
  EXPECT_EQ(Last().path, "/fernix/pcmodifyPWD.do");
  ResultOfModifyPwd ok = CAas::PcModifyPwd(Account(), L"0", Password(), L"New12345", nullptr, nullptr);
  EXPECT_EQ(ok.strResultCode, L"0");
  ThirdPartyAasLoginRsp rsp;
  StoreCertificates();
  EXPECT_EQ(SignIn(rsp, L"New12345"), 0);
  const std::wstring code = RequestSmsCode();
  ASSERT_EQ(code.size(), 6u);
  Reply<ResultOfModifyPwd>::Reset();
  ResultOfModifyPwd queued =
      CAas::ModifyPwd(Account(), code, Password(), reinterpret_cast<void*>(&Reply<ResultOfModifyPwd>::CallbackWithData), nullptr);
  EXPECT_TRUE(queued.strResultCode.empty());
  ASSERT_TRUE(Reply<ResultOfModifyPwd>::Wait());
  EXPECT_EQ(Reply<ResultOfModifyPwd>::result, 0);
  EXPECT_EQ(SignIn(rsp), 0);
  EXPECT_EQ(CAas::ModifyPwd(Account(), code, L"Other123", nullptr, nullptr).strResultCode, L"9439") << "used up";
  CHttpX::StopReq(1);
  ResultOfModifyPwd refused =
      CAas::ModifyPwd(Account(), code, Password(), reinterpret_cast<void*>(&Reply<ResultOfModifyPwd>::CallbackWithData), nullptr);
  EXPECT_EQ(refused.strResultCode, L"-1");
  ResultOfModifyPwd unreachable = CAas::ModifyPwd(Account(), code, Password(), nullptr, nullptr);
  EXPECT_EQ(unreachable.strResultCode, L"-1");
}

// The application lock: the digest is sent, failed tries arrive in the upper 16 bits, the
// session id rides on later requests and makes the service address HTTPS; a server that
// cannot be reached is a failure, not a success.
TEST_F(AasRequests, ApplicationLock) {
  SignedIn();
  int status = -7;
  EXPECT_EQ(CAas::setAppPwd(L"1234", status), 0);
  EXPECT_THAT(Last().body, HasSubstr("<newPwd>" + plat::ToUtf8(CAas::LockPasswordDigest(L"1234")) + "</newPwd>"));
  EXPECT_THAT(Last().Header("Authorization"), StartsWith("Basic "));
  EXPECT_EQ(Last().Header("x-zentrix-channelSrc"), "0");
  EXPECT_EQ(CAas::appLogin(L"9999", status), 9432);
  EXPECT_EQ(status, 0x10000);
  EXPECT_EQ(CAas::appLogin(L"1234", status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(CAas::GetAppSessionID().empty());
  EXPECT_EQ(CAas::getAppLoginStatus(status), 0);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Last().Header("x-app-sessionid"), plat::ToUtf8(CAas::GetAppSessionID()));
  const std::string session = plat::ToUtf8(CAas::GetAppSessionID());
  EXPECT_EQ(CAas::appLogout(status), 0);
  EXPECT_EQ(Last().Header("x-app-sessionid"), session);
  EXPECT_EQ(CAas::appLogin(L"1234", status), 0);
  CHttpX::StopReq(1);
  status = 5;
  EXPECT_NE(CAas::appLogout(status), 0);
  EXPECT_EQ(status, 5);
  EXPECT_TRUE(CAas::GetAppSessionID().empty());
  CHttpX::StopReq(0);
  EXPECT_EQ(CAas::getAppLoginStatus(status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Last().Header("x-app-sessionid"), "");
}

// Verify codes: a picture reaches the record byte for byte in the asynchronous form (the
// synchronous one gets the text only); the version check goes over HTTPS.
TEST_F(AasRequests, VerifyCodeAndVersion) {
  tagGetVerifyCodeReq req{Account(), L"1"};
  tagGetVerifyCodeRet sync;
  EXPECT_EQ(CAas::GetAasVerifyCode(req, sync, nullptr, nullptr), 0);
  EXPECT_TRUE(sync.strPicture.empty());
  EXPECT_EQ(Last().Header("x-ExpRoute-Code"), "routeCode=" + emulator_->DemoAccount() + ",type=1");
  Reply<tagGetVerifyCodeRet>::Reset();
  EXPECT_EQ(CAas::GetAasVerifyCode(req, sync, &Reply<tagGetVerifyCodeRet>::Callback, nullptr), 0);
  ASSERT_TRUE(Reply<tagGetVerifyCodeRet>::Wait());
  EXPECT_THAT(Reply<tagGetVerifyCodeRet>::record.strPicture, StartsWith("\x89PNG"));
  tagGetVerifyCodeRet unknown;
  EXPECT_EQ(CAas::GetAasVerifyCode({L"19900000000", L""}, unknown, nullptr, nullptr), 200050401);
  EXPECT_EQ(Last().Header("x-ExpRoute-Code"), "");

  // The picture request without body keeps the server's session cookie for GetSessionID.
  EXPECT_TRUE(CAas::GetSessionID().empty());
  const std::wstring https = plat::FromUtf8(emulator_->HttpsBase());
  CAas::InitAas(https, https, plat::FromUtf8(emulator_->HttpBase()), https, 0);
  EXPECT_EQ(CAas::SyncVerfyCode().substr(0, 4), "\x89PNG");
  EXPECT_EQ(CAas::GetSessionID().size(), 24u);

  // No client is offered unless a test asks for one.
  tagCheckVersionReq version;
  tagCheckVersionRet ret;
  EXPECT_EQ(CAas::CheckClientVersion(version, ret, nullptr, nullptr), 0);
  EXPECT_EQ(Last().scheme, "https");
  EXPECT_THAT(Last().body, HasSubstr("<conditionList></conditionList>"));
  EXPECT_EQ(ret.bClientVersion, 0);
  Hook("aas-version", "?return=0", "<clientVersion><version>2.0</version></clientVersion>");
  EXPECT_EQ(CAas::CheckClientVersion(version, ret, nullptr, nullptr), 0);
  EXPECT_EQ(ret.bClientVersion, 1);
  EXPECT_EQ(ret.version, L"2.0");
  Hook("aas-version", "?return=9434", "<clientVersion><version>3.0</version></clientVersion>");
  version.vecConditions = {{L"version", L"1.0"}};
  EXPECT_EQ(CAas::CheckClientVersion(version, ret, nullptr, nullptr), 9434);
  EXPECT_EQ(ret.version, L"3.0");
  EXPECT_THAT(Last().body, HasSubstr("<namedParameter><key>version</key><value>1.0</value></namedParameter>"));
}

// The plain log-in: the digest proves the password, the reply decrypts with the agreed
// key and is stored; in messenger mode its token and address are the session's. A digest
// replayed with its random text is refused.
TEST_F(AasRequests, PlainLogin) {
  CAas::SetUserPsw(Account(), Password());
  tagLoginParam param;
  param.user = Account();
  param.random = L"4711";
  param.pintype = L"0";
  tagLoginRet ret;
  ASSERT_EQ(CAas::Login(param, ret, false), 0);
  EXPECT_EQ(param.secInfo.size(), 32u);
  EXPECT_THAT(Last().body, Not(HasSubstr("dycpwd")));
  tagConfigParam config = *CIConfig::GetConfigParam();
  config.IsLoginChatraMode = 1;
  CIConfig::InitConfigParam(&config);
  EXPECT_EQ(CAas::GetToken().size(), 32u);
  EXPECT_EQ(CAas::GetAppAddress(), plat::FromUtf8(emulator_->HttpsBase() + "/lumoraApp"));
  param.secInfo.clear();
  EXPECT_EQ(CAas::Login(param, ret, false), 9432);
  param.random = L"4712";
  param.secInfo.clear();
  EXPECT_EQ(CAas::Login(param, ret, false), 0);
  CAas::SetUserPsw(Account(), L"wrong");
  param.pintype = L"1";
  param.secInfo.clear();
  EXPECT_EQ(CAas::Login(param, ret, false), 9432);
  EXPECT_THAT(Last().body, HasSubstr("<dycpwd></dycpwd>"));
}

// The connection test answers 0, also as the network tracker's account step that InitAas
// installs; an unreachable server gives the transport status.
TEST_F(AasRequests, ConnectionTest) {
  EXPECT_EQ(CAas::getInternerServer(), 0);
  const NetProbe probe = CurrentNetProbe();
  ASSERT_TRUE(probe.askAccountServer);
  EXPECT_EQ(probe.askAccountServer(), 0);
  EXPECT_EQ(Last().method, "GET");
  SetSdk(L"ThirdLoginHttp", L"http://127.0.0.1:1");
  EXPECT_LT(CAas::getInternerServer(), 0);
  SetSdk(L"ThirdLoginHttp", plat::FromUtf8(emulator_->HttpBase()));
}

}  // namespace
}  // namespace aastest
