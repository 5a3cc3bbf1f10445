#include <gtest/gtest.h>

#include <cstdint>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "ChildProcess.h"
#include "plat/LocalChannel.h"

using namespace plat;
using ostest::kHangMs;

namespace {

std::string Header(std::uint32_t n) {
  std::string h(4, '\0');
  for (int i = 0; i < 4; ++i) h[i] = static_cast<char>(n >> (8 * i));
  return h;
}

std::string Frame(const std::string& body) { return Header(static_cast<std::uint32_t>(body.size())) + body; }

// A channel on one end of a socket pair; the test writes raw bytes to the other end.
class LocalChannelTest : public testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    channel_.Attach(fds[0]);
    peer_ = fds[1];
  }
  void TearDown() override { ClosePeer(); }

  void Write(const std::string& bytes) { ASSERT_EQ(::write(peer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void ClosePeer() {
    if (peer_ >= 0) ::close(peer_);
    peer_ = -1;
  }
  std::string ReadPeer() {
    std::string out(1 << 16, '\0');
    ssize_t n = ::recv(peer_, out.data(), out.size(), MSG_DONTWAIT);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
  }

  LocalChannel channel_{-1, 64};
  int peer_ = -1;
};

// What arrives before the peer closes decides the result; only a clean end between frames
// is ERROR_NO_MORE_ITEMS, and every failure closes the channel.
TEST_F(LocalChannelTest, ReceiveResultsForWhatThePeerSent) {
  const struct {
    const char* what;
    std::string bytes;
    bool closeAfter;
    DWORD expected;
    std::string frame;
  } cases[] = {
      {"empty frame", Header(0), false, ERROR_SUCCESS, ""},
      {"frame at the limit", Frame(std::string(64, 'x')), false, ERROR_SUCCESS, std::string(64, 'x')},
      {"bytes with NULs", Frame(std::string("a\0b", 3)), false, ERROR_SUCCESS, std::string("a\0b", 3)},
      {"closed between frames", "", true, ERROR_NO_MORE_ITEMS, ""},
      {"closed inside the header", Header(5).substr(0, 2), true, ERROR_INVALID_HANDLE, ""},
      {"closed inside the body", Header(5) + "ab", true, ERROR_INVALID_HANDLE, ""},
      {"announced over the limit", Header(65), false, ERROR_INSUFFICIENT_BUFFER, ""},
      {"announced 4 GiB", Header(0xFFFFFFFFu), false, ERROR_INSUFFICIENT_BUFFER, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClosePeer();
    SetUp();
    Write(c.bytes);
    if (c.closeAfter) ClosePeer();
    std::string frame = "untouched";
    EXPECT_EQ(channel_.Receive(&frame, kHangMs), c.expected);
    if (c.expected == ERROR_SUCCESS) {
      EXPECT_EQ(frame, c.frame);
    }
    EXPECT_EQ(channel_.IsOpen(), c.expected == ERROR_SUCCESS);
    ClosePeer();
  }
}

// A frame that is still arriving when the time runs out is kept, not lost or misread.
TEST_F(LocalChannelTest, PartialFrameSurvivesATimeOut) {
  std::string frame;
  Write(Header(3) + "a");
  EXPECT_EQ(channel_.Receive(&frame, 30), ERROR_TIMEOUT);
  EXPECT_EQ(channel_.Receive(&frame, 0), ERROR_TIMEOUT);
  EXPECT_TRUE(channel_.IsOpen());
  Write("bc");
  ASSERT_EQ(channel_.Receive(&frame, kHangMs), ERROR_SUCCESS);
  EXPECT_EQ(frame, "abc");
}

// Frames that arrive in one piece are taken one by one.
TEST_F(LocalChannelTest, SeveralFramesInOneWrite) {
  Write(Frame("one") + Frame("") + Frame("three"));
  std::string frame;
  for (const char* expected : {"one", "", "three"}) {
    ASSERT_EQ(channel_.Receive(&frame, 0), ERROR_SUCCESS);
    EXPECT_EQ(frame, expected);
  }
  EXPECT_EQ(channel_.Receive(&frame, 0), ERROR_TIMEOUT);
}

// Send writes the length in little-endian order, and refuses a frame over its own limit
// without writing anything.
TEST_F(LocalChannelTest, SendWritesTheFrameOrRefusesItWhole) {
  ASSERT_EQ(channel_.Send("hello", kHangMs), ERROR_SUCCESS);
  EXPECT_EQ(ReadPeer(), Frame("hello"));
  EXPECT_EQ(channel_.Send(std::string(65, 'x'), kHangMs), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(ReadPeer(), "");
  EXPECT_TRUE(channel_.IsOpen());
}

// A peer that stops reading makes Send time out; half a frame may be on the wire, so the
// channel is closed.
TEST_F(LocalChannelTest, SendToAPeerThatDoesNotReadTimesOut) {
  channel_.SetMaxFrame(kDefaultMaxFrame);
  EXPECT_EQ(channel_.Send(std::string(8 << 20, 'x'), 50), ERROR_TIMEOUT);
  EXPECT_FALSE(channel_.IsOpen());
  EXPECT_EQ(channel_.Send("x", 50), ERROR_INVALID_HANDLE);
}

TEST_F(LocalChannelTest, SendToAClosedPeerReportsABrokenConnection) {
  ClosePeer();
  EXPECT_EQ(channel_.Send("x", kHangMs), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(channel_.IsOpen());
}

// A large binary frame crosses intact between two channels.
TEST_F(LocalChannelTest, LargeFrameRoundTrip) {
  LocalChannel other(peer_, kDefaultMaxFrame);
  peer_ = -1;
  channel_.SetMaxFrame(kDefaultMaxFrame);
  std::string big(3 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
  std::string received;
  DWORD sent = ERROR_TIMEOUT;
  std::thread sender([&] { sent = other.Send(big, kHangMs); });
  EXPECT_EQ(channel_.Receive(&received, kHangMs), ERROR_SUCCESS);
  sender.join();
  EXPECT_EQ(sent, ERROR_SUCCESS);
  EXPECT_TRUE(received == big);
}

}  // namespace
