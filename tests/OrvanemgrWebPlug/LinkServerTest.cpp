// The loopback link's server under load: ended connections give their sockets back at
// once, connections over the cap are refused with the busy answer while the others go on,
// and a server whose process ran out of descriptors recovers. A user without an entry in
// the user database serves too.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Link/CCommunicationServer.h"
#include "Link/PublishedPort.h"
#include "WebPlugFixture.h"
#include "support/ProgramRun.h"
#include "support/ServerProcess.h"
#include "support/TempHome.h"

namespace link_server {

constexpr int kBusy = 20004;
constexpr plat::DWORD kAnswerWaitMs = 30000;

plat::UniqueFd ConnectTo(int port) {
  plat::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<in_port_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fd.Reset();
  return fd;
}

// The 32-bit answer to one request on the connection; -1 when none came.
int Exchange(const plat::UniqueFd& fd, const std::string& request) {
  std::string answer;
  if (!linkframe::SendFrame(fd.Get(), request, kAnswerWaitMs) ||
      linkframe::RecvFrame(fd.Get(), &answer, kAnswerWaitMs) != linkframe::Received::kFrame || answer.size() != 4) {
    return -1;
  }
  return linkframe::ReadInt(answer);
}

// Entries of a /proc/self folder; for "fd" only the sockets.
int Count(const char* folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string("/proc/self/") + folder)) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (std::string(folder) != "fd" || (!error && target.string().rfind("socket:", 0) == 0)) ++count;
  }
  return count;
}

// count connections open at once, each with a request; back once each was answered or
// closed by the server (or 20 s passed). They are closed on return.
void Flood(int port, int count) {
  std::vector<plat::UniqueFd> peers;
  for (int i = 0; i < count; ++i) {
    peers.push_back(ConnectTo(port));
    linkframe::SendFrame(peers.back().Get(), "ab", kAnswerWaitMs);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (const plat::UniqueFd& peer : peers) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::string answer;
    linkframe::RecvFrame(peer.Get(), &answer, static_cast<plat::DWORD>(std::max<std::int64_t>(left.count(), 0)));
  }
}

bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

class LinkServerTest : public testing::Test {
 protected:
  // A server that answers each request with its length in bytes.
  bool Start() {
    publishedport::SetNextPort(webplugtest::FreePort());
    server_.SetBusyAnswer(linkframe::IntPayload(kBusy));
    return server_.Init([](std::string_view request) -> std::optional<std::string> {
      return linkframe::IntPayload(static_cast<int>(request.size()));
    });
  }

  support::TempHome home_;
  CCommunicationServer server_;
};

// Peers that were served and went away leave no socket open at the server, without a
// further connection coming.
TEST_F(LinkServerTest, EndedConnectionsCloseAtOnce) {
  ASSERT_TRUE(Start());
  const int before = Count("fd");
  {
    std::vector<plat::UniqueFd> peers;
    for (int i = 0; i < 8; ++i) {
      peers.push_back(ConnectTo(server_.Port()));
      ASSERT_EQ(Exchange(peers.back(), "ab"), 2);
    }
  }
  EXPECT_TRUE(WaitUntil([&] { return Count("fd") == before; })) << Count("fd") - before << " sockets left open";
}

// With the cap reached, further peers get the busy answer and are closed, no thread is
// started for them, and the connections within the cap are served on.
TEST_F(LinkServerTest, ConnectionsOverTheCapAreRefused) {
  ASSERT_TRUE(Start());
  const int threads = Count("task");
  std::vector<plat::UniqueFd> served;
  for (std::size_t i = 0; i < CCommunicationServer::kMaxConnections; ++i) served.push_back(ConnectTo(server_.Port()));
  ASSERT_EQ(Exchange(served.back(), "abc"), 3) << "the last one within the cap is served";
  for (int i = 0; i < 20; ++i) {
    const plat::UniqueFd extra = ConnectTo(server_.Port());
    std::string answer;
    ASSERT_EQ(linkframe::RecvFrame(extra.Get(), &answer, kAnswerWaitMs), linkframe::Received::kFrame) << i;
    EXPECT_EQ(linkframe::ReadInt(answer), kBusy) << i;
    EXPECT_EQ(linkframe::RecvFrame(extra.Get(), &answer, kAnswerWaitMs), linkframe::Received::kClosed) << i;
  }
  EXPECT_LE(Count("task") - threads, static_cast<int>(CCommunicationServer::kMaxConnections));
  for (const plat::UniqueFd& peer : served) EXPECT_EQ(Exchange(peer, "abcd"), 4);
}

class LinkServerLimitsTest : public testing::Test {
 protected:
  // The probe: a server limited to 24 descriptors, which with hog takes the rest itself;
  // before it, asUser (the start of another user's command).
  bool StartProbe(bool hog, std::vector<std::string> asUser = {}) {
    port_ = support::FreeLoopbackPort();
    std::vector<std::string> argv = std::move(asUser);
    for (const std::string& arg : {support::ProgramFile("webplug_link_probe"), std::string("24"), std::to_string(port_),
                                   home_.File("webplug.log")})
      argv.push_back(arg);
    if (hog) argv.push_back("hog");
    std::string error;
    const bool started = port_ != 0 && probe_.Start(argv, home_.File("probe.out"), port_, error);
    EXPECT_TRUE(started) << error;
    return started;
  }

  support::TempHome home_;
  support::ServerProcess probe_;
  int port_ = 0;
};

// 1,100 short connections, a hundred open at a time, run the server out of descriptors
// (those it cannot take it closes); a request afterwards is served.
TEST_F(LinkServerLimitsTest, RecoversOnceDescriptorsRanOut) {
  ASSERT_TRUE(StartProbe(false));
  for (int round = 0; round < 11; ++round) Flood(port_, 100);
  const plat::UniqueFd peer = ConnectTo(port_);
  EXPECT_EQ(Exchange(peer, "<xml/>"), 6);
  EXPECT_EQ(probe_.Stop(), 0);
}

// With no descriptor left in the process, each connection is closed at once rather than
// left waiting; once descriptors are free again, requests are served.
TEST_F(LinkServerLimitsTest, ClosesWhatItCannotTake) {
  ASSERT_TRUE(StartProbe(true));
  for (int i = 0; i < 5; ++i) {
    const plat::UniqueFd peer = ConnectTo(port_);
    std::string answer;
    EXPECT_EQ(linkframe::RecvFrame(peer.Get(), &answer, kAnswerWaitMs), linkframe::Received::kClosed) << i;
  }
  ASSERT_EQ(::kill(probe_.Pid(), SIGUSR1), 0);
  EXPECT_TRUE(WaitUntil([&] {
    const plat::UniqueFd peer = ConnectTo(port_);
    return Exchange(peer, "<xml/>") == 6;
  }));
  EXPECT_EQ(probe_.Stop(), 0);
}

// A user that the user database does not know still serves the link: the port is
// published under the uid in decimal, where the browser side of that user reads it.
TEST_F(LinkServerLimitsTest, UserWithoutAnEntryServes) {
  uid_t uid = 4242420;
  while (::getpwuid(uid) != nullptr) ++uid;
  EXPECT_EQ(publishedport::UserNameOf(uid), std::to_wstring(uid));
  EXPECT_EQ(publishedport::UserNameOf(0), L"root");
  if (::geteuid() != 0) GTEST_SKIP() << "running the server as a user without an entry needs root";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv (util-linux) is not installed";
  ASSERT_EQ(::chown(home_.Path().c_str(), uid, uid), 0);
  const std::string id = std::to_string(uid);
  ASSERT_TRUE(StartProbe(false, {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--"}));
  const std::string registry = support::ReadFile(home_.File("config/registry.ini"));
  EXPECT_NE(registry.find("webplug server\\" + id + "]\nport=sz:" + std::to_string(port_)), std::string::npos)
      << registry;
  EXPECT_EQ(probe_.Stop(), 0);
}

}  // namespace link_server
