#include <gtest/gtest.h>

#include <string>

#include "service/LoginFixture.h"
#include "codec/Md5.h"
#include "plat/Text.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

using CentreLogin = Delivered<tagOrvaneLoginShowRet>;
using CentreJoin = Delivered<tagOrvaneRegisterAndLoginRet>;
using CentreCheck = Delivered<tagOrvaneValidateRet>;

class AccountCentre : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    CentreLogin::Reset();
    CentreJoin::Reset();
    CentreCheck::Reset();
  }

  // The query of the only request to the centre's path.
  std::string QueryOf(const std::string& path) {
    auto sent = Requests("/centre" + path);
    EXPECT_EQ(sent.size(), 1u) << path;
    return sent.empty() ? std::string() : sent[0].query;
  }

  static std::string Md5(const std::wstring& text) {
    std::wstring digest;
    MD5HexW(text, digest);
    return plat::ToUtf8(digest);
  }

  // A portal credential of the demo account, issued by a sign-in.
  std::wstring PortalCredential() {
    Delivered<tagLoginServerRet>::Reset();
    tagLoginServerParam p;
    p.strMobileNo = DemoAccountW();
    p.strPassword = DemoPasswordW();
    EXPECT_EQ(Login()->LoginServer(p, &Delivered<tagLoginServerRet>::On, nullptr), 0);
    EXPECT_TRUE(Delivered<tagLoginServerRet>::Wait());
    return Login()->GetTokenByDomain(L"chatra.orvane.example");
  }
};

// A password log-in: its address, the ticket in the record and under "BrisaHao"; then the
// ticket validates to the account and logs out.
TEST_F(AccountCentre, LoginValidateLogout) {
  tagOrvaneLoginShowRet ret;
  ASSERT_EQ(Login()->OrvaneLogin({L"", DemoAccountW(), DemoPasswordW()}, ret, nullptr, nullptr), 0);
  EXPECT_EQ(ret.strErrorCode, L"0");
  EXPECT_EQ(ret.strMsg, L"success");
  EXPECT_EQ(ret.strExpires, L"7200");
  ASSERT_FALSE(ret.strSt.empty());
  EXPECT_EQ(Login()->GetTokenByDomain(L"BrisaHao"), ret.strSt);
  auto sent = Requests("/centre/login.xml");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].scheme, "https");
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].query, "appid=orvanemgr%2Dpc&service=https%3A%2F%2Faccount%2Eorvane%2Eexample&account=" +
                               DemoAccount() + "&password=" + Md5(DemoPasswordW()));
  EXPECT_EQ(sent[0].body, "<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n");
  EXPECT_EQ(sent[0].Header("channel"), "vutasz_hybugklx");

  tagOrvaneValidateRet who;
  ASSERT_EQ(Login()->OrvaneValidate({L"n1", ret.strSt}, who, nullptr, nullptr), 0);
  EXPECT_EQ(who.strMobile, DemoAccountW());
  EXPECT_EQ(who.strId, L"100000001");
  EXPECT_FALSE(who.strEmail.empty());
  EXPECT_EQ(QueryOf("/validate.xml").rfind("&st=", 0), 0u);

  tagOrvaneLogoutRet out;
  ASSERT_EQ(Login()->OrvaneLogout({ret.strSt, L"", L""}, out, nullptr, nullptr), 0);
  const std::string logout = QueryOf("/logout.xml");
  EXPECT_NE(logout.find("&st="), std::string::npos);
  EXPECT_NE(logout.find("&service="), std::string::npos);
  EXPECT_EQ(logout.find("keep_session"), std::string::npos);
  tagOrvaneValidateRet gone;
  EXPECT_EQ(Login()->OrvaneValidate({L"", ret.strSt}, gone, nullptr, nullptr), 1004);
}

// The once value is the last parameter when given and absent otherwise; an empty password
// still sends the digest of the empty text.
TEST_F(AccountCentre, OnceAndEmptyPassword) {
  tagOrvaneLoginShowRet ret;
  EXPECT_EQ(Login()->OrvaneLogin({L"o-1", DemoAccountW(), L""}, ret, nullptr, nullptr), 1001);
  const std::string query = QueryOf("/login.xml");
  EXPECT_NE(query.find("&password=D41D8CD98F00B204E9800998ECF8427E&once=o%2D1"), std::string::npos) << query;
  EXPECT_TRUE(query.ends_with("&once=o%2D1"));
  EXPECT_EQ(Login()->GetTokenByDomain(L"BrisaHao"), L"");
}

// Log-in with a credential of the portal; the credential is encoded once.
TEST_F(AccountCentre, CredentialLogin) {
  const std::wstring credential = PortalCredential();
  ASSERT_FALSE(credential.empty());
  Emu().Reset();
  tagOrvaneLoginShowRet ret;
  EXPECT_EQ(Login()->OrvaneThirdLogin({L"", credential, L"sso"}, ret, nullptr, nullptr), 0);
  EXPECT_FALSE(ret.strSt.empty());
  EXPECT_EQ(QueryOf("/login.xml"),
            "appid=orvanemgr%2Dpc&gateway=1&credential=" + plat::ToUtf8(credential) + "&type=sso");
  tagOrvaneLoginShowRet refused;
  EXPECT_EQ(Login()->OrvaneThirdLogin({L"", L"a b", L"sso"}, refused, nullptr, nullptr), 1003);
}

// Registration by a code sent to the account, then register-and-log-in with a credential:
// only the parameters that apply are sent.
TEST_F(AccountCentre, RegisterForms) {
  tagOrvaneSendCodeRet sent;
  ASSERT_EQ(Login()->OrvaneSendCode({L"13700000002", L""}, sent, nullptr, nullptr), 0);
  const std::wstring code = plat::FromUtf8(Hook("code", "kind=centre&key=13700000002"));
  ASSERT_EQ(code.size(), 6u);
  tagOrvaneRegisterRet made;
  tagOrvaneRegisterParam byCode{L"pw", L"", L"13700000002", code == L"000000" ? L"111111" : L"000000", L"", L""};
  EXPECT_EQ(Login()->OrvaneRegister(byCode, made, nullptr, nullptr), 1005);
  byCode.strCode = code;
  EXPECT_EQ(Login()->OrvaneRegister(byCode, made, nullptr, nullptr), 0);
  EXPECT_FALSE(made.strId.empty());
  const std::string query = Requests("/centre/register.xml").back().query;
  EXPECT_NE(query.find("&account=13700000002&code="), std::string::npos);
  EXPECT_EQ(query.find("gateway"), std::string::npos);

  const std::wstring credential = PortalCredential();
  Emu().Reset();
  tagOrvaneRegisterAndLoginRet joined;
  EXPECT_EQ(Login()->OrvaneRegisterAndLogin({{L"pw", L"", L"", L"", credential, L"sso"}}, joined, nullptr, nullptr),
            0);
  EXPECT_EQ(joined.strId, L"100000001");
  EXPECT_EQ(Login()->GetTokenByDomain(L"BrisaHao"), joined.strSt);
  const std::string second = QueryOf("/registerAndLogin.xml");
  EXPECT_EQ(second.find("account="), std::string::npos);
  EXPECT_EQ(second.find("code="), std::string::npos);
  EXPECT_NE(second.find("&password=" + Md5(L"pw") + "&gateway=1&credential="), std::string::npos);
}

// The readers: "response" is required; error code and message come from it; "data" holds
// the ticket for the log-in reader only, while validate reads its fields directly.
TEST(CentreReader, Replies) {
  tagOrvaneLoginShowRet login;
  EXPECT_EQ(CLogin::ParseOrvaneLoginShow(L"<html/>", login), -50);
  EXPECT_EQ(login.strErrorCode, L"-50");
  tagOrvaneLoginShowRet noCode;
  EXPECT_EQ(CLogin::ParseOrvaneLoginShow(L"<response><data><st>ST-9</st></data></response>", noCode), 0);
  EXPECT_EQ(noCode.strSt, L"ST-9");
  EXPECT_EQ(CLogin::getLoginInstance()->GetTokenByDomain(L"BrisaHao"), L"ST-9");
  tagOrvaneValidateRet nested;
  EXPECT_EQ(CLogin::ParseOrvaneValidate(
                L"<response><error_code>0</error_code><data><id>1</id><mobile>2</mobile></data></response>", nested),
            0);
  EXPECT_EQ(nested.strId + nested.strMobile, L"");
  tagOrvaneLogoutRet refused;
  EXPECT_EQ(CLogin::ParseOrvaneLogout(L"<response><error_code>1004</error_code><msg>m</msg></response>", refused),
            1004);
  EXPECT_EQ(refused.strMsg, L"m");
}

// Asynchronously: the log-in reply reaches the callback filed under 6006 and leaves the
// ticket in the table; a send-code with a callback is refused, for no reply code reads it.
TEST_F(AccountCentre, Asynchronous) {
  CServerCallBack::AddCallback(AsCallback(&CentreLogin::On), static_cast<EN_CALLBACK>(EN_LOGIN_ORVANELOGIN));
  tagOrvaneLoginShowRet ret;
  ASSERT_EQ(Login()->OrvaneLogin({L"", DemoAccountW(), DemoPasswordW()}, ret, AsCallback(&CentreLogin::On), nullptr),
            0);
  ASSERT_TRUE(CentreLogin::Wait());
  EXPECT_EQ(CentreLogin::Result(), 0);
  EXPECT_EQ(Login()->GetTokenByDomain(L"BrisaHao"), CentreLogin::Last().strSt);
  EXPECT_EQ(ret.strSt, L"");

  CServerCallBack::AddCallback(AsCallback(&CentreCheck::On), static_cast<EN_CALLBACK>(EN_LOGIN_ORVANEVALIDATE));
  tagOrvaneValidateRet who;
  ASSERT_EQ(Login()->OrvaneValidate({L"", L"ST-none"}, who, AsCallback(&CentreCheck::On), nullptr), 0);
  ASSERT_TRUE(CentreCheck::Wait());
  EXPECT_EQ(CentreCheck::Result(), 1004);

  tagOrvaneSendCodeRet sent;
  EXPECT_EQ(Login()->OrvaneSendCode({L"13700000003", L""}, sent, AsCallback(&CentreCheck::On), nullptr), -1);
  EXPECT_TRUE(Requests("/centre/sendcode.xml").empty());
}

// A failed exchange: the transport's code, the record untouched (synchronous), or the
// callback with it (asynchronous).
TEST_F(AccountCentre, TransportFailure) {
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop("/centre/registerAndLogin.xml").Always()));
  tagOrvaneRegisterAndLoginRet ret;
  ret.strMsg = L"untouched";
  const int result = Login()->OrvaneRegisterAndLogin({}, ret, nullptr, nullptr);
  EXPECT_NE(result, 0);
  EXPECT_NE(result, -50);
  EXPECT_EQ(ret.strMsg, L"untouched");
  CServerCallBack::AddCallback(AsCallback(&CentreJoin::On), static_cast<EN_CALLBACK>(EN_LOGIN_ORVANEREGISTERANDLOGIN));
  ASSERT_EQ(Login()->OrvaneRegisterAndLogin({}, ret, AsCallback(&CentreJoin::On), nullptr), 0);
  ASSERT_TRUE(CentreJoin::Wait());
  EXPECT_EQ(CentreJoin::Result(), result);
  EXPECT_EQ(CentreJoin::Last().strMsg, L"");
}

}  // namespace
