/*
 * Drives the helpers of the registration and password reset pages through clicks, Enter, edit
 * changes and timer ticks, and checks what they send, show and record on a fake dialog. A request
 * is caught by the fake with its code and two pointer-sized values: w leads to the texts sent, l
 * to the record that takes the answer. A test plays the module by writing a result into that
 * record and handing its address back through OnMessage. State builds up within a test, so a later
 * step often relies on what an earlier one left in the edits, the warnings or the list of
 * requests.
 */
#include <gtest/gtest.h>

#include "FakeLoginPages.h"
#include "LoginDlg/LoginPages.h"
#include "LoginDlg/PageControls.h"
#include "PlugInContract/AccountRecords.h"

using logintest::FakeLoginPages;

namespace {

// The helpers are constructed from the fake dialog, so pages has to stay declared before helpers:
// members are built in that order and destroyed in reverse. GoogleTest makes a new fixture for
// each test, so nothing typed or sent carries over from one test to the next.
class LoginPagesTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test works on a form that did
  // not open.
  void SetUp() override { ASSERT_TRUE(pages.Open()); }

  // The loops call this once per row and count on the new texts replacing those of the row before,
  // empty ones included.
  void FillRegister(const std::wstring& number, const std::wstring& code, const std::wstring& password) {
    pages.Type(L"RegNumEdit", number);
    pages.Type(L"RegSmsNumEdit", code);
    pages.Type(L"RegPwdEdit", password);
  }
  void FillReset(const std::wstring& number, const std::wstring& code, const std::wstring& password,
                 const std::wstring& again) {
    pages.Type(L"ResetNumEdit", number);
    pages.Type(L"ResetSmsNumEdit", code);
    pages.Type(L"ResetPwdEdit", password);
    pages.Type(L"ResetPwdAgainEdit", again);
  }
  // The module's answer to the last request with the code.
  void Answer(int code, int result) {
    // Takes the newest request with this code, so a test that sends twice answers the second one.
    // The ASSERTs end only this helper; the test that called it runs on after a failure.
    const auto requests = pages.SentWith(code);
    ASSERT_FALSE(requests.empty());
    // The result is written in place, into the record the request pointed to, and comes back under
    // the message number that the record itself names in uMsg.
    auto* reply = reinterpret_cast<tagAccountReply*>(requests.back().l);
    reply->nResult = result;
    ASSERT_TRUE(helpers.OnMessage(reply->uMsg, requests.back().l));
  }
  // The reference leads to the texts behind w, not into the vector that SentWith returns. A
  // request with this code must have been sent: back() on an empty vector is undefined.
  const AccountRequestTexts& LastRequest(int code) {
    return *reinterpret_cast<const AccountRequestTexts*>(pages.SentWith(code).back().w);
  }

  FakeLoginPages pages;
  LoginPages helpers{pages};
};

// Each check of the registration page in order; nothing is sent while one fails.
TEST_F(LoginPagesTest, RegisterValidation) {
  struct Case {
    std::wstring number, code, password;
    bool agreed;
    std::wstring warning;
  };
  // Each row spoils one input and keeps the others valid, so the warning can come from that input
  // alone. A single blank counts as no number, 13490000000 has eleven digits but the refused start
  // 1349, and 1234567 is one digit short of the eight that a password of digits needs.
  const Case cases[] = {
      {L" ", L"123456", L"abc12345", true, L"请输入手机号"},
      {L"13490000000", L"123456", L"abc12345", true, L"请输入正确的手机号"},
      {L"13800138000", L"", L"abc12345", true, L"请输入短信验证码"},
      {L"13800138000", L"123456", L"", true, L"请输入密码"},
      {L"13800138000", L"123456", L"1234567", true, L"纯数字密码必须为8-16位"},
      {L"13800138000", L"123456", L"abc 12345", true, L"密码不能含有非法字符"},
      {L"13800138000", L"123456", L"abc12345", false, L"请阅读并同意条款"},
  };
  for (const Case& c : cases) {
    FillRegister(c.number, c.code, c.password);
    pages.Check(L"AgreedCheckbox", c.agreed);
    helpers.OnClick(L"RegBtn");
    // The warning is not cleared between rows. As all the expected texts differ, one left over
    // from the row before would fail here.
    EXPECT_EQ(pages.registerWarning, c.warning) << c.number << " " << c.password;
  }
  EXPECT_TRUE(pages.sent.empty());
}

// A valid registration sends number, code, password, client type and ciphertext, shows the
// waiting page and records the data point; success shows page 6 with the number.
TEST_F(LoginPagesTest, RegisterSendsAndSucceeds) {
  // Has to be set before Enter, because the request below is expected to carry this value as its
  // fourth text.
  pages.sdkConfig[L"SDK/OrvanemgClientType"] = L"512";
  // The blanks around the number are there to be trimmed: the request, the waiting page and the
  // success text all show it without them.
  FillRegister(L" 13800138000 ", L"123456", L"abc12345");
  ASSERT_TRUE(helpers.OnEnter(ILoginPages::kPageRegister));
  ASSERT_EQ(pages.SentWith(1061).size(), 1u);
  // Encrypts the same password a second time for comparison, which works only while the fake gives
  // the same ciphertext for the same text.
  const std::wstring cipher = pages.EncryptLoginPassword(L"abc12345");
  EXPECT_EQ(LastRequest(1061), (AccountRequestTexts{L"13800138000", L"123456", L"abc12345", L"512", cipher}));
  EXPECT_EQ(pages.page, ILoginPages::kPageRegistering);
  EXPECT_EQ(pages.loading, std::make_pair(std::wstring(L"13800138000"), 5));
  ASSERT_EQ(pages.usage.size(), 1u);
  EXPECT_EQ(pages.usage[0].key, L"Term.Mgr.LoginRegisterBtn");
  EXPECT_EQ(pages.usage[0].value, L"type:1");

  Answer(1061, 0);
  EXPECT_EQ(pages.page, ILoginPages::kPageRegistered);
  EXPECT_EQ(pages.Text(L"RegNumSucStatic"), L"13800138000已注册成功!");

  // Log-in as the new user: the edits, the check boxes, then the dialog's account log-in.
  pages.Check(L"RememberPwdCheckBox", true);
  // Both boxes are ticked first, so that finding them unticked below proves the log-in cleared
  // them.
  pages.Check(L"AutoLoginCheckBox", true);
  ASSERT_TRUE(helpers.OnEnter(ILoginPages::kPageRegistered));
  EXPECT_EQ(pages.Edit(L"NormalLoginUserEdit"), L"13800138000");
  // The password edit gets just the first eight characters of the ciphertext as a filler; the
  // whole of it is kept in cipher and passed on to the log-in.
  EXPECT_EQ(pages.Edit(L"NormalLoginPwdEdit"), cipher.substr(0, 8));
  EXPECT_FALSE(pages.Checked(L"RememberPwdCheckBox"));
  EXPECT_FALSE(pages.Checked(L"AutoLoginCheckBox"));
  EXPECT_EQ(pages.currentAccount, L"13800138000");
  EXPECT_EQ(pages.cipher, cipher);
  // An ASSERT, because the next line reads element 0.
  ASSERT_EQ(pages.afterRegister.size(), 1u);
  EXPECT_EQ(pages.afterRegister[0], std::make_pair(std::wstring(L"13800138000"), cipher));
}

// Without a configured client type the registration says "459"; a refused request warns.
TEST_F(LoginPagesTest, RegisterDefaultsAndRefusal) {
  // The fake still records a request that it refuses, which is why LastRequest can read its texts
  // below.
  pages.accept = false;
  FillRegister(L"13800138000", L"123456", L"abc12345");
  helpers.OnClick(L"RegBtn");
  // Index 3 is the client type, after number, code and password; the ciphertext follows at 4.
  EXPECT_EQ(LastRequest(1061)[3], L"459");
  EXPECT_EQ(pages.registerWarning, L"系统异常，请重启客户端");
  EXPECT_NE(pages.page, ILoginPages::kPageRegistering);
  // The data point is recorded for the click even though the request was refused.
  EXPECT_EQ(pages.usage.size(), 1u);

  // With no module the click sends nothing, so the count stays at the one request from before. The
  // warning is emptied first to show that this click adds none.
  pages.module = false;
  pages.registerWarning.clear();
  helpers.OnClick(L"RegBtn");
  EXPECT_EQ(pages.SentWith(1061).size(), 1u);
  EXPECT_EQ(pages.registerWarning, L"");
}

// A failed registration empties the code and password, stops the countdown and goes back
// to page 4; 9442 has its own text.
TEST_F(LoginPagesTest, FailedRegistration) {
  // An empty text here does not mean silence: for -10 the test only asks for some warning, without
  // fixing its wording.
  const std::pair<int, std::wstring> cases[] = {{9442, L"验证码已失效，请重新获取"}, {-10, L""}};
  for (const auto& [result, text] : cases) {
    pages.Type(L"RegNumEdit", L"13800138000");
    helpers.OnClick(L"RegGetSmsPwdBtn");
    // The answer to a code request takes another way than Answer: message 1047 itself, with the
    // record's address in WPARAM. Kind 1 starts the countdown of the registration page, kind 2
    // that of the reset page.
    auto* sms = reinterpret_cast<tagAccountReply*>(pages.SentWith(1047).back().l);
    sms->nKind = 1;
    helpers.OnMessage(1047, reinterpret_cast<plat::WPARAM>(sms));
    // That the tick is taken shows the countdown running before the failure; otherwise the checks
    // for a stopped one would prove nothing.
    ASSERT_TRUE(helpers.OnTimer(4));
    // Needed in each pass, as the failure in the first one has emptied the code and the password.
    FillRegister(L"13800138000", L"123456", L"abc12345");
    helpers.OnClick(L"RegBtn");
    Answer(1061, result);
    EXPECT_EQ(pages.page, ILoginPages::kPageRegister);
    EXPECT_EQ(pages.Edit(L"RegSmsNumEdit"), L"");
    EXPECT_EQ(pages.Edit(L"RegPwdEdit"), L"");
    EXPECT_EQ(pages.Edit(L"RegNumEdit"), L"13800138000");
    EXPECT_FALSE(helpers.Codes().Countdown(LoginCodes::kRegister).Running());
    // The timer itself must be gone too, not just the countdown's state, and the button for a new
    // code usable again.
    EXPECT_TRUE(pages.timers.empty());
    EXPECT_TRUE(pages.Enabled(L"RegGetSmsPwdBtn"));
    if (text.empty()) {
      EXPECT_FALSE(pages.registerWarning.empty());
    } else {
      EXPECT_EQ(pages.registerWarning, text);
    }
  }
}

// Each check of the reset page in order; nothing is sent while one fails.
TEST_F(LoginPagesTest, ResetValidation) {
  struct Case {
    std::wstring number, code, password, again, warning;
  };
  // In the rows about password rules both password edits hold the same text, so a mismatch cannot
  // be the cause. 1234567 passes the length of 6 to 16 and fails only the rule for digits, abcde
  // is one character too short, and the last row differs in its final character.
  const Case cases[] = {
      {L"", L"1", L"abc12345", L"abc12345", L"请输入手机号"},
      {L"1380013800", L"1", L"abc12345", L"abc12345", L"请输入正确的手机号"},
      {L"13800138000", L"", L"abc12345", L"abc12345", L"请输入短信验证码"},
      {L"13800138000", L"1", L"", L"", L"请输入密码"},
      {L"13800138000", L"1", L"1234567", L"1234567", L"纯数字密码必须为8-16位"},
      {L"13800138000", L"1", L"abcde", L"abcde", L"密码长度为6-16位字符"},
      {L"13800138000", L"1", L"abc12345", L"", L"请输入确认密码"},
      {L"13800138000", L"1", L"abc12345", L"abc12346", L"两次输入的密码不一致"},
  };
  for (const Case& c : cases) {
    FillReset(c.number, c.code, c.password, c.again);
    helpers.OnClick(L"ResetBtn");
    EXPECT_EQ(pages.resetWarning, c.warning) << c.number << " " << c.password;
  }
  EXPECT_TRUE(pages.sent.empty());
}

// A reset goes out as number, "0", code, new password with the inputs disabled; 9442 and
// other failures come back to the enabled page; success forgets the stored password,
// empties the edits and shows page 9; Enter there logs in with the number.
TEST_F(LoginPagesTest, ResetSendsAndAnswers) {
  FillReset(L"13800138000", L"654321", L"abc12345", L"abc12345");
  ASSERT_TRUE(helpers.OnEnter(ILoginPages::kPageReset));
  // The code is the third text here, where a registration has it second, and no ciphertext is
  // sent.
  EXPECT_EQ(LastRequest(1062), (AccountRequestTexts{L"13800138000", L"0", L"654321", L"abc12345"}));
  EXPECT_EQ(pages.Text(L"ResetBtn"), L"提交中...");
  EXPECT_FALSE(pages.Enabled(L"ResetNumEdit"));
  EXPECT_FALSE(pages.Enabled(L"ResetOterwayBtn"));
  EXPECT_EQ(pages.usage.back().key, L"Term.Mgr.LoginResetPassword");

  Answer(1062, 9442);
  EXPECT_EQ(pages.resetWarning, L"验证码已失效，请重新获取");
  EXPECT_EQ(pages.Text(L"ResetBtn"), L"重置密码");
  EXPECT_TRUE(pages.Enabled(L"ResetNumEdit"));
  // Unlike a failed registration, a failed reset leaves the password in its edit. The next click
  // depends on that, since it submits again without refilling anything.
  EXPECT_EQ(pages.Edit(L"ResetPwdEdit"), L"abc12345");

  helpers.OnClick(L"ResetBtn");
  Answer(1062, 0);
  // Exactly one entry, so the 9442 answer before must not have forgotten the password.
  EXPECT_EQ(pages.forgotten, std::vector<std::wstring>{L"13800138000"});
  EXPECT_EQ(pages.Edit(L"ResetNumEdit"), L"");
  EXPECT_EQ(pages.Edit(L"ResetPwdAgainEdit"), L"");
  EXPECT_EQ(pages.resetWarning, L"");
  EXPECT_EQ(pages.Text(L"ResetNumSucStatic"), L"13800138000重置密码成功!");
  EXPECT_TRUE(pages.Enabled(L"ResetBtn"));
  EXPECT_EQ(pages.page, ILoginPages::kPageResetDone);

  // A stale ciphertext is planted so that the empty value below shows it was dropped. The number
  // can no longer come from ResetNumEdit, which the success has emptied.
  pages.cipher = L"OLD";
  ASSERT_TRUE(helpers.OnEnter(ILoginPages::kPageResetDone));
  EXPECT_EQ(pages.Edit(L"NormalLoginUserEdit"), L"13800138000");
  EXPECT_EQ(pages.currentAccount, L"13800138000");
  EXPECT_EQ(pages.cipher, L"");
  EXPECT_EQ(pages.page, ILoginPages::kPageAccount);
}

// Leaving with "返回登录>>" and coming back for the same account keeps the typed inputs;
// another account gets fresh ones and a stopped countdown.
TEST_F(LoginPagesTest, ResetPageKeepsInputsForTheSameAccount) {
  pages.currentAccount = L"13800138000";
  // Starts from the SMS log-in, so that the change to the account log-in on the way back can be
  // seen.
  pages.loginType = ILoginPages::kSmsLogin;
  helpers.OnClick(L"SmsForgetPwdBtn");
  EXPECT_EQ(pages.page, ILoginPages::kPageReset);
  EXPECT_EQ(pages.Edit(L"ResetNumEdit"), L"13800138000");
  EXPECT_EQ(pages.usage.back().key, L"Term.Mgr.LoginForgetPassword");
  pages.Type(L"ResetSmsNumEdit", L"111111");
  // The same number with blanks around it must not count as another account, or the code typed
  // above would be lost.
  pages.Type(L"NormalLoginUserEdit", L" 13800138000 ");
  helpers.OnClick(L"ResetOterwayBtn");
  EXPECT_EQ(pages.loginType, ILoginPages::kAccountLogin);
  EXPECT_EQ(pages.page, ILoginPages::kPageAccount);
  EXPECT_EQ(helpers.Reset().ResetAccount(), L"13800138000");

  helpers.OnClick(L"ForgetPwdBtn");
  EXPECT_EQ(pages.Edit(L"ResetSmsNumEdit"), L"111111");

  pages.Type(L"ResetNumEdit", L"13900139000");
  helpers.OnClick(L"ResetGetSmsPwdBtn");
  auto* sms = reinterpret_cast<tagAccountReply*>(pages.SentWith(1047).back().l);
  sms->nKind = 2;
  helpers.OnMessage(1047, reinterpret_cast<plat::WPARAM>(sms));
  // The number edit already holds this new account's number, yet the code must still be emptied:
  // the page compares accounts, not what was typed into the edit.
  pages.currentAccount = L"13900139000";
  helpers.OnClick(L"ForgetPwdBtn");
  EXPECT_EQ(pages.Edit(L"ResetNumEdit"), L"13900139000");
  EXPECT_EQ(pages.Edit(L"ResetSmsNumEdit"), L"");
  EXPECT_FALSE(helpers.Codes().Countdown(LoginCodes::kReset).Running());
  EXPECT_TRUE(pages.Enabled(L"ResetGetSmsPwdBtn"));
  EXPECT_TRUE(pages.timers.empty());
}

// Edit changes clear the page's warning, or show the length limit for the passwords.
TEST_F(LoginPagesTest, EditChangesTouchTheirPagesWarning) {
  // Both warnings start filled, so each clearing shows. The second argument of OnEditChange tells
  // whether the text ran into the length limit.
  pages.registerWarning = pages.resetWarning = L"x";
  EXPECT_TRUE(helpers.OnEditChange(L"RegNumEdit", false));
  EXPECT_EQ(pages.registerWarning, L"");
  EXPECT_TRUE(helpers.OnEditChange(L"ResetPwdAgainEdit", true));
  EXPECT_EQ(pages.resetWarning, L"密码不能超过16个字符");
  EXPECT_TRUE(helpers.OnEditChange(L"RegPwdEdit", true));
  EXPECT_EQ(pages.registerWarning, L"密码不能超过16个字符");
  EXPECT_TRUE(helpers.OnEditChange(L"ResetSmsNumEdit", false));
  EXPECT_EQ(pages.resetWarning, L"");
  // False tells the caller that the edit belongs to neither of these pages.
  EXPECT_FALSE(helpers.OnEditChange(L"NormalLoginUserEdit", false));
}

// The registration page's links: the agreement of config.ini, the way back, the opening.
TEST_F(LoginPagesTest, RegisterPageLinks) {
  // With no address configured the click must open nothing.
  helpers.OnClick(L"ServerDealBtn");
  EXPECT_TRUE(pages.opened.empty());
  pages.config[L"ORVANEMGR/USER_AGREEMENT_URL"] = L"https://www.example.test/agreement";
  helpers.OnClick(L"ServerDealBtn");
  EXPECT_EQ(pages.opened, std::vector<std::wstring>{L"https://www.example.test/agreement"});

  helpers.OnClick(L"RegNowBtn");
  EXPECT_EQ(pages.page, ILoginPages::kPageRegister);
  EXPECT_EQ(pages.usage.back().key, L"Term.Mgr.LoginFreeRegister");
  EXPECT_EQ(pages.usage.back().account, L"");
  pages.loginType = ILoginPages::kSmsLogin;
  helpers.OnClick(L"RegLoginNowBtn");
  EXPECT_EQ(pages.loginType, ILoginPages::kAccountLogin);
  EXPECT_EQ(pages.page, ILoginPages::kPageAccount);
  // Enter on the account page is not taken here and is left to the caller.
  EXPECT_FALSE(helpers.OnEnter(ILoginPages::kPageAccount));
}

}  // namespace

namespace {

// The registration and reset pages on the program's form, with a warning and a running
// countdown each, as screenshots (only once the program's form has the pages).
TEST_F(LoginPagesTest, PageScreenshots) {
  if (pages.Control(L"RegisMainForm") == nullptr || pages.Control(L"LoginMainForm") == nullptr) {
    GTEST_SKIP() << "the program's form has no registration page yet";
  }
  const auto show = [this](std::initializer_list<const wchar_t*> names, bool visible) {
    for (const wchar_t* name : names) loginpages::ShowControl(pages, name, visible);
  };
  show({L"LoginMainForm", L"ResetMainForm", L"RegSuccessForm", L"ResetSuccessForm", L"LoginLoadingForm"}, false);
  show({L"RegisMainForm", L"RegInfoForm"}, true);
  pages.Type(L"RegNumEdit", L"13800138000");
  helpers.OnClick(L"RegGetSmsPwdBtn");
  auto* sms = reinterpret_cast<tagAccountReply*>(pages.SentWith(1047).back().l);
  sms->nKind = 1;
  helpers.OnMessage(1047, reinterpret_cast<plat::WPARAM>(sms));
  // The ticks move the countdown on from its start, so that the picture shows one under way.
  for (int i = 0; i < 52; ++i) helpers.OnTimer(4);
  loginpages::ShowControl(pages, L"RegWarningTextStatic", true);
  loginpages::SetText(pages, L"RegWarningTextStatic", L"请输入短信验证码");
  pages.Screenshot("login_register_page");

  show({L"RegisMainForm"}, false);
  show({L"ResetMainForm", L"ResetInfoForm"}, true);
  pages.currentAccount = L"13800138000";
  // Opens the reset page with the current account's number filled in.
  helpers.OnClick(L"ForgetPwdBtn");
  loginpages::ShowControl(pages, L"ResetWarningTextStatic", true);
  loginpages::SetText(pages, L"ResetWarningTextStatic", L"两次输入的密码不一致");
  pages.Screenshot("login_reset_page");
}

}  // namespace
