// The log-in window of the whole program on Xvfb, signing in through the file-manager module
// against the emulator: a remembered account whose automatic log-in fails, and the SMS log-in.
#include "DisplayFixture.h"

namespace {

using display_test::kLoginWidth;
using display_test::kMainWidth;

// The log-in form's controls, from the window's top-left corner.
constexpr int kChangeTypeX = 575, kChangeTypeY = 61;
constexpr int kAccountEditX = 450, kAccountEditY = 107;
constexpr int kPasswordEditX = 450, kPasswordEditY = 153;
constexpr int kSmsPasswordEditX = 400;
constexpr int kGetSmsPasswordX = 555;

class LoginDisplayTest : public display_test::DisplayFixture {
 protected:
  // Gives the remembered demo account a stored password and automatic log-in, as a user
  // who ticked both boxes would have, with the password since changed elsewhere.
  void RememberWithAutomaticLogIn(const std::string& password) {
    const std::string sql =
        "ALTER TABLE T_ACCOUNT ADD COLUMN AUTO_LOGIN INTEGER DEFAULT 0;"
        "UPDATE T_ACCOUNT SET REM_PSW = 1, AUTO_LOGIN = 1, PASSWORD = '" + password + "';";
    ASSERT_TRUE(support::RunTool({"sqlite3", home_.File("data/account.db"), sql}, scratch_.File("sqlite.log")))
        << support::ReadFile(scratch_.File("sqlite.log"));
  }
  // The SMS password the emulator sent to the number, once it did (at most 30 s).
  std::string SmsCode(const std::string& account) {
    for (int i = 0; i < 300; ++i) {
      const std::string code = emulator_->IssuedCode("dync", account);
      if (!code.empty()) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }
};

class RememberedLoginDisplayTest : public LoginDisplayTest {
 protected:
  RememberedLoginDisplayTest() { rememberDemo_ = true; }
};

// The remembered account signs in by itself, unseen; the service refuses the old password,
// so the window comes up with the reason, and the right password typed then signs in.
TEST_F(RememberedLoginDisplayTest, FailedAutomaticLogInBringsTheWindowBack) {
  RememberWithAutomaticLogIn("Wrong9999");
  ASSERT_GT(StartClient(), 0);
  auto login = WaitForWindow("Tessaly管家", kLoginWidth);
  ASSERT_FALSE(login.empty()) << "the failed automatic log-in left no window";
  EXPECT_GT(RequestsWith({emulator_->DemoAccount()}), 0u) << "no automatic log-in was sent";
  Screenshot("login-auto-failed.png");

  ClickAt(login["X"] + kPasswordEditX, login["Y"] + kPasswordEditY);
  XdoTool({"key", "ctrl+a", "BackSpace"});
  XdoTool({"type", "--delay", "20", emulator_->DemoPassword()});
  XdoTool({"key", "Return"});
  EXPECT_FALSE(WaitForWindow("Tessaly管家", kMainWidth).empty()) << "the typed password did not sign in";
}

// "短信登录" switches the form; the SMS password the service sent signs the number in.
TEST_F(LoginDisplayTest, SmsLogInSignsIn) {
  ASSERT_GT(StartClient(), 0);
  auto login = WaitForWindow("Tessaly管家", kLoginWidth);
  ASSERT_FALSE(login.empty());
  ClickAt(login["X"] + kChangeTypeX, login["Y"] + kChangeTypeY);
  ClickAt(login["X"] + kAccountEditX, login["Y"] + kAccountEditY);
  XdoTool({"type", "--delay", "20", emulator_->DemoAccount()});
  ClickAt(login["X"] + kGetSmsPasswordX, login["Y"] + kPasswordEditY);
  const std::string code = SmsCode(emulator_->DemoAccount());
  ASSERT_FALSE(code.empty()) << "no SMS password was asked for";
  // The form's inputs wait for the service's answer, which follows the code's issue closely.
  std::this_thread::sleep_for(std::chrono::seconds(1));

  ClickAt(login["X"] + kSmsPasswordEditX, login["Y"] + kPasswordEditY);
  XdoTool({"type", "--delay", "20", code});
  Screenshot("login-sms.png");
  XdoTool({"key", "Return"});
  EXPECT_FALSE(WaitForWindow("Tessaly管家", kMainWidth).empty()) << "the SMS log-in did not sign in";
  EXPECT_EQ(AccountRows(), emulator_->DemoAccount() + "\n");
}

}  // namespace
