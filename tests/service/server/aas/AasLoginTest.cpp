#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>

#include "AasEmulatorFixture.h"
#include "plat/Text.h"
#include "plat/Tick.h"
#include "plat/WorkerRegistry.h"
#include "plat/XmlCursor.h"
#include "server/src/config/IConfig.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/log/Log.h"

namespace aastest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr char kLogin[] = "/fernix/thirdlogin.do";
constexpr char kGetCert[] = "/fernix/getCert.do";

std::string Http(const char* path) { return std::string("http ") + path; }
std::string Https(const char* path) { return std::string("https ") + path; }

// The sign-in of a fresh client: no certificate yet, so it fetches the chain, then signs
// in on the HTTP road with the body under the session key; the reply stores the session.
TEST_F(AasEmulatorTest, FirstSignInFetchesTheCertificate) {
  ThirdPartyAasLoginRsp rsp;
  ASSERT_EQ(SignIn(rsp), 0);
  EXPECT_THAT(Requests(), ElementsAre(Https(kGetCert), Http(kLogin)));
  const support::JournalEntry login = Journal().back();
  EXPECT_EQ(login.Header("Content-Type"), "application/octet-stream;charset=utf-8");
  EXPECT_EQ(login.Header("x-SKey").size(), 512u);
  EXPECT_FALSE(login.Header("x-CertNotBefore").empty());
  EXPECT_THAT(login.Header("x-UserAgent"), StartsWith("PC|PC|"));
  EXPECT_THAT(login.body, Not(HasSubstr("msisdn")));
  EXPECT_EQ(rsp.strAccount, Account());
  EXPECT_EQ(rsp.strToken.size(), 32u);
  EXPECT_EQ(CAas::GetToken(), rsp.strToken);
  EXPECT_EQ(CAas::GetUserID(), rsp.strUserid);
  EXPECT_EQ(CAas::GetBASE64Token(), rsp.strAccessToken);
  EXPECT_EQ(CIConfig::GetConfigParam()->SrvInfoVer, L"1");
  EXPECT_EQ(rsp.serverInfo.strRifurl, plat::FromUtf8(emulator_->HttpsBase() + "/lumoraApp"));
}

// The service address the log-in hands out (over the HTTP road) is the one the cloud-disk
// classes use next, in place of the one configured before.
TEST_F(AasEmulatorTest, HandedOutAddressServesTheNextDiskRequest) {
  StoreCertificates();
  const std::wstring configured = CIConfig::GetConfigParam()->OSE_HTTPS;
  SetSdk(L"OSE_HTTPS", L"https://127.0.0.1:1/lumoraApp");
  ThirdPartyAasLoginRsp rsp;
  const int signedIn = SignIn(rsp);
  const std::wstring stored = CIConfig::GetConfigValue(L"OSE_HTTPS", L"SDK");
  SetSdk(L"OSE_HTTPS", configured);
  ASSERT_EQ(signedIn, 0);
  EXPECT_EQ(Journal().back().scheme, "http");
  EXPECT_EQ(stored, plat::FromUtf8(emulator_->HttpsBase() + "/lumoraApp"));
  tagQryCtnCtlgCountRet counts;
  EXPECT_EQ(CICatalog::QryCtnCtlgCount({Account()}, counts, false), 0);
  EXPECT_EQ(Requests().back(), "https /lumoraApp/devapp/ICatalog");
}

struct BodyCase {
  const char* name;
  const wchar_t* pintype;
  bool optional;  // pid, verify code, log-in mode and a stored table version
  std::vector<std::wstring> elements;
};

// The log-in body as the server decrypts it: the elements in their order for a password
// (pin type 9) and an SMS code (pin type 8), with and without the optional elements.
TEST_F(AasEmulatorTest, LoginBodyElementsInOrder) {
  const BodyCase cases[] = {
      {"password", L"9", false, {L"msisdn", L"random", L"secinfo", L"version", L"clienttype", L"pintype", L"cpid"}},
      {"password, all", L"9", true,
       {L"msisdn", L"random", L"secinfo", L"version", L"clienttype", L"pintype", L"cpid", L"extInfo", L"verfycode",
        L"loginMode", L"srvInfoVer"}},
      {"sms code", L"8", false, {L"msisdn", L"version", L"clienttype", L"pintype", L"dycpwd", L"cpid"}},
      {"sms code, all", L"8", true,
       {L"msisdn", L"version", L"clienttype", L"pintype", L"dycpwd", L"cpid", L"extInfo", L"verfycode", L"loginMode",
        L"srvInfoVer"}},
  };
  for (const BodyCase& c : cases) {
    SetUp();
    StoreCertificates();
    SetSdk(L"SrvInfoVer", c.optional ? L"7" : L"");
    const bool sms = std::wstring(c.pintype) == L"8";
    ThirdPartyAasLoginPara para;
    para.strAccount = Account();
    para.strPassword = sms ? RequestSmsCode() : Password();
    para.strPintype = c.pintype;
    para.strClientVersion = L"1.0";
    if (c.optional) {
      para.strPid = L"P1";
      para.strVerfyCode = L"V1";
      para.strLoginMode = L"1";
    }
    ThirdPartyAasLoginRsp rsp;
    EXPECT_EQ(CAas::thirdPartyLogin(para, rsp, nullptr, nullptr), 0) << c.name;
    const std::string body = LastLoginBody();
    EXPECT_EQ(body.rfind("<root>", 0), 0u) << c.name << ": " << body;
    plat::XmlCursor xml;
    ASSERT_TRUE(xml.SetDoc(plat::FromUtf8(body)) && xml.FindElem(L"root")) << c.name << ": " << body;
    std::vector<std::wstring> names;
    std::map<std::wstring, std::wstring> values;
    while (xml.FindChildElem()) {
      names.push_back(xml.GetChildTagName());
      values[names.back()] = xml.GetChildData();
    }
    EXPECT_EQ(names, c.elements) << c.name;
    EXPECT_EQ(values[L"msisdn"], Account()) << c.name;
    EXPECT_EQ(values[L"pintype"], c.pintype) << c.name;
    if (sms) {
      EXPECT_EQ(values[L"dycpwd"], para.strPassword) << c.name;  // the secinfo digest is checked by the sign-in
    }
    if (c.optional) {
      EXPECT_EQ(values[L"extInfo"], L"<pid>P1</pid>") << c.name;
      EXPECT_EQ(values[L"srvInfoVer"], L"7") << c.name;
    }
  }
  SetSdk(L"SrvInfoVer", L"");
}

// No log record holds the password, the token or the access token,
// though the decrypted reply is logged.
TEST_F(AasEmulatorTest, SecretsStayOutOfTheLog) {
  CLog::m_bStop = 0;  // an earlier round stopped the unit to read it
  CLog::Instance()->Init(L"aas-secrets.log", LOG_TRACE);
  ThirdPartyAasLoginRsp rsp;
  ASSERT_EQ(SignIn(rsp), 0);
  tagAuthTokenRefreshPara para;
  tagAuthTokenRefreshRet ret;
  ASSERT_EQ(CAas::authTokenRefresh(para, ret, nullptr), 0);
  const std::string path = plat::ToUtf8(CLog::Instance()->GetLogFilePath());
  CLog::StopLogInstance(nullptr);
  std::string log;
  for (int i = 0; i < 100 && log.find("<userid>") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    log = support::ReadFile(path);
  }
  EXPECT_THAT(log, HasSubstr("<userid>"));
  for (const std::wstring& secret : {Password(), rsp.strToken, rsp.strAccessToken, ret.strToken, ret.strAccessToken})
    EXPECT_THAT(log, Not(HasSubstr(plat::ToUtf8(secret))));
}

struct RoadCase {
  const char* name;
  std::vector<std::tuple<std::string, std::string, int, int>> script;  // road, kind, code, count
  const char* certOffer;  // query for the cert-offer hook, empty: the real chain
  int result;
  std::vector<std::string> requests;
};

// Every branch of the roads: codes that send the HTTP road to the fallback (with one
// certificate refresh and one more HTTP attempt), the HTTPS road after that, final codes.
TEST_F(AasEmulatorTest, RoadsAndFallbacks) {
  const std::string h = Http(kLogin), s = Https(kLogin), c = Https(kGetCert);
  const RoadCase cases[] = {
      {"9103 once", {{"http", "plain", 9103, 1}}, "", 0, {h, c, h}},
      {"9103 twice", {{"http", "plain", 9103, 2}}, "", 0, {h, c, h, s}},
      {"9104 then refresh fails", {{"http", "plain", 9104, 1}}, "?return=1", 0, {h, c, s}},
      {"200059509 plain", {{"http", "plain", 200059509, 2}}, "", 0, {h, c, h, s}},
      {"undecryptable reply", {{"http", "garbage", 0, 2}}, "", 0, {h, c, h, s}},
      {"empty reply", {{"http", "empty", 0, 2}}, "", 0, {h, c, h, s}},
      {"200059509 encrypted", {{"http", "encrypted", 200059509, 2}}, "", 0, {h, c, h, s}},
      {"encrypted 1", {{"http", "encrypted", 1, 2}}, "", 0, {h, c, h, s}},
      {"no token is final", {{"http", "notoken", 0, 1}}, "", 1, {h}},
      {"plain success is no log-in", {{"http", "plain", 0, 1}}, "", 1, {h}},
      {"unverified upgrade goes to https", {{"http", "plain", 9434, 1}}, "", 0, {h, s}},
      {"upgrade over https", {{"any", "plain", 9434, 2}}, "", 9434, {h, s}},
      {"https road fails", {{"http", "plain", 9103, 2}, {"https", "encrypted", 200059509, 1}}, "", -21, {h, c, h, s}},
      {"https transport", {{"http", "plain", 9103, 2}, {"https", "garbage", 0, 1}}, "", -1, {h, c, h, s}},
  };
  for (const RoadCase& road : cases) {
    SetUp();
    StoreCertificates();
    for (const auto& [where, kind, code, count] : road.script) Script(where, kind, code, count);
    if (*road.certOffer) Hook("cert-offer", road.certOffer, "x");
    ThirdPartyAasLoginRsp rsp;
    EXPECT_EQ(SignIn(rsp), road.result) << road.name;
    EXPECT_EQ(Requests(), road.requests) << road.name;
    // Only the server's token stays; the digest the body sent never does.
    EXPECT_EQ(CAas::GetToken(), road.result == 0 ? rsp.strToken : L"") << road.name;
  }
}

// The forced upgrade over HTTPS carries the new version; over plain HTTP it does not count.
TEST_F(AasEmulatorTest, UpgradeRequiredOverHttps) {
  StoreCertificates();
  Script("any", "plain", 9434, 2, "<clientVersion><version>9.9</version><url>https://x/p</url></clientVersion>");
  ThirdPartyAasLoginRsp rsp;
  EXPECT_EQ(SignIn(rsp), 9434);
  EXPECT_TRUE(rsp.serverInfo.bClientVersion);
  EXPECT_EQ(rsp.serverInfo.strVersion, L"9.9");
  EXPECT_EQ(CAas::GetToken(), L"");  // no session; the digest the log-in sent does not stay
}

struct CredentialCase {
  const char* name;
  std::wstring password;
  const wchar_t* pintype;
  int result;
};

// Wrong credentials are final answers of the HTTP road: no refresh, no HTTPS attempt.
TEST_F(AasEmulatorTest, WrongCredentials) {
  const CredentialCase cases[] = {{"password", L"wrong", L"9", 9432}, {"sms code", L"000000x", L"8", 9439}};
  for (const CredentialCase& c : cases) {
    SetUp();
    StoreCertificates();
    ThirdPartyAasLoginPara para;
    para.strAccount = Account();
    para.strPassword = c.password;
    para.strPintype = c.pintype;
    ThirdPartyAasLoginRsp rsp;
    EXPECT_EQ(CAas::thirdPartyLogin(para, rsp, nullptr, nullptr), c.result) << c.name;
    EXPECT_THAT(Requests(), ElementsAre(Http(kLogin))) << c.name;
  }
}

// The SMS sign-in as a user goes through it: the client has the code sent, the user types
// it in; pin type 8 sends it as "dycpwd", over the HTTPS road as well (the reply key then
// derives from the code), and the code is used up.
TEST_F(AasEmulatorTest, SmsCodeSignIn) {
  StoreCertificates();
  Script("http", "plain", 9103, 2);
  ThirdPartyAasLoginPara para;
  para.strAccount = Account();
  para.strPassword = RequestSmsCode();
  ASSERT_EQ(para.strPassword.size(), 6u);
  para.strPintype = L"8";
  ThirdPartyAasLoginRsp rsp;
  EXPECT_EQ(CAas::thirdPartyLogin(para, rsp, nullptr, nullptr), 0);
  EXPECT_EQ(Requests().front(), "https /fernix/getDyncPasswd.do");
  const support::JournalEntry https = Journal().back();
  EXPECT_EQ(https.scheme, "https");
  EXPECT_THAT(https.body, HasSubstr("<dycpwd>"));
  EXPECT_THAT(https.body, Not(HasSubstr("<secinfo>")));
  EXPECT_EQ(CAas::GetToken(), rsp.strToken);
  ThirdPartyAasLoginRsp again;
  EXPECT_EQ(CAas::thirdPartyLogin(para, again, nullptr, nullptr), 9439);
}

// With a callback the call returns 0 at once and the callback runs once, on another
// thread, with the final result and the caller's user data.
TEST_F(AasEmulatorTest, AsynchronousSignIn) {
  static std::mutex lock;
  static std::condition_variable done;
  static std::vector<std::pair<int, void*>> calls;
  calls.clear();
  StoreCertificates();
  Script("http", "plain", 9103, 2);
  int marker = 0;
  const std::size_t workers = plat::DetachedWorkerCount();
  const int queued = CAas::thirdPartyLogin(
      Account(), Password(), L"1.0", L"", [](int result, const ThirdPartyAasLoginRsp& rsp) {
        std::lock_guard<std::mutex> guard(lock);
        calls.emplace_back(result, rsp.pUserData);
        done.notify_all();
      },
      L"9", &marker);
  EXPECT_EQ(queued, 0);
  std::unique_lock<std::mutex> guard(lock);
  ASSERT_TRUE(done.wait_for(guard, std::chrono::seconds(60), [] { return !calls.empty(); }));
  guard.unlock();
  // Once the log-in's worker has ended, no further callback can come.
  for (int waited = 0; plat::DetachedWorkerCount() > workers && waited < 10000; waited += 10) plat::Sleep(10);
  guard.lock();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(0, static_cast<void*>(&marker)));
}

// The route line goes into both roads' header blocks only with account and route type.
TEST_F(AasEmulatorTest, RouteHeader) {
  StoreCertificates();
  for (const wchar_t* route : {L"", L"3"}) {
    emulator_->Reset();
    Script("http", "plain", 9434, 1);
    ThirdPartyAasLoginPara para;
    para.strAccount = Account();
    para.strPassword = Password();
    para.strPintype = L"9";
    para.strRouteType = route;
    ThirdPartyAasLoginRsp rsp;
    ASSERT_EQ(CAas::thirdPartyLogin(para, rsp, nullptr, nullptr), 0);
    const std::string expected = *route ? "routeCode=" + emulator_->DemoAccount() + ",type=3" : "";
    for (const support::JournalEntry& entry : Journal()) EXPECT_EQ(entry.Header("x-ExpRoute-Code"), expected);
  }
}

}  // namespace
}  // namespace aastest
