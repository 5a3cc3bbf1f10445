// The long-poll client against the emulator's push service: sessions on the first server
// that answers, request ids, events, sessions opened anew, proxies and a bounded close.
// Pauses run on a manual clock that moves by itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "PushTestSupport.h"
#include "Push/BoshClient/CBoshClient.h"
#include "Push/PushWire/PushTexts.h"
#include "plat/Text.h"
#include "support/TinyProxy.h"

namespace {

using namespace pushtest;

class BoshClientTest : public LongPollTest {
 protected:
  void TearDown() override { EXPECT_TRUE(client_.Close(10000)); }

  void Start(const std::wstring& servers) {
    client_.SetUser(plat::FromUtf8(service_.Account()));
    client_.SetLoginInfo(service_.LoginRecord(L"", servers));
    client_.Open();
  }

  static bool OneAuthenticatedBosh(const Sessions& sessions) { return Authenticated(sessions, "bosh") == 1; }

  CBoshClient client_{host_, clock_};
};

std::wstring Closed() { return L"127.0.0.1:" + std::to_wstring(ClosedPort()); }

constexpr std::uint64_t kFloodBytes = std::uint64_t{40} << 20;

// How far the process's resident memory rose over a stretch of a test. Where the kernel
// lets the peak be started anew (clear_refs), the peak since then (VmHWM); elsewhere the
// highest resident size (VmRSS) a thread of its own reads every millisecond, which sees
// an answer held whole as it is read and parsed.
class MemoryRise {
 public:
  MemoryRise() : peakReset_(ResetPeak()), start_(peakReset_ ? Status("VmHWM:") : Status("VmRSS:")) {
    if (!peakReset_) sampler_ = std::thread([this] { Sample(); });
  }
  ~MemoryRise() { Stop(); }

  // The rise since construction, in bytes; the sampling ends.
  std::uint64_t Bytes() {
    Stop();
    const std::uint64_t top = peakReset_ ? Status("VmHWM:") : highest_.load();
    return top > start_ ? top - start_ : 0;
  }
  const char* How() const { return peakReset_ ? "the peak since a reset (VmHWM)" : "VmRSS sampled every ms"; }

 private:
  static bool ResetPeak() {
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    const bool reset = fd >= 0 && ::write(fd, "5", 1) == 1;
    if (fd >= 0) ::close(fd);
    return reset;
  }
  // A line of /proc/self/status in bytes; 0 when it is missing.
  static std::uint64_t Status(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind(name, 0) == 0) return std::stoull(line.substr(name.size())) * 1024;
    }
    return 0;
  }
  void Sample() {
    while (!stop_.load()) {
      const std::uint64_t now = Status("VmRSS:");
      if (now > highest_.load()) highest_.store(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Stop() {
    stop_.store(true);
    if (sampler_.joinable()) sampler_.join();
  }

  const bool peakReset_;
  const std::uint64_t start_;
  std::atomic<std::uint64_t> highest_{0};
  std::atomic<bool> stop_{false};
  std::thread sampler_;
};

// Of three servers the first two refuse: the session is made on the third after two 200 ms
// pauses, and the authentication and the polls go there, each with the next request id.
TEST_F(BoshClientTest, SessionOnTheFirstServerThatAnswers) {
  client_.SetUser(plat::FromUtf8(service_.Account()));
  client_.SetLoginInfo(service_.LoginRecord(L"", Closed() + L"," + Closed() + L"," + service_.BoshServer()));
  client_.Open();
  const std::optional<Sessions> sessions = service_.WaitFor([](const Sessions& s) {
    return OneAuthenticatedBosh(s) && s.front().received.size() >= 4;
  });
  ASSERT_TRUE(sessions);
  const PushSession& session = sessions->front();
  EXPECT_TRUE(session.tls);
  EXPECT_EQ(session.account, service_.Account());
  EXPECT_EQ(session.resource, "PC-push-test");
  const std::uint64_t rid = std::stoull(session.received[0].substr(session.received[0].find(' ') + 1));
  EXPECT_EQ(session.received[0], "session " + std::to_string(rid));
  EXPECT_EQ(session.received[1], "auth " + std::to_string(rid + 1));
  EXPECT_EQ(session.received[2], "poll " + std::to_string(rid + 2));
  EXPECT_EQ(session.received[3], "poll " + std::to_string(rid + 3));
}

// Called directly, the session's pauses run on the clock: two refused servers, 400 ms.
TEST_F(BoshClientTest, RefusedServersCostTwoHundredMillisecondsEach) {
  client_.SetUser(plat::FromUtf8(service_.Account()));
  client_.SetLoginInfo(service_.LoginRecord(L"", Closed() + L"," + Closed() + L"," + service_.BoshServer()));
  client_.Open();
  ASSERT_TRUE(client_.Close(10000));
  const std::uint64_t before = clock_.TickCount64();
  std::string server;
  std::wstring sid;
  ASSERT_TRUE(client_.CreateSession(server, sid));
  EXPECT_EQ(clock_.TickCount64() - before, 400u);
  EXPECT_EQ(server, "https://" + plat::ToUtf8(service_.BoshServer()));
  EXPECT_FALSE(sid.empty());
  EXPECT_TRUE(client_.Authenticate(server, sid));
}

// Every event of an answer is taken; event 14 refreshes nothing and polling goes on.
TEST_F(BoshClientTest, EventsOfAnAnswerAreAllTaken) {
  Start(service_.BoshServer());
  ASSERT_TRUE(service_.WaitFor(OneAuthenticatedBosh));
  ASSERT_EQ(service_.Push("/x/y/100", 2), 1);
  EXPECT_EQ(host_.WaitForRefreshes(2), (std::vector<std::wstring>{L"/x/y/100", L"/x/y/100"}));
  ASSERT_EQ(service_.Push("/ignored", 1, "14"), 1);
  ASSERT_EQ(service_.Push("/x/y/200"), 1);
  EXPECT_EQ(host_.WaitForRefreshes(3).back(), L"/x/y/200");
}

// Answers written a byte at a time are read whole.
TEST_F(BoshClientTest, SplitAnswersAreReadWhole) {
  ASSERT_TRUE(service_.Configure("split=1&gap=0"));
  Start(service_.BoshServer());
  ASSERT_TRUE(service_.WaitFor(OneAuthenticatedBosh));
  ASSERT_EQ(service_.Push("/x/y/500", 2), 1);
  EXPECT_EQ(host_.WaitForRefreshes(2), (std::vector<std::wstring>{L"/x/y/500", L"/x/y/500"}));
}

// A poll that fails ends the session: a new one is opened and authenticated, its request
// ids going on from the old ones.
TEST_F(BoshClientTest, AFailedPollOpensANewSession) {
  Start(service_.BoshServer());
  ASSERT_TRUE(service_.WaitFor(OneAuthenticatedBosh));
  ASSERT_TRUE(service_.Emulator().AddFault(support::EmulatorFault::Status("/", 503).Root("body")));
  const std::optional<Sessions> sessions =
      service_.WaitFor([](const Sessions& s) { return Authenticated(s, "bosh") == 2; });
  ASSERT_TRUE(sessions);
  const std::string& last = sessions->front().received.back();
  const std::string& first = (*sessions)[1].received.front();
  EXPECT_GT(std::stoull(first.substr(first.find(' ') + 1)), std::stoull(last.substr(last.find(' ') + 1)));
}

// A session the server ends is opened anew; events pushed meanwhile wait for none of it.
TEST_F(BoshClientTest, AnEndedSessionIsOpenedAnew) {
  Start(service_.BoshServer());
  ASSERT_TRUE(service_.WaitFor(OneAuthenticatedBosh));
  ASSERT_EQ(service_.Fault("drop"), 1);
  const std::optional<Sessions> sessions =
      service_.WaitFor([](const Sessions& s) { return s.size() == 2 && Authenticated(s, "bosh") == 2; });
  ASSERT_TRUE(sessions);
  EXPECT_FALSE(sessions->front().open);
  ASSERT_EQ(service_.Push("/x/y/300"), 1);
  EXPECT_EQ(host_.WaitForRefreshes(1), std::vector<std::wstring>{L"/x/y/300"});
}

// A stalled session holds its polls and answers them empty: the events wait, polling goes
// on, and the session stays.
TEST_F(BoshClientTest, AStalledSessionKeepsPolling) {
  Start(service_.BoshServer());
  ASSERT_TRUE(service_.WaitFor(OneAuthenticatedBosh));
  ASSERT_EQ(service_.Fault("stall"), 1);
  ASSERT_EQ(service_.Push("/x/y/400"), 1);
  const std::size_t polls = service_.List().front().received.size();
  ASSERT_TRUE(service_.WaitFor([polls](const Sessions& s) { return s.front().received.size() >= polls + 2; }));
  EXPECT_EQ(service_.List().size(), 1u);
  EXPECT_TRUE(host_.WaitForRefreshes(0).empty());
}

// At most 1 MiB of an answer is taken: an answer of exactly that size is read whole, one a
// byte larger and one of 40 MiB are cut off and reported as too large, nothing of them kept.
TEST_F(BoshClientTest, AnswersAreCutOffAtOneMebibyte) {
  client_.SetUser(plat::FromUtf8(service_.Account()));
  client_.SetLoginInfo(service_.LoginRecord(L"", service_.BoshServer()));
  client_.Open();
  ASSERT_TRUE(client_.Close(10000));
  std::string server;
  std::wstring sid;
  ASSERT_TRUE(client_.CreateSession(server, sid));
  ASSERT_TRUE(client_.Authenticate(server, sid));
  OSLib::CCUrl url(nullptr);
  url.SetCaFile(service_.Emulator().CaCert());
  const struct {
    std::uint64_t bytes;
    int result;
  } cases[] = {{OSLib::CCUrl::kMaxAnswerBytes, 0},
               {OSLib::CCUrl::kMaxAnswerBytes + 1, OSLib::CCUrl::kAnswerTooLarge},
               {kFloodBytes, OSLib::CCUrl::kAnswerTooLarge}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    ASSERT_EQ(service_.Fault("flood&bytes=" + std::to_string(c.bytes)), 1);
    BoshRequestId::Next();
    std::string answer;
    EXPECT_EQ(url.Post(server, plat::ToUtf8(BuildBoshPollBody(sid, L"push.orvane.example")), answer, {}), c.result);
    EXPECT_EQ(answer.size(), c.result == 0 ? c.bytes : 0u);
  }
}

// A poll answered with 40 MiB drops the session as a failed poll does: a new one is opened,
// events reach the client again, and the process's memory peak stays far below the answer.
TEST_F(BoshClientTest, AnOversizedAnswerDropsTheSession) {
  Start(service_.BoshServer());
  ASSERT_TRUE(service_.WaitFor(OneAuthenticatedBosh));
  MemoryRise rise;
  ASSERT_EQ(service_.Fault("flood&bytes=" + std::to_string(kFloodBytes)), 1);
  const std::string flood = "flood " + std::to_string(kFloodBytes);
  // The answer was taken once a new session came or the old one polled again.
  ASSERT_TRUE(service_.WaitFor([&flood](const Sessions& s) {
    const std::vector<std::string>& received = s.front().received;
    const auto at = std::find(received.begin(), received.end(), flood);
    return s.size() >= 2 || (at != received.end() && at + 1 != received.end());
  }));
  EXPECT_LT(rise.Bytes(), std::uint64_t{16} << 20) << "the answer was held whole, measured as " << rise.How();
  const std::optional<Sessions> sessions =
      service_.WaitFor([](const Sessions& s) { return Authenticated(s, "bosh") == 2; });
  ASSERT_TRUE(sessions) << "the session was kept";
  EXPECT_EQ(sessions->front().Count(flood), 1);
  ASSERT_GE(service_.Push("/x/y/700"), 1);  // the dropped session is still open at the service
  EXPECT_EQ(host_.WaitForRefreshes(1), std::vector<std::wstring>{L"/x/y/700"});
}

// A refused authentication waits 30 s before the next session.
TEST_F(BoshClientTest, RefusedAuthenticationPauses) {
  host_.SetToken("not-the-token");
  const std::uint64_t before = clock_.TickCount64();
  Start(service_.BoshServer());
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return s.size() >= 2; }));
  EXPECT_GE(clock_.TickCount64() - before, 30000u);
  EXPECT_EQ(Authenticated(service_.List(), "bosh"), 0);
}

// An HTTP proxy (type 1) carries the long polls; the system's (type 3) when one is set.
TEST_F(BoshClientTest, ProxiesCarryThePolls) {
  support::TinyProxy proxy;
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  host_.SetSettings(service_.Settings(true));
  client_.SetProxy(ProxyInfo{L"127.0.0.1", std::to_wstring(proxy.Port()), L"", L"", 1});
  Start(service_.BoshServer(true));
  ASSERT_TRUE(service_.WaitFor(OneAuthenticatedBosh));
  EXPECT_NE(proxy.Log().find("POST"), std::string::npos) << proxy.Log();
  ASSERT_TRUE(client_.Close(10000));

  host_.SetSystemProxy(L"127.0.0.1", std::to_wstring(ClosedPort()));
  client_.SetProxy(ProxyInfo{L"", L"", L"", L"", 3});
  client_.Open();
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return s.size() == 1; }));
  EXPECT_EQ(service_.List().size(), 1u) << "a proxy that refuses: no session through it";
  ASSERT_TRUE(client_.Close(10000));
  host_.SetSystemProxy(L"", L"");
  client_.Open();
  EXPECT_TRUE(service_.WaitFor([](const Sessions& s) { return Authenticated(s, "bosh") == 2; }))
      << "without a system proxy the polls go directly";
}

// An HTTP proxy that asks for credentials takes the proxy's user and password; with a wrong
// password no session comes through it.
TEST_F(BoshClientTest, AProxyWithCredentials) {
  support::TinyProxy proxy({"puser", "pass-42"});
  ASSERT_TRUE(proxy.Running()) << proxy.Error();
  host_.SetSettings(service_.Settings(true));
  client_.SetProxy(ProxyInfo{L"127.0.0.1", std::to_wstring(proxy.Port()), L"puser", L"wrong", 1});
  Start(service_.BoshServer(true));
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(service_.List().empty()) << "a session through a proxy that refused";
  ASSERT_TRUE(client_.Close(10000));
  client_.SetProxy(ProxyInfo{L"127.0.0.1", std::to_wstring(proxy.Port()), L"puser", L"pass-42", 1});
  client_.Open();
  EXPECT_TRUE(service_.WaitFor(OneAuthenticatedBosh));
}

// Close abandons a poll the server holds for a minute.
TEST_F(BoshClientTest, CloseAbandonsAHeldPoll) {
  ASSERT_TRUE(service_.Configure("boshWait=60000"));
  Start(service_.BoshServer());
  ASSERT_TRUE(service_.WaitFor([](const Sessions& s) { return !s.empty() && s.front().Count("poll " ) == 0 &&
                                                              s.front().received.size() >= 3; }));
  EXPECT_TRUE(client_.Close(3000));
}

}  // namespace
