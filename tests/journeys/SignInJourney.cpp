// Signing in, out and over to another account, and quitting, as a user does on a desktop
// with a window manager.
#include "Journey.h"

namespace journey {
namespace {

class SignInJourney : public Journey {
 protected:
  bool LoggedInAs(const std::string& account) {
    return WaitUntil([&] {
      for (const auto& entry : Service().Journal())
        if (entry.body.find(account) != std::string::npos) return true;
      return false;
    });
  }
};

class RememberedSignInJourney : public SignInJourney {
 protected:
  RememberedSignInJourney() { rememberDemo_ = true; }
};

// A new user clicks into the fields, types account and password, and the main window opens.
TEST_F(SignInJourney, TypedAccountAndPasswordSignIn) {
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  Shot("main");
  EXPECT_TRUE(WaitUntilNoWindow(kLogInWidth)) << "the log-in window stayed";
}

// With the account remembered the caret waits in the password field: typing at once signs in.
TEST_F(RememberedSignInJourney, PasswordTypedAtOnceSignsIn) {
  ASSERT_TRUE(Client().Start());
  const auto login = WaitForLogInWindow();
  ASSERT_TRUE(login);
  Shot("offered");
  Screen().Type(Service().DemoPassword());
  Screen().Key({"Return"});
  EXPECT_TRUE(WaitForMainWindow()) << "the typed password went nowhere";
}

// Switching account returns to the log-in window, another account signs in there, and
// quitting from the menu ends every process of the client.
TEST_F(RememberedSignInJourney, SwitchAccountThenQuit) {
  const auto main = StartAndSignIn("", Service().DemoPassword());
  ASSERT_TRUE(main);
  ASSERT_TRUE(ChooseMainMenuRow(*main, mainmenu::kSwitchAccount));
  const auto login = WaitForLogInWindow();
  ASSERT_TRUE(login) << "switching account did not bring the log-in window";
  EXPECT_TRUE(WaitUntilNoWindow(kMainWidth));
  Shot("switched");

  const auto second = SignIn(*login, Service().DemoAccount2(), Service().DemoPassword2());
  ASSERT_TRUE(second) << "the second account did not sign in";
  EXPECT_TRUE(LoggedInAs(Service().DemoAccount2()));
  Shot("second-account");

  ASSERT_TRUE(ChooseMainMenuRow(*second, mainmenu::kExit));
  int exitCode = -1;
  EXPECT_TRUE(Client().WaitForExit(60s, &exitCode)) << "the client did not end";
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(WaitUntil([&] { return Client().ProcessesOfHome().empty(); }, 30s)) << "a process of the client remained";
}

}  // namespace
}  // namespace journey
