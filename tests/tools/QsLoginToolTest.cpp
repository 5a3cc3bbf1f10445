#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "plat/Folders.h"
#include "support/EmulatorSuite.h"
#include "support/ProgramRun.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// qs-login run as a user runs it: ORVANEMGR_HOME prepared by the emulator's --client-home.
class QsLoginTool : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() { StartWithClientHome(); }
  void SetUp() override { ASSERT_TRUE(emulator_->Running()) << emulator_->Error(); }

  static support::ProgramRun Run(std::vector<std::string> arguments,
                                 const std::optional<std::string>& input = std::nullopt) {
    arguments.insert(arguments.begin(), plat::JoinPath(plat::ProgramDir(), "qs-login"));
    return support::RunProgram(arguments, input);
  }

  static std::string Account() { return emulator_->DemoAccount(); }
  static std::string Password() { return emulator_->DemoPassword(); }

};


// The demo account the emulator prints signs in; the session is printed, its token masked.
TEST_F(QsLoginTool, SignsInWithThePrintedCredentials) {
  const support::ProgramRun result = Run({Account(), Password()});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("signed in\naccount: " + Account() + "\n"));
  EXPECT_THAT(result.output, HasSubstr("token: ******** (32 characters)"));
  EXPECT_THAT(result.output, Not(HasSubstr(Password())));
}

// Subcommands: token refresh and sign-out after a sign-in, the SMS-code sign-in with a
// code the account service sent, a password change and back.
TEST_F(QsLoginTool, Subcommands) {
  EXPECT_THAT(Run({"refresh", Account(), Password()}).output, HasSubstr("token refreshed\n"));
  EXPECT_THAT(Run({"logout", Account(), Password()}).output, HasSubstr("signed out\n"));
  support::RunProgram({"curl", "-s", "--data", "<root><account>" + Account() + "</account></root>",
                       emulator_->HttpBase() + "/fernix/getDyncPasswd.do"});
  const std::string code =
      support::RunProgram({"curl", "-s", emulator_->HttpBase() + "/__admin/hooks/code?kind=dync&key=" + Account()})
          .output;
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(Run({"sms", Account(), code}).exitCode, 0);
  EXPECT_EQ(Run({"passwd", Account(), Password(), "Changed99"}).exitCode, 0);
  EXPECT_EQ(Run({Account(), "Changed99"}).exitCode, 0);
  EXPECT_EQ(Run({"passwd", Account(), "Changed99", Password()}).exitCode, 0);
}

// "-" in place of a password reads it from standard input, one line each, so that it is on
// no command line: a sign-in, a password change there and back (old and new both read),
// a last line without its line end. Input that ends before the line is a bad command line.
TEST_F(QsLoginTool, PasswordFromStandardInput) {
  const support::ProgramRun signedIn = Run({Account(), "-"}, Password() + "\n");
  EXPECT_EQ(signedIn.exitCode, 0) << signedIn.output;
  EXPECT_THAT(signedIn.output, HasSubstr("signed in\naccount: " + Account() + "\n"));
  EXPECT_EQ(Run({"passwd", Account(), "-", "-"}, Password() + "\nChanged98\n").exitCode, 0);
  EXPECT_EQ(Run({"refresh", Account(), "-"}, "Changed98").exitCode, 0);
  EXPECT_EQ(Run({Account(), "-"}, Password() + "\n").exitCode, 9432 & 0xFF) << "the old one is refused";
  EXPECT_EQ(Run({"passwd", Account(), "-", Password()}, "Changed98\n").exitCode, 0);
  EXPECT_EQ(Run({Account(), "-"}, "").exitCode, 2);
  EXPECT_EQ(Run({Account(), Password()}).exitCode, 0) << "the password as an argument still works";
}

// Failures exit with the result code's low byte: a wrong password is 9432; a bad command
// line exits 2 and sends nothing.
TEST_F(QsLoginTool, Failures) {
  EXPECT_EQ(Run({Account(), "wrong"}).exitCode, 9432 & 0xFF);
  EXPECT_EQ(Run({"passwd", Account(), "wrong", "x"}).exitCode, 9432 & 0xFF);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"one"}, {"sms", "a", "b", "c"}, {"passwd", "a", "b"}, {"x", "y", "z"}})
    EXPECT_EQ(Run(args).exitCode, 2);
}

}  // namespace
