#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <thread>

#include "service/LogFixture.h"
#include "NetTrack/InternetTracker.h"
#include "NetTrack/NetProbe.h"
#include "NetTrack/NetStatePublisher.h"
#include "NetTrack/NetTrackEnv.h"
#include "NetTrack/NetTrackRun.h"
#include "NetTrack/NetTrackSettings.h"
#include "NetTrack/ServerList.h"
#include "service/NetTrackFakes.h"
#include "plat/WorkerRegistry.h"
#include "support/ManualClock.h"

namespace {

using ::testing::HasSubstr;

constexpr NetAddressState kOnline{true, 1};
constexpr NetAddressState kNoRoute{true, 0};
constexpr NetAddressState kOffline{false, 0};
constexpr NetTrackTimings kQuickRetries{2000, 3000, 1};

// Takes the event's signal: true when it was set since the last look.
bool TakeSignal(plat::Event& event) {
  const bool set = event.IsSet();
  event.Reset();
  return set;
}

// A fresh home and log, the tracker's settings as each test writes them, and no probe steps.
class TrackerTest : public LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    CLog::Instance(plat::FromUtf8(LogPath()).c_str())->SetLevel(0);
    ClearNetProbe();
    Configure(L"", L"", L"");
  }

  void TearDown() override { ClearNetProbe(); }

  static void Configure(const std::wstring& url, const std::wstring& expected, const std::wstring& seconds) {
    tagConfigParam param = *CIConfig::GetConfigParam();
    param.NetTrackUrl = url;
    param.NetTrackReturn = expected;
    param.NetTrackTimer = seconds;
    CIConfig::InitConfigParam(&param);
  }

  std::string LogUpToMarker() {
    QS_LOG(LOG_INFO, "TrackerTest", L"marker");
    CLog::StopLogInstance(nullptr);
    return WaitForFileText(LogPath(), "marker");
  }

  std::shared_ptr<FakeNet> net_ = std::make_shared<FakeNet>();
  plat::Event event_{plat::Event::Mode::Manual};
};

// One run on a thread of the test's own, with fakes and a publisher of its own.
class NetTrackRunTest : public TrackerTest {
 protected:
  void SetUp() override {
    TrackerTest::SetUp();
    publisher_.Attach(&event_);
  }

  void TearDown() override {
    Stop();
    TrackerTest::TearDown();
  }

  void Start(NetAddressState state, int queryError = 0, NetTrackTimings timings = kQuickRetries,
             plat::Clock& clock = plat::SystemClock()) {
    net_->SetState(state, queryError);
    NetTrackParts parts{std::make_unique<FakeWatch>(net_), std::make_unique<FakeTimer>(net_), timings, &clock};
    run_ = std::make_shared<NetTrackRun>(std::move(parts), servers_, publisher_, publisher_.Open(), limited_);
    ASSERT_EQ(run_->Open(), 0);
    thread_ = std::thread([run = run_] { run->Run(); });
  }

  void Stop() {
    if (!run_) return;
    run_->Stop();
    thread_.join();
    run_.reset();
  }

  // Fires the timer and waits until the check it runs has scheduled the next one.
  void RunCheck() {
    const int arms = net_->Arms();
    net_->Fire();
    ASSERT_TRUE(net_->WaitFor([&] { return net_->Arms() > arms; }));
  }

  // Sends a notice of state and waits until the timer is armedMs and the flag reads flag.
  bool Change(NetAddressState state, long armedMs, int flag, int error = 0, bool throws = false) {
    const int queries = net_->Queries();
    net_->SetState(state, error, throws);
    net_->Notify();
    return net_->WaitFor([&] { return net_->Queries() > queries && net_->ArmedMs() == armedMs && flag_ == flag; });
  }

  support::ManualClock clock_;  // outlives the run
  ServerList servers_;
  std::atomic<int> flag_{1};
  std::atomic<int> limited_{0};
  NetStatePublisher publisher_{flag_};
  std::shared_ptr<NetTrackRun> run_;
  std::thread thread_;
};

struct StepCase {
  NetAddressState state;
  long armedMs;
  int flag;
  bool signalled;
};

// The configuration decides the next check, at start and after each notice: 2 s with a
// default route, 3 s without; with no address the answer is "not reachable" at once, the
// pending check is cancelled, and the event set only when the answer changed.
TEST_F(NetTrackRunTest, ConfigurationDecidesTheNextCheck) {
  Start(kOnline);
  ASSERT_TRUE(net_->WaitFor([&] { return net_->ArmedMs() == 2000; }));
  const StepCase steps[] = {
      {kNoRoute, 3000, 1, false},
      {kOffline, FakeNet::kCancelled, 0, true},
      {kOffline, FakeNet::kCancelled, 0, false},
      {kOnline, 2000, 0, false},
  };
  for (const StepCase& s : steps) {
    ASSERT_TRUE(Change(s.state, s.armedMs, s.flag)) << s.armedMs;
    // The flag is written just before the event is set.
    if (s.signalled) {
      ASSERT_TRUE(net_->WaitFor([&] { return event_.IsSet(); })) << s.armedMs;
    }
    EXPECT_EQ(TakeSignal(event_), s.signalled) << s.armedMs;
  }
  EXPECT_EQ(limited_, 0);
  RunCheck();
  EXPECT_EQ(flag_, 1);
  EXPECT_TRUE(TakeSignal(event_));
  EXPECT_EQ(net_->ArmedMs(), 15000);
}

struct CheckCase {
  const char* what;
  bool servers;
  std::wstring url;
  std::wstring expected;
  bool engineSaw;
  std::optional<std::wstring> reply;  // none: no reply arrived
  std::optional<int> account;         // none: no account step installed
  int answer;
  int limited;  // 7: left as it was
  int fetches;
};

// What a check answers, and the limited flag it leaves.
TEST_F(NetTrackRunTest, CheckAnswers) {
  const std::wstring url = L"http://probe.test/ncsi.txt";
  const CheckCase cases[] = {
      {"no server named", false, url, L"OK", false, std::nullopt, std::nullopt, 1, 7, 0},
      {"no probe page", true, L"", L"OK", false, std::nullopt, std::nullopt, 1, 7, 0},
      {"exact reply", true, url, L"OK", false, L"OK", std::nullopt, 1, 0, 1},
      {"reply one character off", true, url, L"OK", false, L"OK ", std::nullopt, 0, 1, 3},
      {"empty reply never proves", true, url, L"", false, L"", std::nullopt, 0, 1, 3},
      {"engine saw the network", true, url, L"OK", true, std::nullopt, std::nullopt, 1, 0, 0},
      {"account server answers", true, url, L"OK", false, std::nullopt, 0, 1, 0, 3},
      {"account server fails", true, url, L"OK", false, std::nullopt, -50, 0, 1, 3},
  };
  Start(kOnline);
  ASSERT_TRUE(net_->WaitFor([&] { return net_->ArmedMs() == 2000; }));
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    servers_.Clear();
    if (c.servers) servers_.Add(L"probe.test");
    Configure(c.url, c.expected, L"40");
    std::atomic<int> fetches{0};
    ClearNetProbe();
    NetProbe steps;
    steps.engineSawNetwork = [&] { return c.engineSaw; };
    steps.fetchPage = [&](const std::wstring& page, std::wstring* reply) {
      ++fetches;
      EXPECT_EQ(page, c.url);
      if (c.reply) *reply = *c.reply;
      return c.reply.has_value();
    };
    if (c.account) steps.askAccountServer = [&] { return *c.account; };
    InstallNetProbe(steps);
    flag_ = 1 - c.answer;
    limited_ = 7;
    RunCheck();
    EXPECT_EQ(flag_, c.answer);
    EXPECT_EQ(limited_, c.limited);
    EXPECT_EQ(fetches, c.fetches);
    EXPECT_EQ(net_->ArmedMs(), 40000);
  }
}

// A failed read of the configuration is logged and does not end the tracking: the timer
// reads it again 3 s later, and notices go on working.
TEST_F(NetTrackRunTest, FailedQueryIsReadAgain) {
  Start(kOnline, EIO);
  ASSERT_TRUE(net_->WaitFor([&] { return net_->ArmedMs() == 3000; }));
  net_->SetState(kOffline);
  net_->Fire();
  ASSERT_TRUE(net_->WaitFor([&] { return flag_ == 0; }));
  EXPECT_EQ(net_->ArmedMs(), FakeNet::kCancelled);
  EXPECT_TRUE(Change(kOnline, 2000, 0));
  EXPECT_THAT(LogUpToMarker(), HasSubstr("call netlink query error, errno 5"));
}

// An exception in a check or in a read of the configuration is logged, the step is
// scheduled again, and the thread goes on.
TEST_F(NetTrackRunTest, ExceptionsAreLoggedAndScheduledAgain) {
  Start(kOnline);
  ASSERT_TRUE(net_->WaitFor([&] { return net_->ArmedMs() == 2000; }));
  servers_.Add(L"probe.test");
  Configure(L"http://probe.test/", L"OK", L"40");
  NetProbe faulty;
  faulty.engineSawNetwork = []() -> bool { throw std::runtime_error("probe fault"); };
  InstallNetProbe(faulty);
  RunCheck();
  EXPECT_EQ(net_->ArmedMs(), 15000);
  EXPECT_EQ(flag_, 1);
  ASSERT_TRUE(Change(kOnline, 3000, 1, 0, true));
  ASSERT_TRUE(Change(kOffline, FakeNet::kCancelled, 0));
  EXPECT_EQ(Count(LogUpToMarker(), "Excption ...."), 2u);
}

// Stopping while a check pauses between two attempts ends the run at once, and the
// interrupted check publishes nothing.
TEST_F(NetTrackRunTest, StopInterruptsTheRetryPause) {
  Start(kOnline, 0, {2000, 3000, 600000});
  ASSERT_TRUE(net_->WaitFor([&] { return net_->ArmedMs() == 2000; }));
  servers_.Add(L"probe.test");
  Configure(L"http://probe.test/", L"OK", L"");
  std::atomic<int> fetches{0};
  NetProbe failing;
  failing.fetchPage = [&](const std::wstring&, std::wstring*) { return ++fetches < 0; };
  InstallNetProbe(failing);
  net_->Fire();
  ASSERT_TRUE(net_->WaitFor([&] { return fetches == 1; }));
  run_->Stop();
  EXPECT_TRUE(run_->WaitEnded(10000));
  EXPECT_EQ(flag_, 1);
  EXPECT_FALSE(TakeSignal(event_));
}

// The pause between probe attempts is 2 s of the run's clock: a failed attempt is tried
// again on the advance that completes it, not before, and the third failure answers.
TEST_F(NetTrackRunTest, RetryPauseRunsOnTheClock) {
  Start(kOnline, 0, NetTrackTimings{}, clock_);
  ASSERT_TRUE(net_->WaitFor([&] { return net_->ArmedMs() == 2000; }));
  servers_.Add(L"probe.test");
  Configure(L"http://probe.test/", L"OK", L"");
  std::atomic<int> fetches{0};
  NetProbe failing;
  failing.fetchPage = [&](const std::wstring&, std::wstring*) { return ++fetches < 0; };
  InstallNetProbe(failing);
  const int arms = net_->Arms();
  net_->Fire();
  ASSERT_TRUE(clock_.AwaitWaits(1));
  EXPECT_EQ(fetches, 1);
  clock_.Advance(1999);
  ASSERT_TRUE(clock_.AwaitSettled());
  EXPECT_EQ(fetches, 1);
  clock_.Advance(1);
  ASSERT_TRUE(clock_.AwaitWaits(2));
  EXPECT_EQ(fetches, 2);
  clock_.Advance(2000);
  ASSERT_TRUE(net_->WaitFor([&] { return net_->Arms() > arms; }));
  EXPECT_EQ(fetches, 3);
  EXPECT_EQ(flag_, 0);
  EXPECT_EQ(limited_, 1);
}

// The event is set on each change of the answer, never twice for the same answer; a new
// event is reset when attached and replaces the old one; a detached event is never set.
TEST(NetStatePublisher, SetsTheAttachedEventOnChangesOnly) {
  std::atomic<int> flag{1};
  NetStatePublisher publisher(flag);
  plat::Event first(plat::Event::Mode::Manual, true), second(plat::Event::Mode::Manual, true);
  publisher.Attach(&first);
  EXPECT_FALSE(first.IsSet());
  const unsigned generation = publisher.Open();
  const std::pair<int, bool> answers[] = {{1, false}, {0, true}, {0, false}, {1, true}};
  for (const auto& [answer, signalled] : answers) {
    publisher.Publish(generation, answer);
    EXPECT_EQ(flag, answer);
    EXPECT_EQ(TakeSignal(first), signalled) << answer;
  }
  publisher.Attach(&second);
  EXPECT_FALSE(second.IsSet());
  publisher.Publish(generation, 0);
  EXPECT_FALSE(first.IsSet());
  EXPECT_TRUE(TakeSignal(second));
  publisher.DeAttach();
  publisher.Publish(generation, 1);
  EXPECT_FALSE(second.IsSet());
  EXPECT_EQ(flag, 1);
}

// Closing ends the generation: the flag reads 1 again, and neither the closed generation nor
// an older one publishes any more.
TEST(NetStatePublisher, ClosedGenerationsPublishNothing) {
  std::atomic<int> flag{1};
  NetStatePublisher publisher(flag);
  const unsigned old = publisher.Open();
  publisher.Publish(old, 0);
  publisher.Close();
  EXPECT_EQ(flag, 1);
  publisher.Publish(old, 0);
  EXPECT_EQ(flag, 1);
  const unsigned current = publisher.Open();
  publisher.Publish(old, 0);
  EXPECT_EQ(flag, 1);
  publisher.Publish(current, 0);
  EXPECT_EQ(flag, 0);
}

// "NetTrackTimer" in seconds: 15 s for empty, zero, negative or non-numeric values, at most a
// day, and values past the old 214-second limit kept.
TEST(NetTrackSettings, PeriodBounds) {
  const std::pair<const wchar_t*, plat::DWORD> cases[] = {
      {L"", 15000},     {L"0", 15000},       {L"-5", 15000},          {L"abc", 15000},
      {L"1", 1000},     {L"20s", 20000},     {L"215", 215000},        {L"86400", 86400000},
      {L"86401", 86400000}, {L"99999999999999999999", 86400000},
  };
  for (const auto& [text, ms] : cases) EXPECT_EQ(NetTrackSettings::PeriodMs(text), ms) << plat::ToUtf8(text);
}

// Null names change nothing; Reset replaces the list with one name; Clear empties it.
TEST(ServerList, NullNamesChangeNothing) {
  ServerList list;
  EXPECT_TRUE(list.IsEmpty());
  list.Add(nullptr);
  list.Reset(nullptr);
  EXPECT_TRUE(list.IsEmpty());
  list.Add(L"a");
  list.Add(L"b");
  list.Reset(nullptr);
  EXPECT_EQ(list.Names(), (std::vector<std::wstring>{L"a", L"b"}));
  list.Reset(L"c");
  EXPECT_EQ(list.Names(), std::vector<std::wstring>{L"c"});
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
}

// The process-wide tracker over fakes that count how often it opened them.
class InetTrackerTest : public TrackerTest {
 protected:
  void SetUp() override {
    TrackerTest::SetUp();
    UseEnv(false);
    IInetTracker::Attach(&event_);
  }

  void TearDown() override {
    IInetTracker::ShutDownNetTrack();
    IInetTracker::DeAttach();
    IInetTracker::Clear();
    SetNetTrackEnv({});
    TrackerTest::TearDown();
  }

  // failTimerOnce: the first start cannot make its timer.
  void UseEnv(bool failTimerOnce) {
    auto timerFails = std::make_shared<bool>(failTimerOnce);
    NetTrackEnv env;
    env.openWatch = [this]() -> std::unique_ptr<INetWatch> {
      ++opens_;
      return std::make_unique<FakeWatch>(net_);
    };
    env.openTimer = [this, timerFails]() -> std::unique_ptr<INetTimer> {
      if (std::exchange(*timerFails, false)) return nullptr;
      return std::make_unique<FakeTimer>(net_);
    };
    env.timings = kQuickRetries;
    SetNetTrackEnv(env);
  }

  std::atomic<int> opens_{0};
};

// Starting twice makes one run; a shutdown sets the answer back to 1 and keeps the event
// attached; a later start runs afresh.
TEST_F(InetTrackerTest, StartTwiceShutDownStartAgain) {
  net_->SetState(kOffline);
  EXPECT_EQ(IInetTracker::StartNetTrack(), 1);
  EXPECT_EQ(IInetTracker::StartNetTrack(), 1);
  EXPECT_EQ(opens_, 1);
  ASSERT_EQ(event_.Wait(10000), plat::WAIT_OBJECT_0);
  EXPECT_EQ(IInetTracker::s_isNetWork, 0);
  event_.Reset();
  IInetTracker::ShutDownNetTrack();
  EXPECT_EQ(IInetTracker::s_isNetWork, 1);
  EXPECT_EQ(IInetTracker::StartNetTrack(), 1);
  EXPECT_EQ(opens_, 2);
  ASSERT_EQ(event_.Wait(10000), plat::WAIT_OBJECT_0);
  EXPECT_EQ(IInetTracker::s_isNetWork, 0);
}

// A start that cannot make its timer fails and leaves nothing behind; the next one works.
TEST_F(InetTrackerTest, FailedStartLeavesNothing) {
  UseEnv(true);
  net_->SetState(kOffline);
  EXPECT_EQ(IInetTracker::StartNetTrack(), 0);
  EXPECT_FALSE(event_.IsSet());
  EXPECT_EQ(IInetTracker::StartNetTrack(), 1);
  EXPECT_EQ(opens_, 2);
  EXPECT_EQ(event_.Wait(10000), plat::WAIT_OBJECT_0);
}

// Only the event attached last is set; after DeAttach none is.
TEST_F(InetTrackerTest, OnlyTheLastAttachedEventIsSet) {
  plat::Event second(plat::Event::Mode::Manual);
  EXPECT_EQ(IInetTracker::Attach(&second), 0u);
  net_->SetState(kOffline);
  ASSERT_EQ(IInetTracker::StartNetTrack(), 1);
  ASSERT_EQ(second.Wait(10000), plat::WAIT_OBJECT_0);
  EXPECT_FALSE(event_.IsSet());
  IInetTracker::DeAttach();
  net_->SetState(kOnline);
  net_->Notify();
  ASSERT_TRUE(net_->WaitFor([&] { return net_->ArmedMs() == 2000; }));
  net_->Fire();
  ASSERT_TRUE(net_->WaitFor([&] { return IInetTracker::s_isNetWork == 1; }));
  second.Reset();
  EXPECT_FALSE(event_.IsSet());
}

// A run still in a probe request when the shutdown wait ends finishes on its own and
// publishes nothing: the answer stays 1 and the event stays quiet.
TEST_F(InetTrackerTest, RunOutlivingItsShutdownPublishesNothing) {
  plat::Event entered(plat::Event::Mode::Manual), release(plat::Event::Mode::Manual);
  IInetTracker::SetServer(L"probe.test");
  Configure(L"http://probe.test/", L"OK", L"");
  NetProbe blocking;
  blocking.fetchPage = [&](const std::wstring&, std::wstring*) {
    entered.Set();
    release.Wait(10000);
    return false;
  };
  InstallNetProbe(blocking);
  net_->SetState(kOnline);
  ASSERT_EQ(IInetTracker::StartNetTrack(), 1);
  ASSERT_TRUE(net_->WaitFor([&] { return net_->ArmedMs() == 2000; }));
  net_->Fire();
  ASSERT_EQ(entered.Wait(10000), plat::WAIT_OBJECT_0);
  IInetTracker::ShutDownNetTrack();
  release.Set();
  EXPECT_TRUE(plat::WaitForDetachedWorkers(10000));
  EXPECT_EQ(IInetTracker::s_isNetWork, 1);
  EXPECT_FALSE(event_.IsSet());
}

}  // namespace
