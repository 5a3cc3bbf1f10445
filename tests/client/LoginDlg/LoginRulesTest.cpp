/*
 * Checks the log-in rules as plain functions, with no dialog: telling numbers and account types
 * apart, judging and protecting a new password, trimming, and turning a result code into a warning
 * and a next step. Most tests walk a table of inputs and go on after a failed row, so one run
 * shows each row that is wrong.
 */
#include <gtest/gtest.h>

#include "ErrorText/ErrorText.h"
#include "LoginDlg/LoginResultTable.h"
#include "LoginDlg/LoginRules.h"
#include "plat/DataProtection.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

// Mobile numbers: 11 digits, a leading 1, never 1349.
TEST(LoginRulesTest, OperatorPhoneNumbers) {
  // The start 134 alone is fine: 13480000000 passes and only a 9 in fourth place, as in
  // 13490000000, is refused.
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"13800000000", true}, {L"13490000000", false}, {L"23800000000", false}, {L"1380000000", false},
      {L"1380000000a", false}, {L"", false},          {L"138000000000", false}, {L"13480000000", true},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsOperatorPhoneNumber(text), valid) << plat::ToUtf8(text);
}

TEST(LoginRulesTest, AccountTypes) {
  // An @ decides first, then a valid mobile number. Whatever else is not empty gets type 5, so a
  // number with one digit missing counts as a plain name.
  EXPECT_EQ(GetAccountType(L""), L"");
  EXPECT_EQ(GetAccountType(L"a@b.cn"), L"11");
  EXPECT_EQ(GetAccountType(L"13800000000"), L"10");
  EXPECT_EQ(GetAccountType(L"1380000000"), L"5");
  EXPECT_EQ(GetAccountType(L"someone"), L"5");
}

TEST(LoginRulesTest, NewPasswordRules) {
  // Length is judged before the rule for digits: seventeen digits get the length warning, while
  // seven pass the length and fail as digits only. Of the symbols tried, _ @ # $ ^ ~ are allowed,
  // ! and a blank are not.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"abcde", L"密码长度为6-16位字符"},       {L"abcdef!", L"密码不能含有非法字符"},
      {L"1234567", L"纯数字密码必须为8-16位"},   {L"12345678", L""},
      {L"abc123", L""},                          {L"ab c123", L"密码不能含有非法字符"},
      {L"a_@#$^~1", L""},                        {L"12345678901234567", L"密码长度为6-16位字符"},
  };
  for (const auto& [text, warning] : cases) EXPECT_EQ(CheckPasswordRules(text), warning) << plat::ToUtf8(text);
}

TEST(LoginRulesTest, TrimKeepsInnerBlanks) {
  EXPECT_EQ(TrimText(L"  a b \t"), L"a b");
  EXPECT_EQ(TrimText(L"   "), L"");
}

// The password leaves the window only in the user's protected form, never in the clear.
TEST(LoginRulesTest, PasswordIsProtectedForTheUser) {
  support::TempHome home;
  std::wstring text = L"secret-16-bytes!";
  // Replaces the text in place. The check for an empty result comes next because an empty text
  // would also contain no "secret".
  EncryptLoginPassword(text);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find(L"secret"), std::wstring::npos);
  std::string plain;
  ASSERT_EQ(plat::UnprotectText(plat::ToUtf8(text), &plain), plat::ERROR_SUCCESS);
  EXPECT_EQ(plain, "secret-16-bytes!");
  // An empty password stays empty, so no ciphertext ever stands for a missing one.
  std::wstring empty;
  EncryptLoginPassword(empty);
  EXPECT_TRUE(empty.empty());
}

// The failure table of a log-in answer.
TEST(LoginRulesTest, ResultTable) {
  // Must come before the table, whose rows already call GetLoginErrorText while they are built.
  InitErrorTextMaps();
  struct Case {
    int result;
    bool sms;
    std::wstring warning;
    LoginFollowUp followUp;
  };
  // The same code can depend on the kind of log-in: 9441 is a warning for SMS but asks for a code
  // otherwise. Rows without a warning all have a follow-up. 401 borrows the text of 200050401 but
  // not its retry.
  const Case cases[] = {
      {9, false, L"密码错误，请输入正确的密码", LoginFollowUp::kNone},
      {-10001, false, L"网络异常，请稍后重试", LoginFollowUp::kNone},
      {9441, true, L"密码错误，请重新获取", LoginFollowUp::kNone},
      {9441, false, L"", LoginFollowUp::kAccountCode},
      {9442, true, L"密码已失效，请重新获取", LoginFollowUp::kNone},
      {200050423, false, L"", LoginFollowUp::kPictureCode},
      {200050422, false, L"", LoginFollowUp::kPictureCode},
      {200059504, false, L"", LoginFollowUp::kAccountCode},
      {200050411, false, L"", LoginFollowUp::kBindNumber},
      {200050432, false, L"", LoginFollowUp::kServiceClosed},
      {9434, false, L"", LoginFollowUp::kForceUpgrade},
      {401, false, GetLoginErrorText(200050401), LoginFollowUp::kNone},
      {200050401, false, GetLoginErrorText(200050401), LoginFollowUp::kRetryCode},
      // A refusal the log-in table names is said as such, not as a network fault.
      {9432, false, L"密码错误", LoginFollowUp::kNone},
      {9439, true, L"动态密码不正确,请重新输入", LoginFollowUp::kNone},
      {12345, false, L"网络异常，请稍后再试！", LoginFollowUp::kNone},
      // The service answered past the size limit: said as such, not as a network fault.
      {-22, false, L"服务器返回数据过大，请稍后再试！", LoginFollowUp::kNone},
  };
  for (const Case& c : cases) {
    const LoginResultAction action = LookUpLoginResult(c.result, c.sms);
    EXPECT_EQ(action.warning, c.warning) << c.result;
    EXPECT_EQ(action.followUp, c.followUp) << c.result;
  }
  // Only that something is said matters here; the wording is left open.
  EXPECT_FALSE(LookUpLoginResult(9442, false).warning.empty()) << "an expired password is said";
}

}  // namespace
