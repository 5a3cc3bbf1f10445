#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "service/LogFixture.h"
#include "service/LoginFixture.h"
#include "plat/Text.h"
#include "plat/http/HttpConfig.h"

namespace {

using SignedIn = Delivered<tagLoginServerRet>;
using Online = Delivered<tagTestServerOnlineRet>;
constexpr char kSignInPath[] = "/ssiportal/SSIAppSignInV4.aspx";

class PortalSignIn : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    SignedIn::Reset();
    Online::Reset();
  }

  tagLoginServerParam Demo(const std::wstring& password) const {
    tagLoginServerParam p;
    p.strMobileNo = DemoAccountW();
    p.strPassword = password;
    return p;
  }

  // Signs in and waits for the callback; the callback's result.
  int SignIn(const tagLoginServerParam& param, void* userData = nullptr) {
    SignedIn::Reset();
    EXPECT_EQ(Login()->LoginServer(param, &SignedIn::On, userData), 0);
    EXPECT_TRUE(SignedIn::Wait());
    return SignedIn::Result();
  }

  static std::string Query(const support::JournalEntry& e, const std::string& name) {
    const std::string key = name + "=";
    for (std::size_t at = 0; at < e.query.size();) {
      const std::size_t end = std::min(e.query.find('&', at), e.query.size());
      if (e.query.compare(at, key.size(), key) == 0) return e.query.substr(at + key.size(), end - at - key.size());
      at = end + 1;
    }
    return "<absent>";
  }
};

// The digest is SHA-1 of domain ":" password, then over the user id's four bytes and it.
TEST(PortalDigest, KnownValues) {
  const struct {
    const wchar_t* domain;
    const wchar_t* password;
    const wchar_t* userId;
    const wchar_t* digest;
  } cases[] = {
      {L"chatra.orvane.example", L"Demo1234", L"", L"73899731C259DC0E4190FE4F6462A9F603230E72"},
      {L"chatra.orvane.example", L"Demo1234", L"100000001", L"5BBCA705DBDEF3E613156B3A48BEDB267BBAE58A"},
      {L"", L"pw", L"", L"92B3C311874297CE78705353E885E7A0CBFE5550"},
      {L"", L"pw", L"not a number", L"3ACBD80E662E5C3DEE609B80565656B236721A98"},
  };
  for (const auto& c : cases) EXPECT_EQ(CLogin::SignInDigest(c.domain, c.password, c.userId), c.digest);
}

// A sign-in over HTTPS: the reply's credentials replace the whole token table, the user
// data comes back in the record, and the portal's cookie is kept for the keep-alive.
TEST_F(PortalSignIn, SucceedsAndReplacesTokenTable) {
  Login()->SetDomainToken(L"AAS", L"old-aas-token");
  int tag = 0;
  tagLoginServerParam p = Demo(DemoPasswordW());
  p.strEmail = L"ignored@example.org";
  p.strUserId = L"100000001";
  ASSERT_EQ(SignIn(p, &tag), 0);
  const tagLoginServerRet ret = SignedIn::Last();
  EXPECT_EQ(ret.pUserData, &tag);
  EXPECT_EQ(ret.strMobileNo, DemoAccountW());
  EXPECT_EQ(ret.nUserStatus, 101);
  EXPECT_EQ(ret.strUserId, L"100000001");
  ASSERT_EQ(ret.mapCredentials.size(), 2u);
  EXPECT_EQ(Login()->GetTokenByDomain(L"chatra.orvane.example"), ret.mapCredentials.at(L"chatra.orvane.example"));
  EXPECT_EQ(Login()->GetTokenByDomain(L"AAS"), L"");
  auto sent = Requests(kSignInPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].scheme, "https");
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(Query(sent[0], "mobileno"), DemoAccount());
  EXPECT_EQ(Query(sent[0], "email"), "<absent>");
  EXPECT_EQ(Query(sent[0], "domains"), "chatra%2Eorvane%2Eexample%3Bagora%2Eorvane%2Eexample");
  EXPECT_EQ(Query(sent[0], "userid"), "100000001");
  EXPECT_EQ(Query(sent[0], "v4digest").size(), 40u);
  EXPECT_EQ(Query(sent[0], "pid"), "<absent>");
  EXPECT_EQ(sent[0].Header("Connection"), "close");
  std::wstring ssic;
  EXPECT_EQ(plat::http::HttpConfig::shareInstance()->getCookieValue(L"127.0.0.1", L"ssic", ssic), 0);
}

// Which identity goes out: the first of mobile number, session id and e-mail, encoded once.
TEST_F(PortalSignIn, AccountParameterAndEncoding) {
  const struct {
    const wchar_t* mobile;
    const wchar_t* sid;
    const wchar_t* email;
    const char* name;
    const char* sent;
  } cases[] = {
      {L"", L"s1", L"a@b.c", "sid", "s1"},
      {L"", L"", L"a b@c.d", "email", "a%20b%40c%2Ed"},
      {L"1 3&x", L"", L"", "mobileno", "1%203%26x"},
  };
  for (const auto& c : cases) {
    Emu().Reset();
    tagLoginServerParam p;
    p.strMobileNo = c.mobile;
    p.strSid = c.sid;
    p.strEmail = c.email;
    p.strPassword = L"x";
    EXPECT_NE(SignIn(p), 0);
    auto sent = Requests(kSignInPath);
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0].query.rfind(std::string(c.name) + "=" + c.sent + "&domains=", 0), 0u) << sent[0].query;
  }
}

// No identity at all: nothing reaches the portal and the callback gets a failure.
TEST_F(PortalSignIn, NoAccountFailsInTransport) {
  tagLoginServerParam p;
  p.strPassword = L"x";
  const int queued = Login()->LoginServer(p, &SignedIn::On, nullptr);
  if (queued == 0) {
    ASSERT_TRUE(SignedIn::Wait());
    EXPECT_NE(SignedIn::Result(), 0);
  }
  EXPECT_TRUE(Requests(kSignInPath).empty());
}

// A refusal keeps the token table (a failed sign-in must not sign the user out of every
// domain); three refusals make the portal ask for the picture code, which then lets the
// right password in.
TEST_F(PortalSignIn, RefusalsAndPictureCode) {
  Login()->SetDomainToken(L"AAS", L"kept");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SignIn(Demo(L"wrong")), 401);
    EXPECT_EQ(SignedIn::Last().strType, L"password");
  }
  EXPECT_EQ(Login()->GetTokenByDomain(L"AAS"), L"kept");
  EXPECT_EQ(SignIn(Demo(DemoPasswordW())), 421);
  const tagLoginServerRet refused = SignedIn::Last();
  EXPECT_EQ(refused.strAlgorithm, L"vmrt-PasswordErrorMax");
  EXPECT_EQ(refused.strType, L"pic");
  EXPECT_FALSE(refused.strText.empty());
  EXPECT_FALSE(refused.strTips.empty());

  Delivered<tagPictureVerifyCodeRet>::Reset();
  ASSERT_EQ(Login()->GetPictureVerifyCode({L"vmrt-PasswordErrorMax"}, &Delivered<tagPictureVerifyCodeRet>::On), 0);
  ASSERT_TRUE(Delivered<tagPictureVerifyCodeRet>::Wait());
  const tagPictureVerifyCodeRet picture = Delivered<tagPictureVerifyCodeRet>::Last();
  const std::string code = Hook("code", "kind=pic&key=" + plat::ToUtf8(picture.strPicId));
  ASSERT_EQ(code.size(), 4u);
  EXPECT_EQ(picture.strPicture.substr(8), code);

  tagLoginServerParam p = Demo(DemoPasswordW());
  p.strPicId = picture.strPicId;
  p.strPicCode = plat::FromUtf8(code);
  EXPECT_EQ(SignIn(p), 0);
  auto sent = Requests(kSignInPath);
  EXPECT_EQ(Query(sent.back(), "algorithm"), "vmrt-PasswordErrorMax");
  EXPECT_EQ(Query(sent.back(), "pic"), code);
}

// A transport failure reaches the callback as the result and keeps the token table.
TEST_F(PortalSignIn, TransportFailureKeepsTokens) {
  Login()->SetDomainToken(L"AAS", L"kept");
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(kSignInPath).Always()));
  const int result = SignIn(Demo(DemoPasswordW()));
  EXPECT_NE(result, 0);
  EXPECT_NE(result, -50);
  EXPECT_EQ(Login()->GetTokenByDomain(L"AAS"), L"kept");
}

// The keep-alive posts the portal cookie and a domain list; its reply replaces the table,
// while a refused or failed keep-alive leaves the table as it was.
TEST_F(PortalSignIn, KeepAlive) {
  ASSERT_EQ(SignIn(Demo(DemoPasswordW())), 0);
  std::wstring ssic;
  ASSERT_EQ(plat::http::HttpConfig::shareInstance()->getCookieValue(L"127.0.0.1", L"ssic", ssic), 0);
  const struct {
    std::wstring cookie;
    int result;
    std::size_t tokens;
  } cases[] = {
      {ssic, 0, 1},
      {L"forged;x=1", 401, 1},
  };
  for (const auto& c : cases) {
    Emu().Reset();
    SignedIn::Reset();
    ASSERT_EQ(Login()->KeepActive({c.cookie, L"agora.orvane.example"}, &SignedIn::On), 0);
    ASSERT_TRUE(SignedIn::Wait());
    EXPECT_EQ(SignedIn::Result(), c.result);
    EXPECT_EQ(SignedIn::Last().pUserData, nullptr);
    EXPECT_FALSE(Login()->GetTokenByDomain(L"agora.orvane.example").empty());
    auto sent = Requests(kSignInPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, "domains=agora%2Eorvane%2Eexample");
    EXPECT_TRUE(std::count(sent[0].headers.begin(), sent[0].headers.end(),
                           std::pair<std::string, std::string>("Cookie", "ssic=" + plat::ToUtf8(c.cookie))));
  }
  const std::wstring agora = Login()->GetTokenByDomain(L"agora.orvane.example");
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Drop(kSignInPath).Always()));
  SignedIn::Reset();
  ASSERT_EQ(Login()->KeepActive({ssic, L"agora.orvane.example"}, &SignedIn::On), 0);
  ASSERT_TRUE(SignedIn::Wait());
  EXPECT_NE(SignedIn::Result(), 0);
  EXPECT_EQ(Login()->GetTokenByDomain(L"agora.orvane.example"), agora);
}

// A portal address without a scheme goes over HTTPS; "http://" in the setting is plain.
TEST_F(PortalSignIn, SchemeOfThePortalAddress) {
  const struct {
    std::string address;
    const char* scheme;
  } cases[] = {
      {"127.0.0.1:" + std::to_string(Emu().HttpsPort()), "https"},
      {Emu().HttpBase(), "http"},
  };
  for (const auto& c : cases) {
    Emu().Reset();
    Configure(L"ChatraServerIp", plat::FromUtf8(c.address));
    EXPECT_EQ(SignIn(Demo(DemoPasswordW())), 0);
    auto sent = Requests(kSignInPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].scheme, c.scheme);
  }
}

// The reachability test answers 0 when the navigation server replies, else the transport's
// code; its reply is not read.
TEST_F(PortalSignIn, ReachabilityTest) {
  ASSERT_EQ(Login()->TestIsServerOnline({}, &Online::On), 0);
  ASSERT_TRUE(Online::Wait());
  EXPECT_EQ(Online::Result(), 0);
  auto sent = Requests("/SSIPortal/TC.htm");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("Content-Length"), "0");
  Online::Reset();
  Configure(L"CHATRA_HTTP", L"127.0.0.1:1");
  ASSERT_EQ(Login()->TestIsServerOnline({}, &Online::On), 0);
  ASSERT_TRUE(Online::Wait());
  EXPECT_NE(Online::Result(), 0);
}

// Test mode: no request leaves, the callback runs before the operation returns with the
// canned sign-in of the mobile number, and every portal request gets that reply.
TEST_F(PortalSignIn, TestModeAnswersAtOnce) {
  ServiceEnvironment::SetSdk(L"N5ByPassChatra", L"1");
  ASSERT_EQ(Login()->LoginServer(Demo(L"anything"), &SignedIn::On, nullptr), 0);
  ASSERT_EQ(SignedIn::Calls(), 1);
  EXPECT_EQ(SignedIn::Thread(), std::this_thread::get_id());
  EXPECT_EQ(SignedIn::Result(), 0);
  EXPECT_EQ(SignedIn::Last().strMobileNo, DemoAccountW());
  EXPECT_EQ(SignedIn::Last().nUserStatus, 101);
  EXPECT_EQ(SignedIn::Last().mapCredentials.size(), 4u);
  EXPECT_EQ(Login()->GetTokenByDomain(L"chatra.orvane.example"), L"bypass-chatra");

  SignedIn::Reset();
  ASSERT_EQ(Login()->KeepActive({L"c", L"d"}, &SignedIn::On), 0);
  ASSERT_EQ(SignedIn::Calls(), 1);
  EXPECT_EQ(SignedIn::Last().strMobileNo, L"");

  Delivered<tagPictureVerifyCodeRet>::Reset();
  ASSERT_EQ(Login()->GetPictureVerifyCode({L"a"}, &Delivered<tagPictureVerifyCodeRet>::On), 0);
  EXPECT_EQ(Delivered<tagPictureVerifyCodeRet>::Result(), -1);
  EXPECT_TRUE(Emu().Journal().empty());
}

// Every answer of the test mode leaves a warning in the service log.
TEST_F(PortalSignIn, TestModeWarns) {
  CLog::Instance()->SetLevel(LOG_TRACE);
  ServiceEnvironment::SetSdk(L"N5ByPassChatra", L"1");
  ASSERT_EQ(Login()->TestIsServerOnline({}, &Online::On), 0);
  const std::string log = WaitForFileText(plat::ToUtf8(CLog::Instance()->GetLogFilePath()), "N5ByPassChatra=1");
  EXPECT_NE(log.find("[WARN]"), std::string::npos);
  EXPECT_NE(log.find("portal request 6004 answered with a canned sign-in"), std::string::npos);
}

// Replies filed under codes the client does not serve reach no callback; a failed
// transport skips the reader.
TEST_F(PortalSignIn, DispatchByCode) {
  const std::wstring body = L"<results status-code=\"200\"/>";
  Login()->HandleServerResponse(static_cast<EN_CALLBACK>(6012), body, "", 0, AsCallback(&SignedIn::On), nullptr, L"");
  Login()->HandleServerResponse(static_cast<EN_CALLBACK>(5999), body, "", 0, AsCallback(&SignedIn::On), nullptr, L"");
  EXPECT_EQ(SignedIn::Calls(), 0);
  Login()->HandleServerResponse(static_cast<EN_CALLBACK>(EN_LOGIN_KEEPACTIVE), body, "", 10004,
                                AsCallback(&SignedIn::On), nullptr, L"");
  EXPECT_EQ(SignedIn::Calls(), 1);
  EXPECT_EQ(SignedIn::Result(), 10004);
  Login()->HandleServerResponse(static_cast<EN_CALLBACK>(EN_LOGIN_LOGINSERVER), body, "", 0, nullptr, nullptr, L"");
  EXPECT_EQ(SignedIn::Calls(), 1);
}

// The sign-in reader: its root, the status code, credentials and verification texts.
TEST(PortalReader, SignInReplies) {
  tagLoginServerRet ret;
  EXPECT_EQ(CLogin::ParseLoginServerRet(L"<html/>", ret), -50);
  EXPECT_EQ(CLogin::ParseLoginServerRet(
                L"<results status-code=\"200\"><user uri=\"sip:u\" mobile-no=\"139\" user-status=\"7\" user-id=\"9\">"
                L"<credentials><credential domain=\"a\" c=\"1\"/><credential domain=\"b\" c=\"2\"/>"
                L"<credential domain=\"a\" c=\"3\"/><credential domain=\"c\" c=\"4\"/></credentials></user></results>",
                ret),
            0);
  EXPECT_EQ(ret.strUri, L"sip:u");
  EXPECT_EQ(ret.nUserStatus, 7);
  EXPECT_EQ(ret.mapCredentials, (std::map<std::wstring, std::wstring>{{L"a", L"3"}, {L"b", L"2"}, {L"c", L"4"}}));
  tagLoginServerRet refused;
  EXPECT_EQ(CLogin::ParseKeepActiveServerRet(
                L"<results status-code=\"421\"><verification algorithm=\"x\" type=\"pic\" text=\"t\" tips=\"p\"/>"
                L"</results>",
                refused),
            421);
  EXPECT_EQ(refused.strAlgorithm + refused.strType + refused.strText + refused.strTips, L"xpictp");
  EXPECT_TRUE(refused.mapCredentials.empty());
}

// The token table: unknown domains read empty; SetTokenInfoEx stores only what it is given.
TEST_F(PortalSignIn, TokenTable) {
  EXPECT_EQ(Login()->GetTokenByDomain(L"never"), L"");
  Login()->SetDomainToken(L"access_secret", L"earlier");
  tagSetTokenInfoExParam p;
  p.strToken = L"aas";
  p.strBrisaHao = L"st";
  p.strAccessToken = L"at";
  EXPECT_EQ(Login()->SetTokenInfoEx(p), 0);
  EXPECT_EQ(Login()->GetTokenByDomain(L"AAS"), L"aas");
  EXPECT_EQ(Login()->GetTokenByDomain(L"BrisaHao"), L"st");
  EXPECT_EQ(Login()->GetTokenByDomain(L"access_token"), L"at");
  EXPECT_EQ(Login()->GetTokenByDomain(L"access_secret"), L"earlier");
}

}  // namespace
