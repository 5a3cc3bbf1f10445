#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/EmulatorSuite.h"
#include "support/ProgramRun.h"
#include "support/Radicale.h"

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

// The calendar commands on the first account's calendar, kept by a Radicale that the
// client home's "CAL_HTTP" names. Radicale takes any password: the token changes with each
// sign-in. Each test starts with an empty calendar.
class QsShareCalendar : public QsShareTool {
 protected:
  static void SetUpTestSuite() {
    QsShareTool::SetUpTestSuite();
    radicale_ = new support::Radicale(support::Radicale::Auth::AnyPassword);
    plat::IniSetString(plat::FromUtf8(home_->File("config/sdkconfig.ini")), L"SDK", L"CAL_HTTP",
                       plat::FromUtf8(radicale_->Url("")));
  }
  static void TearDownTestSuite() {
    delete radicale_;
    radicale_ = nullptr;
    QsShareTool::TearDownTestSuite();
  }
  void SetUp() override {
    QsShareTool::SetUp();
    ASSERT_TRUE(radicale_->Running()) << radicale_->Error();
    radicale_->AddCalendar("/cal/dav/user/86" + emulator_->DemoAccount() + "/calendar/");
  }

  static support::Radicale* radicale_;
};

support::Radicale* QsShareCalendar::radicale_ = nullptr;

// Events put, listed with summaries that need escaping, one replaced and one deleted.
TEST_F(QsShareCalendar, Session) {
  ASSERT_EQ(First({"cal-put", "standup", "Stand-up", "20261215T090000Z", "20261215T091500Z"}).exitCode, 0);
  ASSERT_EQ(First({"cal-put", "review", "Review; part 1, room \\B", "20261215T140000Z", "20261215T150000Z"}).exitCode,
            0);
  const support::ProgramRun listed = First({"cal-list"});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.output, "review\tReview; part 1, room \\B\nstandup\tStand-up\n");

  ASSERT_EQ(First({"cal-put", "standup", "Stand-up, moved", "20261215T100000Z", "20261215T101500Z"}).exitCode, 0);
  ASSERT_EQ(First({"cal-del", "review"}).exitCode, 0);
  EXPECT_EQ(First({"cal-list"}).output, "standup\tStand-up, moved\n");
}

// Refusals: a missing event (1, named on standard error), a time not in UTC form or a
// wrong count of arguments (2); the calendar stays empty.
TEST_F(QsShareCalendar, Refusals) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
  } cases[] = {
      {{"cal-del", "nosuch"}, 1},
      {{"cal-put", "a", "A", "20261215T090000", "20261215T100000Z"}, 2},
      {{"cal-put", "a", "A", "2026-12-15T09:00Z", "20261215T100000Z"}, 2},
      {{"cal-put", "a", "A", "20261215T090000Z"}, 2},
      {{"cal-list", "extra"}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(First(c.arguments).exitCode, c.exitCode) << c.arguments[1];
  }
  EXPECT_THAT(FirstErrors({"cal-del", "nosuch"}), HasSubstr("qs-share: nosuch: no such event"));
  EXPECT_EQ(First({"cal-list"}).output, "");
}

}  // namespace
