#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "QuorelSdk/SdkLogin.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "sdk/CallbackFilings.h"
#include "sdk/SdkFixture.h"
#include "server/src/aas/Aas.h"
#include "server/src/config/IConfig.h"
#include "service/LogFixture.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kPlainLoginPath[] = "/fernix/usr/puc/login/login.do";
constexpr char kPortalSignInPath[] = "/ssiportal/SSIAppSignInV4.aspx";

// The plain log-in's callback takes the result alone.
class LoginDone {
 public:
  static void On(int result) {
    result_ = result;
    done_.Set();
  }
  static void Reset() { done_.Reset(); }
  static bool Wait() { return done_.Wait(10000) == plat::WAIT_OBJECT_0; }
  static int Result() { return result_; }

 private:
  static inline std::atomic<int> result_{0};
  static inline plat::Event done_{plat::Event::Mode::Manual};
};

// Reads the account layer's token as the messenger mode does (from the stored plain log-in
// reply), then puts the mode back.
std::wstring PlainLoginToken() {
  const tagConfigParam saved = *CIConfig::GetConfigParam();
  tagConfigParam messenger = saved;
  messenger.IsLoginChatraMode = 1;
  CIConfig::InitConfigParam(&messenger);
  const std::wstring token = CAas::GetToken();
  CIConfig::InitConfigParam(&saved);
  return token;
}

std::string XmlChild(const std::string& body, const std::string& name) {
  const std::regex element("<" + name + ">([^<]*)</" + name + ">");
  std::smatch match;
  return std::regex_search(body, match, element) ? match[1].str() : std::string("(missing)");
}

bool Filed(void* callback, int code) { return testing::Value(Filings(), Contains(Filing{callback, code})); }

class LoginTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    ClearFilings();
  }

  static std::wstring Demo() { return plat::FromUtf8(Emu().DemoAccount()); }
  static std::wstring DemoPassword() { return plat::FromUtf8(Emu().DemoPassword()); }
};

// The plain log-in reaches its callback with 0 and leaves the session's token; the body
// carries the digest but not the password, and each log-in has a nonce of its own.
TEST_F(LoginTest, PlainLoginSendsNoPasswordAndFreshNonces) {
  for (int round = 0; round < 2; ++round) {
    LoginDone::Reset();
    ASSERT_EQ(login(Demo().c_str(), DemoPassword().c_str(), &LoginDone::On), 0);
    ASSERT_TRUE(LoginDone::Wait());
    EXPECT_EQ(LoginDone::Result(), 0);
  }
  EXPECT_FALSE(PlainLoginToken().empty());
  EXPECT_TRUE(Filed(AsCallback(&LoginDone::On), 1));
  const std::vector<support::JournalEntry> sent = Requests(kPlainLoginPath);
  ASSERT_EQ(sent.size(), 2u);
  for (const support::JournalEntry& entry : sent) {
    EXPECT_THAT(entry.body, Not(HasSubstr(Emu().DemoPassword())));
    EXPECT_EQ(XmlChild(entry.body, "verfycode"), "");
    EXPECT_EQ(XmlChild(entry.body, "secInfo").size(), 32u);
    EXPECT_TRUE(std::regex_match(XmlChild(entry.body, "random"), std::regex("[A-Za-z]{16}"))) << entry.body;
  }
  EXPECT_NE(XmlChild(sent[0].body, "random"), XmlChild(sent[1].body, "random"));
}

// A null user or password sends nothing and registers nothing.
TEST_F(LoginTest, PlainLoginRefusesNullArguments) {
  EXPECT_EQ(login(nullptr, L"secret", &LoginDone::On), -1);
  EXPECT_EQ(login(Demo().c_str(), nullptr, &LoginDone::On), -1);
  EXPECT_TRUE(NothingSentTo(kPlainLoginPath));
  EXPECT_TRUE(Filings().empty());
}

// A restored session keeps the device id when none is given, and its token becomes the
// "AAS" token; an empty user or token changes nothing. The token never reaches the log.
TEST_F(LoginTest, SetTokenInfoRestoresOrRefuses) {
  const std::wstring device = CAas::GetDeviceID();
  ASSERT_FALSE(device.empty());
  EXPECT_EQ(SetTokenInfo(Account(), L"restored-token-1", L""), 0);
  EXPECT_EQ(CAas::GetDeviceID(), device);
  EXPECT_EQ(CAas::GetToken(), L"restored-token-1");
  std::wstring token;
  EXPECT_EQ(getTokenByDomain(L"AAS", token), 0);
  EXPECT_EQ(token, L"restored-token-1");

  struct Refused {
    std::wstring user;
    std::wstring token;
  };
  for (const Refused& c : {Refused{Account(), L""}, Refused{L"", L"refused-token-2"}}) {
    EXPECT_EQ(SetTokenInfo(c.user, c.token, L"other-device"), -1);
    EXPECT_EQ(getTokenByDomain(L"AAS", token), 0);
    EXPECT_EQ(token, L"restored-token-1");
    EXPECT_EQ(CAas::GetUser(), Account());
    EXPECT_EQ(CAas::GetDeviceID(), device);
  }
  const std::string log = SdkLog();
  const std::string user = plat::ToUtf8(Account());
  EXPECT_THAT(log, HasSubstr("strUser = " + user + " strToken = ******"));
  EXPECT_THAT(log, HasSubstr("用户(" + user + ")或TOKEN()为空，不更新TOKEN"));
  EXPECT_THAT(log, HasSubstr("用户()或TOKEN(******)为空，不更新TOKEN"));
  EXPECT_THAT(log, Not(HasSubstr("restored-token-1")));
  EXPECT_THAT(log, Not(HasSubstr("refused-token-2")));
}

// A domain without a token gives -1, an emptied out argument and an ERROR line.
TEST_F(LoginTest, TokenOfUnknownDomainIsEmpty) {
  std::wstring token = L"left over";
  EXPECT_EQ(getTokenByDomain(L"no-such-domain", token), -1);
  EXPECT_TRUE(token.empty());
  const std::string log = SdkLog();
  EXPECT_THAT(log, HasSubstr("strKeyDomain = no-such-domain"));
  EXPECT_THAT(log, HasSubstr("strToken empty"));
}

// An export that runs synchronously without a callback and asynchronously with one.
struct EitherWay {
  const char* name;
  int code;
  std::function<int(bool withCallback)> call;
  void* callback;
  std::function<void()> reset;
  std::function<bool()> wait;
  std::function<int()> delivered;
};

template <class Record>
EitherWay Row(const char* name, int code, std::function<int(RequestCallback<Record>)> call) {
  return {name,
          code,
          [call](bool withCallback) { return call(withCallback ? &Delivered<Record>::On : nullptr); },
          AsCallback(&Delivered<Record>::On),
          [] { Delivered<Record>::Reset(); },
          [] { return Delivered<Record>::Wait(); },
          [] { return Delivered<Record>::Result(); }};
}

std::size_t JournalSize() { return ServiceTest::Emu().Journal().size(); }

// Without a callback the request is answered before the export returns and nothing is
// registered; with one its code is registered and the same result comes through it.
TEST_F(LoginTest, AsyncOrSyncExportsRegisterOnlyAGivenCallback) {
  tagGetVerifyCodeReq verify{Account(), L""};
  tagGetVerifyCodeRet verifyRet;
  tagCheckVersionReq version;
  tagCheckVersionRet versionRet;
  tagGetSvcSettingReq setting{Account()};
  tagGetSvcSettingRes settingRes;
  tagSetSvcSettingReq newSetting{Account(), L"1"};
  tagSetSvcSettingRes newSettingRes;
  tagThirPassScripPara scrip{Account(), plat::FromUtf8(kToken)};
  tagThirPassScripRet scripRet;
  const EitherWay rows[] = {
      Row<tagGetVerifyCodeRet>("GetAasVerifyCode", 5,
                               [&](auto cb) { return GetAasVerifyCode(verify, verifyRet, cb, nullptr); }),
      Row<tagCheckVersionRet>("CheckClientVersion", 6,
                              [&](auto cb) { return CheckClientVersion(version, versionRet, cb, nullptr); }),
      Row<tagThirPassScripRet>("getPassScrip", 7, [&](auto cb) { return getPassScrip(scrip, scripRet, cb, nullptr); }),
      Row<tagGetSvcSettingRes>("GetSvcSetting", 201,
                               [&](auto cb) { return GetSvcSetting(setting, settingRes, cb, nullptr); }),
      Row<tagSetSvcSettingRes>("SetSvcSetting", 202,
                               [&](auto cb) { return SetSvcSetting(newSetting, newSettingRes, cb, nullptr); }),
  };
  PostHook("aas-version", "return=0", "<clientVersion><version>2.0</version></clientVersion>");
  for (const EitherWay& row : rows) {
    SCOPED_TRACE(row.name);
    ClearFilings();
    const std::size_t before = JournalSize();
    const int syncResult = row.call(false);
    EXPECT_GT(JournalSize(), before);
    EXPECT_TRUE(Filings().empty());
    row.reset();
    EXPECT_EQ(row.call(true), 0);
    EXPECT_TRUE(Filed(row.callback, row.code));
    ASSERT_TRUE(row.wait());
    EXPECT_EQ(row.delivered(), syncResult);
  }
  EXPECT_EQ(versionRet.bClientVersion, 1);
  PostHook("aas-version", "");
}

void OnCentre(int, const tagOrvaneLoginShowRet&) {}

// Both account-centre log-ins report through 6006; the portal's own exports register their
// callbacks themselves as they send.
TEST_F(LoginTest, AccountCentreLogInsShareOneCode) {
  tagOrvaneLoginParam plain{L"", Demo(), DemoPassword()};
  tagOrvaneThirdLoginParam third{L"", L"credential", L"1"};
  tagOrvaneLoginShowRet ret;
  OrvaneLogin(plain, ret, AsCallback(&OnCentre), nullptr);
  OrvaneThirdLogin(third, ret, AsCallback(&OnCentre), nullptr);
  const std::vector<Filing> filed = Filings();
  EXPECT_EQ(std::count(filed.begin(), filed.end(), Filing{AsCallback(&OnCentre), 6006}), 2);
}

// The exports coded "always" register even a null callback, and getDiskInfo delivers the
// quota, with the caller's user data, through the callback only.
TEST_F(LoginTest, AlwaysExportsRegisterNullCallbacks) {
  EXPECT_EQ(getDyncPasswd(tagGetDyncPasswdParam{Account(), L"", L"", L""}, nullptr, nullptr), 0);
  EXPECT_TRUE(Filed(nullptr, 6005));
  Delivered<tagGetDiskInfoRet>::Reset();
  int userData = 0;
  EXPECT_EQ(getDiskInfo(tagGetDiskInfoParam{Account()}, &Delivered<tagGetDiskInfoRet>::On, &userData), 0);
  EXPECT_TRUE(Filed(AsCallback(&Delivered<tagGetDiskInfoRet>::On), 301));
  ASSERT_TRUE(Delivered<tagGetDiskInfoRet>::Wait());
  EXPECT_EQ(Delivered<tagGetDiskInfoRet>::Result(), 0);
  EXPECT_FALSE(Delivered<tagGetDiskInfoRet>::Last().diskSize.empty());
  EXPECT_EQ(Delivered<tagGetDiskInfoRet>::Last().pUserData, &userData);
  EXPECT_EQ(getDiskInfo(tagGetDiskInfoParam{Account()}, nullptr, nullptr), 0);
  EXPECT_TRUE(Filed(nullptr, 301));
  EXPECT_EQ(logOutAasServer(nullptr), 0);  // ends the session: last
  EXPECT_TRUE(Filed(nullptr, 3));
}

// The encrypted log-in by texts registers code 2 even for a null callback; by record only
// a given one. Without a callback both run on the calling thread.
TEST_F(LoginTest, EncryptedLogInRegistration) {
  ThirdPartyAasLoginPara para;
  para.strAccount = Demo();
  para.strPassword = DemoPassword();
  para.strPintype = L"0";
  ThirdPartyAasLoginRsp rsp;
  thirdlogin(para, rsp, nullptr, nullptr);
  EXPECT_TRUE(Filings().empty());
  loginAasServer(Demo(), DemoPassword(), L"1.0", L"", nullptr, L"0", nullptr);
  EXPECT_EQ(Filings(), (std::vector<Filing>{Filing{nullptr, 2}}));
}

// Each demo account signs in under a display name of its own (the reply's gateID).
TEST_F(LoginTest, DemoAccountsSignInUnderTheirOwnNames) {
  const struct {
    std::string account;
    std::string password;
    const wchar_t* name;
  } cases[] = {{Emu().DemoAccount2(), Emu().DemoPassword2(), L"李娜"},
               {Emu().DemoAccount(), Emu().DemoPassword(), L"张伟"}};  // the demo account's session last
  for (const auto& c : cases) {
    ThirdPartyAasLoginPara para;
    para.strAccount = plat::FromUtf8(c.account);
    para.strPassword = plat::FromUtf8(c.password);
    para.strPintype = L"0";
    ThirdPartyAasLoginRsp rsp;
    ASSERT_EQ(thirdlogin(para, rsp, nullptr, nullptr), 0) << c.account;
    EXPECT_EQ(rsp.strGateID, c.name) << c.account;
  }
}

// The portal sign-in sends the picture pair only when both halves are given.
TEST_F(LoginTest, PortalSignInSendsPicturePairWhole) {
  struct Case {
    const wchar_t* picId;
    const wchar_t* picCode;
    bool sent;
  };
  for (const Case& c : {Case{L"pic-1", L"abcd", true}, Case{L"pic-1", nullptr, false}, Case{nullptr, L"abcd", false}}) {
    Delivered<tagLoginServerRet>::Reset();
    ASSERT_EQ(loginChatraServer(Demo(), DemoPassword(), &Delivered<tagLoginServerRet>::On, nullptr, 0, c.picId,
                                c.picCode, nullptr),
              0);
    ASSERT_TRUE(Delivered<tagLoginServerRet>::Wait());
    const std::vector<support::JournalEntry> sent = Requests(kPortalSignInPath);
    ASSERT_FALSE(sent.empty());
    const std::string query = sent.back().query;
    EXPECT_EQ(query.find("pid=") != std::string::npos, c.sent) << query;
    EXPECT_EQ(query.find("pic=") != std::string::npos, c.sent) << query;
  }
}

// Entry lines show credentials masked and the rest as given.
TEST_F(LoginTest, EntryLinesMaskCredentials) {
  tagKeepActiveParam keep{L"ssic-secret-cookie", L"a.example;b.example"};
  KeepActive(keep, nullptr);
  tagThirPassScripPara scrip{L"13900001111", L"scrip-secret-token"};
  tagThirPassScripRet scripRet;
  getPassScrip(scrip, scripRet, nullptr, nullptr);
  const std::string log = SdkLog();
  EXPECT_THAT(log, HasSubstr("kap.strDomains = a.example;b.example  kap.strSsiCredential = ****** "));
  EXPECT_THAT(log, HasSubstr("msisdn= 13900001111 token"));
  EXPECT_THAT(log, HasSubstr("Quorel_SDK::KeepActive"));
  EXPECT_THAT(log, Not(HasSubstr("ssic-secret-cookie")));
  EXPECT_THAT(log, Not(HasSubstr("scrip-secret-token")));
}

}  // namespace
