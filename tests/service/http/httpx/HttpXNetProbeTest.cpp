#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "service/HttpXFixture.h"
#include "NetTrack/InternetTracker.h"
#include "NetTrack/NetProbe.h"
#include "NetTrack/NetTrackEnv.h"
#include "service/NetTrackFakes.h"
#include "http/curl/CurlNetRequest.h"

namespace {

using ::testing::IsEmpty;

constexpr char kPagePath[] = "/fernix/usr/puc/quorel/testConnect.do";
constexpr NetAddressState kOnline{true, 1};

void Configure(const std::wstring& url, const std::wstring& expected) {
  tagConfigParam param = *CIConfig::GetConfigParam();
  param.NetTrackUrl = url;
  param.NetTrackReturn = expected;
  param.NetTrackTimer = L"40";
  CIConfig::InitConfigParam(&param);
}

// Each test starts with the steps CHttpX::StartUp installs and the engine's network flag
// cleared.
class HttpXNetProbe : public HttpXTest {
 protected:
  void SetUp() override {
    HttpXTest::SetUp();
    ClearNetProbe();
    CHttpX::StartUp();
    CCurlNetRequest::ResetNetState(0);
  }

  void TearDown() override {
    IInetTracker::ShutDownNetTrack();
    SetNetTrackEnv({});
    IInetTracker::Clear();
    ClearNetProbe();
    Configure(L"", L"");
  }

  // Starts the tracker on fakes, with no pause between probe attempts, and waits for its
  // first check to be scheduled.
  void StartTracker() {
    NetTrackEnv env;
    env.openWatch = [net = net_] { return std::make_unique<FakeWatch>(net); };
    env.openTimer = [net = net_] { return std::make_unique<FakeTimer>(net); };
    env.timings = {2000, 3000, 1};
    SetNetTrackEnv(std::move(env));
    net_->SetState(kOnline);
    IInetTracker::SetServer(L"127.0.0.1");
    ASSERT_EQ(IInetTracker::StartNetTrack(), 1);
    ASSERT_TRUE(net_->WaitFor([&] { return net_->ArmedMs() == 2000; }));
  }

  // Fires the timer and waits until the check it runs has scheduled the next one.
  void RunCheck() {
    const int arms = net_->Arms();
    net_->Fire();
    ASSERT_TRUE(net_->WaitFor([&] { return net_->Arms() > arms; }));
  }

  std::shared_ptr<FakeNet> net_ = std::make_shared<FakeNet>();
};

// StartUp installs the engine and page steps and keeps the account server's step that its
// class installed.
TEST_F(HttpXNetProbe, StartUpKeepsTheAccountStep) {
  ClearNetProbe();
  NetProbe account;
  account.askAccountServer = [] { return 7; };
  InstallNetProbe(account);
  CHttpX::StartUp();
  const NetProbe probe = CurrentNetProbe();
  EXPECT_TRUE(probe.engineSawNetwork);
  EXPECT_TRUE(probe.fetchPage);
  ASSERT_TRUE(probe.askAccountServer);
  EXPECT_EQ(probe.askAccountServer(), 7);
}

// The engine step reads the engine's network flag and clears it: a reply that came
// through the engine proves the network once.
TEST_F(HttpXNetProbe, EngineStepReadsAndClearsTheFlag) {
  const NetProbe probe = CurrentNetProbe();
  EXPECT_FALSE(probe.engineSawNetwork());
  int status = -1;
  CHttpX::SyncClientHTTPServer(Ping(), &status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(probe.engineSawNetwork());
  EXPECT_FALSE(probe.engineSawNetwork());
}

// The page step sends a GET with "Content-Type: text/xml" and no body and gives the reply's
// text; a page that cannot be reached gives false and no text.
TEST_F(HttpXNetProbe, PageStepFetchesThePage) {
  const NetProbe probe = CurrentNetProbe();
  std::wstring reply;
  ASSERT_TRUE(probe.fetchPage(Url(kPagePath), &reply));
  EXPECT_EQ(reply, CHttpX::SyncClientHTTPServer({Url(kPagePath), L"", L"", L"GET"}));
  const std::vector<support::JournalEntry> journal = emulator_->Journal();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].method, "GET");
  EXPECT_EQ(journal[0].path, kPagePath);
  EXPECT_EQ(journal[0].Header("Content-Type"), "text/xml");
  EXPECT_THAT(journal[0].body, IsEmpty());

  support::Emulator stopped;
  ASSERT_TRUE(stopped.Running()) << stopped.Error();
  const std::wstring gone = plat::FromUtf8(stopped.HttpBase() + kPagePath);
  stopped.Stop();
  reply = L"left over";
  EXPECT_FALSE(probe.fetchPage(gone, &reply));
  EXPECT_THAT(reply, IsEmpty());
}

// A whole check of the tracker with the installed steps: the emulator's page with the
// configured text proves reachability at the first attempt; once that emulator is stopped,
// three attempts fail and, with no account step, the service counts as not reachable.
TEST_F(HttpXNetProbe, TrackerCheckFollowsTheEmulator) {
  support::Emulator own;
  ASSERT_TRUE(own.Running()) << own.Error();
  const std::wstring page = plat::FromUtf8(own.HttpBase() + kPagePath);
  const std::wstring expected = CHttpX::SyncClientHTTPServer({page, L"", L"", L"GET"});
  ASSERT_FALSE(expected.empty());
  Configure(page, expected);
  CCurlNetRequest::ResetNetState(0);
  StartTracker();
  ASSERT_TRUE(own.Reset());

  RunCheck();
  EXPECT_EQ(IInetTracker::s_isNetWork, 1);
  EXPECT_EQ(IInetTracker::s_isLimited, 0);
  ASSERT_EQ(own.Journal().size(), 1u);
  EXPECT_EQ(own.Journal()[0].Header("Content-Type"), "text/xml");

  own.Stop();
  CCurlNetRequest::ResetNetState(0);
  RunCheck();
  EXPECT_EQ(IInetTracker::s_isNetWork, 0);
  EXPECT_EQ(IInetTracker::s_isLimited, 1);
}

}  // namespace
