#include <gtest/gtest.h>

#include <string>

#include "service/LoginFixture.h"
#include "plat/Text.h"
#include "server/src/dispatch/ServerCallBack.h"

namespace {

using Picture = Delivered<tagPictureVerifyCodeRet>;
using Sms = Delivered<tagSmsVerifyCodeRet>;
using Dync = Delivered<tagGetDyncPasswdRet>;

class VerifyCodes : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    Picture::Reset();
    Sms::Reset();
    Dync::Reset();
  }

  static tagGetDyncPasswdParam ForDemo() { return {DemoAccountW(), L"", L"", L""}; }

  tagPictureVerifyCodeRet FetchPicture() {
    Picture::Reset();
    EXPECT_EQ(Login()->GetPictureVerifyCode({L"vmrt-PasswordErrorMax"}, &Picture::On), 0);
    EXPECT_TRUE(Picture::Wait());
    EXPECT_EQ(Picture::Result(), 0);
    return Picture::Last();
  }

  int SendSms(const tagSmsVerifyCodeParam& param) {
    Sms::Reset();
    EXPECT_EQ(Login()->GetSmsVerifyCode(param, &Sms::On), 0);
    EXPECT_TRUE(Sms::Wait());
    return Sms::Result();
  }
};

// The picture reader keeps exactly the decoded bytes; what it cannot read is -1.
TEST(PictureReader, Replies) {
  const struct {
    const wchar_t* reply;
    int result;
    std::string bytes;
  } cases[] = {
      {L"<results><pic-certificate id=\"7\" pic=\"AAECAwQFBgcICQ==\"/></results>", 0,
       std::string("\0\1\2\3\4\5\6\7\10\11", 10)},
      {L"<results><pic-certificate id=\"7\" pic=\"AAECAwQ\"/></results>", 0, ""},
      {L"<results><pic-certificate id=\"7\"/></results>", 0, ""},
      {L"<results><error code=\"1\"/></results>", -1, "untouched"},
      {L"<html/>", -1, "untouched"},
  };
  for (const auto& c : cases) {
    tagPictureVerifyCodeRet ret;
    ret.strPicture = "untouched";
    EXPECT_EQ(CLogin::ParsePictureVerifyCodeRet(c.reply, L"", ret), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.strPicture, c.bytes) << plat::ToUtf8(c.reply);
  }
}

// The SMS reader: an empty body is success, an "error" element is the result.
TEST(SmsReader, Replies) {
  const struct {
    const wchar_t* reply;
    int result;
    const wchar_t* message;
  } cases[] = {
      {L"", 0, L"Success."},
      {L"<results><error code=\"412\" user-msg=\"wrong\"/></results>", 412, L"wrong"},
      {L"<results/>", 0, L""},
      {L"<html>busy</html>", -50, L""},
  };
  for (const auto& c : cases) {
    tagSmsVerifyCodeRet ret;
    EXPECT_EQ(CLogin::ParseSmsVerifyCodeRet(c.reply, ret), c.result) << plat::ToUtf8(c.reply);
    EXPECT_EQ(ret.nCode, c.result < 0 ? 0 : c.result);
    EXPECT_EQ(ret.strMsg, c.message);
  }
}

// The navigation address keeps a scheme it names and gets "http://" otherwise, for the
// picture, the SMS and the reachability requests alike.
TEST_F(VerifyCodes, NavigationScheme) {
  const struct {
    const wchar_t* setting;
    const wchar_t* picture;
  } cases[] = {
      {L"https://nav.example:8443", L"https://nav.example:8443/nav/GetPicCodeV4.aspx?Algorithm=a%2Db"},
      {L"http://nav.example", L"http://nav.example/nav/GetPicCodeV4.aspx?Algorithm=a%2Db"},
      {L"nav.example", L"http://nav.example/nav/GetPicCodeV4.aspx?Algorithm=a%2Db"},
  };
  for (const auto& c : cases) {
    Configure(L"CHATRA_HTTP", c.setting);
    tagAsyncClientHTTPServerParam picture, sms;
    Login()->CreatePictureVerifyCodeRequest({L"a-b"}, picture);
    Login()->CreateSmsVerifyCodeRequest({}, sms);
    EXPECT_EQ(picture.strUrl, c.picture);
    EXPECT_EQ(sms.strUrl.substr(0, sms.strUrl.find(L"/nav/")), picture.strUrl.substr(0, picture.strUrl.find(L"/nav/")));
  }
}

// The SMS form counts its UTF-8 bytes and names the portal's host without a scheme.
TEST_F(VerifyCodes, SmsRequestHeaders) {
  tagAsyncClientHTTPServerParam request;
  Login()->CreateSmsVerifyCodeRequest({std::wstring(32, L'a'), L"1234", L"13800138000"}, request);
  EXPECT_EQ(request.strBody.size(), 87u);
  const std::vector<std::wstring> lines = HeaderLines(request.strHeader);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], L"Host: 127.0.0.1:" + std::to_wstring(Emu().HttpsPort()));
  EXPECT_EQ(lines[3], L"Content-Length: 87");
  EXPECT_EQ(lines.back(), L"Cache-Control: no-cache");
}

// Picture code, then the SMS code for the mobile number; a wrong picture code or mobile
// number is refused with the portal's code and message.
TEST_F(VerifyCodes, PictureThenSms) {
  const tagPictureVerifyCodeRet picture = FetchPicture();
  const std::wstring code = plat::FromUtf8(Hook("code", "kind=pic&key=" + plat::ToUtf8(picture.strPicId)));
  EXPECT_EQ(SendSms({picture.strPicId, L"0000" == code ? L"1111" : L"0000", L"13900000001"}), 412);
  EXPECT_EQ(Sms::Last().strMsg, L"picture code wrong");
  EXPECT_EQ(SendSms({picture.strPicId, code, L"139-0000"}), 400);
  EXPECT_EQ(SendSms({picture.strPicId, code, L"13900000001"}), 0);
  EXPECT_EQ(Sms::Last().strMsg, L"Success.");
  EXPECT_EQ(Hook("code", "kind=sms&key=13900000001").size(), 6u);
  auto sent = Requests("/nav/SendSmsPwd.aspx");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].body, "PicCertSessionId=" + plat::ToUtf8(picture.strPicId) + "&PicCertCode=" +
                              plat::ToUtf8(code) + "&MobileNo=13900000001");
  EXPECT_EQ(sent[2].scheme, "http");
}

// The dynamic password, synchronously: over HTTPS, every element written, the account
// server's return and description.
TEST_F(VerifyCodes, DynamicPasswordSync) {
  tagGetDyncPasswdRet ret;
  EXPECT_EQ(Login()->getDyncPasswd({DemoAccountW(), L"", L"1", L"2"}, ret, nullptr, nullptr), 0);
  EXPECT_EQ(ret.strReturn, L"0");
  EXPECT_EQ(ret.strDesc, L"sent");
  EXPECT_EQ(Hook("code", "kind=dync&key=" + DemoAccount()).size(), 6u);
  auto sent = Requests("/fernix/getDyncPasswd.do");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].scheme, "https");
  EXPECT_EQ(sent[0].body, "<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n<root><account>" +
                              DemoAccount() + "</account><random></random><mode>1</mode><reqType>2</reqType></root>");

  tagGetDyncPasswdRet refused;
  EXPECT_EQ(Login()->getDyncPasswd(tagGetDyncPasswdParam(), refused, nullptr, nullptr), 9101);
  EXPECT_EQ(refused.strReturn, L"9101");
}

// What the synchronous form gives for a reply it cannot read and for a failed exchange.
TEST_F(VerifyCodes, DynamicPasswordFailures) {
  ASSERT_TRUE(Emu().AddFault(support::EmulatorFault::Code("/fernix/getDyncPasswd.do", 0)));
  tagGetDyncPasswdRet ret;
  EXPECT_EQ(Login()->getDyncPasswd(ForDemo(), ret, nullptr, nullptr), -50);
  Configure(L"ThirdLoginHttps", L"https://127.0.0.1:1");
  ret.strDesc = L"untouched";
  const int result = Login()->getDyncPasswd(ForDemo(), ret, nullptr, nullptr);
  EXPECT_NE(result, 0);
  EXPECT_NE(result, -50);
  EXPECT_EQ(ret.strDesc, L"untouched");
}

// Asynchronously the reply reaches the callback filed under 6005.
TEST_F(VerifyCodes, DynamicPasswordAsync) {
  CServerCallBack::AddCallback(AsCallback(&Dync::On), static_cast<EN_CALLBACK>(EN_LOGIN_GETDYNCPASSWD));
  tagGetDyncPasswdRet ret;
  ASSERT_EQ(Login()->getDyncPasswd(ForDemo(), ret, AsCallback(&Dync::On), nullptr), 0);
  ASSERT_TRUE(Dync::Wait());
  EXPECT_EQ(Dync::Result(), 0);
  EXPECT_EQ(Dync::Last().strDesc, L"sent");
  EXPECT_EQ(ret.strDesc, L"");
}

}  // namespace
