// The start-up self-check against listeners scripted at the socket: it asks again while the
// listener runs, and says why when it gives up.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "core/SelfCheck.h"

namespace {

constexpr plat::DWORD kCheckBoundMs = 30000;
const std::string kJournalAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n[]";

// A listener on 127.0.0.1 that serves one connection per script entry, in order: it reads
// the request head, then an empty entry closes the connection unanswered and any other is
// sent as the answer. Then it stops listening.
class ScriptedSocketListener {
 public:
  explicit ScriptedSocketListener(std::vector<std::string> script) : script_(std::move(script)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    if (script_.empty()) return;  // a port bound but not listening: connections are refused
    ::listen(fd_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedSocketListener() {
    ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }

  int Port() const { return port_; }

 private:
  void Serve() {
    for (const std::string& answer : script_) {
      const int connection = ::accept(fd_, nullptr, nullptr);
      if (connection < 0) return;
      std::string head;
      char buffer[512];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
      }
      if (!answer.empty()) (void)::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(connection);
    }
    ::shutdown(fd_, SHUT_RDWR);
  }

  std::vector<std::string> script_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Connections closed unanswered while the listener runs are asked again until it answers.
TEST(SelfCheck, AsksAgainWhileTheListenerRuns) {
  ScriptedSocketListener listener({"", "", kJournalAnswer});
  int attempts = 0;
  const emu::ProbeTarget target{"http", listener.Port(), {}, [&] { return ++attempts < 10; }};
  std::string cause;
  EXPECT_EQ(emu::ProbeUntilAnswered(target, kCheckBoundMs, &cause), 0) << cause;
  EXPECT_EQ(attempts, 2);
}

// A listener whose thread has ended is not asked again; the failure keeps its own code and
// says what happened.
TEST(SelfCheck, SaysTheCauseOnceTheListenerEnded) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    int code;
    std::string cause;
  };
  const Case cases[] = {
      {"closed unanswered", {""}, EIO, "http listener: Read"},
      {"another status", {"HTTP/1.1 503 Busy\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"}, EBADMSG,
       "http listener answered status 503"},
      {"nobody listens", {}, ECONNREFUSED, "http listener: Connection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSocketListener listener(c.script);
    int asked = 0;
    const emu::ProbeTarget target{"http", listener.Port(), {}, [&] { return ++asked, false; }};
    std::string cause;
    EXPECT_EQ(emu::ProbeUntilAnswered(target, kCheckBoundMs, &cause), c.code);
    EXPECT_EQ(cause, c.cause);
    EXPECT_EQ(asked, 1);
  }
}

}  // namespace
