#include <gtest/gtest.h>
#include <httplib.h>

#include "Account/CAccountRequests.h"
#include "AccountFakes.h"
#include "FakeLoginPages.h"
#include "LoginDlg/LoginPages.h"
#include "QuorelSdk/SdkSetup.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/EmulatorSuite.h"
#include "support/UiPump.h"

using logintest::FakeLoginPages;

namespace {

constexpr int kWaitMs = 20000;

// The helpers over a fake dialog whose requests go to the module's account requests,
// against the emulator; the answers come back as the window's messages.
class LoginPagesEmulatorTest : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() {
    StartWithClientHome();
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    const std::wstring logs = plat::FromUtf8(plat::LogDir());
    tagSdkInitParam param{logs.c_str(), 0, nullptr, 0, 1, nullptr};
    ASSERT_TRUE(InitEx(&param));
  }
  void SetUp() override {
    emulator_->Reset();
    ASSERT_TRUE(pages.Open());
    pages.route = [this](int code, plat::WPARAM w, plat::LPARAM l) { return Route(code, w, l); };
    pages.onMessage = [this](plat::UINT message, plat::WPARAM w) { helpers.OnMessage(message, w); };
  }

  // What the module's dispatch does with the log-in window's codes.
  bool Route(int code, plat::WPARAM w, plat::LPARAM l) {
    auto* reply = reinterpret_cast<tagAccountReply*>(l);
    const auto* texts = reinterpret_cast<const AccountRequestTexts*>(w);
    if (code == 1047) requests_.GetDyncPasswd(texts, reply);
    if (code == 1061) requests_.CreateUser(texts, reply);
    if (code == 1062) requests_.ResetPasswd(texts, reply);
    if (code == 1049) requests_.GetVerifyCode(reinterpret_cast<const wchar_t*>(w), reinterpret_cast<tagVerifyCodeReply*>(l));
    return true;
  }
  static std::wstring SmsCode(const std::wstring& number) {
    return plat::FromUtf8(emulator_->IssuedCode("dync", plat::ToUtf8(number)));
  }
  // Asks for the page's SMS code and waits for its countdown to start; the code sent.
  std::wstring RequestCode(const wchar_t* edit, const wchar_t* button, plat::UINT_PTR timer,
                           const std::wstring& number) {
    pages.Type(edit, number);
    helpers.OnClick(button);
    EXPECT_TRUE(support::PumpUntil([&] { return pages.timers.count(timer) == 1; }, kWaitMs)) << button;
    return SmsCode(number);
  }

  FakeAccountSession session_;
  CAccountRequests requests_{session_};
  FakeLoginPages pages;
  LoginPages helpers{pages};
};

// A wrong SMS code fails with the service's text and an empty code edit; the right one
// registers the number and shows page 6.
TEST_F(LoginPagesEmulatorTest, RegisterWithSmsCode) {
  const std::wstring number = L"13500000201";
  const std::wstring code = RequestCode(L"RegNumEdit", L"RegGetSmsPwdBtn", 4, number);
  ASSERT_FALSE(code.empty());
  EXPECT_FALSE(pages.Enabled(L"RegGetSmsPwdBtn"));

  pages.Type(L"RegSmsNumEdit", code + L"9");
  pages.Type(L"RegPwdEdit", L"Pass1234");
  helpers.OnClick(L"RegBtn");
  EXPECT_EQ(pages.page, ILoginPages::kPageRegistering);
  ASSERT_TRUE(support::PumpUntil([&] { return pages.page != ILoginPages::kPageRegistering; }, kWaitMs));
  EXPECT_EQ(pages.page, ILoginPages::kPageRegister);
  EXPECT_FALSE(pages.registerWarning.empty());
  EXPECT_EQ(pages.Edit(L"RegSmsNumEdit"), L"");
  EXPECT_TRUE(pages.Enabled(L"RegGetSmsPwdBtn"));

  const std::wstring second = RequestCode(L"RegNumEdit", L"RegGetSmsPwdBtn", 4, number);
  pages.Type(L"RegSmsNumEdit", second);
  pages.Type(L"RegPwdEdit", L"Pass1234");
  helpers.OnEnter(ILoginPages::kPageRegister);
  ASSERT_TRUE(support::PumpUntil([&] { return pages.page != ILoginPages::kPageRegistering; }, kWaitMs));
  EXPECT_EQ(pages.page, ILoginPages::kPageRegistered) << pages.registerWarning;
  EXPECT_EQ(pages.Text(L"RegNumSucStatic"), number + L"已注册成功!");
}

// The reset takes the SMS code of the number and ends on page 9.
TEST_F(LoginPagesEmulatorTest, ResetWithSmsCode) {
  const std::wstring number = plat::FromUtf8(emulator_->DemoAccount());
  const std::wstring code = RequestCode(L"ResetNumEdit", L"ResetGetSmsPwdBtn", 5, number);
  ASSERT_FALSE(code.empty());
  pages.Type(L"ResetSmsNumEdit", code);
  pages.Type(L"ResetPwdEdit", L"Other1234");
  pages.Type(L"ResetPwdAgainEdit", L"Other1234");
  helpers.OnClick(L"ResetBtn");
  EXPECT_FALSE(pages.Enabled(L"ResetBtn"));
  ASSERT_TRUE(support::PumpUntil([&] { return pages.Enabled(L"ResetBtn"); }, kWaitMs));
  EXPECT_EQ(pages.page, ILoginPages::kPageResetDone) << pages.resetWarning;
  EXPECT_EQ(pages.forgotten, std::vector<std::wstring>{number});
}

// The log-in page's SMS password starts its countdown; the account verify code shows the
// row for the pending account.
TEST_F(LoginPagesEmulatorTest, LoginSmsAndVerifyCode) {
  const std::wstring number = plat::FromUtf8(emulator_->DemoAccount());
  EXPECT_FALSE(RequestCode(L"SmsLoginUserEdit", L"GetSmsPwdBtn", 3, number).empty());

  pages.Type(L"NormalLoginUserEdit", number);
  helpers.Codes().SetPendingCode(LoginCodes::kAccountCode, number);
  helpers.Codes().RequestVerifyCode();
  ASSERT_TRUE(support::PumpUntil([&] { return pages.Visible(L"VerifyLogo"); }, kWaitMs));
  EXPECT_TRUE(pages.warning.empty()) << pages.warning;
}

}  // namespace
