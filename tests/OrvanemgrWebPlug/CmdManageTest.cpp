// The web command manager: finding and starting the client with the log-in text handed
// over on its own link, and every outcome of the hand-over reduced to a result code.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CmdManage/CCmdManage.h"
#include "Link/CCommunicationServer.h"
#include "Link/PublishedPort.h"
#include "ResultCode/AskUserMark.h"
#include "WebPlugFixture.h"
#include "plat/Text.h"
#include "support/ManualClock.h"

namespace cmd_manage {

using Argv = std::vector<std::string>;

class CmdManageTest : public testing::Test {
 protected:
  CmdManageTest() {
    clock_.AdvanceOnWaits();
    webplugtest::SetAppPath(support::ProgramFile("test_webplug"));
    webplugtest::PublishPort(closed_.Port());
  }

  // The client as the manager starts it: notes the command line, fetches the log-in text
  // and, when it decides, says so.
  CCmdManage Manager(bool starts = true, bool decides = false) {
    return CCmdManage(clock_, [this, starts, decides](const Argv& argv) {
      starts_.push_back(argv);
      std::wstring text;
      if (starts && argv.size() == 3 && loginhandover::Fetch(std::stoi(argv[2]), &text, clock_)) texts_.push_back(text);
      if (decides) {
        EXPECT_TRUE(loginhandover::ReportDecided(std::stoi(argv[2]), clock_));
      }
      return starts;
    });
  }

  // A running client whose server answers code and notes the requests' texts.
  void RunClient(int code) {
    publishedport::SetNextPort(webplugtest::FreePort());
    client_ = std::make_unique<CCommunicationServer>();
    ASSERT_TRUE(client_->Init([this, code](std::string_view request) -> std::optional<std::string> {
      std::lock_guard hold(lock_);
      requests_.push_back(request.size());
      requestTexts_.push_back(plat::FromUtf16Le(request.data(), request.size()));
      return linkframe::IntPayload(code);
    }));
  }

  support::TempHome home_;
  webplugtest::ClosedPort closed_;
  support::ManualClock clock_;
  std::vector<Argv> starts_;
  std::vector<std::wstring> texts_;
  std::mutex lock_;
  std::vector<std::size_t> requests_;
  std::vector<std::wstring> requestTexts_;
  std::unique_ptr<CCommunicationServer> client_;
};

// Without "AppPath" nothing starts: 10003.
TEST_F(CmdManageTest, NoClientPath) {
  ASSERT_EQ(plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, CCmdManage::kAppKey, L"AppPath"), plat::ERROR_SUCCESS);
  EXPECT_EQ(Manager().DealWebCommand(L"<xml/>", L"<xml/>"), 10003);
  EXPECT_TRUE(starts_.empty());
}

// A program that is missing, or that cannot be started, gives 10004 after a second start
// with an empty log-in text, and nothing is sent.
TEST_F(CmdManageTest, ClientThatDoesNotStart) {
  webplugtest::SetAppPath(home_.File("missing/Orvanemgr"));
  EXPECT_EQ(Manager().DealWebCommand(L"login", L"<xml/>"), 10004);
  EXPECT_TRUE(starts_.empty());
  webplugtest::SetAppPath(support::ProgramFile("test_webplug"));
  EXPECT_EQ(Manager(false).DealWebCommand(L"login", L"<xml/>"), 10004);
  ASSERT_EQ(starts_.size(), 2u);
  EXPECT_EQ(starts_[0][1], "/WEBPLUGCALL");
}

// The log-in text reaches the started client whole over its link, never on its command
// line; the command goes to the running client, whose answer is the result.
TEST_F(CmdManageTest, LogInTextAndCommandReachTheClient) {
  RunClient(20005);
  const std::wstring login = L"<xml><login><token>a\"b\\\" c\\</token><account>网页</account></login></xml>";
  EXPECT_EQ(Manager().DealWebCommand(login, L""), 20005);
  ASSERT_EQ(starts_.size(), 1u);
  EXPECT_EQ(starts_[0].size(), 3u);
  EXPECT_EQ(starts_[0][0], support::ProgramFile("test_webplug"));
  for (const std::string& arg : starts_[0]) EXPECT_EQ(arg.find("token"), std::string::npos);
  EXPECT_EQ(texts_, std::vector<std::wstring>{login});
  std::lock_guard hold(lock_);
  EXPECT_EQ(requests_, std::vector<std::size_t>{0}) << "an empty command goes as an empty frame";
}

// Without an answer the client's own code wins (and is reset); a code outside the table,
// or none at all after 30 attempts, is 10005.
TEST_F(CmdManageTest, OutcomesWithoutAnAnswer) {
  const struct {
    const wchar_t* stored;
    int result;
    std::uint64_t waitedMs;
  } rows[] = {{L"20006", 20006, 1000}, {L"20001", 20001, 1000}, {L"42", 10005, 1000}, {L"0", 10005, 30000},
              {L"x1", 10005, 30000}};
  for (const auto& row : rows) {
    webplugtest::StoreErrorCode(row.stored);
    CCmdManage manager = Manager();
    const std::uint64_t before = clock_.TickCount64();
    EXPECT_EQ(manager.SendXmlWithRetry(L"<xml/>"), row.result) << row.stored;
    EXPECT_EQ(clock_.TickCount64() - before, row.waitedMs) << row.stored;
    EXPECT_EQ(CCmdManage::GetErrorCode(), 0) << row.stored;
  }
  EXPECT_EQ(webplugtest::StoredErrorCode(), L"x1") << "a value that is no number is left as it is";
}

// A command of a page of unknown origin goes with both texts marked, so that the client
// asks the user, and hands its command over once the started client has decided (at most
// two minutes on); a start that fails is not tried again.
TEST_F(CmdManageTest, AddressCommandsGoMarked) {
  RunClient(0);
  const struct {
    const char* name;
    bool decides;
    std::uint64_t waitedMs;
  } rows[] = {{"the client decides", true, 0}, {"the client never decides", false, CCmdManage::kDecisionWaitMs}};
  for (const auto& row : rows) {
    texts_.clear();
    requestTexts_.clear();
    const std::uint64_t before = clock_.TickCount64();
    EXPECT_EQ(Manager(true, row.decides).DealWebCommand(L"<xml><login/></xml>", L"<xml/>", true), 0) << row.name;
    EXPECT_EQ(clock_.TickCount64() - before, row.waitedMs) << row.name;
    EXPECT_EQ(texts_, std::vector<std::wstring>{std::wstring(kAskUserMark) + L"<xml><login/></xml>"}) << row.name;
    std::lock_guard hold(lock_);
    EXPECT_EQ(requestTexts_, std::vector<std::wstring>{std::wstring(kAskUserMark) + L"<xml/>"}) << row.name;
  }
  starts_.clear();
  EXPECT_EQ(Manager(false).DealWebCommand(L"login", L"<xml/>", true), 10004);
  EXPECT_EQ(starts_.size(), 1u);
}

// A command starts by clearing the client's code of the one before.
TEST_F(CmdManageTest, CommandClearsTheCodeBefore) {
  webplugtest::StoreErrorCode(L"20004");
  RunClient(0);
  EXPECT_EQ(Manager().DealWebCommand(L"", L"<xml/>"), 0);
  EXPECT_EQ(webplugtest::StoredErrorCode(), L"0");
}

}  // namespace cmd_manage
