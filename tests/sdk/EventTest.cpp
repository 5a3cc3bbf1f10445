#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "NetTrack/NetProbe.h"
#include "NetTrack/NetTrackEnv.h"
#include "QuorelSdk/SdkEvent.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "sdk/CallbackFilings.h"
#include "sdk/SdkFixture.h"
#include "server/src/config/IConfig.h"
#include "service/NetTrackFakes.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

using Created = Delivered<tagNewEventRes>;
using Listed = Delivered<tagEventRes>;
using Undone = Delivered<tagundoEventRsp>;

class EventTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    ClearFilings();
    Created::Reset();
    Listed::Reset();
    Undone::Reset();
  }

  static tagNewEventReq NewEventOf(const std::wstring& space) {
    tagNewEventReq req;
    req.strReserved = Account();
    req.eventType = L"3";
    req.space = space;
    req.subObjects = L"a.txt";
    req.objectNum = L"1";
    return req;
  }
};

// Without a callback each timeline export fills its record before it returns and registers
// nothing; with one it registers the operation's code and the result comes through it.
TEST_F(EventTest, TimelineRunsSyncOrRegistersItsCode) {
  tagNewEventReq create = NewEventOf(L"/docs");
  tagNewEventRes created;
  ASSERT_EQ(NewEvent(create, created, nullptr, nullptr), 0);
  ASSERT_FALSE(created.eventID.empty());
  tagGetEventsReq read;
  read.strReserved = Account();
  read.spaceOwner = Account();
  read.bNum = L"1";
  read.eNum = L"20";
  tagEventRes listed;
  ASSERT_EQ(getEvents(read, listed, nullptr, nullptr), 0);
  ASSERT_EQ(listed.events.size(), 1u);
  EXPECT_EQ(listed.events[0].eventID, created.eventID);
  tagundoEventReq undo{Account(), Account(), created.eventID};
  tagundoEventRsp undone;
  EXPECT_EQ(undoEvent(undo, undone, nullptr, nullptr), 0);
  EXPECT_TRUE(Filings().empty());

  tagNewEventRes untouched;
  ASSERT_EQ(NewEvent(create, untouched, &Created::On, nullptr), 0);
  EXPECT_THAT(Filings(), Contains(Filing{AsCallback(&Created::On), 9}));
  ASSERT_TRUE(Created::Wait());
  EXPECT_EQ(Created::Result(), 0);
  EXPECT_FALSE(Created::Last().eventID.empty());
  EXPECT_TRUE(untouched.eventID.empty());
  ASSERT_EQ(getEvents(read, listed, &Listed::On, nullptr), 0);
  EXPECT_THAT(Filings(), Contains(Filing{AsCallback(&Listed::On), 10}));
  ASSERT_TRUE(Listed::Wait());
  EXPECT_EQ(Listed::Result(), 0);
  undo.eventID = Created::Last().eventID;
  ASSERT_EQ(undoEvent(undo, undone, &Undone::On, nullptr), 0);
  EXPECT_THAT(Filings(), Contains(Filing{AsCallback(&Undone::On), 11}));
  ASSERT_TRUE(Undone::Wait());
  EXPECT_EQ(Undone::Result(), 0);

  const std::string log = SdkLog();
  EXPECT_THAT(log, HasSubstr("msisdn= " + plat::ToUtf8(Account()) + " token"));
  EXPECT_THAT(log, HasSubstr("Quorel_SDK::undoEvent"));
}

constexpr NetAddressState kOnline{true, 1};
constexpr NetAddressState kOffline{false, 0};
constexpr NetTrackTimings kQuickRetries{2000, 3000, 1};
constexpr plat::DWORD kWaitMs = 10000;

// The process-wide tracker behind the exports, over a fake network whose probe page never
// answers, so that a check finds the network unusable exactly while a probe server is named.
class TrackExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetTrackEnv env;
    env.openWatch = [net = net_]() -> std::unique_ptr<INetWatch> { return std::make_unique<FakeWatch>(net); };
    env.openTimer = [net = net_]() -> std::unique_ptr<INetTimer> { return std::make_unique<FakeTimer>(net); };
    env.timings = kQuickRetries;
    SetNetTrackEnv(env);
    NetProbe unanswered;
    unanswered.engineSawNetwork = [] { return false; };
    unanswered.fetchPage = [](const std::wstring&, std::wstring*) { return false; };
    unanswered.askAccountServer = [] { return -1; };
    InstallNetProbe(unanswered);
    saved_ = *CIConfig::GetConfigParam();
    tagConfigParam probing = saved_;
    probing.NetTrackUrl = L"http://probe.test/ncsi.txt";
    probing.NetTrackReturn = L"OK";
    CIConfig::InitConfigParam(&probing);
  }

  void TearDown() override {
    InternetTrackShutDownNetTrack();
    InternetTrackDeAttach();
    InternetTrackClearServer();
    SetNetTrackEnv({});
    ClearNetProbe();
    CIConfig::InitConfigParam(&saved_);
  }

  // Fires the check timer once the run has armed it after its start or last check.
  void RunCheck() {
    ASSERT_TRUE(net_->WaitFor([&] { return net_->ArmedMs() != FakeNet::kNeverArmed; }));
    const int arms = net_->Arms();
    net_->Fire();
    ASSERT_TRUE(net_->WaitFor([&] { return net_->Arms() > arms; }));
  }

  std::shared_ptr<FakeNet> net_ = std::make_shared<FakeNet>();
  tagConfigParam saved_;
};

// After two attaches only the second event is set when the state changes, and the state
// reads unusable until the tracker is shut down.
TEST_F(TrackExportTest, SecondAttachedEventIsTheOneSet) {
  plat::Event first(plat::Event::Mode::Manual);
  plat::Event second(plat::Event::Mode::Manual);
  first.Set();
  EXPECT_EQ(InternetTrackAttach(&first), 0u);
  EXPECT_FALSE(first.IsSet());
  EXPECT_EQ(InternetTrackAttach(&second), 0u);
  net_->SetState(kOffline);
  ASSERT_EQ(InternetTrackStartNetTrack(), 1);
  EXPECT_EQ(InternetTrackStartNetTrack(), 1);
  ASSERT_EQ(second.Wait(kWaitMs), plat::WAIT_OBJECT_0);
  EXPECT_FALSE(first.IsSet());
  EXPECT_EQ(InternetTrackCheckNetState(), 0);
  InternetTrackShutDownNetTrack();
  EXPECT_NE(InternetTrackCheckNetState(), 0);
}

// A null server leaves the probe list as it was (a check still finds the network
// unusable); clearing the list makes the next check find it usable again.
TEST_F(TrackExportTest, NullResetKeepsTheProbeList) {
  plat::Event changed(plat::Event::Mode::Manual);
  InternetTrackAttach(&changed);
  InternetTrackSetServer(L"probe.test");
  InternetTrackResetServer(nullptr);
  net_->SetState(kOnline);
  ASSERT_EQ(InternetTrackStartNetTrack(), 1);
  RunCheck();
  ASSERT_EQ(changed.Wait(kWaitMs), plat::WAIT_OBJECT_0);
  EXPECT_EQ(InternetTrackCheckNetState(), 0);
  changed.Reset();
  InternetTrackClearServer();
  RunCheck();
  ASSERT_EQ(changed.Wait(kWaitMs), plat::WAIT_OBJECT_0);
  EXPECT_EQ(InternetTrackCheckNetState(), 1);
}

}  // namespace
