#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "plat/Event.h"
#include "plat/Folders.h"
#include "plat/LocalClient.h"
#include "plat/LocalServer.h"
#include "plat/Tick.h"
#include "support/TempHome.h"

using namespace plat;
using ostest::kHangMs;

namespace {

// A server whose handler answers "echo:<request>", stays silent for "quiet", and counts the
// requests it saw.
class LocalServerTest : public testing::Test {
 protected:
  LocalServer::Handler Echo() {
    return [this](const std::string& request) -> std::optional<std::string> {
      ++requests_;
      if (request == "quiet") return std::nullopt;
      return "echo:" + request;
    };
  }

  // A connected socket that the test drives byte by byte.
  int RawConnect(const std::string& name) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = LocalSocketPath(name);
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  }

  // True when the server closed the raw connection (end of stream within the hang bound).
  static bool DroppedByServer(int fd) {
    LocalChannel channel(fd);
    std::string frame;
    return channel.Receive(&frame, kHangMs) == ERROR_NO_MORE_ITEMS;
  }

  support::TempHome home_;
  std::atomic<int> requests_{0};
};

TEST_F(LocalServerTest, RequestsAndRepliesRoundTrip) {
  LocalServer server(Echo());
  ASSERT_EQ(server.Start("WND_MSG_MGRUI"), ERROR_SUCCESS);
  LocalClient a;
  LocalClient b;
  ASSERT_EQ(a.Connect("WND_MSG_MGRUI", kHangMs), ERROR_SUCCESS);
  ASSERT_EQ(b.Connect("WND_MSG_MGRUI", kHangMs), ERROR_SUCCESS);
  std::string reply;
  for (const std::string& request : {std::string("first"), std::string(""), std::string("a\0b", 3)}) {
    ASSERT_EQ(a.Call(request, &reply, kHangMs), ERROR_SUCCESS);
    EXPECT_EQ(reply, "echo:" + request);
  }
  ASSERT_EQ(b.Call("other", &reply, kHangMs), ERROR_SUCCESS);
  EXPECT_EQ(reply, "echo:other");
}

// The socket file is private to the user and goes away with the server.
TEST_F(LocalServerTest, SocketFileIsPrivateAndRemovedOnStop) {
  LocalServer server(Echo());
  ASSERT_EQ(server.Start("WND_MSG_MGRUI"), ERROR_SUCCESS);
  std::string path = LocalSocketPath("WND_MSG_MGRUI");
  EXPECT_EQ(path, RuntimeDir() + "/WND_MSG_MGRUI.sock");
  struct stat st{};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(server.Stop());
  EXPECT_NE(::lstat(path.c_str(), &st), 0);
  EXPECT_NE(::lstat((path + ".lock").c_str(), &st), 0);
  EXPECT_EQ(LocalClient().Connect("WND_MSG_MGRUI", kHangMs), ERROR_FILE_NOT_FOUND);
}

// A handler may choose not to answer: the caller's wait times out and the connection
// stays usable.
TEST_F(LocalServerTest, HandlerMaySendNoReply) {
  LocalServer server(Echo());
  ASSERT_EQ(server.Start("s"), ERROR_SUCCESS);
  LocalClient client;
  ASSERT_EQ(client.Connect("s", kHangMs), ERROR_SUCCESS);
  std::string reply;
  EXPECT_EQ(client.Call("quiet", &reply, 100), ERROR_TIMEOUT);
  ASSERT_EQ(client.Call("loud", &reply, kHangMs), ERROR_SUCCESS);
  EXPECT_EQ(reply, "echo:loud");
  EXPECT_EQ(requests_, 2);
}

// Requests over the server's limit, and requests cut short, never reach the handler; the
// connection is dropped.
TEST_F(LocalServerTest, OverlongOrCutRequestsDropTheConnection) {
  LocalServer server(Echo());
  server.SetMaxFrame(1024);
  ASSERT_EQ(server.Start("s"), ERROR_SUCCESS);

  LocalClient overlong;
  ASSERT_EQ(overlong.Connect("s", kHangMs), ERROR_SUCCESS);
  ASSERT_EQ(overlong.Send(std::string(1025, 'x')), ERROR_SUCCESS);
  std::string reply;
  EXPECT_EQ(overlong.Receive(&reply, kHangMs), ERROR_NO_MORE_ITEMS);

  int cut = RawConnect("s");
  const char bytes[] = {10, 0, 0, 0, 'a', 'b', 'c'};
  ASSERT_EQ(::write(cut, bytes, sizeof bytes), static_cast<ssize_t>(sizeof bytes));
  ::shutdown(cut, SHUT_WR);
  EXPECT_TRUE(DroppedByServer(cut));

  EXPECT_EQ(requests_, 0);
}

// A reply longer than the client accepts is refused and closes the client.
TEST_F(LocalServerTest, OverlongReplyIsRefusedByTheClient) {
  LocalServer server(Echo());
  ASSERT_EQ(server.Start("s"), ERROR_SUCCESS);
  LocalClient client;
  ASSERT_EQ(client.Connect("s", kHangMs), ERROR_SUCCESS);
  client.SetMaxFrame(8);
  std::string reply;
  EXPECT_EQ(client.Call("abcd", &reply, kHangMs), ERROR_INSUFFICIENT_BUFFER) << "echo:abcd has 9 bytes";
  EXPECT_FALSE(client.IsConnected());
}

// A peer that says nothing, or stops in the middle of a frame, is dropped after the read
// time-out.
TEST_F(LocalServerTest, SilentPeersAreDroppedAfterTheReadTimeOut) {
  LocalServer server(Echo());
  server.SetReadTimeout(100);
  ASSERT_EQ(server.Start("s"), ERROR_SUCCESS);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"nothing", ""}, {"half a header", std::string("\x05\x00", 2)}, {"half a body", std::string("\x05\x00\x00\x00xy", 6)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = RawConnect("s");
    ASSERT_EQ(::write(fd, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    EXPECT_TRUE(DroppedByServer(fd));
  }
  EXPECT_EQ(requests_, 0);
}

// The read time-out counts from the last request, so a connection in steady use is kept.
TEST_F(LocalServerTest, ReadTimeOutRestartsWithEachRequest) {
  LocalServer server(Echo());
  server.SetReadTimeout(1000);
  ASSERT_EQ(server.Start("s"), ERROR_SUCCESS);
  LocalClient client;
  ASSERT_EQ(client.Connect("s", kHangMs), ERROR_SUCCESS);
  std::string reply;
  for (int i = 0; i < 6; ++i) {
    Sleep(300);
    ASSERT_EQ(client.Call("tick", &reply, kHangMs), ERROR_SUCCESS) << i;
  }
}

// Stop is prompt with clients connected (one idle, one in the middle of a frame); they see
// the connection end.
TEST_F(LocalServerTest, StopsWithClientsConnected) {
  LocalServer server(Echo());
  ASSERT_EQ(server.Start("s"), ERROR_SUCCESS);
  LocalClient idle;
  ASSERT_EQ(idle.Connect("s", kHangMs), ERROR_SUCCESS);
  int partial = RawConnect("s");
  ASSERT_EQ(::write(partial, "\x09\x00", 2), 2);
  std::string reply;
  ASSERT_EQ(idle.Call("warm", &reply, kHangMs), ERROR_SUCCESS);

  EXPECT_TRUE(server.Stop(kHangMs));
  EXPECT_FALSE(server.Running());
  EXPECT_EQ(idle.Receive(&reply, kHangMs), ERROR_NO_MORE_ITEMS);
  EXPECT_TRUE(DroppedByServer(partial));
}

// Stop's wait is bounded even while the handler is stuck; the thread ends once the handler
// returns, and only then is the name free for a new server.
TEST_F(LocalServerTest, StopIsBoundedWhileTheHandlerIsBusy) {
  auto release = std::make_shared<Event>(Event::Mode::Manual);
  auto entered = std::make_shared<Event>(Event::Mode::Manual);
  auto server = std::make_unique<LocalServer>([release, entered](const std::string&) {
    entered->Set();
    release->Wait(INFINITE);
    return std::optional<std::string>("late");
  });
  ASSERT_EQ(server->Start("s"), ERROR_SUCCESS);
  LocalClient client;
  ASSERT_EQ(client.Connect("s", kHangMs), ERROR_SUCCESS);
  ASSERT_EQ(client.Send("block"), ERROR_SUCCESS);
  ASSERT_EQ(entered->Wait(kHangMs), WAIT_OBJECT_0);

  EXPECT_FALSE(server->Stop(50));
  LocalServer next(Echo());
  EXPECT_EQ(next.Start("s"), ERROR_ALREADY_EXISTS);
  release->Set();
  EXPECT_TRUE(ostest::WaitUntil([&] { return next.Start("s") == ERROR_SUCCESS; }));
  server.reset();
}

// A live server keeps its name; a socket file left by a killed one is taken over.
TEST_F(LocalServerTest, LiveServerIsBusyStaleSocketIsReplaced) {
  pid_t child = ostest::StartChild({"serve", "s"});
  LocalClient client;
  ASSERT_TRUE(ostest::WaitUntil([&] { return client.Connect("s", kHangMs) == ERROR_SUCCESS; }));
  LocalServer second(Echo());
  EXPECT_EQ(second.Start("s"), ERROR_ALREADY_EXISTS);
  std::string reply;
  ASSERT_EQ(client.Call("x", &reply, kHangMs), ERROR_SUCCESS);
  EXPECT_EQ(reply, "echo:x");

  ostest::KillChild(child);
  struct stat st{};
  ASSERT_EQ(::lstat(LocalSocketPath("s").c_str(), &st), 0) << "a killed server leaves its socket file";
  EXPECT_EQ(LocalClient().Connect("s", kHangMs), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(second.Start("s"), ERROR_SUCCESS);
  ASSERT_EQ(client.Connect("s", kHangMs), ERROR_SUCCESS);
  ASSERT_EQ(client.Call("y", &reply, kHangMs), ERROR_SUCCESS);
  EXPECT_EQ(requests_, 1);
}

// Names too long for a socket address are refused on both sides.
TEST_F(LocalServerTest, NamesThatDoNotFitAreRefused) {
  std::string tooLong(120, 'n');
  EXPECT_EQ(LocalSocketPath(tooLong), "");
  EXPECT_EQ(LocalServer(Echo()).Start(tooLong), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(LocalClient().Connect(tooLong, kHangMs), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(LocalServer(Echo()).Start(""), ERROR_INVALID_PARAMETER);
}

// Lets another user reach a socket despite the private runtime folders, so that only the
// uid checks stand in the way.
class ForeignPeerTest : public LocalServerTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    ::chmod(home_.Path().c_str(), 0711);
  }
};

// A peer of another uid is dropped before its request reaches the handler.
TEST_F(ForeignPeerTest, ServerDropsAPeerOfAnotherUser) {
  LocalServer server(Echo());
  ASSERT_EQ(server.Start("s"), ERROR_SUCCESS);
  const std::string path = LocalSocketPath("s");
  ::chmod(path.c_str(), 0666);
  ::chmod(RuntimeDir().c_str(), 0711);  // the next RuntimeDir() makes it private again
  pid_t child = ostest::StartChild({"call-as-nobody", path});
  EXPECT_EQ(ostest::FinishChild(child), 0) << "0 dropped, 1 answered, 2 no connection, 3 no answer";
  EXPECT_EQ(requests_, 0);
}

// A client does not talk to a server run by another user, even when a link in its own
// runtime folder leads there.
TEST_F(ForeignPeerTest, ClientRefusesAServerOfAnotherUser) {
  support::TempDir nobodyHome;
  ::chown(nobodyHome.Path().c_str(), 65534, 65534);
  ::chmod(nobodyHome.Path().c_str(), 0711);
  pid_t child = ostest::StartChild({"serve-as-nobody", "s"}, {"ORVANEMGR_HOME=" + nobodyHome.Path()});
  const std::string served = nobodyHome.File("runtime/s.sock");
  ASSERT_TRUE(ostest::WaitUntil([&] { return ::access(served.c_str(), F_OK) == 0; }));
  ASSERT_EQ(::symlink(served.c_str(), LocalSocketPath("s").c_str()), 0);
  DWORD rc = ERROR_FILE_NOT_FOUND;
  EXPECT_TRUE(ostest::WaitUntil([&] { return (rc = LocalClient().Connect("s", kHangMs)) != ERROR_FILE_NOT_FOUND; }));
  EXPECT_EQ(rc, ERROR_ACCESS_DENIED);
  ostest::KillChild(child);
}

}  // namespace
