#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "FakeLoginPages.h"
#include "LoginDlg/LoginPages.h"
#include "LoginDlg/VerifyPicture.h"
#include "PlugInContract/AccountRecords.h"

using logintest::FakeLoginPages;

namespace {

constexpr int kSms = 1047;

class LoginCodesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pages.Open()); }

  // The module's answer to the last SMS request: it writes the kind and result, then posts.
  bool AnswerSms(int result) {
    const auto requests = pages.SentWith(kSms);
    if (requests.empty()) return false;
    auto* reply = reinterpret_cast<tagAccountReply*>(requests.back().l);
    const auto& request = *reinterpret_cast<const AccountRequestTexts*>(requests.back().w);
    reply->nKind = std::stoi(request[0]);
    reply->nResult = result;
    return helpers.OnMessage(reply->uMsg, requests.back().l);
  }
  void Tick(plat::UINT_PTR id, int times) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(helpers.OnTimer(id));
  }

  FakeLoginPages pages;
  LoginPages helpers{pages};
};

// The request carries purpose, number, two empty texts and kind "3", and its reply goes
// back to the window as 1047; a second click while it is out sends nothing.
TEST_F(LoginCodesTest, TwoClicksOnGetSmsPwdSendOneRequest) {
  pages.Type(L"SmsLoginUserEdit", L" 13800138000 ");
  EXPECT_TRUE(helpers.OnClick(L"GetSmsPwdBtn"));
  EXPECT_TRUE(helpers.OnClick(L"GetSmsPwdBtn"));
  const auto requests = pages.SentWith(kSms);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(*reinterpret_cast<const AccountRequestTexts*>(requests[0].w),
            (AccountRequestTexts{L"3", L"13800138000", L"", L"", L"3"}));
  const auto* reply = reinterpret_cast<const tagAccountReply*>(requests[0].l);
  EXPECT_EQ(reply->hWnd, pages.Window());
  EXPECT_EQ(reply->uMsg, 1047u);
  EXPECT_FALSE(pages.Enabled(L"GetSmsPwdBtn"));
}

// Each page checks its own number and writes its own warning; nothing is sent.
TEST_F(LoginCodesTest, SmsNumberIsCheckedOnItsPage) {
  struct Case {
    const wchar_t* button;
    const wchar_t* edit;
    std::wstring number;
    std::wstring FakeLoginPages::*warning;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"GetSmsPwdBtn", L"SmsLoginUserEdit", L"  ", &FakeLoginPages::warning, L"请输入手机号"},
      {L"GetSmsPwdBtn", L"SmsLoginUserEdit", L"13490000000", &FakeLoginPages::warning, L"请输入正确的手机号"},
      {L"RegGetSmsPwdBtn", L"RegNumEdit", L"", &FakeLoginPages::registerWarning, L"请输入手机号"},
      {L"RegGetSmsPwdBtn", L"RegNumEdit", L"2380013800", &FakeLoginPages::registerWarning, L"请输入正确的手机号"},
      {L"ResetGetSmsPwdBtn", L"ResetNumEdit", L"", &FakeLoginPages::resetWarning, L"请输入手机号"},
      {L"ResetGetSmsPwdBtn", L"ResetNumEdit", L"1380013800a", &FakeLoginPages::resetWarning, L"请输入正确的手机号"},
  };
  for (const Case& c : cases) {
    pages.Type(c.edit, c.number);
    helpers.OnClick(c.button);
    EXPECT_EQ(pages.*c.warning, c.expected) << c.button << " " << c.number;
    EXPECT_TRUE(pages.Enabled(c.button));
  }
  EXPECT_TRUE(pages.sent.empty());
}

// Without the module nothing is sent and the button stays enabled.
TEST_F(LoginCodesTest, WithoutModuleTheButtonStaysEnabled) {
  pages.module = false;
  pages.Type(L"RegNumEdit", L"13800138000");
  helpers.OnClick(L"RegGetSmsPwdBtn");
  EXPECT_TRUE(pages.sent.empty());
  EXPECT_TRUE(pages.Enabled(L"RegGetSmsPwdBtn"));
}

// A refused request gives the button back: no answer would ever come.
TEST_F(LoginCodesTest, RefusedRequestEnablesTheButtonAgain) {
  pages.accept = false;
  pages.Type(L"ResetNumEdit", L"13800138000");
  helpers.OnClick(L"ResetGetSmsPwdBtn");
  EXPECT_EQ(pages.SentWith(kSms).size(), 1u);
  EXPECT_TRUE(pages.Enabled(L"ResetGetSmsPwdBtn"));
}

// 200059508 shows the limit text on the purpose's page and re-enables its button; other
// failures show the account-error text.
TEST_F(LoginCodesTest, FailedAnswersShowTheirTextAndEnableTheButton) {
  pages.Type(L"RegNumEdit", L"13800138000");
  helpers.OnClick(L"RegGetSmsPwdBtn");
  ASSERT_TRUE(AnswerSms(200059508));
  EXPECT_EQ(pages.registerWarning, L"获取短信密码次数达到上限");
  EXPECT_TRUE(pages.Enabled(L"RegGetSmsPwdBtn"));
  EXPECT_TRUE(pages.timers.empty());

  pages.Type(L"SmsLoginUserEdit", L"13800138000");
  helpers.OnClick(L"GetSmsPwdBtn");
  ASSERT_TRUE(AnswerSms(-10));
  EXPECT_FALSE(pages.warning.empty());
  EXPECT_NE(pages.warning, L"获取短信密码次数达到上限");
  EXPECT_TRUE(pages.Enabled(L"GetSmsPwdBtn"));
}

// A success starts the purpose's timer; 60 shows 59 down to 0, the third static moves 8
// pixels left from 10 to 9, and the 61st tick ends it with the button back.
TEST_F(LoginCodesTest, CountdownRunsSixtyTicksWithTheThirdStaticMoving) {
  struct Case {
    const wchar_t* button;
    const wchar_t* edit;
    plat::UINT_PTR timer;
    std::wstring prefix;
    LoginCodes::Purpose purpose;
  };
  const Case cases[] = {{L"GetSmsPwdBtn", L"SmsLoginUserEdit", 3, L"", LoginCodes::kLogin},
                        {L"RegGetSmsPwdBtn", L"RegNumEdit", 4, L"Reg", LoginCodes::kRegister},
                        {L"ResetGetSmsPwdBtn", L"ResetNumEdit", 5, L"Reset", LoginCodes::kReset}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    const std::wstring second = c.prefix + L"CountDownSecondStatic";
    const std::wstring third = c.prefix + L"CountDownThirdStatic";
    const std::wstring form = c.prefix + L"SmsPwdCountDownForm";
    const plat::skin::DuiRect designed = pages.Rect(third.c_str());
    pages.Type(c.edit, L"13800138000");
    helpers.OnClick(c.button);
    ASSERT_TRUE(AnswerSms(0));
    ASSERT_EQ(pages.timers.count(c.timer), 1u);
    EXPECT_EQ(pages.timers[c.timer], 1000u);

    Tick(c.timer, 1);
    EXPECT_EQ(pages.Text(second.c_str()), L"59");
    EXPECT_TRUE(pages.Visible(form.c_str()));
    EXPECT_TRUE(pages.Visible((c.prefix + L"CountDownFirstStatic").c_str()));
    EXPECT_EQ(pages.Text(third.c_str()), L"秒)");
    Tick(c.timer, 49);
    EXPECT_EQ(pages.Text(second.c_str()), L"10");
    const plat::skin::DuiRect wide = pages.Rect(third.c_str());
    EXPECT_EQ(wide.left, designed.left);
    EXPECT_EQ(wide.top, designed.top);
    Tick(c.timer, 1);
    EXPECT_EQ(pages.Text(second.c_str()), L"9");
    EXPECT_EQ(pages.Rect(third.c_str()).left, wide.left - 8);
    EXPECT_EQ(pages.Rect(third.c_str()).right, wide.right - 8);
    EXPECT_EQ(pages.Rect(third.c_str()).top, wide.top);
    Tick(c.timer, 9);
    EXPECT_EQ(pages.Text(second.c_str()), L"0");
    EXPECT_FALSE(pages.Enabled(c.button));
    EXPECT_EQ(pages.timers.count(c.timer), 1u);

    Tick(c.timer, 1);
    EXPECT_TRUE(pages.Enabled(c.button));
    EXPECT_EQ(pages.timers.count(c.timer), 0u);
    EXPECT_FALSE(pages.Visible(form.c_str()));
    EXPECT_FALSE(pages.Visible(second.c_str()));
    EXPECT_EQ(pages.Text(second.c_str()), L"60");

    // A new countdown puts the static back where two digits need it.
    helpers.OnClick(c.button);
    ASSERT_TRUE(AnswerSms(0));
    Tick(c.timer, 1);
    EXPECT_EQ(pages.Rect(third.c_str()).left, designed.left);
    helpers.Codes().Countdown(c.purpose).Reset();
  }
  EXPECT_FALSE(helpers.OnTimer(7));
}

// Stopping before a request ends every running countdown and gives the buttons back; the
// timers go at their next tick.
TEST_F(LoginCodesTest, StopCountdownsEndsEveryRunningCountdown) {
  pages.Type(L"SmsLoginUserEdit", L"13800138000");
  helpers.OnClick(L"GetSmsPwdBtn");
  ASSERT_TRUE(AnswerSms(0));
  Tick(3, 5);
  helpers.Codes().StopCountdowns();
  EXPECT_TRUE(pages.Enabled(L"GetSmsPwdBtn"));
  EXPECT_FALSE(pages.Visible(L"SmsPwdCountDownForm"));
  EXPECT_FALSE(helpers.Codes().Countdown(LoginCodes::kLogin).Running());
  Tick(3, 1);
  EXPECT_TRUE(pages.timers.empty());
}

// The row shows only for account log-in with a code pending for the typed account.
TEST_F(LoginCodesTest, VerifyRowFollowsTheTypedAccount) {
  LoginCodes& codes = helpers.Codes();
  const plat::skin::DuiRect loginBtn = pages.Rect(L"NormalLoginBtn");
  const plat::skin::DuiRect forgetBtn = pages.Rect(L"ForgetPwdBtn");
  pages.Type(L"NormalLoginUserEdit", L"user@example.com");
  codes.SetPendingCode(LoginCodes::kPictureCode, L"user@example.com");
  codes.ShowVerifyRow(true);
  EXPECT_TRUE(pages.Visible(L"VerifyEdit"));
  EXPECT_TRUE(pages.Visible(L"VerifyLogo"));
  EXPECT_TRUE(pages.Visible(L"GetVerifyBtn"));
  EXPECT_EQ(pages.Rect(L"NormalLoginBtn").top, loginBtn.top + 13);
  EXPECT_EQ(pages.Rect(L"NormalLoginBtn").bottom, loginBtn.bottom + 13);
  EXPECT_EQ(pages.Rect(L"ForgetPwdBtn").top, forgetBtn.top + 12);

  pages.Type(L"VerifyEdit", L"ab12");
  pages.Type(L"NormalLoginUserEdit", L"other");
  codes.ShowVerifyRow(true);
  EXPECT_FALSE(pages.Visible(L"VerifyEdit"));
  EXPECT_EQ(pages.Edit(L"VerifyEdit"), L"");
  EXPECT_EQ(pages.Rect(L"NormalLoginBtn").top, loginBtn.top);
  EXPECT_EQ(pages.Rect(L"ForgetPwdBtn").bottom, forgetBtn.bottom);

  pages.Type(L"NormalLoginUserEdit", L" user@example.com ");
  codes.ShowVerifyRow(true);
  EXPECT_TRUE(pages.Visible(L"VerifyLogo"));
  pages.loginType = ILoginPages::kSmsLogin;
  codes.ShowVerifyRow(true);
  EXPECT_FALSE(pages.Visible(L"VerifyLogo"));
}

QByteArray PngBytes() {
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(QColor(200, 100, 50, 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The picture code goes out with its key; the answer keeps the session and shows the row;
// a failure shows the content-error text; the account code sends the trimmed account.
TEST_F(LoginCodesTest, CodeRequestsAndAnswers) {
  LoginCodes& codes = helpers.Codes();
  pages.Type(L"NormalLoginUserEdit", L" 13800138000 ");
  codes.SetPendingCode(LoginCodes::kPictureCode, L"13800138000");
  EXPECT_TRUE(helpers.OnClick(L"VerifyLogo"));
  auto sent = pages.SentWith(1048);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(*reinterpret_cast<const std::wstring*>(sent[0].w), L"vmrt-PasswordErrorMax");
  auto* reply = reinterpret_cast<tagVerifyCodeReply*>(sent[0].l);
  EXPECT_EQ(reply->uMsg, 1048u);
  const QByteArray png = PngBytes();
  reply->strPicture.assign(png.constData(), static_cast<std::size_t>(png.size()));
  reply->strCodeId = L"session-1";
  EXPECT_TRUE(helpers.OnMessage(1048, sent[0].l));
  EXPECT_EQ(codes.PictureSession(), L"session-1");
  EXPECT_TRUE(pages.Visible(L"VerifyLogo"));

  codes.SetPendingCode(LoginCodes::kAccountCode, L"13800138000");
  helpers.OnClick(L"GetVerifyBtn");
  sent = pages.SentWith(1049);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(sent[0].w)), L"13800138000");
  reply = reinterpret_cast<tagVerifyCodeReply*>(sent[0].l);
  reply->nResult = -1;
  reply->strCodeId = L"ignored";
  EXPECT_FALSE(helpers.OnMessage(1049, sent[0].l + 1));
  EXPECT_TRUE(helpers.OnMessage(1049, sent[0].l));
  EXPECT_FALSE(pages.warning.empty());
  EXPECT_EQ(codes.PictureSession(), L"session-1");

  codes.ForgetPendingCode();
  helpers.OnClick(L"GetVerifyBtn");
  EXPECT_EQ(pages.sent.size(), 2u);
}

// Bytes that are no picture leave the logo as it was.
TEST_F(LoginCodesTest, UndecodablePictureIsIgnored) {
  EXPECT_FALSE(loginpages::ShowPictureOnBlack(pages.Control(L"VerifyLogo"), "not a picture"));
  const QByteArray png = PngBytes();
  EXPECT_TRUE(loginpages::ShowPictureOnBlack(pages.Control(L"VerifyLogo"),
                                             std::string(png.constData(), static_cast<std::size_t>(png.size()))));
}

}  // namespace
