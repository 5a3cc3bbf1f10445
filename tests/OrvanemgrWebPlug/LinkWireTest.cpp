// The loopback link's wire format against a peer written in Python: what the server takes,
// answers and refuses, the browser side's statuses against a Python server, and the port
// search.
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <span>
#include <mutex>
#include <string>
#include <vector>

#include "CmdManage/SendXmlToServer.h"
#include "Link/CCommunicationServer.h"
#include "Link/PublishedPort.h"
#include "WebPlugFixture.h"
#include "WebPlugLog/CLog.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace link_wire {

using webplugtest::Peer;

class LinkWireTest : public testing::Test {
 protected:
  // A server whose answer is the request's length in bytes; it notes each request's text
  // and whether a zero byte followed it.
  bool StartServer(plat::DWORD receiveTimeoutMs = CCommunicationServer::kReceiveTimeoutMs) {
    publishedport::SetNextPort(webplugtest::FreePort());
    server_ = std::make_unique<CCommunicationServer>();
    server_->SetReceiveTimeout(receiveTimeoutMs);
    return server_->Init([this](std::string_view request) -> std::optional<std::string> {
      std::lock_guard hold(lock_);
      requests_.push_back(plat::ToUtf8(plat::FromUtf16Le(request.data(), request.size())));
      zeroAfter_.push_back(request.data()[request.size()] == '\0');
      return linkframe::IntPayload(static_cast<int>(request.size()));
    });
  }
  std::string Port() const { return std::to_string(server_->Port()); }
  std::vector<std::string> Requests() {
    std::lock_guard hold(lock_);
    return requests_;
  }

  support::TempHome home_;
  std::mutex lock_;
  std::vector<std::string> requests_;
  std::vector<bool> zeroAfter_;
  std::unique_ptr<CCommunicationServer> server_;
};

// Requests of every size up to the cap are answered, in order, on one connection; the
// empty one reaches the handler as a zero byte.
TEST_F(LinkWireTest, RequestsAreAnsweredInOrder) {
  ASSERT_TRUE(StartServer());
  EXPECT_EQ(Peer({"send", Port(), "requests", "<xml/>", "网页"}).output, "12 4\n");
  EXPECT_EQ(Peer({"send", Port(), "requests", ""}).output, "0\n");
  EXPECT_EQ(Peer({"send", Port(), "at-cap"}).output, std::to_string(1 << 20) + "\n");
  const std::vector<std::string> seen = Requests();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "<xml/>");
  EXPECT_EQ(seen[1], "网页");
  EXPECT_EQ(seen[2], "");
  EXPECT_EQ(zeroAfter_, (std::vector<bool>{true, true, true, true}));
}

// A negative length, a length over 1 MiB and a frame that stops halfway end the connection
// without reaching the handler.
TEST_F(LinkWireTest, BadFramesEndTheConnection) {
  ASSERT_TRUE(StartServer(1000));
  for (const char* scenario : {"negative", "over-cap", "stall-header", "stall-payload"})
    EXPECT_EQ(Peer({"send", Port(), scenario}).output, "closed\n") << scenario;
  EXPECT_TRUE(Requests().empty());
}

// A peer that sends its requests at once and then a frame the server refuses gets every
// answer before the connection ends, though the server leaves the rest of its input unread.
TEST_F(LinkWireTest, AnswersGoOutBeforeABadFrameEndsTheConnection) {
  ASSERT_TRUE(StartServer());
  std::vector<std::string> argv = {"send", Port(), "pipelined"};
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    argv.push_back(std::string(i % 3 + 1, 'x'));
    expected += std::to_string(2 * (i % 3 + 1)) + " ";
  }
  EXPECT_EQ(Peer(argv).output, expected + "closed\n");
  EXPECT_EQ(Requests().size(), 20u);
}

// A peer that stalls mid-frame does not hold the server's end: destroying it closes the
// connection at once rather than after the receive time-out.
TEST_F(LinkWireTest, StopIsBoundedWithAStalledPeer) {
  ASSERT_TRUE(StartServer());
  const std::string ready = home_.File("stalled");
  const std::string port = Port();  // read here: the peer's thread must not touch the server it outlives
  auto peer = std::async(std::launch::async, [&] { return Peer({"--ready", ready, "send", port, "stall-payload"}); });
  ASSERT_TRUE(webplugtest::WaitForFile(ready));
  server_.reset();
  ASSERT_EQ(peer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(peer.get().output, "closed\n");
}

// A peer of another user is closed without being served.
TEST_F(LinkWireTest, PeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the peer as another user";
  ASSERT_TRUE(StartServer());
  EXPECT_EQ(Peer({"--as-uid", "65534", "send", Port(), "requests", "<xml/>"}).output, "closed\n");
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Peer({"send", Port(), "requests", "<xml/>"}).output, "12\n");
}

// A port taken by another program moves the search on; a second server in the process
// starts where the first one bound and moves past it; the last one's port is published.
TEST_F(LinkWireTest, PortSearchMovesOn) {
  const int taken = webplugtest::FreePort();
  const std::string ready = home_.File("ready"), stop = home_.File("stop");
  auto holder = std::async(std::launch::async, [&] { return Peer({"hold", std::to_string(taken), ready, stop}); });
  ASSERT_TRUE(webplugtest::WaitForFile(ready));
  publishedport::SetNextPort(taken);
  CCommunicationServer first, second;
  const auto answer = [](std::string_view) -> std::optional<std::string> { return linkframe::IntPayload(0); };
  ASSERT_TRUE(first.Init(answer));
  EXPECT_GT(first.Port(), taken);
  EXPECT_EQ(publishedport::Read(), first.Port());
  ASSERT_TRUE(second.Init(answer));
  EXPECT_GT(second.Port(), first.Port());
  EXPECT_EQ(publishedport::Read(), second.Port());
  support::WriteFile(stop, "");
  holder.get();
}

// The browser side's statuses against a Python server: an answer, an answer of the wrong
// length, a server that closes without answering, nothing listening.
TEST_F(LinkWireTest, BrowserSideStatuses) {
  support::ManualClock clock;
  clock.AdvanceOnWaits();
  const struct {
    const char* kind;
    const char* value;
    int status;
    int result;
  } rows[] = {{"answer", "20005", sendxml::kAnswered, 20005},
              {"answer8", "0", sendxml::kBadAnswer, -7},
              {"close", "0", sendxml::kNoAnswer, -7}};
  for (const auto& row : rows) {
    const int port = webplugtest::FreePort();
    const std::string ready = home_.File(std::string("ready-") + row.kind);
    auto server = std::async(std::launch::async, [&] { return Peer({"serve", std::to_string(port), ready, row.kind, row.value}); });
    ASSERT_TRUE(webplugtest::WaitForFile(ready));
    webplugtest::PublishPort(port);
    int result = -7;
    EXPECT_EQ(sendxml::SendXmlToServer(&result, plat::ToUtf16Le(L"<xml/>"), 1, 10, 10, clock), row.status) << row.kind;
    EXPECT_EQ(result, row.result) << row.kind;
    EXPECT_EQ(server.get().output, "request 12 bytes\n") << row.kind;
  }
  const webplugtest::ClosedPort closed;
  webplugtest::PublishPort(closed.Port());
  int result = -7;
  const std::uint64_t before = clock.TickCount64();
  EXPECT_EQ(sendxml::SendXmlToServer(&result, "", 1, 10, 10, clock), sendxml::kNoConnection);
  EXPECT_EQ(clock.TickCount64() - before, 1000u) << "a refused connection lasts its connect time-out";
}

// A manual clock that, at every sleep, notes whether the plug-in's log holds a line yet,
// one more than it held when the clock was made (an earlier round may have logged it).
class LogAtSleep final : public plat::Clock {
 public:
  LogAtSleep(support::ManualClock& clock, std::string logPath, std::string line)
      : clock_(clock), logPath_(std::move(logPath)), line_(std::move(line)), before_(Count()) {}

  std::uint64_t TickCount64() override { return clock_.TickCount64(); }
  std::int64_t UnixTime() override { return clock_.UnixTime(); }
  plat::SYSTEMTIME LocalTime() override { return clock_.LocalTime(); }
  void Sleep(plat::DWORD ms) override {
    loggedAtSleep.push_back(Logged());
    clock_.Sleep(ms);
  }
  using plat::Clock::WaitAny;
  plat::DWORD WaitAny(std::span<plat::Event* const> events, plat::DWORD ms) override {
    return clock_.WaitAny(events, ms);
  }
  bool Logged() const { return Count() > before_; }

  std::vector<bool> loggedAtSleep;

 private:
  std::size_t Count() const {
    const std::string text = CLog::Stored(support::ReadFile(logPath_));
    std::size_t count = 0;
    for (std::size_t at = text.find(line_); at != std::string::npos; at = text.find(line_, at + 1)) ++count;
    return count;
  }

  support::ManualClock& clock_;
  const std::string logPath_;
  const std::string line_;
  const std::size_t before_;
};

// A connection nobody takes fails once its connect time-out has run, and only then is its
// failure logged.
TEST_F(LinkWireTest, ConnectFailureIsLoggedOnceTheTimeOutRan) {
  static const support::TempDir logs;  // the program's later lines go there too
  const std::string path = logs.File("webplug.log");
  const std::wstring widePath = plat::FromUtf8(path);
  CLog::GetInstance(&widePath);
  support::ManualClock manual;
  manual.AdvanceOnWaits();
  LogAtSleep clock(manual, path, "连接服务端超时失败[127.0.0.1:");
  const webplugtest::ClosedPort closed;
  webplugtest::PublishPort(closed.Port());
  int result = -7;
  const std::uint64_t before = clock.TickCount64();
  EXPECT_EQ(sendxml::SendXmlToServer(&result, "", 1, 10, 10, clock), sendxml::kNoConnection);
  EXPECT_EQ(clock.TickCount64() - before, 1000u);
  EXPECT_EQ(clock.loggedAtSleep, std::vector<bool>{false}) << "logged before the time-out ran";
  EXPECT_TRUE(clock.Logged());
}

// A server of another user is left at once, yet the attempt lasts its whole connect
// time-out, as one that finds nothing listening does: retries are paced alike.
TEST_F(LinkWireTest, ServerOfAnotherUserTakesTheConnectTimeOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the server as another user";
  support::ManualClock clock;
  clock.AdvanceOnWaits();
  const int port = webplugtest::FreePort();
  // Where the other user can write.
  const std::string ready = "/tmp/webplug-other-user-" + std::to_string(::getpid());
  auto server = std::async(std::launch::async, [&] {
    return Peer({"--as-uid", "65534", "serve", std::to_string(port), ready, "answer", "0"});
  });
  ASSERT_TRUE(webplugtest::WaitForFile(ready));
  ::unlink(ready.c_str());
  webplugtest::PublishPort(port);
  int result = -7;
  const std::uint64_t before = clock.TickCount64();
  EXPECT_EQ(sendxml::SendXmlToServer(&result, plat::ToUtf16Le(L"<xml/>"), 1, 10, 10, clock), sendxml::kNoConnection);
  EXPECT_EQ(clock.TickCount64() - before, 1000u);
  EXPECT_EQ(server.get().output, "request -1 bytes\n") << "nothing was sent to it";
}

// Without a published port the browser side goes to the first port of the search.
TEST_F(LinkWireTest, UnpublishedPortIsTheFirst) {
  publishedport::SetNextPort(publishedport::kFirstPort);
  EXPECT_EQ(publishedport::Read(), 12560);
  webplugtest::PublishPort(23456);
  EXPECT_EQ(publishedport::Read(), 23456);
}

}  // namespace link_wire
