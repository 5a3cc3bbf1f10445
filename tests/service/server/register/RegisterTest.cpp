#include <gtest/gtest.h>

#include <string>

#include "service/LoginFixture.h"
#include "codec/Md5.h"
#include "plat/Text.h"
#include "server/src/aas/Aas.h"
#include "server/src/register/IAuth.h"
#include "server/src/register/IRank.h"
#include "server/src/register/IRegister.h"

namespace {

using Ranked = Delivered<UserRankInfo>;
using Created = Delivered<ResultOfCreateUser>;

constexpr char kSubsProxy[] = "/zireRevu/subsProxy";
constexpr char kRankPath[] = "/lumoraApp/devapp/oxel_BRZRank.IRank";
constexpr wchar_t kKey[] = L"2c6a9d0e4f13b78a5d20c9e6f41a7b3d";
constexpr wchar_t kSecret[] = L"7e3f9a1c5b2d48e6a0c4f8b1d3e5a792";

class Registration : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    Ranked::Reset();
    Created::Reset();
  }

  // Signs the demo account in at the portal, which fills the token table.
  void PortalSignIn() {
    Delivered<tagLoginServerRet>::Reset();
    tagLoginServerParam p;
    p.strMobileNo = DemoAccountW();
    p.strPassword = DemoPasswordW();
    ASSERT_EQ(Login()->LoginServer(p, &Delivered<tagLoginServerRet>::On, nullptr), 0);
    ASSERT_TRUE(Delivered<tagLoginServerRet>::Wait());
    ASSERT_EQ(Delivered<tagLoginServerRet>::Result(), 0);
    Emu().Reset();
  }

  static PCRegisterParam Subscription(const std::wstring& msisdn) {
    PCRegisterParam p;
    p.msisdn = msisdn;
    p.tokenType = L"1";
    p.created = L"2025-01-01T00:00:00Z";
    p.formNum = L"F-1";
    p.oprType = L"1";
    return p;
  }

  // The account service's session for the rank: the demo account with a token the
  // emulator knows.
  void AccountSession() {
    SignInAs(DemoAccount(), "tok-rank");
    CAas::SetTokenInfo(DemoAccountW(), L"tok-rank", L"dev-1");
  }

  Oxel::IRank Rank() const { return Oxel::IRank(HttpsUrl("/lumoraApp")); }
  Oxel::IRank Creator() const { return Oxel::IRank(HttpsUrl()); }
};

// A subscription signed with the portal credential of the first configured domain.
TEST_F(Registration, SubscriptionProxy) {
  PortalSignIn();
  PCRegisterRet ret;
  ASSERT_EQ(CIRegister::PCRegister(Subscription(DemoAccountW()), ret), 0);
  EXPECT_EQ(ret.formNum, L"F-1");
  EXPECT_EQ(ret.retn, L"0");
  EXPECT_EQ(ret.msisdn, DemoAccountW());
  auto sent = Requests(kSubsProxy);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].scheme, "https");
  EXPECT_EQ(sent[0].Header("Authorization"), "WSSE realm=\"SUBPROXY\",profile=\"UserToken\"");
  const std::string token = plat::ToUtf8(Login()->GetTokenByDomain(L"chatra.orvane.example"));
  EXPECT_EQ(sent[0].Header("X-WSSE"), "UserToken Msisdn=\"" + DemoAccount() + "\",TokenType=\"1\",Token=\"" + token +
                                          "\",Created=\"2025-01-01T00:00:00Z\"");
  EXPECT_EQ(sent[0].body.rfind("<manageAccount><formnum>F-1</formnum><userInfo><oprType>1</oprType>", 0), 0u);
}

// Without msisdn the token line starts with TokenType and the body keeps an empty element;
// quotes are escaped, a line break is never sent.
TEST_F(Registration, SubscriptionFieldForms) {
  PortalSignIn();
  PCRegisterParam p = Subscription(L"");
  p.created = L"a\"b";
  PCRegisterRet ret;
  EXPECT_EQ(CIRegister::PCRegister(p, ret), 0);
  auto sent = Requests(kSubsProxy);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("X-WSSE").rfind("UserToken TokenType=\"1\",Token=", 0), 0u);
  EXPECT_TRUE(sent[0].Header("X-WSSE").ends_with("Created=\"a\\\"b\""));
  EXPECT_NE(sent[0].body.find("<msisdn></msisdn>"), std::string::npos);
  p.created = L"x\r\nX-Other: 1";
  EXPECT_EQ(CIRegister::PCRegister(p, ret), -1);
  EXPECT_EQ(Requests(kSubsProxy).size(), 1u);
}

// The token domain is "AppDomains" up to its first separator; without a credential there
// the proxy refuses.
TEST_F(Registration, SubscriptionTokenDomain) {
  PortalSignIn();
  PCRegisterRet ret;
  Configure(L"AppDomains", L"agora.orvane.example%3Bchatra.orvane.example");
  EXPECT_EQ(CIRegister::PCRegister(Subscription(DemoAccountW()), ret), 0);
  const std::string agora = plat::ToUtf8(Login()->GetTokenByDomain(L"agora.orvane.example"));
  EXPECT_NE(Requests(kSubsProxy).back().Header("X-WSSE").find("Token=\"" + agora + "\""), std::string::npos);
  Configure(L"AppDomains", L"unknown.example");
  EXPECT_EQ(CIRegister::PCRegister(Subscription(DemoAccountW()), ret), 2001);
  EXPECT_EQ(ret.desc, L"WSSE check failed");
}

// The subscription reader takes its elements in order; "retn" is required.
TEST(RegisterReader, SubscriptionReplies) {
  const struct {
    const wchar_t* reply;
    int result;
    const wchar_t* desc;
  } cases[] = {
      {L"<manageAccountRet><formnum>1</formnum><retn>7</retn><desc>d</desc></manageAccountRet>", 7, L"d"},
      {L"<manageAccountRet><desc>early</desc><retn>0</retn></manageAccountRet>", 0, L""},
      {L"<manageAccountRet><desc>d</desc></manageAccountRet>", -50, L"d"},
      {L"<result resultCode=\"0\"/>", -50, L""},
  };
  for (const auto& c : cases) {
    PCRegisterRet ret;
    EXPECT_EQ(CIRegister::ParsePCRegisterRet(c.reply, ret), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.desc, c.desc) << plat::ToUtf8(c.reply);
  }
}

// Mobile creation posts the key and only the fields given, each encoded once.
TEST_F(Registration, MobileCreate) {
  tagMobileCreateParam p;
  p.mobile = L"13600000005";
  p.password = L"p&w x";
  tagMobileCreateRet ret;
  ASSERT_EQ(CIRegister::MobileCreate(p, ret), 0);
  EXPECT_GT(ret.userId, 0);
  auto sent = Requests("/mobile/create");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, "app_key=2c6a9d0e4f13b78a5d20c9e6f41a7b3d&mobile=13600000005&password=p%26w%20x");
  EXPECT_EQ(sent[0].Header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
  tagMobileCreateRet again;
  EXPECT_EQ(CIRegister::MobileCreate(p, again), 20005);
  EXPECT_EQ(again.errorMsg, L"mobile registered");
  Configure(L"MoblieCreateApp_key", L"0000");
  EXPECT_EQ(CIRegister::MobileCreate(p, again), 21301);
}

// The JSON reader: a user id, an error code as text or number, or -50.
TEST(RegisterReader, MobileCreateReplies) {
  const struct {
    const wchar_t* reply;
    int result;
    int userId;
  } cases[] = {
      {L"{\"user_id\": 123}", 0, 123},
      {L"{\"error_code\": \"20003\", \"error_msg\": \"m\"}", 20003, 0},
      {L"{\"error_code\": 20004}", 20004, 0},
      {L"{}", -50, 0},
      {L"<html/>", -50, 0},
  };
  for (const auto& c : cases) {
    tagMobileCreateRet ret;
    EXPECT_EQ(CIRegister::ParseMobileCreateRet(c.reply, ret), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.userId, c.userId);
  }
}

// A failed exchange gives the transport's code and leaves the records alone.
TEST_F(Registration, TransportFailures) {
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(kSubsProxy).Always()));
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop("/mobile/create").Always()));
  PCRegisterRet ret;
  ret.desc = L"untouched";
  const int result = CIRegister::PCRegister(Subscription(DemoAccountW()), ret);
  EXPECT_NE(result, 0);
  EXPECT_NE(result, -50);
  EXPECT_EQ(ret.desc, L"untouched");
  tagMobileCreateParam p;
  p.mobile = L"13600000006";
  tagMobileCreateRet created;
  created.errorMsg = L"untouched";
  EXPECT_EQ(CIRegister::MobileCreate(p, created), result);
  EXPECT_EQ(created.errorMsg, L"untouched");
}

// The rank of the account service's user, signed with its token, either way.
TEST_F(Registration, UserRank) {
  AccountSession();
  UserRankInfo info;
  ASSERT_EQ(Rank().getUsrRank(DemoAccountW(), info, 1, nullptr, nullptr), 0);
  EXPECT_EQ(info.exp, 1);
  EXPECT_EQ(info.level, 1);
  EXPECT_EQ(info.nextExp, 100);
  auto sent = Requests(kRankPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("Connection"), "close");
  EXPECT_EQ(sent[0].body, "<?xml version='1.0' encoding='UTF-8'?>\r\n<getUsrRank><account>" + DemoAccount() +
                              "</account></getUsrRank>");
  int tag = 0;
  ASSERT_EQ(Rank().getUsrRank(DemoAccountW(), info, 0, AsCallback(&Ranked::OnWithData), &tag), 0);
  ASSERT_TRUE(Ranked::Wait());
  EXPECT_EQ(Ranked::Result(), 0);
  EXPECT_EQ(Ranked::Last().nextExp, 100);
  EXPECT_EQ(Ranked::UserData(), &tag);
}

// A refused rank zeroes the record; a failed exchange reads as no "result".
TEST_F(Registration, UserRankFailures) {
  AccountSession();
  UserRankInfo info{5, 5, 5, 5};
  EXPECT_EQ(Rank().getUsrRank(L"13900000009", info, 1, nullptr, nullptr), 204009152);
  EXPECT_EQ(info.exp + info.level + info.nextExp + info.reserved, 0);
  EXPECT_EQ(Oxel::IRank(L"https://127.0.0.1:1").getUsrRank(DemoAccountW(), info, 1, nullptr, nullptr), -1);
}

// The rank reader: "result" and a resultCode are required; missing values read as 0.
TEST(RankReader, Replies) {
  const struct {
    const wchar_t* reply;
    int result;
    int exp;
  } cases[] = {
      {L"<result resultCode=\"0\"><level>3</level></result>", 0, 0},
      {L"<result resultCode=\"0\"><nextExp>9</nextExp><exp>4</exp></result>", 0, 4},
      {L"<result resultCode=\"9000\"><exp>4</exp></result>", 9000, 0},
      {L"<result resultCode=\"\"/>", -1, 7},
      {L"<html/>", -1, 7},
  };
  for (const auto& c : cases) {
    UserRankInfo info{7, 7, 7, 7};
    EXPECT_EQ(Oxel::IRank(L"").ParseQueryUserRankResult(c.reply, info), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(info.exp, c.exp) << plat::ToUtf8(c.reply);
  }
}

// Account creation with the dynamic password sent to the number; a wrong password and an
// unreadable reply; asynchronously an empty record at once and the outcome in the callback.
TEST_F(Registration, CreateUser) {
  tagGetDyncPasswdRet sent;
  ASSERT_EQ(Login()->getDyncPasswd({L"13500000007", L"", L"", L""}, sent, nullptr, nullptr), 0);
  const std::wstring code = plat::FromUtf8(Hook("code", "kind=dync&key=13500000007"));
  ASSERT_EQ(code.size(), 6u);
  ResultOfCreateUser wrong = Creator().createUser(L"13500000007", code + L"9", L"pw", L"1", nullptr, nullptr);
  EXPECT_EQ(wrong.strReturnCode, L"9103");
  ResultOfCreateUser made = Creator().createUser(L"13500000007", code, L"pw", L"1", nullptr, nullptr);
  EXPECT_EQ(made.strReturnCode, L"0");
  EXPECT_EQ(made.strDesc, L"success");
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code("/fernix/createUser.do", 0)));
  ResultOfCreateUser unreadable = Creator().createUser(L"13500000008", L"1", L"pw", L"1", nullptr, nullptr);
  EXPECT_EQ(unreadable.strReturnCode, L"-1");
  EXPECT_EQ(unreadable.strDesc, L"返回XML不符合期望值");
  int tag = 0;
  ResultOfCreateUser queued =
      Creator().createUser(L"13500000007", L"1", L"pw", L"1", AsCallback(&Created::OnWithData), &tag);
  EXPECT_EQ(queued.strReturnCode, L"");
  ASSERT_TRUE(Created::Wait());
  EXPECT_EQ(Created::Result(), 9103);
  EXPECT_EQ(Created::UserData(), &tag);
}

// The micro-blog session: key, version and the encoded community token, signed with the
// secret of the settings, which never travels.
TEST_F(Registration, MicroBlogSession) {
  PortalSignIn();
  tagGetSessionRet ret;
  EXPECT_EQ(CIAuth::getSession({}, ret), 0);
  EXPECT_EQ(CIAuth::getSession({}, ret), 0);
  auto sent = Requests("/auth/getSession.xml");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].body, sent[1].body);
  const std::wstring token = Login()->GetTokenByDomain(L"agora.orvane.example");
  const std::wstring sig = CIAuth::Signature(kKey, token, kSecret);
  EXPECT_EQ(sent[0].body, "api_key=2c6a9d0e4f13b78a5d20c9e6f41a7b3d&v=2.0&auth_token=" + plat::ToUtf8(token) +
                              "&sig=" + plat::ToUtf8(sig));
  EXPECT_EQ(sent[0].body.find("7e3f9a1c5b2d48e6a0c4f8b1d3e5a792"), std::string::npos);
  EXPECT_EQ(sent[0].scheme, "https");
}

// Without a stored token the request still goes out with empty token parts.
TEST_F(Registration, MicroBlogSessionWithoutToken) {
  tagGetSessionRet ret;
  EXPECT_EQ(CIAuth::getSession({}, ret), 0);
  auto sent = Requests("/auth/getSession.xml");
  ASSERT_EQ(sent.size(), 1u);
  const std::wstring sig = CIAuth::Signature(kKey, L"", kSecret);
  std::wstring expected;
  MD5HexW(L"api_key=2c6a9d0e4f13b78a5d20c9e6f41a7b3dauth_token=v=2.07e3f9a1c5b2d48e6a0c4f8b1d3e5a792", expected);
  EXPECT_EQ(sig, expected);
  EXPECT_TRUE(sent[0].body.ends_with("&auth_token=&sig=" + plat::ToUtf8(sig)));
  EXPECT_EQ(CIAuth::ParseGetSessionRet(L"<session/>", ret), -1);
}

}  // namespace
