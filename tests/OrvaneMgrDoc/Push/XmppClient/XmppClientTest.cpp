// The stream client against the emulator's push service: connect, TLS, authentication,
// events, pings on the server's heartbeat, and the reconnects after a quiet, ended or
// offline connection. Waits between steps run on a manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "PushTestSupport.h"
#include "Push/XmppClient/CXmppClient.h"
#include "plat/Text.h"
#include "support/ManualClock.h"

namespace {

using namespace pushtest;

class XmppClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service_.Running()) << service_.Emulator().Error();
    host_.SetToken(service_.Token());
    host_.SetSettings(service_.Settings());
  }
  void TearDown() override { EXPECT_TRUE(client_.Close(10000)); }

  // Connects to the servers and starts the worker.
  void Start(const std::wstring& servers) {
    client_.SetUser(plat::FromUtf8(service_.Account()));
    client_.SetLoginInfo(service_.LoginRecord(servers, L""));
    ASSERT_TRUE(client_.Connect());
    client_.Open();
  }

  // The clock's time (ms) once pred holds for the sessions, looked at whenever the worker
  // waits on the clock and the service has read what the client sent; the clock then moves
  // on by a second. Nothing after limitMs of the clock.
  std::optional<std::uint64_t> StepUntil(const std::function<bool(const Sessions&)>& pred, std::uint64_t limitMs) {
    return StepUntil([&] { return pred(service_.List()); }, limitMs);
  }
  std::optional<std::uint64_t> StepUntil(const std::function<bool()>& holds, std::uint64_t limitMs) {
    const std::uint64_t start = clock_.TickCount64();
    while (clock_.TickCount64() - start <= limitMs) {
      if (!WorkerWaits() || !service_.AwaitServiceRead()) return std::nullopt;
      if (holds()) return clock_.TickCount64();
      clock_.Advance(1000);
      clock_.AwaitSettled();
    }
    return std::nullopt;
  }

  // Until the worker waits on the clock (within 10 s).
  bool WorkerWaits() {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (clock_.Waiting() == 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return clock_.AwaitSettled();
  }

  PushService service_;
  FakePushHost host_;
  support::ManualClock clock_;
  CXmppClient client_{host_, clock_, CXmppClient::Waits{10000, 50, {}}};
};

bool OneAuthenticatedStream(const Sessions& sessions) { return Authenticated(sessions, "stream") == 1; }

// One session, open and authenticated: a connection the client gave up stays listed as
// open until the service's thread has read its end.
bool OnlyOneOpenAuthenticatedStream(const Sessions& sessions) {
  const auto open = std::count_if(sessions.begin(), sessions.end(), [](const PushSession& s) { return s.open; });
  return open == 1 && OneAuthenticatedStream(sessions);
}

// The authenticated session's entry in a later listing.
const PushSession* Authed(const Sessions& sessions) {
  for (const PushSession& session : sessions) {
    if (session.authenticated) return &session;
  }
  return nullptr;
}

std::string Describe(const Sessions& sessions) {
  std::string text;
  for (const PushSession& session : sessions) {
    text += "session " + std::to_string(session.id) + (session.open ? " open" : " closed") +
            (session.authenticated ? " authenticated:" : ":");
    for (const std::string& item : session.received) text += " " + item;
    text += "\n";
  }
  return text;
}

// A first entry nothing listens on costs one 200 ms pause; the second connects over TLS and
// authenticates as the account and device; an event reaches the host's refresh.
TEST_F(XmppClientTest, ConnectsAuthenticatesAndRefreshes) {
  clock_.AdvanceOnWaits();
  const std::wstring servers = L"127.0.0.1:" + std::to_wstring(ClosedPort()) + L"," + service_.StreamServer();
  client_.SetUser(plat::FromUtf8(service_.Account()));
  client_.SetLoginInfo(service_.LoginRecord(servers, L""));
  const std::uint64_t before = clock_.TickCount64();
  ASSERT_TRUE(client_.Connect());
  EXPECT_EQ(clock_.TickCount64() - before, 200u);
  client_.Open();
  ASSERT_EQ(client_.Servers().size(), 2u);
  const std::optional<Sessions> sessions = service_.WaitFor(OneAuthenticatedStream);
  ASSERT_TRUE(sessions);
  const PushSession& session = sessions->front();
  EXPECT_TRUE(session.tls);
  EXPECT_EQ(session.account, service_.Account());
  EXPECT_EQ(session.resource, "PC-push-test");
  EXPECT_EQ(session.received, (std::vector<std::string>{"header", "auth"}));
  ASSERT_EQ(service_.Push("/00019700101000000001/00020000000000000042"), 1);
  EXPECT_EQ(host_.WaitForRefreshes(1), std::vector<std::wstring>{L"/00019700101000000001/00020000000000000042"});
}

// Ten attempts that fail keep each configured entry once.
TEST_F(XmppClientTest, FailedAttemptsKeepTheListAsConfigured) {
  clock_.AdvanceOnWaits();
  const std::wstring closed = L"127.0.0.1:" + std::to_wstring(ClosedPort());
  client_.SetLoginInfo(service_.LoginRecord(closed + L"," + closed, L""));
  for (int attempt = 0; attempt < 10; ++attempt) EXPECT_FALSE(client_.Connect());
  EXPECT_EQ(client_.Servers().size(), 2u);
}

// The server's certificate is checked against the configured CA: without it no stream
// comes up. Plain transport, where the setting allows it, reaches the plain port.
TEST_F(XmppClientTest, TheServerMustBeTrustedUnlessPlainIsAllowed) {
  clock_.AdvanceOnWaits();
  PushSettings untrusted = service_.Settings();
  untrusted.transport.caFile.clear();
  host_.SetSettings(untrusted);
  client_.SetLoginInfo(service_.LoginRecord(service_.StreamServer(), L""));
  EXPECT_FALSE(client_.Connect());

  host_.SetSettings(service_.Settings(true));
  Start(service_.StreamServer(true));
  const std::optional<Sessions> sessions = service_.WaitFor(OneAuthenticatedStream);
  ASSERT_TRUE(sessions);
  EXPECT_FALSE(sessions->front().tls);
}

// With a heartbeat of 60 the first ping (id 2) goes out 60 s after the client read the
// success answer; unanswered, the connection is ended 90 s after it and a new one
// authenticates.
TEST_F(XmppClientTest, PingsAtTheHeartbeatAndReconnectsWhenQuiet) {
  ASSERT_TRUE(service_.Configure("heartbeat=60"));
  Start(service_.StreamServer());
  // The service marks the session once its answer is in the client's socket; the client has
  // it once nothing waits there.
  const std::optional<std::uint64_t> authed = StepUntil(
      [&] { return OnlyOneOpenAuthenticatedStream(service_.List()) && service_.StreamUnread().byClients == 0; }, 60000);
  ASSERT_TRUE(authed) << Describe(service_.List());
  ASSERT_EQ(service_.Fault("stall"), 1) << Describe(service_.List());
  const std::optional<std::uint64_t> pinged =
      StepUntil([](const Sessions& s) { return Authed(s) != nullptr && Authed(s)->Count("iq 2") == 1; }, 120000);
  ASSERT_TRUE(pinged);
  EXPECT_GE(*pinged - *authed, 60000u);
  EXPECT_LE(*pinged - *authed, 63000u);
  const std::optional<std::uint64_t> ended =
      StepUntil([](const Sessions& s) { return Authed(s) != nullptr && Authed(s)->Count("end") == 1; }, 120000);
  ASSERT_TRUE(ended) << "the quiet stream is not ended";
  EXPECT_GE(*ended - *authed, 90000u);
  EXPECT_LE(*ended - *authed, 93000u);
  const std::optional<std::uint64_t> again =
      StepUntil([](const Sessions& s) { return Authenticated(s, "stream") == 2; }, 60000);
  ASSERT_TRUE(again);
  EXPECT_LE(*again - *ended, 10000u);
  const Sessions last = service_.List();
  ASSERT_NE(Authed(last), nullptr);
  EXPECT_FALSE(Authed(last)->open);
}

// A server that accepts the connection and never answers is dropped 330 s after the worker
// started (the first interval of 300 s and the grace of 30 s), and connected to anew.
TEST_F(XmppClientTest, ASilentServerIsDroppedAfterTheFirstIntervalAndGrace) {
  SilentServer silent;
  ASSERT_NE(silent.Port(), 0);
  host_.SetSettings(service_.Settings(true));
  client_.SetUser(plat::FromUtf8(service_.Account()));
  client_.SetLoginInfo(service_.LoginRecord(L"127.0.0.1:" + std::to_wstring(silent.Port()), L""));
  ASSERT_TRUE(client_.Connect());
  const std::uint64_t started = clock_.TickCount64();
  client_.Open();
  const std::optional<std::uint64_t> again = StepUntil([&] { return silent.Connections() == 2; }, 400000);
  ASSERT_TRUE(again);
  EXPECT_GE(*again - started, 330000u);
  EXPECT_LE(*again - started, 335000u);
}

// A success without heartbeat: a ping on every quiet pass, each answered.
TEST_F(XmppClientTest, WithoutHeartbeatEveryQuietPassPings) {
  ASSERT_TRUE(service_.Configure("heartbeat=-1"));
  Start(service_.StreamServer());
  ASSERT_TRUE(StepUntil(OneAuthenticatedStream, 60000));
  ASSERT_TRUE(StepUntil([](const Sessions& s) { return s.front().Count("iq 4") == 1; }, 20000));
  EXPECT_EQ(service_.List().size(), 1u) << "answered pings keep the connection";
}

// A connection the server ends is rebuilt at once, not after the quiet time-out.
TEST_F(XmppClientTest, ReconnectsWhenTheServerEndsTheConnection) {
  Start(service_.StreamServer());
  const std::optional<std::uint64_t> authed = StepUntil(OneAuthenticatedStream, 60000);
  ASSERT_TRUE(authed);
  ASSERT_EQ(service_.Fault("drop"), 1);
  const std::optional<std::uint64_t> again =
      StepUntil([](const Sessions& s) { return Authenticated(s, "stream") == 2; }, 60000);
  ASSERT_TRUE(again);
  EXPECT_LE(*again - *authed, 10000u);
}

// Stanzas cut into single bytes, and several events in one write, all arrive.
TEST_F(XmppClientTest, SplitAndJoinedStanzasAllArrive) {
  clock_.AdvanceOnWaits();
  ASSERT_TRUE(service_.Configure("split=1&gap=0"));
  Start(service_.StreamServer());
  ASSERT_TRUE(service_.WaitFor(OneAuthenticatedStream));
  ASSERT_EQ(service_.Push("/r/1", 3), 1);
  EXPECT_EQ(host_.WaitForRefreshes(3).size(), 3u);
  ASSERT_TRUE(service_.Configure("split=0"));
  ASSERT_EQ(service_.Push("/r/2", 4), 1);
  const std::vector<std::wstring> refreshes = host_.WaitForRefreshes(7);
  ASSERT_EQ(refreshes.size(), 7u);
  EXPECT_EQ(refreshes.back(), L"/r/2");
}

// A refused authentication is tried again on the same stream after 30 s.
TEST_F(XmppClientTest, RefusedAuthenticationIsTriedAgainAfterAPause) {
  host_.SetToken("not-the-token");
  Start(service_.StreamServer());
  const std::optional<std::uint64_t> refused =
      StepUntil([](const Sessions& s) { return !s.empty() && s.front().Count("auth") == 1; }, 60000);
  ASSERT_TRUE(refused);
  host_.SetToken(service_.Token());
  const std::optional<std::uint64_t> authed = StepUntil(OneAuthenticatedStream, 120000);
  ASSERT_TRUE(authed);
  EXPECT_GE(*authed - *refused, 30000u);
  const Sessions sessions = service_.List();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions.front().Count("auth"), 2);
}

// While the network is down the connection is ended after 5 s and built anew.
TEST_F(XmppClientTest, NetworkDownEndsTheConnection) {
  clock_.AdvanceOnWaits();
  Start(service_.StreamServer());
  ASSERT_TRUE(service_.WaitFor(OneAuthenticatedStream));
  host_.network = false;
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return s.front().Count("end") == 1; }));
  host_.network = true;
  EXPECT_TRUE(service_.WaitFor([](const Sessions& s) { return Authenticated(s, "stream") >= 2; }));
}

// A quiet authenticated stream waits on the socket until its ping falls due, with no pause on
// the clock between passes: the worker sleeps through the idle minute of a 60 s heartbeat.
TEST_F(XmppClientTest, AQuietStreamWaitsOnTheSocketUntilThePingIsDue) {
  ASSERT_TRUE(service_.Configure("heartbeat=60"));
  std::mutex lock;
  std::condition_variable received;
  std::vector<plat::DWORD> waits;
  CXmppClient::Waits socketWaits{10000, 120000, [&](plat::DWORD ms) {
                                   std::lock_guard<std::mutex> hold(lock);
                                   waits.push_back(ms);
                                   received.notify_all();
                                 }};
  CXmppClient idle(host_, clock_, socketWaits);
  idle.SetUser(plat::FromUtf8(service_.Account()));
  idle.SetLoginInfo(service_.LoginRecord(service_.StreamServer(), L""));
  clock_.AdvanceOnWaits();
  ASSERT_TRUE(idle.Connect());
  idle.Open();
  ASSERT_TRUE(service_.WaitFor(OneAuthenticatedStream));
  {
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(received.wait_for(hold, 10s, [&] { return !waits.empty() && waits.back() > 5000; }));
    EXPECT_GT(waits.back(), 59000u);
    EXPECT_LE(waits.back(), 60000u);
  }
  const std::uint64_t begun = clock_.WaitsBegun();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(clock_.WaitsBegun(), begun);
  EXPECT_TRUE(idle.Close(3000));
}

// Close ends a receive that would wait for a minute.
TEST_F(XmppClientTest, CloseCutsTheSocketsWaitShort) {
  CXmppClient slow(host_, clock_, CXmppClient::Waits{10000, 60000, {}});
  slow.SetUser(plat::FromUtf8(service_.Account()));
  slow.SetLoginInfo(service_.LoginRecord(service_.StreamServer(), L""));
  clock_.AdvanceOnWaits();
  ASSERT_TRUE(slow.Connect());
  slow.Open();
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return !s.empty() && s.front().Count("header") == 1; }));
  EXPECT_TRUE(slow.Close(3000));
}

}  // namespace
