/*
 * Drives a live CIpcWindow over its local channel and, inside the process, with WM_COPYDATA, then
 * checks two results: the integer the sender gets back and the calls that reach the fake host. The
 * window belongs to the test's own thread, so a channel sender runs on a second thread or in a
 * forked child while this thread runs the message loop. A test sets the host's state before it
 * sends, since that state decides what a command does. The host's call list only grows during a
 * test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "FakeIpcHost.h"
#include "IpcWindow/CIpcWindow.h"
#include "IpcWindow/IpcFrame.h"
#include "IpcWindow/NotifyMgrToDeal.h"
#include "Log/Log.h"
#include "plat/Folders.h"
#include "plat/LocalClient.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using Top = IIpcHost::TopDialog;
using Calls = std::vector<std::wstring>;

constexpr plat::DWORD kHangMs = 10000;
constexpr int kDropped = -1;  // the channel closed without an answer

// The token is escaped here, and the expected calls hold tk&1, so a match shows that the text was
// parsed and not passed on raw.
const std::wstring kLoginXml =
    L"<xml><login><account>13800000002</account><token>tk&amp;1</token><userid>u2</userid></login></xml>";

std::string Frame(int command, const std::string& data) { return ipc::EncodeFrame(command, data); }
std::string Int(int value) { return ipc::IntBytes(value); }

class IpcWindowTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test sends to a window that was
  // not created.
  void SetUp() override { ASSERT_TRUE(window_.Create()); }

  // Sends one frame from another thread while this thread serves the window; the answer,
  // or kDropped.
  int Send(const std::string& frame) {
    // Only the flag needs to be atomic: answer is written before it is set and read after the
    // join.
    std::atomic<bool> done{false};
    int answer = kDropped;
    std::thread peer([&] {
      plat::LocalClient client;
      // The sender's limit lies 64 bytes above kMaxFrameBytes, so a frame slightly too long is not
      // held back by the limit on this side.
      client.SetMaxFrame(ipc::kMaxFrameBytes + 64);
      std::string reply;
      // A failed connect and a failed call both leave kDropped, which no real answer in the table
      // equals, as those are 0 or 1.
      if (client.Connect(ipc::kChannelName, kHangMs) == plat::ERROR_SUCCESS &&
          client.Call(frame, &reply, kHangMs) == plat::ERROR_SUCCESS) {
        answer = ipc::ReadInt(reply);
      }
      done = true;
      // Posted after the flag is set, so the loop wakes and finds its condition true; the message
      // itself carries nothing.
      plat::PostMessage(window_.Hwnd(), plat::WM_NULL, 0, 0);
    });
    plat::RunLoopUntil([&] { return done.load(); }, kHangMs);
    // The peer uses this method's locals by reference, so it must end before they are read and go
    // out of scope.
    peer.join();
    return answer;
  }

  // The order matters: the log takes the clock, and the window takes the host and the log. Members
  // are destroyed in reverse, so the window goes first and the temporary home last.
  support::TempHome home_;
  support::ManualClock clock_;
  CLog log_{clock_};
  FakeIpcHost host_;
  CIpcWindow window_{host_, log_};
};

// Each command with good, short, oversized and ill-formed data, in each state of the client:
// what the window does and what the sender is told.
TEST_F(IpcWindowTest, CommandFrames) {
  const std::string text = ipc::LoginTextData(kLoginXml);
  // An answer of 1 means the command was taken, not that something was shown: with Top::None,
  // command 2 answers 1 and calls nothing. Ill-formed data answers 0 and must leave no call
  // either.
  struct Row {
    const char* name;
    Top top;
    bool locked;
    std::string frame;
    int answer;
    Calls calls;
  } const rows[] = {
      {"show: log-in dialog", Top::Login, false, Frame(2, Int(1)), 1, {L"ShowLogin 1"}},
      {"show: main window", Top::Main, false, Frame(2, Int(3)), 1, {L"ShowMain 3"}},
      {"show: main window, locked", Top::Main, true, Frame(2, Int(1)), 1, {L"Lock"}},
      {"show: log-in dialog, locked", Top::Login, true, Frame(2, Int(1)), 1, {L"ShowLogin 1"}},
      {"show: no live dialog", Top::None, false, Frame(2, Int(1)), 1, {}},
      {"show: short", Top::Login, false, Frame(2, "\x01\x00"), 0, {}},
      {"show: oversized", Top::Login, false, Frame(2, Int(1) + Int(0)), 0, {}},
      {"show: no such show command", Top::Login, false, Frame(2, Int(12)), 0, {}},
      {"show: negative show command", Top::Login, false, Frame(2, Int(-1)), 0, {}},
      {"quit", Top::Main, true, Frame(4, Int(0)), 1, {L"QuitForced"}},
      {"quit: short", Top::Main, false, Frame(4, ""), 0, {}},
      {"quit: oversized", Top::Main, false, Frame(4, Int(0) + "x"), 0, {}},
      {"log-in text", Top::Login, false, Frame(99, text), 1,
       {L"Apply kind=2 account=13800000002 token=tk&1", L"ShowLogin 1"}},
      {"log-in text: empty as 32-bit 0", Top::Login, false, Frame(99, Int(0)), 1,
       {L"Apply kind=2 account= token=", L"ShowLogin 1"}},
      {"log-in text: main window is up", Top::Main, false, Frame(99, text), 1, {}},
      {"log-in text: no terminator", Top::Login, false, Frame(99, text.substr(0, text.size() - 2)), 0, {}},
      {"log-in text: odd size", Top::Login, false, Frame(99, text + std::string(1, '\0')), 0, {}},
      {"log-in text: no data", Top::Login, false, Frame(99, ""), 0, {}},
      {"log-in text: longer than a log-in text may be", Top::Login, false,
       Frame(99, std::string(ipc::kMaxLoginTextBytes + 2, '\0')), kDropped, {}},
      {"show main", Top::Main, false, Frame(100, Int(0)), 1, {L"ShowMain 1"}},
      {"show main: locked", Top::Login, true, Frame(100, Int(0)), 1, {L"Lock"}},
      {"show main: log-in dialog", Top::Login, false, Frame(100, Int(0)), 1, {}},
      {"show main: short", Top::Main, false, Frame(100, "\0\0"), 0, {}},
      {"101 has no sender", Top::Main, false, Frame(101, ipc::LoginTextData(L"D:\\a.txt")), 0, {}},
      {"unknown command", Top::Main, false, Frame(3, Int(0)), 0, {}},
      {"no command", Top::Main, false, "\x02\x00", 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host_.top = row.top;
    host_.locked = row.locked;
    // All rows share one host, so this marks where the row's own calls begin. The first row
    // records one call, so the second compares from index 1.
    std::size_t before = host_.Calls().size();
    EXPECT_EQ(Send(row.frame), row.answer);
    Calls calls = host_.Calls();
    EXPECT_EQ(Calls(calls.begin() + static_cast<long>(before), calls.end()), row.calls);
  }
}

// A command sent inside the process reaches the window the same way, and its data is
// checked the same way.
TEST_F(IpcWindowTest, CopyDataInsideTheProcessIsChecked) {
  host_.top = Top::Main;
  std::string good = Int(5);
  std::string bad = "\x05";
  // The record is reused: dwData stays kShow while size and pointer change, so the one-byte data
  // differs from the good case in its data alone.
  plat::COPYDATASTRUCT record;
  record.dwData = ipc::kShow;
  record.cbData = static_cast<plat::DWORD>(good.size());
  record.lpData = good.data();
  EXPECT_EQ(plat::SendMessage(window_.Hwnd(), plat::WM_COPYDATA, 0, reinterpret_cast<plat::LPARAM>(&record)), 1);
  record.cbData = static_cast<plat::DWORD>(bad.size());
  record.lpData = bad.data();
  EXPECT_EQ(plat::SendMessage(window_.Hwnd(), plat::WM_COPYDATA, 0, reinterpret_cast<plat::LPARAM>(&record)), 0);
  // With no record at all the window answers 0, as for bad data.
  EXPECT_EQ(plat::SendMessage(window_.Hwnd(), plat::WM_COPYDATA, 0, 0), 0);
  EXPECT_EQ(host_.Calls(), Calls{L"ShowMain 5"});
}

// The second start's sender reaches the window: an integer command carries its value, a
// text command its text; with no client running it gives up.
TEST_F(IpcWindowTest, SecondStartSenderHandsCommandsOver) {
  // With the log-in dialog on top both commands leave calls: one for kShow, two for the text.
  host_.top = Top::Login;
  std::atomic<int> taken{0};
  std::atomic<bool> done{false};
  std::thread second([&] {
    taken += NotifyMgrToDeal(ipc::kShow, 1) ? 1 : 0;
    taken += NotifyMgrToDeal(ipc::kLoginText, 0, ipc::LoginTextData(kLoginXml)) ? 1 : 0;
    done = true;
    plat::PostMessage(window_.Hwnd(), plat::WM_NULL, 0, 0);
  });
  plat::RunLoopUntil([&] { return done.load(); }, kHangMs);
  second.join();
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(host_.Calls(), (Calls{L"ShowLogin 1", L"Apply kind=2 account=13800000002 token=tk&1", L"ShowLogin 1"}));
  // The window must be gone before the last hand-over, which runs on this thread while no loop is
  // running.
  window_.Destroy();
  EXPECT_FALSE(NotifyMgrToDeal(ipc::kShow, 1));
}

// A second live client cannot take the name; the first keeps it.
TEST_F(IpcWindowTest, NameIsServedOnce) {
  FakeIpcHost other;
  CIpcWindow second(other, log_);
  EXPECT_FALSE(second.Create());
  EXPECT_EQ(second.Hwnd(), nullptr);
  // An answer after the failed Create shows that the attempt did not disturb the first window's
  // channel.
  host_.top = Top::Main;
  EXPECT_EQ(Send(Frame(100, Int(0))), 1);
}

// --- peers of another user ---

// Sends a frame as the user nobody over a plain socket: 1 answered, 0 dropped, 2 no
// connection, 3 could not change user. Only system calls after the fork.
int SendAsNobody(const std::string& path, const std::string& frame) {
  // Built before the fork because allocating in the child could deadlock if another thread held
  // the heap's lock. The frame's length goes in front, as a plain socket does not add it.
  std::string bytes = ipc::IntBytes(static_cast<int>(frame.size())) + frame;
  pid_t child = ::fork();
  if (child == 0) {
    // Groups and group id change first; once the user id is given up, the process may no longer
    // change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() adds no terminator; the zeroed address and the byte left free supply it.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
    // Without MSG_NOSIGNAL a closed channel could kill the child by SIGPIPE, and the result would
    // be -1 instead of 0.
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) ::_exit(0);
    pollfd one{fd, POLLIN, 0};
    char answer[8];
    // A silent channel left open until the timeout also gives 1, so it cannot pass for a drop; end
    // of file or a read error gives 0.
    if (::poll(&one, 1, static_cast<int>(kHangMs)) <= 0) ::_exit(1);
    ::_exit(::read(fd, answer, sizeof answer) > 0 ? 1 : 0);
  }
  int status = -1;
  // Polls with WNOHANG because a blocking wait would stop this thread from serving the window.
  plat::RunLoopUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, kHangMs);
  // The initial status of -1 does not count as a normal exit, so a child that never ended gives
  // -1, as does one killed by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Good frames of every command from a peer of another user are dropped unread.
TEST_F(IpcWindowTest, PeersOfAnotherUserAreDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  ::chmod(home_.Path().c_str(), 0711);
  // The modes set around here let the other user reach the socket. Otherwise connect would fail
  // with 2 and the test would not show the window dropping the peer.
  const std::string path = plat::LocalSocketPath(ipc::kChannelName);
  ::chmod(path.c_str(), 0666);
  ::chmod(plat::RuntimeDir().c_str(), 0711);  // the next RuntimeDir() makes it private again
  host_.top = Top::Login;
  const std::string frames[] = {Frame(2, Int(1)), Frame(4, Int(0)), Frame(99, ipc::LoginTextData(kLoginXml)),
                                Frame(100, Int(0))};
  for (const std::string& frame : frames) {
    // A frame begins with its command, so the trace shows 2, 4, 99 or 100.
    SCOPED_TRACE(ipc::ReadInt(frame));
    EXPECT_EQ(SendAsNobody(path, frame), 0);
  }
  EXPECT_EQ(host_.Calls(), Calls{});
}

}  // namespace
