#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "FakeIpcHost.h"
#include "IpcWindow/CWebPull.h"
#include "IpcWindow/WebPlugWire.h"
#include "Log/Log.h"
#include "ResultCode/AskUserMark.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace web_pull {

using Calls = std::vector<std::wstring>;
using Texts = std::vector<std::wstring>;

constexpr plat::DWORD kHangMs = 10000;

const std::wstring kOwnLogin =
    L"<xml><login><account>13800000001</account><token>t</token><userid>u</userid></login></xml>";
const std::wstring kDownload =
    L"<xml><download><file fileid='f1' filename='报告 1.txt'/><FILE fileid='f2' filename='b.txt'/></download></xml>";

// As an address of a page of unknown origin hands it over.
std::wstring Asked(const std::wstring& text) { return kAskUserMark + text; }

class WebPullTest : public testing::Test {
 protected:
  // The callback on a thread of its own, as the channel's thread runs it.
  std::future<int> CallBack(const std::wstring& xml) {
    return std::async(std::launch::async, [this, bytes = webwire::TextBytes(xml)] {
      return pull_.WebPullMsgCallBack(bytes.data(), static_cast<long>(bytes.size()));
    });
  }

  static bool Ended(std::future<int>& call) {
    return call.wait_for(std::chrono::milliseconds(kHangMs)) == std::future_status::ready;
  }

  support::TempHome home_;
  support::ManualClock clock_;
  support::ManualClock logClock_;  // the log's writer waits on its own clock
  CLog log_{logClock_};
  FakeIpcHost host_;
  CWebPull pull_{host_, log_, clock_};
};

// Once the gate is open: each kind of request gets its page code, and only a good one is
// posted to the top dialog.
TEST_F(WebPullTest, RequestCodes) {
  pull_.OpenGate();
  struct Row {
    const char* name;
    std::string bytes;
    bool postFails;
    int code;
    bool posted;
  } const rows[] = {
      {"log-in of the logged-in account", webwire::TextBytes(kOwnLogin), false, 0, true},
      {"download of a share", webwire::TextBytes(L"<xml><download><share>s</share></download></xml>"), false, 0, true},
      {"another account", webwire::TextBytes(L"<xml><login><account>13800000002</account></login></xml>"), false,
       20005, false},
      {"missing token",
       webwire::TextBytes(L"<xml><login><account>13800000001</account><userid>u</userid></login></xml>"), false,
       20003, false},
      {"root without children", webwire::TextBytes(L"<xml></xml>"), false, 20002, false},
      {"empty request", "", false, 20003, false},
      {"odd length", webwire::TextBytes(kOwnLogin) + "x", false, 20003, false},
      {"no live dialog takes it", webwire::TextBytes(kOwnLogin), true, 20004, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host_.postFails = row.postFails;
    std::size_t before = host_.Posted().size();
    EXPECT_EQ(pull_.WebPullMsgCallBack(row.bytes.data(), static_cast<long>(row.bytes.size())), row.code);
    EXPECT_EQ(host_.Posted().size(), before + (row.posted ? 1 : 0));
  }
  EXPECT_EQ(pull_.WebPullMsgCallBack(nullptr, 8), 20003);
  EXPECT_EQ(host_.Posted(), (Texts{kOwnLogin, L"<xml><download><share>s</share></download></xml>"}));
}

// A request that comes before the file-manager view is ready waits for it; after that the
// gate stays open.
TEST_F(WebPullTest, RequestsWaitForTheGate) {
  std::future<int> early = CallBack(kOwnLogin);
  ASSERT_TRUE(clock_.AwaitWaits(1));
  EXPECT_TRUE(host_.Posted().empty());
  pull_.OpenGate();
  ASSERT_TRUE(Ended(early));
  EXPECT_EQ(early.get(), 0);
  std::future<int> later = CallBack(kOwnLogin);
  ASSERT_TRUE(Ended(later));
  EXPECT_EQ(later.get(), 0);
  EXPECT_EQ(host_.Posted().size(), 2u);
}

// A request whose file-manager view never gets ready is answered 20004 after 30 s, and the
// next one is served.
TEST_F(WebPullTest, GateWaitIsBounded) {
  std::future<int> early = CallBack(kOwnLogin);
  ASSERT_TRUE(clock_.AwaitWaits(1));
  clock_.Advance(CWebPull::kGateWaitMs - 1);
  EXPECT_EQ(early.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  clock_.Advance(1);
  ASSERT_TRUE(Ended(early));
  EXPECT_EQ(early.get(), 20004);
  pull_.OpenGate();
  std::future<int> later = CallBack(kOwnLogin);
  ASSERT_TRUE(Ended(later));
  EXPECT_EQ(later.get(), 0);
  EXPECT_EQ(host_.Posted(), Texts{kOwnLogin});
}

// While locked the lock window is shown and the request waits, in 500 ms steps, for the
// unlock: it goes on when the user unlocks, and is answered 20004 unhandled after 10 s.
TEST_F(WebPullTest, LockedInterfaceHoldsRequestsTenSeconds) {
  pull_.OpenGate();
  struct Row {
    const char* name;
    int unlockAfterSteps;  // -1: stays locked
    int code;
    std::size_t posted;
  } const rows[] = {
      {"unlocked after three steps", 3, 0, 1},
      {"still locked after twenty steps", -1, 20004, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeIpcHost host;
    host.SetLocked(true);
    CWebPull pull(host, log_, clock_);
    pull.OpenGate();
    std::uint64_t waits = clock_.WaitsBegun();
    std::future<int> call = std::async(std::launch::async, [&] {
      std::string bytes = webwire::TextBytes(kOwnLogin);
      return pull.WebPullMsgCallBack(bytes.data(), static_cast<long>(bytes.size()));
    });
    for (int step = 1; step <= CWebPull::kLockSteps; ++step) {
      ASSERT_TRUE(clock_.AwaitWaits(waits + step));
      if (step == row.unlockAfterSteps) host.SetLocked(false);
      clock_.Advance(CWebPull::kLockStepMs);
      if (step == row.unlockAfterSteps) break;
    }
    ASSERT_TRUE(Ended(call));
    EXPECT_EQ(call.get(), row.code);
    EXPECT_EQ(host.Calls(), Calls{L"PostLock"});
    EXPECT_EQ(host.Posted().size(), row.posted);
  }
}

// Stopping ends a request that waits for the gate: it is answered 20004, not left hanging.
TEST_F(WebPullTest, StopReleasesWaitingRequests) {
  std::future<int> waiting = CallBack(kOwnLogin);
  ASSERT_TRUE(clock_.AwaitWaits(1));
  pull_.Stop();
  ASSERT_TRUE(Ended(waiting));
  EXPECT_EQ(waiting.get(), 20004);
}

// A download that an address asked for is posted, without its mark, only when the user
// agrees, and the user is asked with its entries' names; declined, it is answered 20004
// and nothing is posted.
TEST_F(WebPullTest, AddressDownloadsWaitForTheUser) {
  pull_.OpenGate();
  for (const bool agree : {true, false}) {
    SCOPED_TRACE(agree ? "agreed" : "declined");
    const std::size_t before = host_.Posted().size();
    std::future<int> call = CallBack(Asked(kDownload));
    const std::shared_ptr<WebConsent> consent = host_.AwaitConsent();
    ASSERT_TRUE(consent);
    EXPECT_EQ(consent->Names(), (Texts{L"报告 1.txt", L"b.txt"}));
    EXPECT_EQ(call.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "answered unasked";
    EXPECT_EQ(host_.Posted().size(), before);
    consent->Answer(agree);
    ASSERT_TRUE(Ended(call));
    EXPECT_EQ(call.get(), agree ? 0 : 20004);
    EXPECT_EQ(host_.Posted().size(), before + (agree ? 1 : 0));
  }
  EXPECT_EQ(host_.Posted(), Texts{kDownload});
}

// What an address asks that needs no question: its log-in of the signed-in account (which
// only shows the main window), a log-in of another account (refused), and a request the
// client refuses anyway; a download with no mark comes from a checked page (one of a name
// the file manager would drop is refused).
TEST_F(WebPullTest, OnlyAddressDownloadsAreAsked) {
  pull_.OpenGate();
  const struct {
    const char* name;
    std::wstring text;
    int code;
  } rows[] = {
      {"own log-in", Asked(kOwnLogin), 0},
      {"another account", Asked(L"<xml><login><account>13800000002</account></login></xml>"), 20005},
      {"no known request", Asked(L"<xml><upload/></xml>"), 20002},
      {"a download of a checked page", kDownload, 0},
      {"a checked page's download of a name the file manager would drop",
       L"<xml><download><file fileid='f3' filename='a/b.txt'/></download></xml>", 20003},
  };
  for (const auto& row : rows) {
    const std::string bytes = webwire::TextBytes(row.text);
    EXPECT_EQ(pull_.WebPullMsgCallBack(bytes.data(), static_cast<long>(bytes.size())), row.code) << row.name;
  }
  EXPECT_EQ(host_.ConsentsPosted(), 0u);
  EXPECT_EQ(host_.Posted(), (Texts{kOwnLogin, kDownload}));
}

// An address's download of a name the file manager would drop (it holds "/") is refused
// with 20003 before the user is asked: nothing is posted that would come to nothing.
TEST_F(WebPullTest, DroppedNamesAreRefusedBeforeTheQuestion) {
  pull_.OpenGate();
  std::future<int> call = CallBack(Asked(L"<xml><download><file fileid='f3' filename='../报告.txt'/></download></xml>"));
  const bool answered = Ended(call);
  if (!answered) {
    if (const std::shared_ptr<WebConsent> consent = host_.AwaitConsent()) consent->Answer(true);
    ASSERT_TRUE(Ended(call));
  }
  EXPECT_TRUE(answered) << "the user was asked";
  EXPECT_EQ(call.get(), 20003);
  EXPECT_EQ(host_.ConsentsPosted(), 0u);
  EXPECT_TRUE(host_.Posted().empty());
}

// While the user is asked, other requests are served; a second download an address asks
// for is refused at once; stopping ends the question's wait unposted.
TEST_F(WebPullTest, OneQuestionAtATime) {
  pull_.OpenGate();
  std::future<int> asked = CallBack(Asked(kDownload));
  ASSERT_TRUE(host_.AwaitConsent());
  std::future<int> second = CallBack(Asked(kDownload));
  ASSERT_TRUE(Ended(second));
  EXPECT_EQ(second.get(), 20004);
  std::future<int> other = CallBack(kOwnLogin);
  ASSERT_TRUE(Ended(other));
  EXPECT_EQ(other.get(), 0);
  pull_.Stop();
  ASSERT_TRUE(Ended(asked));
  EXPECT_EQ(asked.get(), 20004);
  EXPECT_EQ(host_.Posted(), Texts{kOwnLogin});
  EXPECT_EQ(host_.ConsentsPosted(), 1u);
}

// Over the loopback link, as the browser side hands requests over: each is answered with
// its code, and only a good one is posted.
TEST_F(WebPullTest, BrowserSideHandsRequestsOver) {
  ASSERT_TRUE(pull_.InitWebPullFun());
  pull_.OpenGate();
  const std::string tool = plat::JoinPath(plat::ProgramDir(), "orvanemgr-webplug");
  support::ProgramRun good = support::RunProgram({tool, "send"}, plat::ToUtf8(kOwnLogin));
  EXPECT_EQ(good.exitCode, 0) << good.output;
  EXPECT_EQ(good.output, "code: 0 调用成功\n");
  support::ProgramRun other = support::RunProgram(
      {tool, "send"}, "<xml><login><account>13800000002</account><token>t</token><userid>u</userid></login></xml>");
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_EQ(other.output, "code: 20005 已经存在另外一个帐号登录了\n");
  support::ProgramRun unknown = support::RunProgram({tool, "send"}, "<xml/>");
  EXPECT_EQ(unknown.output, "code: 20002 调用函数不存在或是错误\n");
  EXPECT_EQ(host_.Posted(), Texts{kOwnLogin});
}

}  // namespace web_pull
