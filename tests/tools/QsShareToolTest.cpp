#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/Folders.h"
#include "support/EmulatorSuite.h"
#include "support/ProgramRun.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// qs-share run as users run it, for the emulator's two demo accounts in one client home.
class QsShareTool : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() { StartWithClientHome(); }
  void SetUp() override { ASSERT_TRUE(emulator_->Running()) << emulator_->Error(); }

  static std::string Tool() { return plat::JoinPath(plat::ProgramDir(), "qs-share"); }

  static support::ProgramRun RunAs(const std::string& account, const std::string& password,
                                   std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {Tool(), account, password});
    return support::RunProgram(arguments);
  }
  static support::ProgramRun First(std::vector<std::string> arguments) {
    return RunAs(emulator_->DemoAccount(), emulator_->DemoPassword(), std::move(arguments));
  }
  static support::ProgramRun Second(std::vector<std::string> arguments) {
    return RunAs(emulator_->DemoAccount2(), emulator_->DemoPassword2(), std::move(arguments));
  }
  // What the tool wrote to standard error, for the first account.
  static std::string FirstErrors(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1 >/dev/null", Tool(),
                                     emulator_->DemoAccount(), emulator_->DemoPassword()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return support::RunProgram(command).output;
  }
};

// A session of two users: a link made, listed and deleted; a folder shared by the first,
// seen by both sides and left by the second.
TEST_F(QsShareTool, TwoAccountSession) {
  const support::ProgramRun made = First({"link", "Music"});
  ASSERT_EQ(made.exitCode, 0);
  ASSERT_THAT(made.output, MatchesRegex("[0-9a-f]{16} https?://[^ ]+/l/[0-9a-f]{16} [0-9a-f]{4}\n"));
  const std::string linkId = made.output.substr(0, 16);
  const std::string url = made.output.substr(17, made.output.find(' ', 17) - 17);
  EXPECT_EQ(First({"links"}).output, linkId + " " + url + " Music\n");

  ASSERT_EQ(First({"invite", "Music", emulator_->DemoAccount2()}).exitCode, 0);
  const std::string line = " Music " + emulator_->DemoAccount() + "\n";
  EXPECT_THAT(First({"shares", "sent"}).output, MatchesRegex("[0-9]{20}" + line));
  const support::ProgramRun received = Second({"shares", "received"});
  EXPECT_EQ(received.exitCode, 0);
  EXPECT_THAT(received.output, MatchesRegex("[0-9]{20}" + line));
  EXPECT_EQ(Second({"shares", "sent"}).output, "");
  EXPECT_EQ(Second({"leave", "/Music"}).exitCode, 0);
  EXPECT_EQ(Second({"shares", "received"}).output, "");

  EXPECT_EQ(First({"unlink", linkId}).exitCode, 0);
  EXPECT_THAT(First({"links"}).output, Not(HasSubstr(linkId)));
}

// Refusals: a missing path or share (1), a bad command line (2), the service's code for
// an unknown sharee or link, printed in full on standard error.
TEST_F(QsShareTool, Refusals) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {{"link", "no/such/folder"}, 1},
      {{"invite", "/", emulator_->DemoAccount2()}, 1},
      {{"leave", "Nothing"}, 1},
      {{"shares", "both"}, 2},
      {{"unlink"}, 2},
      {{"frobnicate"}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(First(c.arguments).exitCode, c.exitCode) << c.arguments.front();
  }
  EXPECT_NE(First({"invite", "Music", "13999999999"}).exitCode, 0);
  EXPECT_THAT(FirstErrors({"invite", "Music", "13999999999"}), HasSubstr("result 204019404"));
  EXPECT_THAT(FirstErrors({"unlink", "0123456789abcdef"}), HasSubstr("unlink failed with result 204039404"));
  EXPECT_NE(RunAs(emulator_->DemoAccount(), "wrong", {"links"}).exitCode, 0);
}

}  // namespace
