// The push client's start after a sign-in, against the emulator's push service: the stream
// client while a stream server accepts, the long-poll client when none does, one client at
// a time across sign-ins, and a bounded stop.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PushTestSupport.h"
#include "Log/Log.h"
#include "Log/LogBytes.h"
#include "Push/PushStart/CPushStarter.h"
#include "Push/PushWire/PushCredential.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

using namespace pushtest;

class PushStarterTest : public LongPollTest {
 protected:
  void TearDown() override { EXPECT_TRUE(starter_.Stop(10000)); }

  void SignIn(bool withProxy) {
    starter_.Start(plat::FromUtf8(service_.Account()),
                   service_.LoginRecord(service_.StreamServer(), service_.BoshServer()), withProxy);
  }

  CXmppClient xmpp_{host_, clock_, CXmppClient::Waits{10000, 50, {}}};
  CBoshClient bosh_{host_, clock_};
  std::atomic<int> proxyReads_{0};
  CPushStarter starter_{xmpp_, bosh_, [this] {
                          ++proxyReads_;
                          return ProxyInfo();
                        }};
};

bool OpenAuthenticated(const Sessions& sessions, const std::string& kind, int count) {
  int n = 0;
  for (const PushSession& s : sessions) n += s.kind == kind && s.open && s.authenticated ? 1 : 0;
  return n == count;
}

// A stream server accepts: the stream client runs over TLS and no long poll is made; the
// proxy is not read.
TEST_F(PushStarterTest, TheStreamClientWhenAServerAccepts) {
  SignIn(true);
  const std::optional<Sessions> sessions =
      service_.WaitFor([](const Sessions& s) { return OpenAuthenticated(s, "stream", 1); });
  ASSERT_TRUE(sessions);
  EXPECT_EQ(sessions->size(), 1u);
  EXPECT_TRUE(sessions->front().tls);
  EXPECT_EQ(proxyReads_.load(), 0);
  ASSERT_EQ(service_.Push("/1/2/3"), 1);
  EXPECT_EQ(host_.WaitForRefreshes(1), std::vector<std::wstring>{L"/1/2/3"});
}

// With the stream service down the long-poll client takes over, with the current proxy for
// an ordinary sign-in and none for one handed over from a web page.
TEST_F(PushStarterTest, TheLongPollClientWhenTheStreamServiceIsDown) {
  ASSERT_TRUE(service_.Configure("stream=down"));
  SignIn(true);
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return OpenAuthenticated(s, "bosh", 1); }));
  EXPECT_EQ(proxyReads_.load(), 1);
  ASSERT_EQ(service_.Push("/1/2/4"), 1);
  EXPECT_EQ(host_.WaitForRefreshes(1), std::vector<std::wstring>{L"/1/2/4"});

  ASSERT_TRUE(starter_.Stop(10000));
  SignIn(false);
  EXPECT_TRUE(service_.WaitFor([](const Sessions& s) { return Authenticated(s, "bosh") == 2; }));
  EXPECT_EQ(proxyReads_.load(), 1);
}

// Once closed (the module's end), a sign-in that answers late starts no client: nothing
// would stop it before the process ends.
TEST_F(PushStarterTest, AClosedStarterStartsNoClient) {
  SignIn(true);
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return OpenAuthenticated(s, "stream", 1); }));
  ASSERT_TRUE(starter_.Close(10000));
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return OpenAuthenticated(s, "stream", 0); }));
  SignIn(true);
  EXPECT_EQ(service_.List().size(), 1u);
  ASSERT_TRUE(service_.Configure("stream=down"));
  SignIn(true);
  EXPECT_EQ(service_.List().size(), 1u);
  EXPECT_EQ(proxyReads_.load(), 0);
}

// A later sign-in ends the client that runs before it starts anew: one client per process,
// whichever transport each sign-in found.
TEST_F(PushStarterTest, ALaterSignInReplacesTheRunningClient) {
  SignIn(true);
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return OpenAuthenticated(s, "stream", 1); }));
  ASSERT_TRUE(service_.Configure("stream=down"));
  SignIn(true);
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) {
    return OpenAuthenticated(s, "bosh", 1) && OpenAuthenticated(s, "stream", 0);
  }));
  ASSERT_TRUE(service_.Configure("stream=up"));
  SignIn(true);
  const std::optional<Sessions> sessions = service_.WaitFor([](const Sessions& s) {
    return OpenAuthenticated(s, "stream", 1) && Authenticated(s, "stream") == 2;
  });
  ASSERT_TRUE(sessions);
  const auto boshRequests = [](const Sessions& s) {
    std::size_t n = 0;
    for (const PushSession& session : s) n += session.kind == "bosh" ? session.received.size() : 0;
    return n;
  };
  const std::size_t polled = boshRequests(*sessions);
  ASSERT_GE(service_.Push("/1/2/5"), 1);
  EXPECT_EQ(host_.WaitForRefreshes(1), std::vector<std::wstring>{L"/1/2/5"});
  EXPECT_EQ(boshRequests(service_.List()), polled) << "the long poll still runs";
}

// Neither client writes the token, nor the credential made of it, to the log, whatever
// it logs of the connections, the sessions and the events.
TEST_F(PushStarterTest, TheTokenIsNeverLogged) {
  support::TempDir dir;
  const std::string path = dir.File("push.log");
  CLog::GetInstance()->Init(plat::FromUtf8(path), CLog::kTrace);
  SignIn(true);
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return OpenAuthenticated(s, "stream", 1); }));
  ASSERT_EQ(service_.Push("/1/2/6"), 1);
  ASSERT_EQ(host_.WaitForRefreshes(1).size(), 1u);
  ASSERT_TRUE(service_.Configure("stream=down"));
  SignIn(true);
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return OpenAuthenticated(s, "bosh", 1); }));
  ASSERT_EQ(service_.Push("/1/2/7"), 1);
  ASSERT_EQ(host_.WaitForRefreshes(2).size(), 2u);

  // The log's writer appends every five seconds.
  std::string logged;
  const auto wrote = [&] {
    logged = support::ReadFile(path);
    mgrlog::SwapNibbles(logged);
    return logged.find("/1/2/7") != std::string::npos;
  };
  for (int i = 0; i < 300 && !wrote(); ++i) std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(wrote()) << logged;
  EXPECT_NE(logged.find("Run Xmpp Client"), std::string::npos);
  EXPECT_NE(logged.find("Run Bosh Client"), std::string::npos);
  const std::string credential = plat::ToUtf8(BuildCredential(plat::FromUtf8(service_.Account()),
                                                              host_.Settings().domain, plat::FromUtf8(service_.Token())));
  EXPECT_EQ(logged.find(service_.Token()), std::string::npos);
  EXPECT_EQ(logged.find(credential), std::string::npos);
  CLog::GetInstance()->Init(L"", CLog::kOff);
}

}  // namespace
