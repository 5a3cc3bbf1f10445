#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/Folders.h"
#include "support/EmulatorSuite.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// qs-disk run as a user runs it: ORVANEMGR_HOME prepared by the emulator's --client-home,
// the demo account with its small tree. The emulator's state carries over from test to test
// of the suite, as a user's disk does from command to command.
class QsDiskTool : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite() { StartWithClientHome(); }
  void SetUp() override { ASSERT_TRUE(emulator_->Running()) << emulator_->Error(); }

  static support::ProgramRun Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {plat::JoinPath(plat::ProgramDir(), "qs-disk"), emulator_->DemoAccount(),
                                         emulator_->DemoPassword()});
    return support::RunProgram(arguments);
  }

  static std::string Local(const std::string& name) { return files_.File(name); }

  static support::TempDir files_;
};

support::TempDir QsDiskTool::files_;

// A session: a folder made, a file put into it and under a name of its own, listed, fetched
// back byte for byte, copied, moved, deleted; the tree and the quota follow.
TEST_F(QsDiskTool, Session) {
  const std::string body(300000, 'b');
  support::WriteFile(Local("report.bin"), body);
  EXPECT_THAT(Run({"mkdir", "Reports"}).output, MatchesRegex("d - [0-9]{20} Reports\n"));
  EXPECT_EQ(Run({"put", Local("report.bin"), "Reports"}).exitCode, 0);
  EXPECT_EQ(Run({"put", Local("report.bin"), "Reports/second.bin"}).exitCode, 0);
  const support::ProgramRun listed = Run({"ls", "Reports"});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_THAT(listed.output, MatchesRegex("f 300000 [0-9]{20} report.bin\nf 300000 [0-9]{20} second.bin\n|"
                                          "f 300000 [0-9]{20} second.bin\nf 300000 [0-9]{20} report.bin\n"));
  EXPECT_EQ(Run({"get", "Reports/second.bin", Local("back.bin")}).exitCode, 0);
  EXPECT_EQ(support::ReadFile(Local("back.bin")), body);

  EXPECT_EQ(Run({"cp", "Reports/second.bin", "Music"}).exitCode, 0);
  EXPECT_EQ(Run({"mv", "hello.txt", "Reports"}).exitCode, 0);
  EXPECT_EQ(Run({"rm", "Reports/report.bin"}).exitCode, 0);
  const std::string tree = Run({"tree"}).output;
  EXPECT_THAT(tree, HasSubstr("  Music/\n    playlist.txt  30\n    second.bin  300000\n"));
  EXPECT_THAT(tree, HasSubstr("  Reports/\n    hello.txt  27\n    second.bin  300000\n"));
  EXPECT_THAT(tree, Not(HasSubstr("report.bin")));
  EXPECT_THAT(Run({"info"}).output, HasSubstr("disk size: 10240 MiB\nfree: 10239 MiB\n"));
}

// What cannot be done is refused with the path and its own exit status; nothing runs on a
// failed sign-in.
TEST_F(QsDiskTool, Refusals) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {{"ls", "no/such/folder"}, 1},
      {{"ls", "hello.txt/below"}, 1},
      {{"get", "Music", Local("x")}, 1},
      {{"rm", "/"}, 1},
      {{"mv", "Music", "hello.txt"}, 1},
      {{"put", Local("missing.bin"), "Music"}, 1},
      {{"mkdir", "no/such/parent"}, 1},
      {{"frobnicate"}, 2},
      {{"mv", "Music"}, 2},
  };
  for (const Case& c : cases) {
    const support::ProgramRun result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments[0];
  }
  support::ProgramRun wrong = support::RunProgram(
      {plat::JoinPath(plat::ProgramDir(), "qs-disk"), emulator_->DemoAccount(), "wrong-password", "ls"});
  EXPECT_NE(wrong.exitCode, 0);
  EXPECT_EQ(wrong.output, "");
}

}  // namespace
